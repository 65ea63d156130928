/*
 * Registers the templates of the long-lived services and message popups, and creates those
 * services from them. Registration has to run first, because CreatePersistentObjects instantiates
 * by template path. Its instance checks let it be called again without building a second copy of a
 * service that already exists.
 */
#include "meta/meta_registry.h"

#include "core/coins_system.h"
#include "core/lives_system.h"
#include "core/puzzle_match_manager.h"
#include "core/save_game_manager.h"
#include "core/world_time_api.h"
#include "framework/alert_popup.h"
#include "framework/applovin_manager.h"
#include "framework/close_game_popup.h"
#include "framework/loading_popup.h"
#include "framework/popup_manager.h"
#include "framework/sound_manager.h"
#include "host/core/scene.h"
#include "host/resources/resources.h"
#include "meta/cloud_account_popup.h"
#include "meta/me_first.h"
#include "meta/play_service_manager.h"
#include "meta/settings_popup.h"
#include "meta/watch_ads_popup.h"
#include "framework/focus_ring.h"

using namespace host;

namespace {
// Shared by registration and creation, which must use the same path; the other services created
// here take theirs from their own class.
constexpr const char* kSaveGameManagerTemplate = "Persistent/SaveGameManager";
} // namespace

void RegisterMetaTemplates() {
    RegisterPopupManagerTemplates();
    Vorlane::Core::RegisterFocusRingTemplate();
    Vorlane::Game::Popups::RegisterAlertPopupTemplate();
    Vorlane::Game::Popups::RegisterCloseGamePopupTemplate();
    Vorlane::Game::Popups::RegisterLoadingPopupTemplate();
    Vorlane::Game::Popups::RegisterSettingsPopupTemplate();
    RegisterApplovinManagerTemplate();
    RegisterWatchAdsPopupTemplate();
    RegisterPlayServiceManager();
    RegisterStartupTemplates();
    Vorlane::Game::Popups::RegisterCloudAccountPopupTemplate();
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
    // Has to come before PlayServiceManager, whose Awake asks the store for its save folder and
    // loads the sync state from there; without a store the folder is empty and that state is not
    // read.
    if (!SaveGameManager::Instance()) GameObject::Instantiate(kSaveGameManagerTemplate);
    if (!PuzzleMatchManager::instance) GameObject::Instantiate(PuzzleMatchManager::kTemplatePath);
    if (!ApplovinManager::Instance) GameObject::Instantiate(ApplovinManager::kTemplatePath);
    // On waking it also installs the upload handler and the store's local-change callback, so
    // writes made before this point are not reported to it.
    if (!PlayServiceManager::Instance()) GameObject::Instantiate(PlayServiceManager::kTemplatePath);
    Vorlane::Core::CreateSoundObjects();
    if (!Vorlane::Core::FocusRing::Instance()) GameObject::Instantiate(Vorlane::Core::FocusRing::kTemplatePath);
}
