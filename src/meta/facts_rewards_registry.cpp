#include "meta/facts_rewards_registry.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/audio/audio.h"
#include "host/core/scene.h"
#include "host/json/json_serializer.h"
#include "host/platform/application.h"
#include "host/platform/atomic_file.h"
#include "meta/daily_reward_popup.h"
#include "meta/fact_handler.h"
#include "meta/level_scene.h"
#include "meta/mayan_fact_popup.h"
#include "core/world_time_api.h"
#include "core/puzzle_match_manager.h"
#include "framework/ui_effects.h"

using namespace host;

void RegisterFactsAndRewardTemplates() {
    RegisterMayanFactPopupTemplate();
    RegisterDailyRewardPopupTemplate();
}

namespace FactsRewardsScript {
namespace {
std::string Bool(bool b) {
    return b ? "true" : "false";
}

std::string Trim(const std::string& s) {
    const auto a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

template <class T> T* TopPopup() {
    T* found = nullptr;
    SceneManager::ForEachActiveObject([&](GameObject* o) {
        if (o->isDestroyed()) return;
        if (auto* p = o->GetComponent<T>(); p && !p->closing()) found = p;
    });
    return found;
}

WorldTimeAPI* TimeApi() {
    return PuzzleMatchManager::instance ? PuzzleMatchManager::instance->worldTimeAPI : nullptr;
}

// A path inside the save folder, or "" for one that would leave it.
std::string SavePath(const std::string& relative) {
    const std::filesystem::path p(relative);
    if (relative.empty() || p.is_absolute()) return "";
    for (const auto& part : p)
        if (part == "..") return "";
    return (std::filesystem::path(Application::persistentDataPath()) / p).string();
}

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
} // namespace

std::string InternetTime() {
    WorldTimeAPI* api = TimeApi();
    if (!api) return "";
    bool loaded = false;
    const DateTime now = api->GetCurrentDateTime(loaded);
    return "{\"loaded\":" + Bool(loaded) + ",\"now\":\"" + now.ToIso() +
           "\",\"fetches\":" + std::to_string(api->testNumber) + "}";
}

std::string DailyReward() {
    DailyRewardPopup* popup = TopPopup<DailyRewardPopup>();
    if (!popup) return "null";
    const std::string rewardText = popup->rewardText ? popup->rewardText->text : "";
    const std::string countdown = popup->waitingTimeText ? popup->waitingTimeText->text : "";
    const bool effect = popup->coinsParticles && popup->coinsParticles->isPlaying();
    const bool sound = popup->audioSource && popup->audioSource->isPlaying();
    return "{\"panel\":" + host::json::Quote(popup->ShownPanel()) +
           ",\"reward\":" + std::to_string(popup->reward) +
           ",\"rewardText\":" + host::json::Quote(rewardText) +
           ",\"countdown\":" + host::json::Quote(countdown) + ",\"coinsEffect\":" + Bool(effect) +
           ",\"coinSound\":" + Bool(sound) + "}";
}

std::string RewardBadge() {
    using Vorlane::Game::Scenes::LevelScene;
    LevelScene* map = LevelScene::Active();
    if (!map || map->gameObject()->isDestroyed()) return "";
    return Bool(GameObject::Find("Canvas/DailyRewardButton/ReadyBadge") != nullptr);
}

std::string Facts() {
    using Vorlane::Game::Scenes::LevelScene;
    FactHandler* handler = nullptr;
    if (LevelScene* map = LevelScene::Active(); map && !map->gameObject()->isDestroyed())
        handler = map->factHandler;
    const std::string folder =
        FactHandler::FolderFor(handler ? handler->factPath : std::string(FactHandler::kFactPath));
    const auto facts = ReadAsIs<::Facts>(folder + FactHandler::kFactsFile);
    const auto tracker = ReadAsIs<FactTracker>(folder + FactHandler::kTrackerFile);

    std::string distinct = "null", lastShown = "null";
    if (tracker) {
        auto ids = tracker->ListOfIdsOfShowedFacts;
        std::sort(ids.begin(), ids.end());
        distinct = Bool(std::adjacent_find(ids.begin(), ids.end()) == ids.end());
    }
    if (MayanFactPopup* popup = TopPopup<MayanFactPopup>()) {
        bool same = false;
        if (facts && tracker && !tracker->ListOfIdsOfShowedFacts.empty() && popup->factText)
            for (const Fact& f : facts->FactsList)
                if (f.ID == tracker->ListOfIdsOfShowedFacts.back()) {
                    same = f.FactText == popup->factText->text;
                    break;
                }
        lastShown = Bool(same);
    }
    return "{\"available\":" + (handler ? Bool(handler->isFactAvailable) : std::string("null")) +
           ",\"facts\":" + (facts ? std::to_string(facts->FactsList.size()) : std::string("null")) +
           ",\"tracked\":" +
           (tracker ? std::to_string(tracker->ListOfIdsOfShowedFacts.size()) : std::string("null")) +
           ",\"distinct\":" + distinct + ",\"lastShownInPopup\":" + lastShown + "}";
}

std::string SetInternetTime(const std::string& args) {
    const std::string value = Trim(args);
    WorldTimeAPI* api = TimeApi();
    if (!api) return "internet-time: there is no game manager";
    if (value == "off") {
        api->ForgetFetchedTime();
        return "";
    }
    const auto time = DateTime::Parse(value);
    if (!time) return "internet-time needs YYYY-MM-DDTHH:MM:SS or off, got '" + value + "'";
    api->SetFetchedTime(*time);
    return "";
}

std::string SetDailyRewardSettings(const std::string& args) {
    std::istringstream in(args);
    DailyRewardPopup::Settings s;
    std::string rest;
    if (!(in >> s.minRewardRange >> s.maxRewardRange >> s.nextRewardDelayTime) || (in >> rest) ||
        s.maxRewardRange <= s.minRewardRange || s.nextRewardDelayTime < 0)
        return "daily-reward-settings needs MIN MAX PERIOD (MIN < MAX, PERIOD seconds >= 0)";
    DailyRewardPopup::templateSettings = s;
    return "";
}

std::string SetFactInterval(const std::string& args) {
    std::istringstream in(args);
    double seconds = -1;
    std::string rest;
    if (!(in >> seconds) || (in >> rest) || seconds < 0)
        return "fact-interval needs a number of seconds >= 0";
    FactHandler::defaultTimeBetweenFacts = seconds;
    return "";
}

std::string WriteSaveFile(const std::string& args) {
    const std::string line = Trim(args);
    const auto blank = line.find_first_of(" \t");
    const std::string relative = line.substr(0, blank);
    const std::string text = blank == std::string::npos ? "" : Trim(line.substr(blank + 1));
    const std::string path = SavePath(relative);
    if (path.empty()) return "write-save-file needs PATH TEXT with PATH inside the save folder";
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) return "write-save-file: couldn't write '" + path + "'";
    return "";
}

std::string RemoveSaveFile(const std::string& args) {
    const std::string path = SavePath(Trim(args));
    if (path.empty()) return "remove-save-file needs a PATH inside the save folder";
    std::error_code ec;
    if (!std::filesystem::remove(path, ec)) return "remove-save-file: no file '" + path + "'";
    return "";
}

} // namespace FactsRewardsScript
