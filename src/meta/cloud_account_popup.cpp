/*
 * Links this device to a WebDAV folder. The buttons write or remove the stored account and then
 * have the play service manager read it again. Sign-in results come back as manager events, which
 * Start hooks up and OnDisable drops. A successful sign-in first asks for the cloud save, and the
 * answer decides between restarting the game, uploading the local record and reporting a failed
 * read. Those answers count only while waitingForSync_ is set, that is, after a sign-in seen here.
 */
#include "meta/cloud_account_popup.h"

#include <filesystem>

#include "framework/popup_lookup.h"
#include "framework/animated_button.h"
#include "framework/popup_manager.h"
#include "framework/theme.h"
#include "framework/ui_kit.h"
#include "host/core/scene.h"
#include "host/inspect/inspector.h"
#include "host/platform/application.h"
#include "host/platform/cloud_account.h"
#include "host/platform/credential_store.h"
#include "host/platform/game_services.h"
#include "host/platform/webdav_client.h"
#include "host/resources/resources.h"
#include "host/ui/graphic.h"
#include "host/ui/input_field.h"
#include "host/ui/rect_transform.h"
#include "meta/me_first.h"
#include "meta/play_service_manager.h"

namespace Vorlane::Game::Popups {
using namespace host;

namespace {
std::string Config() {
    return Application::configPath();
}

// A missing label is tolerated, so callers need no check of their own. The colour is set along
// with the text, so an ordinary message after a failure returns to the ink colour.
void SetStatus(Text* status, const std::string& text, bool problem = false) {
    if (!status) return;
    status->text = text;
    status->color = problem ? theme::kFailure : theme::kInk;
}
} // namespace

void CloudAccountPopup::Start() {
    Popup::Start();
    std::string error;
    if (auto account = CloudAccount::Load(Config(), error)) {
        if (serverField) serverField->SetText(account->serverUrl);
        if (accountField) accountField->SetText(account->accountName);
        if (caFileField) caFileField->SetText(account->caFile);
        if (passwordField && passwordField->placeholder) passwordField->placeholder->text = "(kept from the last sign-in)";
    }
    Listen();
    ShowStatus();
}

void CloudAccountPopup::OnDisable() {
    Unlisten();
}

// ids_[0] doubles as the mark that all five listeners are in place, so a second call adds none.
// The slot order matters: Unlisten hands each id back to the event it came from.
void CloudAccountPopup::Listen() {
    auto* m = PlayServiceManager::Instance();
    if (!m || ids_[0]) return;
    // Each callback tests this reference before touching the popup, which may be gone when a
    // network answer arrives.
    Ref<CloudAccountPopup> self(this);
    ids_[0] = m->onSignedIn.AddListener([self] {
        if (!self) return;
        SetStatus(self->status, "Signed in. Bringing your save in line with the cloud...");
        // Set before OpenSave, so that an answer given during that very call still counts as this
        // sign-in's.
        self->waitingForSync_ = true;
        if (auto* m = PlayServiceManager::Instance()) m->OpenSave(false);
    });
    ids_[1] = m->onSignInFailed.AddListener([self] {
        if (self) SetStatus(self->status, "Sign-in failed. Check the address, the name and the password.", true);
    });
    ids_[2] = m->onDataLoaded.AddListener([self] {
        if (!self || !self->waitingForSync_) return;
        // Cleared first, so that a further load event cannot show the message and schedule the
        // restart twice.
        self->waitingForSync_ = false;
        // Every screen read the old record: the game starts anew with the one from the cloud.
        PopupManager::ShowPopup("Your progress was restored from the cloud. The game starts anew to show it.", "Success",
                                false);
        self->Invoke([] { LoginFailed::RestartAndroid(); }, 2.0f);
    });
    ids_[3] = m->noDataFound.AddListener([self] {
        if (!self || !self->waitingForSync_) return;
        self->waitingForSync_ = false;
        SetStatus(self->status, "Signed in. Your progress on this device goes up to the cloud now.");
        if (auto* m = PlayServiceManager::Instance()) m->OpenSave(true);
    });
    ids_[4] = m->onDataLoadFailed.AddListener([self] {
        if (!self || !self->waitingForSync_) return;
        self->waitingForSync_ = false;
        SetStatus(self->status, "Signed in, but the cloud save could not be read. Your progress here is kept.", true);
    });
}

void CloudAccountPopup::Unlisten() {
    auto* m = PlayServiceManager::Instance();
    if (!m || !ids_[0]) return;
    m->onSignedIn.RemoveListener(ids_[0]);
    m->onSignInFailed.RemoveListener(ids_[1]);
    m->onDataLoaded.RemoveListener(ids_[2]);
    m->noDataFound.RemoveListener(ids_[3]);
    m->onDataLoadFailed.RemoveListener(ids_[4]);
    // Zeroed ids let Listen register again and make a repeated Unlisten return early.
    for (int& id : ids_)
        id = 0;
}

void CloudAccountPopup::ShowStatus() {
    auto* m = PlayServiceManager::Instance();
    const GameServices& s = GameServices::Current();
    if (!m || m->editorMode)
        SetStatus(status, "No cloud account: your progress is saved on this device only.");
    else if (s.isAuthenticated())
        SetStatus(status, "Signed in as " + s.userName() + ".");
    else
        SetStatus(status, "Not signed in.");
}

// The checks run in order, and the first that fails ends the attempt with its reason in the status
// line. Nothing is stored before address, name, CA file and password have all passed.
void CloudAccountPopup::OnSignInPressed() {
    InputField::ClearFocus();
    std::string error;
    // The normalized address, not the typed text, goes into the account and keys the password, so
    // the two agree.
    const auto url = NormalizeDavFolderUrl(serverField ? serverField->text() : "", error);
    if (!url) return SetStatus(status, error, true);
    const std::string name = accountField ? accountField->text() : "";
    if (name.empty()) return SetStatus(status, "Type the account name.", true);
    const std::string caFile = caFileField ? caFileField->text() : "";
    std::error_code ec;
    // The error_code overload returns false instead of throwing, so a path that cannot be examined
    // ends in the same message as a missing file.
    if (!caFile.empty() && !std::filesystem::is_regular_file(caFile, ec))
        return SetStatus(status, "There is no CA file at " + caFile + ".", true);
    auto passwords = CredentialStore::ForDesktop(Config());
    std::string password = passwordField ? passwordField->text() : "";
    if (password.empty()) {
        // Looked up by the address and name typed now, so the player can change just the CA file
        // and leave the password empty.
        if (auto kept = passwords->Find(*url, name)) password = *kept;
    }
    if (password.empty()) return SetStatus(status, "Type the app password.", true);
    try {
        CloudAccount{*url, name, caFile}.Save(Config());
    } catch (const std::exception& e) {
        return SetStatus(status, std::string("The account could not be saved: ") + e.what(), true);
    }
    if (!passwords->Save(*url, name, password, error))
        return SetStatus(status, "The password could not be kept: " + error, true);
    // Emptied once stored, so the password does not linger in the field; the next press then falls
    // back to the kept one.
    if (passwordField) passwordField->SetText("");
    auto* m = PlayServiceManager::Instance();
    if (!m) return SetStatus(status, "The cloud save is not running.", true);
    m->ReloadAccount();
    // Shown before the call, so that a failure reported at once is not overwritten by this text.
    SetStatus(status, "Signing in...");
    m->BasicSignInBtn();
}

void CloudAccountPopup::OnSignOutPressed() {
    InputField::ClearFocus();
    auto* m = PlayServiceManager::Instance();
    if (m) m->SignOutBtn();
    // Signing out disconnects this device: the next start plays offline until the player signs in.
    std::string error;
    // The account has to be read before Remove below, because its address and name are the key
    // under which the password was kept.
    if (auto account = CloudAccount::Load(Config(), error)) {
        std::string url = account->serverUrl;
        // Sign-in keeps the password under the normalized address; a stored address that does not
        // normalize is used as written.
        if (auto normalized = NormalizeDavFolderUrl(url, error)) url = *normalized;
        CredentialStore::ForDesktop(Config())->Forget(url, account->accountName);
    }
    // Runs even when the account could not be loaded, and comes before ReloadAccount so that the
    // manager rereads the configuration after the removal.
    CloudAccount::Remove(Config());
    if (m) m->ReloadAccount();
    if (passwordField && passwordField->placeholder) passwordField->placeholder->text = "App password";
    ShowStatus();
}

void CloudAccountPopup::OnCloseButtonPressed() {
    InputField::ClearFocus();
    Close();
}

namespace {
// The caption sits 62 above its box and the builder spaces rows 160 apart: the account row at 170
// has its caption at 232, below the server box at 330.
InputField* Field(GameObject& root, const std::string& name, const std::string& caption, float y,
                  const std::string& hint, bool password) {
    ui::Label(&root, name + "Caption", caption, {0, y + 62}, {780, 50}, 34, false, theme::kInkMuted);
    GameObject* box = ui::Inset(&root, name, {0, y}, {780, 92});
    // The field's own frame takes the press that focuses it (an inset is only a picture elsewhere).
    if (auto* frame = box->GetComponent<Image>()) frame->raycastTarget = true;
    auto* field = box->AddComponent<InputField>();
    field->password = password;
    GameObject* shown = ui::Fill("Text", box, 24);
    field->textComponent = ui::AddText(shown, "", 36, theme::kInk);
    field->textComponent->alignment = TextAnchor::MiddleLeft;
    GameObject* hintObj = ui::Fill("Placeholder", box, 24);
    field->placeholder = ui::AddText(hintObj, hint, 34, theme::kInkMuted.WithAlpha(0.6f));
    field->placeholder->alignment = TextAnchor::MiddleLeft;
    field->SetText("");
    return field;
}

void BuildCloudAccountPopup(GameObject& root) {
    ui::Body(root, {960, 1380}, "UI/PanelLarge");
    auto* popup = root.AddComponent<CloudAccountPopup>();
    ui::Ribbon(&root, "Cloud save", 820);
    ui::CloseButton(&root, ui::Bind(root, &CloudAccountPopup::OnCloseButtonPressed));
    ui::Label(&root, "Intro", "Keep your progress in your own cloud folder (WebDAV) and play it on any computer.",
              {0, 500}, {800, 110}, 36)
        ->wrap = true;
    popup->serverField = Field(root, "ServerField", "Folder address", 330, "https://cloud.example.org/dav/maskfall/", false);
    popup->accountField = Field(root, "AccountField", "Account name", 170, "Account name", false);
    popup->passwordField = Field(root, "PasswordField", "App password", 10, "App password", true);
    popup->caFileField = Field(root, "CaFileField", "CA file (only for a server with its own certificates)", -150,
                               "Optional: /path/to/ca.pem", false);
    popup->status = ui::Label(&root, "Status", "", {0, -300}, {820, 120}, 36);
    popup->status->wrap = true;
    popup->status->balanceLines = true;
    ui::Button(&root, "BasicSignInBtn", "Green", "Medium", {-198, -470}, {384, 128}, "Sign in",
               ui::Bind(root, &CloudAccountPopup::OnSignInPressed), 52);
    ui::Button(&root, "SignOutBtn", "Red", "Medium", {198, -470}, {384, 128}, "Sign out",
               ui::Bind(root, &CloudAccountPopup::OnSignOutPressed), 52);
}
} // namespace

void RegisterCloudAccountPopupTemplate() {
    Resources::RegisterTemplate(CloudAccountPopup::kTemplatePath, BuildCloudAccountPopup);
}

// A popup that is already closing counts as absent. passwordLength counts bytes, so a character
// outside ASCII may add more than one.
std::optional<json::Value> DumpCloudAccountPopup() {
    const CloudAccountPopup* popup = Vorlane::Core::ShownPopupNotClosing<CloudAccountPopup>();
    if (!popup) return std::nullopt;
    return json::Value::MakeObject({
        {"server", json::Value::MakeString(popup->serverField ? popup->serverField->text() : "")},
        {"account", json::Value::MakeString(popup->accountField ? popup->accountField->text() : "")},
        {"passwordLength",
         json::Value::MakeInt(popup->passwordField ? static_cast<int64_t>(popup->passwordField->text().size()) : 0)},
        {"status", json::Value::MakeString(popup->status ? popup->status->text : "")},
    });
}

} // namespace Vorlane::Game::Popups
