/*
 * Stores the cloud account's server, name and CA file as JSON and turns those settings into a game
 * service. GameServicesFromSettings loads the account, normalizes its address and looks up the
 * password, which Save never writes to the file. A step that fails yields the null service with
 * the reason.
 */
#include "host/platform/cloud_account.h"

#include <filesystem>

#include "host/json/json_reader.h"
#include "host/json/json_writer.h"
#include "host/platform/atomic_file.h"
#include "host/platform/webdav_game_services.h"

namespace host {

namespace {
std::string PathIn(const std::string& dir) {
    return (std::filesystem::path(dir) / CloudAccount::kFileName).string();
}

// A missing member and one of another type both read as empty, so Load needs a single check for
// either.
std::string StringMember(const json::Value& root, const char* name) {
    const json::Value* v = root.Find(name);
    return v && v->IsString() ? v->AsString() : "";
}
} // namespace

// An empty result has two meanings: no file leaves error untouched, a bad one fills it. The caller
// must therefore pass in an empty error. A missing caFile is accepted.
std::optional<CloudAccount> CloudAccount::Load(const std::string& configDir, std::string& error) {
    const std::string path = PathIn(configDir);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
    try {
        const json::Value root = json::Parse(ReadWholeFile(path), path);
        if (!root.IsObject()) throw std::runtime_error(path + " holds no account");
        CloudAccount a;
        a.serverUrl = StringMember(root, "serverUrl");
        a.accountName = StringMember(root, "accountName");
        a.caFile = StringMember(root, "caFile");
        if (a.serverUrl.empty() || a.accountName.empty()) throw std::runtime_error(path + " names no server or account");
        return a;
    } catch (const std::exception& e) {
        error = e.what();
        return std::nullopt;
    }
}

void CloudAccount::Save(const std::string& configDir) const {
    // A failure here is not reported by itself; if the folder is then missing, the write below
    // throws FileError.
    std::error_code ec;
    std::filesystem::create_directories(configDir, ec);
    std::string text;
    json::TextWriter w(text);
    w.BeginObject();
    w.Key("serverUrl");
    w.String(serverUrl);
    w.Key("accountName");
    w.String(accountName);
    w.Key("caFile");
    w.String(caFile);
    w.EndObject();
    AtomicFile::Write(PathIn(configDir), text + "\n", 0600);
}

void CloudAccount::Remove(const std::string& configDir) {
    std::error_code ec;
    std::filesystem::remove(PathIn(configDir), ec);
}

// Fills why on success too, so it cannot serve as a sign of failure.
std::unique_ptr<GameServices> GameServicesFromSettings(const std::string& configDir, CredentialStore& passwords,
                                                       std::string& why) {
    std::string error;
    const auto account = CloudAccount::Load(configDir, error);
    if (!account) {
        why = error.empty() ? "no cloud account is set up" : "the cloud account settings cannot be read: " + error;
        return MakeNullGameServices();
    }
    const auto url = NormalizeDavFolderUrl(account->serverUrl, error);
    if (!url) {
        why = "the cloud account's address is not usable: " + error;
        return MakeNullGameServices();
    }
    // The lookup uses the normalized address, so a password must be stored under that form, not as
    // typed in the settings.
    auto password = passwords.Find(*url, account->accountName);
    if (!password) {
        why = "no password is stored for the cloud account";
        return MakeNullGameServices();
    }
    DavAccount dav;
    dav.folderUrl = *url;
    dav.user = account->accountName;
    dav.password = std::move(*password);
    dav.caFile = account->caFile;
    why = "cloud account " + account->accountName + " at " + *url;
    return MakeWebDavGameServices(std::move(dav));
}

} // namespace host
