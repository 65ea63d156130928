#include "host/platform/credential_store.h"

#include <map>
#include <utility>

// A page has no keyring, and whatever it puts in the browser's storage any script of its origin can
// read back in clear: the browser build keeps the cloud password for this visit only, in memory, and
// the player signs in again on the next one.

namespace host {
namespace {

class VisitCredentialStore : public CredentialStore {
public:
    std::string_view kind() const override { return "session"; }
    bool Save(const std::string& server, const std::string& user, const std::string& password,
              std::string&) override {
        Passwords()[{server, user}] = password;
        return true;
    }
    std::optional<std::string> Find(const std::string& server, const std::string& user) override {
        auto it = Passwords().find({server, user});
        if (it == Passwords().end()) return std::nullopt;
        return it->second;
    }
    void Forget(const std::string& server, const std::string& user) override {
        Passwords().erase({server, user});
    }

private:
    // One set for the whole visit, whichever part of the game asks.
    static std::map<std::pair<std::string, std::string>, std::string>& Passwords() {
        static std::map<std::pair<std::string, std::string>, std::string> passwords;
        return passwords;
    }
};

} // namespace

std::unique_ptr<CredentialStore> CredentialStore::ForDesktop(const std::string&) {
    return std::make_unique<VisitCredentialStore>();
}

std::unique_ptr<CredentialStore> MakeFileCredentialStore(const std::string&) {
    return std::make_unique<VisitCredentialStore>();
}

} // namespace host
