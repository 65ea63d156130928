/*
 * Lets the host inspector look at and steer the internet time, the daily reward and the facts.
 * InspectFactsAndRewards registers two kinds of function: dump fields, which return JSON built
 * from the live objects and save files, and commands, which take their arguments as one string. A
 * field returns an empty optional to be left out, or JSON null for a value that can't be known. A
 * command returns an empty string on success and a message otherwise. The interval and reward
 * commands change static defaults rather than the objects already on screen.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/puzzle_match_manager.h"
#include "core/world_time_api.h"
#include "framework/popup_lookup.h"
#include "framework/ui_effects.h"
#include "host/audio/audio.h"
#include "host/core/scene.h"
#include "host/core/text.h"
#include "host/inspect/inspector.h"
#include "host/json/json_serializer.h"
#include "host/platform/application.h"
#include "host/platform/atomic_file.h"
#include "meta/daily_reward_popup.h"
#include "meta/fact_handler.h"
#include "meta/inspection.h"
#include "meta/level_scene.h"
#include "meta/mayan_fact_popup.h"

namespace {
using namespace host;
using json::Value;
using Vorlane::Core::ShownPopupNotClosing;
using Vorlane::Game::Scenes::LevelScene;

// Null when there is no game manager or it has no time API, so both callers test the result before
// use.
WorldTimeAPI* TimeApi() {
    return PuzzleMatchManager::instance ? PuzzleMatchManager::instance->worldTimeAPI : nullptr;
}

// A path inside the save folder, or "" for one that would leave it.
std::string SavePath(const std::string& relative) {
    const std::filesystem::path p(relative);
    // An absolute path must be refused before the join below, because joining one to the save
    // folder would drop the folder altogether.
    if (relative.empty() || p.is_absolute()) return "";
    // Compares whole path parts, so "notes..txt" passes while "a/../b" is refused, even though it
    // would end up inside the folder.
    for (const auto& part : p)
        if (part == "..") return "";
    return (std::filesystem::path(Application::persistentDataPath()) / p).string();
}

// Reads a record without FactHandler's repairs, so taking a dump doesn't alter the files it
// reports on. A missing file, broken JSON and a root that is no object all give an empty result. A
// list with no entries is still returned, so "facts" can be 0 as well as null.
template <class T> std::optional<T> ReadAsIs(const std::string& path) {
    try {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) return std::nullopt;
        const json::Value root = json::Parse(ReadWholeFile(path), path);
        if (!root.IsObject()) return std::nullopt;
        T record{};
        json::Serializer().ReadInto(root, record, path);
        return record;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

Value BoolOrNull(const std::optional<bool>& b) {
    return b ? Value::MakeBool(*b) : Value::MakeNull();
}

// {"loaded":B,"now":"YYYY-MM-DDTHH:MM:SS","fetches":N}: the game manager's internet time.
std::optional<Value> InternetTime() {
    WorldTimeAPI* api = TimeApi();
    if (!api) return std::nullopt;
    bool loaded = false;
    // The call fills in loaded, so it has to come before the object below is built from both
    // values.
    const DateTime now = api->GetCurrentDateTime(loaded);
    return Value::MakeObject({
        {"loaded", Value::MakeBool(loaded)},
        {"now", Value::MakeString(now.ToIso())},
        {"fetches", Value::MakeInt(api->testNumber)},
    });
}

// The open daily reward popup: {"panel":"reward|waiting|noInternet|none","reward":N,"rewardText":"+N",
// "countdown":"HH:MM:SS","coinsEffect":B,"coinSound":B}; null when none is open.
std::optional<Value> DailyReward() {
    DailyRewardPopup* popup = ShownPopupNotClosing<DailyRewardPopup>();
    if (!popup) return Value::MakeNull();
    return Value::MakeObject({
        {"panel", Value::MakeString(popup->ShownPanel())},
        {"reward", Value::MakeInt(popup->reward)},
        {"rewardText", Value::MakeString(popup->rewardText ? popup->rewardText->text : "")},
        {"countdown", Value::MakeString(popup->waitingTimeText ? popup->waitingTimeText->text : "")},
        {"coinsEffect", Value::MakeBool(popup->coinsParticles && popup->coinsParticles->isPlaying())},
        {"coinSound", Value::MakeBool(popup->audioSource && popup->audioSource->isPlaying())},
    });
}

// Whether the level map's chest wears its "reward ready" badge; left out off the map.
std::optional<Value> RewardBadge() {
    LevelScene* map = LevelScene::Active();
    if (!map || map->gameObject()->isDestroyed()) return std::nullopt;
    // Found by its full path, so renaming the canvas, the button or the badge in the map would
    // make this report false.
    return Value::MakeBool(GameObject::Find("Canvas/DailyRewardButton/ReadyBadge") != nullptr);
}

// The fact files and the map's fact picker: {"available":B|null,"facts":N|null,"tracked":N|null,
// "distinct":B|null,"lastShownInPopup":B|null}. "tracked" counts the IDs in "FactTracker.json",
// "distinct" says none repeats, "lastShownInPopup" that the open fact popup shows the tracker's last
// fact. The files are read as they are (null when missing or unreadable), never recreated.
std::optional<Value> FactFiles() {
    // Stays null off the map. The default folder is then read, and "available" becomes null
    // because no picker can be asked.
    FactHandler* handler = nullptr;
    if (LevelScene* map = LevelScene::Active(); map && !map->gameObject()->isDestroyed())
        handler = map->factHandler;
    const std::string folder =
        FactHandler::FolderFor(handler ? handler->factPath : std::string(FactHandler::kFactPath));
    const auto facts = ReadAsIs<::Facts>(folder + FactHandler::kFactsFile);
    const auto tracker = ReadAsIs<FactTracker>(folder + FactHandler::kTrackerFile);

    std::optional<bool> distinct, lastShown;
    if (tracker) {
        // Sorted as a copy, since the tracker's own order is needed below to find the last fact.
        // Sorting puts equal IDs side by side: 3, 1, 3 becomes 1, 3, 3 and "distinct" is false. An
        // empty tracker counts as distinct.
        auto ids = tracker->ListOfIdsOfShowedFacts;
        std::sort(ids.begin(), ids.end());
        distinct = std::adjacent_find(ids.begin(), ids.end()) == ids.end();
    }
    if (MayanFactPopup* popup = ShownPopupNotClosing<MayanFactPopup>()) {
        // With the popup open the answer is true or false, and an unreadable file or an empty
        // tracker gives false. Null is kept for when no popup is open.
        bool same = false;
        if (facts && tracker && !tracker->ListOfIdsOfShowedFacts.empty() && popup->factText)
            for (const Fact& f : facts->FactsList)
                if (f.ID == tracker->ListOfIdsOfShowedFacts.back()) {
                    same = f.FactText == popup->factText->text;
                    break;
                }
        lastShown = same;
    }
    // The flag is separate from the number so that a list of length 0 isn't mistaken for an
    // unreadable file.
    auto count = [](bool known, std::size_t n) {
        return known ? Value::MakeInt(static_cast<std::int64_t>(n)) : Value::MakeNull();
    };
    return Value::MakeObject({
        {"available", handler ? Value::MakeBool(handler->isFactAvailable) : Value::MakeNull()},
        {"facts", count(facts.has_value(), facts ? facts->FactsList.size() : 0)},
        {"tracked", count(tracker.has_value(), tracker ? tracker->ListOfIdsOfShowedFacts.size() : 0)},
        {"distinct", BoolOrNull(distinct)},
        {"lastShownInPopup", BoolOrNull(lastShown)},
    });
}

// "T" (local YYYY-MM-DDTHH:MM:SS), "TZ" (the same in UTC, as a time server gives it) or "off".
std::string SetInternetTime(const std::string& args) {
    const std::string value = Trim(args);
    WorldTimeAPI* api = TimeApi();
    if (!api) return "internet-time: there is no game manager";
    if (value == "off") {
        api->ForgetFetchedTime();
        return "";
    }
    // The Z is cut off before parsing and only chooses the setter: "2030-01-01T12:00:00Z" is
    // parsed as "2030-01-01T12:00:00" and passed on as UTC epoch seconds, while the same text
    // without Z is passed on as local time.
    const bool utc = !value.empty() && value.back() == 'Z';
    const auto time = DateTime::Parse(utc ? value.substr(0, value.size() - 1) : value);
    if (!time) return "internet-time needs YYYY-MM-DDTHH:MM:SS[Z] or off, got '" + value + "'";
    if (utc)
        api->SetFetchedUtcTime(time->ToEpochSeconds());
    else
        api->SetFetchedTime(*time);
    return "";
}

// "MIN MAX PERIOD".
std::string SetDailyRewardSettings(const std::string& args) {
    std::istringstream in(args);
    DailyRewardPopup::Settings s;
    std::string rest;
    // Reading one more word must fail, so "10 50 60 x" is refused rather than cut short. The
    // values go into a local Settings first, and a refused line leaves the current settings as
    // they were.
    if (!(in >> s.minRewardRange >> s.maxRewardRange >> s.nextRewardDelayTime) || (in >> rest) ||
        s.maxRewardRange <= s.minRewardRange || s.nextRewardDelayTime < 0)
        return "daily-reward-settings needs MIN MAX PERIOD (MIN < MAX, PERIOD seconds >= 0)";
    DailyRewardPopup::templateSettings = s;
    return "";
}

// "SECONDS".
std::string SetFactInterval(const std::string& args) {
    std::istringstream in(args);
    double seconds = -1;
    std::string rest;
    if (!(in >> seconds) || (in >> rest) || seconds < 0) return "fact-interval needs a number of seconds >= 0";
    // A FactHandler copies this default when it is constructed, so one that already exists keeps
    // its own timeBetweenFacts.
    FactHandler::defaultTimeBetweenFacts = seconds;
    return "";
}

// "PATH TEXT", PATH inside the save folder.
std::string WriteSaveFile(const std::string& args) {
    const std::string line = Trim(args);
    // The first blank ends the path, so a path can't contain spaces, while the text keeps its
    // inner ones. With no blank the whole line is the path and the file is written empty.
    const auto blank = line.find_first_of(" \t");
    const std::string relative = line.substr(0, blank);
    const std::string text = blank == std::string::npos ? "" : Trim(line.substr(blank + 1));
    const std::string path = SavePath(relative);
    if (path.empty()) return "write-save-file needs PATH TEXT with PATH inside the save folder";
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // Replaces the file with exactly the given text, adding no line end.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // A failed open also leaves the stream in a failed state, so this one test covers both opening
    // and inserting.
    if (!out) return "write-save-file: couldn't write '" + path + "'";
    return "";
}

std::string RemoveSaveFile(const std::string& args) {
    const std::string path = SavePath(Trim(args));
    if (path.empty()) return "remove-save-file needs a PATH inside the save folder";
    std::error_code ec;
    // False covers both a file that wasn't there and one that couldn't be removed, so the message
    // is the same for both.
    if (!std::filesystem::remove(path, ec)) return "remove-save-file: no file '" + path + "'";
    return "";
}
} // namespace

// The strings are the names used in the dump and in commands. Some messages above repeat a
// command's name, so rename both together.
void InspectFactsAndRewards() {
    Inspector::AddDumpField("internetTime", InternetTime);
    Inspector::AddDumpField("dailyReward", DailyReward);
    Inspector::AddDumpField("rewardBadge", RewardBadge);
    Inspector::AddDumpField("facts", FactFiles);
    Inspector::AddCommand("internet-time", SetInternetTime);
    Inspector::AddCommand("daily-reward-settings", SetDailyRewardSettings);
    Inspector::AddCommand("fact-interval", SetFactInterval);
    Inspector::AddCommand("write-save-file", WriteSaveFile);
    Inspector::AddCommand("remove-save-file", RemoveSaveFile);
}
