#include "meta/play_service_manager.h"

#include <cstdio>
#include <filesystem>

#include "core/cloud_upload.h"
#include "core/puzzle_match_manager.h"
#include "core/save_game_manager.h"
#include "framework/popup_manager.h"
#include "host/core/log.h"
#include "host/core/time.h"
#include "host/inspect/inspector.h"
#include "host/json/json_reader.h"
#include "host/json/json_serializer.h"
#include "host/json/json_writer.h"
#include "host/platform/application.h"
#include "host/platform/atomic_file.h"
#include "host/platform/cloud_account.h"
#include "host/platform/credential_store.h"
#include "host/resources/resources.h"
#include "meta/cloud_sync_state.h"
#include "meta/me_first.h"

using host::GameServices;
using host::SavedGameStatus;
using host::SignInStatus;

namespace {
constexpr const char* kEditorMode = "Editor mode active. Play Service Manager is inactive.";
// The version a sync found when the cloud held no saved game.
constexpr const char* kNoCloudCopy = "(none)";

void Log(const std::string& text, const std::string& title = "Popup") {
    PopupManager::ShowPopup(text, title, true);
}
void Show(const std::string& text, const std::string& title = "Popup") {
    PopupManager::ShowPopup(text, title, false);
}

// What this device knows about its cloud copy, read once when the manager wakes.
CloudSyncState& Sync() {
    static CloudSyncState state;
    return state;
}

bool IsAscii(const std::string& s) {
    for (unsigned char c : s)
        if (c > 127) return false;
    return true;
}

std::string LocalFileText() {
    auto* store = SaveGameManager::Instance();
    if (!store) return "";
    std::error_code ec;
    if (!std::filesystem::exists(store->mFileName, ec)) return "";
    try {
        return host::ReadWholeFile(store->mFileName);
    } catch (const std::exception&) {
        return "";
    }
}
// Whether the save file's text holds anything of the player's: a new device, whose record is only
// what the first start wrote, has nothing a download could lose. A text that does not read as a
// record counts as progress (it is kept).
bool HoldsProgress(const std::string& fileText) {
    if (fileText.empty()) return false;
    GameDataClass record;
    try {
        const host::json::Value root = host::json::Parse(fileText, SaveGameManager::kFileName);
        if (!root.IsObject()) return true;
        host::json::Serializer().ReadInto(root, record, SaveGameManager::kFileName);
    } catch (const std::exception&) {
        return true;
    }
    const auto* manager = PuzzleMatchManager::instance;
    return !PuzzleMatchManager::HoldsOnlyFirstRunDefaults(record,
                                                          manager ? manager->gameConfig.get() : nullptr);
}
} // namespace

std::string PlayServiceManager::SaveDir() {
    auto* store = SaveGameManager::Instance();
    if (!store || store->runtimeOnly) return "";
    return std::filesystem::path(store->mFileName).parent_path().string();
}

void PlayServiceManager::Awake() {
    if (!ClaimFirstInstance()) return;
    host::GameObject::DontDestroyOnLoad(gameObject());
    editorMode = !GameServices::Current().hasAccount();
    if (const std::string dir = SaveDir(); !dir.empty()) Sync() = CloudSyncState::Load(dir);
    CloudUpload::SetHandler([] {
        if (auto* m = Instance()) m->OpenSave(true);
    });
    SaveGameManager::onLocalChangeWritten = [] {
        if (auto* m = Instance()) m->MarkLocalChange();
    };
}

void PlayServiceManager::OnDestroy() {
    if (instance != this) return; // a copy on its way out
    ReleaseInstance();
    CloudUpload::SetHandler(nullptr);
    SaveGameManager::onLocalChangeWritten = nullptr;
}

void PlayServiceManager::ReloadAccount() {
    auto passwords = host::CredentialStore::ForDesktop(host::Application::configPath());
    std::string why;
    GameServices::Install(host::GameServicesFromSettings(host::Application::configPath(), *passwords, why));
    editorMode = !GameServices::Current().hasAccount();
    host::Log::Info("Cloud save: " + why);
}

bool PlayServiceManager::signedIn() const {
    return !editorMode && GameServices::Current().isAuthenticated();
}

std::string PlayServiceManager::UploadDescription() {
    // The general date form: month/day/year and the time with AM or PM.
    const host::DateTime now = host::Clock::Now();
    const int hour12 = now.hour % 12 == 0 ? 12 : now.hour % 12;
    char text[64];
    std::snprintf(text, sizeof text, "%d/%d/%d %d:%02d:%02d %s", now.month, now.day, now.year, hour12, now.minute,
                  now.second, now.hour < 12 ? "AM" : "PM");
    return std::string("I have updated my game at: ") + text;
}

void PlayServiceManager::MarkLocalChange() {
    CloudSyncState& s = Sync();
    // Only a device that synced once has a cloud copy to be behind; before that a download decides.
    // Writes of the start-up itself (lives credited while the game was closed, first-run defaults)
    // are not the player's changes: the record the download brings carries its own.
    if (editorMode || s.account.empty() || s.pending || !MeFirst::startupDone) return;
    s.pending = true;
    if (const std::string dir = SaveDir(); !dir.empty()) s.Save(dir);
}

