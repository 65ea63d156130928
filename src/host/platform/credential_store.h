#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace host {

// Where the cloud account's password is kept: the desktop keyring (Secret Service, through
// libsecret) where one answers, otherwise a file in the configuration folder that only the user can
// read (mode 0600). A password is never written to a log, the screen or the save file.
class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    // "keyring" or "file", for the log and the settings.
    virtual std::string_view kind() const = 0;
    // False with a reason the player can read when the password could not be kept.
    virtual bool Save(const std::string& server, const std::string& user, const std::string& password,
                      std::string& error) = 0;
    virtual std::optional<std::string> Find(const std::string& server, const std::string& user) = 0;
    virtual void Forget(const std::string& server, const std::string& user) = 0;

    // The keyring when a Secret Service answers on the session bus, else the file in `configDir`.
    // MASKFALL_CREDENTIALS=file forces the file (tests, machines whose keyring is locked away).
    static std::unique_ptr<CredentialStore> ForDesktop(const std::string& configDir);
};

// The file store alone: `configDir`/"cloud-password", one line per account.
std::unique_ptr<CredentialStore> MakeFileCredentialStore(const std::string& configDir);

} // namespace host
