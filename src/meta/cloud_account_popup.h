#pragma once
#include <optional>
#include <string>

#include "framework/base_scene.h"
#include "host/json/json_value.h"

namespace host {
class InputField;
class Text;
} // namespace host

namespace Vorlane::Game::Popups {

// The settings' cloud section: the WebDAV folder, account name, app password and an optional CA
// file, with sign in (BasicSignInBtn) and sign out (SignOutBtn). Signing in stores the account in
// the configuration folder and the password in the keyring (or the private password file), then
// brings the save in line with the cloud: the cloud copy comes down (the game then starts anew to
// show it), or, with nothing in the cloud, this device's record goes up. The password is never
// shown: its field starts empty, and left empty it keeps the stored one.
class CloudAccountPopup : public Vorlane::Core::Popup {
public:
    static constexpr const char* kTemplatePath = "Popups/CloudAccountPopup";

    host::InputField* serverField = nullptr;
    host::InputField* accountField = nullptr;
    host::InputField* passwordField = nullptr;
    host::InputField* caFileField = nullptr;
    host::Text* status = nullptr;

    void Start() override;
    void OnDisable() override;

    void OnSignInPressed();
    void OnSignOutPressed();
    void OnCloseButtonPressed();
    // What the status line says now.
    void ShowStatus();

private:
    void Listen();
    void Unlisten();
    int ids_[5] = {};
    bool waitingForSync_ = false;
};

void RegisterCloudAccountPopupTemplate();
// Script dump field "cloudAccountPopup": the fields (the password as its length only) and the status.
std::optional<host::json::Value> DumpCloudAccountPopup();

} // namespace Vorlane::Game::Popups