void PlayServiceManager::SignIn() {
    if (editorMode) {
        Log(kEditorMode);
        onSignedIn.Invoke();
        return;
    }
    ConfigureGPGS();
    SignIntoGPGS(true, _mClientConfiguration);
}

void PlayServiceManager::ConfigureGPGS() {
    _mClientConfiguration = host::GameServicesConfiguration{};
    _mClientConfiguration.savedGamesEnabled = true;
}

// The desktop account has no sign-in prompt of its own: the settings' cloud section is where the
// player types the login, so `allowPrompt` changes nothing here.
void PlayServiceManager::SignIntoGPGS(bool, const host::GameServicesConfiguration& configuration) {
    GameServices& services = GameServices::Current();
    services.Initialize(configuration);
    services.Authenticate([](SignInStatus status) {
        if (auto* m = Instance()) m->AfterSignIn(status);
    });
}

void PlayServiceManager::AfterSignIn(SignInStatus status) {
    Log("Authenticating...");
    if (status == SignInStatus::Success) {
        onSignedIn.Invoke();
        Log("Successfully Authenticated");
        const GameServices& s = GameServices::Current();
        Show("Hello " + s.userName() + " You have an ID of " + s.userId(), "Success");
        return;
    }
    onSignInFailed.Invoke();
    Log("Failed to Authenticate");
    Log(std::string("Failed to Authenticate, reason for failure is: ") + host::SignInStatusName(status));
}

void PlayServiceManager::BasicSignInBtn() {
    if (editorMode) {
        Log(kEditorMode);
        return;
    }
    if (_mClientConfiguration.savedGamesEnabled == false) ConfigureGPGS();
    SignIntoGPGS(true, _mClientConfiguration);
    Log("I was clicked");
}

void PlayServiceManager::SignOutBtn() {
    if (editorMode) return;
    GameServices::Current().SignOut();
    Show("Signed Out", "Success");
    onSignedOut.Invoke();
}

void PlayServiceManager::OpenSave(bool saving) {
    if (editorMode) {
        Log("Editor mode action. Play Service Manager is inactive.");
        return;
    }
    Log("Open Saved Clicked");
    GameServices& services = GameServices::Current();
    bool upload = saving;
    bool instead = false;
    if (!saving && services.isAuthenticated() && Sync().pending && Sync().account == services.userId()) {
        // Downloading now would throw away progress that never went up: the local record is the
        // most recent save, so it goes up instead.
        Log("This device has changes that are not in the cloud yet: uploading them instead of downloading.");
        upload = true;
        instead = true;
    }
    mMIsSaving = upload;
    if (!services.isAuthenticated()) {
        onDataSaveFailed.Invoke();
        onDataLoadFailed.Invoke();
        return;
    }
    Log("User is authenticated");
    // Each request keeps its own direction, so an upload asked for while a download is under way
    // does not turn that download into an upload.
    services.OpenSavedGame(kSaveName, host::ConflictPolicy::UseMostRecentlySaved,
                           [upload, instead](SavedGameStatus status, const host::SavedGameMetadata& game) {
                               auto* m = Instance();
                               if (!m) return;
                               m->mMIsSaving = upload;
                               m->uploadInsteadOfDownload_ = instead;
                               m->SaveGameOpen(status, game);
                           });
}

void PlayServiceManager::SaveGameOpen(SavedGameStatus status, const host::SavedGameMetadata& opened) {
    const bool instead = uploadInsteadOfDownload_;
    if (status != SavedGameStatus::Success) {
        Show("Status unsuccessful, failed to open save data.");
        uploadInsteadOfDownload_ = false;
        onDataSaveFailed.Invoke();
        onDataLoadFailed.Invoke();
        return;
    }
    Log("Status successful.");
    GameServices& services = GameServices::Current();
    if (mMIsSaving) {
        Log("Attempting to save...");
        auto* store = SaveGameManager::Instance();
        if (!store || !store->Storage()) {
            SaveCallBack(SavedGameStatus::BadInput, opened);
            return;
        }
        std::string bytes = SaveGameManager::ToFileText(*store->Storage());
        if (!IsAscii(bytes)) {
            SaveCallBack(SavedGameStatus::BadInput, opened);
            return;
        }
        // Written over the version this device last synced: another device's save since then is a
        // conflict, and the back end keeps that save beside ours instead of overwriting it unseen.
        host::SavedGameMetadata base = opened;
        if (opened.exists && Sync().account == services.userId() && Sync().version == kNoCloudCopy)
            base.exists = false; // the cloud was empty at the last sync: whatever is there now is another device's
        else if (opened.exists && Sync().account == services.userId() && !Sync().version.empty())
            base.version = Sync().version;
        uploading_ = bytes;
        services.CommitSavedGame(base, {UploadDescription()}, std::move(bytes),
                                 [instead](SavedGameStatus s, const host::SavedGameMetadata& g) {
                                     if (auto* m = Instance()) {
                                         m->uploadInsteadOfDownload_ = instead;
                                         m->SaveCallBack(s, g);
                                     }
                                 });
        return;
    }
    Log("Attempting to load...");
    opened_ = opened;
    services.ReadSavedGame(opened, [](SavedGameStatus s, const std::string& bytes) {
        if (auto* m = Instance()) m->LoadCallBack(s, bytes);
    });
}

