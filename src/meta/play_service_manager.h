#pragma once
#include <optional>
#include <string>

#include "host/core/object.h"
#include "host/core/single_instance.h"
#include "host/json/json_value.h"
#include "host/platform/game_services.h"
#include "host/ui/event_system.h"

// The cloud-save manager: signs the player in to the game-services account and mirrors the save
// file to the saved game "SaveGameFileName" of that account. Outcomes go out through the
// notification lists; messages through the message service. One per run, kept across scenes.
//
// With no account set up (the null back end) it is in editor mode: the game plays offline and every
// upload only logs. Beyond the plain mirror it keeps the local record safe: changes that never went
// up are uploaded instead of downloading over them; a record that a download replaces is kept as
// "GameData.json.before-cloud-<date-time>" first; a cloud copy that is no valid record is refused.
class PlayServiceManager : public host::Component, public host::SingleInstance<PlayServiceManager> {
public:
    static constexpr const char* kSaveName = "SaveGameFileName";
    static constexpr const char* kTemplatePath = "Persistent/PlayServiceManager";

    bool editorMode = false;
    host::Event onDataLoaded, noDataFound, onDataLoadFailed, onDataSaved, onDataSaveFailed, onSignedIn,
        onSignInFailed, onSignedOut;
    // Direction of the pending saved-game operation: true = upload, false = download.
    bool mMIsSaving = false;
    host::GameServicesConfiguration _mClientConfiguration;

    static PlayServiceManager* Instance() { return instance; }

    void Awake() override;
    void OnDestroy() override;

    // The start-up sign-in (when the start-up scene starts).
    void SignIn();
    void OpenSave(bool saving);
    void BasicSignInBtn();
    void SignOutBtn();

    void SaveGameOpen(host::SavedGameStatus status, const host::SavedGameMetadata& game);
    void LoadCallBack(host::SavedGameStatus status, const std::string& bytes);
    void SaveCallBack(host::SavedGameStatus status, const host::SavedGameMetadata& game);
    void ConfigureGPGS();
    void SignIntoGPGS(bool allowPrompt, const host::GameServicesConfiguration& configuration);

    // Sets the account up anew from the settings (after the player connected or removed one) and
    // leaves editor mode when there is one.
    void ReloadAccount();
    // Whether a signed-in player is there (for the settings' cloud section).
    bool signedIn() const;
    // The description of each upload: "I have updated my game at: " + the local date and time.
    static std::string UploadDescription();

private:
    void AfterSignIn(host::SignInStatus status);
    // The save folder ("" when there is no store).
    static std::string SaveDir();
    void MarkLocalChange();

    // The start-up download found local changes waiting and uploads them instead.
    bool uploadInsteadOfDownload_ = false;
    std::string uploading_; // the bytes of the upload in flight
    host::SavedGameMetadata opened_; // the saved game of the download in flight
};

// Script dump field "cloud": the game-services back end, the signed-in player and the sync state;
// left out without the manager.
std::optional<host::json::Value> DumpCloud();
void RegisterPlayServiceManager();
