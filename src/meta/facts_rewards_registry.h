#pragma once

#include <string>

#include "host/inspect/inspector.h"

// The Mayan fact and daily reward popups' templates.
void RegisterFactsAndRewardTemplates();

namespace FactsRewardsScript {
// Dump fields, as JSON text.
// {"loaded":B,"now":"YYYY-MM-DDTHH:MM:SS","fetches":N}: the game manager's internet time.
std::string InternetTime();
// The open daily reward popup: {"panel":"reward|waiting|noInternet|none","reward":N,"rewardText":"+N",
// "countdown":"HH:MM:SS","coinsEffect":B,"coinSound":B}; null when none is open.
std::string DailyReward();
// Whether the level map's chest wears its "reward ready" badge; "" off the map.
std::string RewardBadge();
// The fact files and the map's fact picker: {"available":B|null,"facts":N|null,"tracked":N|null,
// "distinct":B|null,"lastShownInPopup":B|null}. "tracked" counts the IDs in "FactTracker.json",
// "distinct" says none repeats, "lastShownInPopup" that the open fact popup shows the tracker's last
// fact. The files are read as they are (null when missing or unreadable), never recreated.
std::string Facts();
// Commands.
std::string SetInternetTime(const std::string& args);        // "T" (local YYYY-MM-DDTHH:MM:SS) or "off"
std::string SetDailyRewardSettings(const std::string& args); // "MIN MAX PERIOD"
std::string SetFactInterval(const std::string& args);        // "SECONDS"
std::string WriteSaveFile(const std::string& args);          // "PATH TEXT", PATH inside the save folder
std::string RemoveSaveFile(const std::string& args);         // "PATH"
} // namespace FactsRewardsScript

// Called once from RegisterMeta. Headless runs never fetch the internet time; "internet-time" sets
// what a fetch would have brought.
//
// Commands: "internet-time T|off", "daily-reward-settings MIN MAX PERIOD", "fact-interval S",
// "write-save-file PATH TEXT", "remove-save-file PATH". Dump fields: "internetTime", "dailyReward",
// "rewardBadge", "facts".
inline void RegisterFactsAndRewards() {
    RegisterFactsAndRewardTemplates();
    host::Inspector::AddDumpField("internetTime", FactsRewardsScript::InternetTime);
    host::Inspector::AddDumpField("dailyReward", FactsRewardsScript::DailyReward);
    host::Inspector::AddDumpField("rewardBadge", FactsRewardsScript::RewardBadge);
    host::Inspector::AddDumpField("facts", FactsRewardsScript::Facts);
    host::Inspector::AddCommand("internet-time", FactsRewardsScript::SetInternetTime);
    host::Inspector::AddCommand("daily-reward-settings", FactsRewardsScript::SetDailyRewardSettings);
    host::Inspector::AddCommand("fact-interval", FactsRewardsScript::SetFactInterval);
    host::Inspector::AddCommand("write-save-file", FactsRewardsScript::WriteSaveFile);
    host::Inspector::AddCommand("remove-save-file", FactsRewardsScript::RemoveSaveFile);
}
