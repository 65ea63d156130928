#pragma once
#include <memory>
#include <optional>
#include <string>

#include "host/platform/credential_store.h"
#include "host/platform/game_services.h"

namespace host {

// The cloud account the player connected in the settings: a WebDAV folder and the name to sign in
// with. Kept in the configuration folder as "cloud-account.json" (never in the save file, which the
// cloud copy replaces); the password is in the CredentialStore, not here.
struct CloudAccount {
    std::string serverUrl;   // the account's folder, https://
    std::string accountName;
    std::string caFile;      // a PEM file of CA certificates for a self-hosted server ("" = the system's)

    static constexpr const char* kFileName = "cloud-account.json";

    // nullopt when none is set up; a file that cannot be read counts as none, with `error` set.
    static std::optional<CloudAccount> Load(const std::string& configDir, std::string& error);
    // Throws FileError.
    void Save(const std::string& configDir) const;
    static void Remove(const std::string& configDir);
};

// The back end the settings name: WebDAV on the connected account with its stored password, or the
// null one when no account is set up (or its password is missing). `why` tells which, for the log.
std::unique_ptr<GameServices> GameServicesFromSettings(const std::string& configDir, CredentialStore& passwords,
                                                       std::string& why);

} // namespace host