void PlayServiceManager::LoadCallBack(SavedGameStatus status, const std::string& bytes) {
    if (status != SavedGameStatus::Success) {
        Log("Failed to load data.");
        onDataLoadFailed.Invoke();
        return;
    }
    Log("Load successful...");
    const std::string userId = GameServices::Current().userId();
    const std::string dir = SaveDir();
    if (bytes.empty()) {
        noDataFound.Invoke();
        Log("No data found on the cloud.");
        // The cloud is empty and this record never went up: it is what the next upload brings.
        Sync() = {userId, true, kNoCloudCopy};
        if (!dir.empty()) Sync().Save(dir);
        return;
    }
    GameDataClass record;
    try {
        if (!IsAscii(bytes)) throw std::runtime_error("it holds bytes that are not ASCII");
        const host::json::Value root = host::json::Parse(bytes, kSaveName);
        if (!root.IsObject()) throw std::runtime_error("it is not a JSON object");
        host::json::Serializer().ReadInto(root, record, kSaveName);
    } catch (const std::exception& e) {
        Log(std::string("The saved game in the cloud is not a valid record, so the record on this device is kept: ") +
            e.what());
        onDataLoadFailed.Invoke();
        return;
    }
    std::string backup;
    if (const std::string local = LocalFileText(); !dir.empty() && local != bytes && HoldsProgress(local)) {
        try {
            backup = CloudSyncState::BackUpSaveFile(dir);
        } catch (const std::exception& e) {
            Log(std::string("The record on this device could not be backed up, so the cloud copy does not replace it: ") +
                e.what());
            onDataLoadFailed.Invoke();
            return;
        }
    }
    auto* store = SaveGameManager::Instance();
    if (!store || !store->Save(std::move(record))) {
        Log("The downloaded record could not be stored.");
        onDataLoadFailed.Invoke();
        return;
    }
    Sync() = {userId, false, opened_.version};
    if (!dir.empty()) Sync().Save(dir);
    Log("Data downloaded from cloud and saved to disk.");
    if (!backup.empty())
        Show("Your progress was restored from the cloud. The record it replaced is kept as " + backup + ".");
    onDataLoaded.Invoke();
}

void PlayServiceManager::SaveCallBack(SavedGameStatus status, const host::SavedGameMetadata& game) {
    const bool instead = uploadInsteadOfDownload_;
    uploadInsteadOfDownload_ = false;
    if (status != SavedGameStatus::Success) {
        Log("Failed to save to cloud", "Failed");
        onDataSaveFailed.Invoke();
        if (instead) onDataLoadFailed.Invoke();
        return;
    }
    Show("Successfully saved to the cloud.", "Success");
    if (!game.conflictCopy.empty())
        Show("Another device saved to the cloud at the same time. Its save is kept there as " + game.conflictCopy + ".");
    // Changes written while the upload was on its way are still waiting.
    const std::string now = [] {
        auto* store = SaveGameManager::Instance();
        return store && store->Storage() ? SaveGameManager::ToFileText(*store->Storage()) : std::string();
    }();
    Sync() = {GameServices::Current().userId(), now != uploading_, game.version};
    if (const std::string dir = SaveDir(); !dir.empty()) Sync().Save(dir);
    onDataSaved.Invoke();
    if (instead) noDataFound.Invoke();
}

std::optional<host::json::Value> DumpCloud() {
    using host::json::Value;
    auto* m = PlayServiceManager::Instance();
    if (!m) return std::nullopt;
    const GameServices& s = GameServices::Current();
    const std::string dir = SaveGameManager::Instance()
                                ? std::filesystem::path(SaveGameManager::Instance()->mFileName).parent_path().string()
                                : "";
    return Value::MakeObject({
        {"backend", Value::MakeString(std::string(s.backendName()))},
        {"editorMode", Value::MakeBool(m->editorMode)},
        {"signedIn", Value::MakeBool(s.isAuthenticated())},
        {"userName", Value::MakeString(s.userName())},
        {"startupDone", Value::MakeBool(MeFirst::startupDone)},
        {"pending", Value::MakeBool(Sync().pending)},
        {"backups", Value::MakeInt(dir.empty() ? 0 : static_cast<int64_t>(CloudSyncState::Backups(dir).size()))},
    });
}

void RegisterPlayServiceManager() {
    host::Resources::RegisterTemplate(PlayServiceManager::kTemplatePath,
                                      [](host::GameObject& root) { root.AddComponent<PlayServiceManager>(); });
}
