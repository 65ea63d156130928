#include "meta/meta_registry.h"

#include "framework/applovin_manager.h"
#include "meta/watch_ads_popup.h"

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <vector>

#include "host/core/scene.h"
#include "host/resources/resources.h"
#include "core/player_data.h"
#include "core/save_game_manager.h"
#include "meta/cloud_account_popup.h"
#include "meta/me_first.h"
#include "meta/play_service_manager.h"
#include "meta/settings_popup.h"
#include "framework/alert_popup.h"
#include "framework/base_scene.h"
#include "framework/close_game_popup.h"
#include "framework/loading_popup.h"
#include "framework/log_display.h"
#include "framework/popup_manager.h"
#include "framework/sound_manager.h"
#include "core/coins_system.h"
#include "core/lives_system.h"
#include "core/puzzle_match_manager.h"

#include "host/json/json_writer.h"
#include "core/world_time_api.h"

using namespace host;

namespace {
constexpr const char* kSaveGameManagerTemplate = "Persistent/SaveGameManager";

std::string Trim(const std::string& s) {
    const auto a = s.find_first_not_of(" \t");
    const auto b = s.find_last_not_of(" \t");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// "KEY rest of the line" split at the first blank.
bool SplitKey(const std::string& args, std::string& key, std::string& rest) {
    const std::string line = Trim(args);
    const auto blank = line.find_first_of(" \t");
    if (line.empty() || blank == std::string::npos) return false;
    key = line.substr(0, blank);
    rest = Trim(line.substr(blank + 1));
    return true;
}

Vorlane::Core::BaseScene* ActiveBaseScene() {
    Vorlane::Core::BaseScene* found = nullptr;
    Scene* active = SceneManager::GetActiveScene();
    SceneManager::ForEachObject([&](GameObject* o) {
        if (found || o->isDestroyed() || o->scene() != active) return;
        found = o->GetComponent<Vorlane::Core::BaseScene>();
    });
    return found;
}
} // namespace

void RegisterMetaTemplates() {
    RegisterPopupManagerTemplates();
    RegisterPlayServiceManager();
    RegisterStartupTemplates();
    Vorlane::Game::Popups::RegisterCloudAccountPopupTemplate();
    Vorlane::Game::Popups::RegisterAlertPopupTemplate();
    Vorlane::Game::Popups::RegisterCloseGamePopupTemplate();
    Vorlane::Game::Popups::RegisterLoadingPopupTemplate();
    Vorlane::Game::Popups::RegisterSettingsPopupTemplate();
    RegisterApplovinManagerTemplate();
    RegisterWatchAdsPopupTemplate();
    RegisterAdScript();
    Resources::RegisterTemplate(kSaveGameManagerTemplate,
                                [](GameObject& root) { root.AddComponent<SaveGameManager>(false); });
    Resources::RegisterTemplate(PuzzleMatchManager::kTemplatePath, [](GameObject& root) {
        // The siblings first: the manager takes them when it wakes.
        root.AddComponent<LivesSystem>();
        root.AddComponent<CoinsSystem>();
        root.AddComponent<WorldTimeAPI>();
        root.AddComponent<PuzzleMatchManager>();
    });
}

void CreatePersistentObjects() {
    // Each template wakes as soon as it is built, so every service exists before the next needs it.
    if (!PopupManager::Instance()) GameObject::Instantiate(PopupManager::kTemplatePath);
    if (!SaveGameManager::Instance()) GameObject::Instantiate(kSaveGameManagerTemplate);
    if (!PlayServiceManager::Instance()) GameObject::Instantiate(PlayServiceManager::kTemplatePath);
    if (!PuzzleMatchManager::instance) GameObject::Instantiate(PuzzleMatchManager::kTemplatePath);
    if (!ApplovinManager::Instance) GameObject::Instantiate(ApplovinManager::kTemplatePath);
    Vorlane::Core::CreateSoundObjects();
}

namespace MetaScript {

std::string SetInt(const std::string& args) {
    std::string key, value;
    if (!SplitKey(args, key, value)) return "set-int needs KEY VALUE";
    std::size_t used = 0;
    long long n = 0;
    try {
        n = std::stoll(value, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != value.size() || n < INT32_MIN || n > INT32_MAX)
        return "set-int: '" + value + "' is not a 32-bit integer";
    if (!SaveGameManager::Instance()) return "set-int: there is no player data store";
    PlayerData::SetInt(key, static_cast<int>(n));
    return "";
}

std::string SetString(const std::string& args) {
    std::string key, value;
    if (!SplitKey(args, key, value)) return "set-string needs KEY VALUE";
    if (!SaveGameManager::Instance()) return "set-string: there is no player data store";
    PlayerData::SetString(key, value);
    return "";
}

std::string Message(const std::string& args) {
    PopupManager::ShowPopup(Trim(args), "Popup", false);
    return "";
}

std::string LogMessage(const std::string& args) {
    PopupManager::ShowPopup(Trim(args), "Popup", true);
    return "";
}

std::string Alert(const std::string& args) {
    const auto bar = args.find('|');
    if (bar == std::string::npos) return "alert needs TITLE | TEXT";
    auto* scene = ActiveBaseScene();
    if (!scene) return "alert: the active scene has no BaseScene";
    const std::string title = Trim(args.substr(0, bar)), text = Trim(args.substr(bar + 1));
    using Vorlane::Game::Popups::AlertPopup;
    scene->OpenPopup<AlertPopup>(AlertPopup::kTemplatePath, [title, text](AlertPopup* popup) {
        if (!popup) return;
        popup->SetTitle(title);
        popup->SetText(text);
    });
    return "";
}

std::string OpenPopup(const std::string& args) {
    const std::string path = Trim(args);
    if (!Resources::TemplateExists(path)) return "open-popup: no template '" + path + "'";
    auto* scene = ActiveBaseScene();
    if (!scene) return "open-popup: the active scene has no BaseScene";
    scene->OpenPopup<Vorlane::Core::Popup>(path);
    return "";
}

std::string ToggleLogPanel(const std::string&) {
    LogDisplayManager* panel = LogDisplayManager::Instance();
    if (!panel || !panel->_controller) return "toggle-log-panel: there is no log panel";
    panel->_controller->LogPanelToggle();
    return "";
}

std::string DumpInt(const std::string& key) {
    if (!SaveGameManager::Instance()) return "";
    return std::to_string(PlayerData::GetInt(key, 0));
}

namespace {
std::vector<std::string>& ShownKeys() {
    static std::vector<std::string> keys;
    return keys;
}

std::string JsonString(const std::string& s) {
    return host::json::Quote(s);
}
} // namespace

std::string ShowKeys(const std::string& args) {
    std::istringstream in(args);
    std::vector<std::string> keys;
    for (std::string key; in >> key;)
        keys.push_back(key);
    if (keys.empty()) return "show-keys needs at least one KEY";
    ShownKeys() = std::move(keys);
    return "";
}

std::string Keys() {
    const SaveGameManager* store = SaveGameManager::Instance();
    const GameDataClass* data = store ? store->Storage() : nullptr;
    if (!data || ShownKeys().empty()) return "";
    std::string out = "{";
    for (const std::string& key : ShownKeys()) {
        std::string value = "null";
        if (auto it = data->intData.find(key); it != data->intData.end())
            value = std::to_string(it->second);
        else if (auto s = data->stringData.find(key); s != data->stringData.end())
            value = JsonString(s->second);
        else if (auto b = data->boolData.find(key); b != data->boolData.end())
            value = b->second ? "true" : "false";
        else if (auto f = data->floatData.find(key); f != data->floatData.end())
            value = std::to_string(f->second);
        if (out.size() > 1) out += ",";
        out += JsonString(key) + ":" + value;
    }
    return out + "}";
}

std::string SettingsPopup() {
    return Vorlane::Game::Popups::DumpSettingsPopup();
}

} // namespace MetaScript
