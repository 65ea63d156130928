/*
 * Keeps the cloud password in one of two stores behind the same interface. FileStore rewrites a
 * small text file of hex-coded lines, and KeyringStore talks to the Secret Service through
 * libsecret while holding a FileStore of its own as a fallback. ForDesktop chooses between them
 * when the store is made, using an environment variable and a cached probe of the session bus.
 * With the keyring store a password may sit in either place, so saving, finding and forgetting all
 * take the file into account too.
 */
#include "host/platform/credential_store.h"

#include <libsecret/secret.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

#include "host/core/log.h"
#include "host/platform/atomic_file.h"

namespace host {

namespace {
// Hex keeps any byte of a name or password off the file's separators.
std::string ToHex(const std::string& s) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    // The loop variable is unsigned because a signed char of 0x80 or more would shift to a
    // negative index. The letter J, 0x4a, comes out as "4a".
    for (unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Undoes ToHex: "4a" gives 4 * 16 + 10 = 74, the letter J. An odd length or any character ToHex
// does not write, capitals included, gives nullopt, while an empty string decodes to an empty
// string.
std::optional<std::string> FromHex(const std::string& s) {
    if (s.size() % 2) return std::nullopt;
    auto value = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < s.size(); i += 2) {
        const int hi = value(s[i]), lo = value(s[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
    }
    return out;
}

// Each line holds the server, the user and the password in hex, with one space between them.
// Nothing is cached: every call reads the file again, and a change writes all of it back.
class FileStore : public CredentialStore {
public:
    explicit FileStore(const std::string& dir) : dir_(dir), path_((std::filesystem::path(dir) / "cloud-password").string()) {}

    std::string_view kind() const override { return "file"; }

    bool Save(const std::string& server, const std::string& user, const std::string& password,
              std::string& error) override {
        auto lines = Lines();
        // The space at the end makes the prefix match whole names only. User "a" gives "61 ",
        // which is not the start of the "6162 " that user "ab" gives.
        const std::string key = ToHex(server) + " " + ToHex(user) + " ";
        // Dropping the old line before adding the new one keeps one line per account, so Find,
        // which stops at the first match, cannot return an outdated password.
        std::erase_if(lines, [&](const std::string& l) { return l.starts_with(key); });
        lines.push_back(key + ToHex(password));
        return Write(lines, error);
    }

    std::optional<std::string> Find(const std::string& server, const std::string& user) override {
        const std::string key = ToHex(server) + " " + ToHex(user) + " ";
        // A line whose password part is not valid hex gives nullopt, the same answer as an account
        // that was never saved.
        for (const std::string& l : Lines())
            if (l.starts_with(key)) return FromHex(l.substr(key.size()));
        return std::nullopt;
    }

    void Forget(const std::string& server, const std::string& user) override {
        auto lines = Lines();
        const std::string key = ToHex(server) + " " + ToHex(user) + " ";
        // The count shows whether anything was removed. Without a match nothing is written, so
        // forgetting an unknown account does not create the folder or the file; KeyringStore
        // relies on this after each successful save.
        const auto before = lines.size();
        std::erase_if(lines, [&](const std::string& l) { return l.starts_with(key); });
        std::string error;
        if (lines.size() != before && !Write(lines, error)) Log::Warning("The saved password could not be removed: " + error);
    }

private:
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::error_code ec;
        // No file is the normal state before the first save, so it gives an empty list without a
        // warning.
        if (!std::filesystem::exists(path_, ec)) return lines;
        try {
            std::istringstream in(ReadWholeFile(path_));
            for (std::string l; std::getline(in, l);)
                if (!l.empty()) lines.push_back(l);
        } catch (const FileError& e) {
            Log::Warning(std::string("The password file cannot be read: ") + e.what());
        }
        return lines;
    }

    bool Write(const std::vector<std::string>& lines, std::string& error) {
        std::error_code ec;
        std::filesystem::create_directories(dir_, ec);
        std::string text;
        for (const std::string& l : lines)
            text += l + "\n";
        try {
            // Hex is only an encoding, so it is the file mode that keeps the password to its
            // owner.
            AtomicFile::Write(path_, text, 0600);
            return true;
        } catch (const FileError& e) {
            error = e.what();
            return false;
        }
    }

    std::string dir_, path_;
};

// The attribute names here must match the names passed to the store, lookup and clear calls below.
// The schema name is part of the match as well, so changing it would leave passwords already saved
// out of reach. The object is static because callers get a pointer to it.
const SecretSchema* Schema() {
    static const SecretSchema schema = {"io.maskfall.Maskfall.CloudAccount",
                                        SECRET_SCHEMA_NONE,
                                        {{"server", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

class KeyringStore : public CredentialStore {
public:
    explicit KeyringStore(const std::string& configDir) : fallback_(configDir) {}
    std::string_view kind() const override { return "keyring"; }

    bool Save(const std::string& server, const std::string& user, const std::string& password,
              std::string& error) override {
        GError* e = nullptr;
        const std::string label = "Maskfall cloud save (" + user + ")";
        // The attributes are name and value pairs that must end with a null pointer, since the
        // call has no other way to know where they stop. Saving again for the same server and user
        // updates the existing item; the label is only for display.
        const gboolean ok = secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                       password.c_str(), nullptr, &e, "server", server.c_str(),
                                                       "user", user.c_str(), nullptr);
        if (!ok) {
            // A keyring that is there but refuses (locked, no default collection): the file still works.
            Log::Warning(std::string("The keyring refused the password (") + (e ? e->message : "no reason given") +
                         "); it is kept in the configuration folder instead");
            if (e) g_error_free(e);
            return fallback_.Save(server, user, password, error);
        }
        // An earlier save may have fallen back to the file. Its copy is dropped now, or Find could
        // bring back an old password once the keyring has no entry.
        fallback_.Forget(server, user);
        return true;
    }

    std::optional<std::string> Find(const std::string& server, const std::string& user) override {
        GError* e = nullptr;
        gchar* found = secret_password_lookup_sync(Schema(), nullptr, &e, "server", server.c_str(), "user",
                                                   user.c_str(), nullptr);
        if (e) {
            Log::Warning(std::string("The keyring could not be read: ") + e->message);
            g_error_free(e);
        }
        // A null result means either no entry or a failed lookup, and both go on to the file,
        // where Save puts the password when the keyring refuses it.
        if (!found) return fallback_.Find(server, user);
        std::string password = found;
        // The string belongs to libsecret's allocator and is wiped as it is freed, so it has to be
        // copied first.
        secret_password_free(found);
        return password;
    }

    void Forget(const std::string& server, const std::string& user) override {
        GError* e = nullptr;
        secret_password_clear_sync(Schema(), nullptr, &e, "server", server.c_str(), "user", user.c_str(), nullptr);
        if (e) g_error_free(e);
        // Runs whatever the keyring answered, because the password may be in either place.
        fallback_.Forget(server, user);
    }

private:
    FileStore fallback_;
};

// A Secret Service answers on the session bus (asked once per run).
bool KeyringAvailable() {
    // The static keeps the first answer, so a keyring that starts later is not noticed until the
    // next run.
    static const bool available = [] {
        if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) return false;
        GError* e = nullptr;
        SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &e);
        if (e) g_error_free(e);
        if (!service) return false;
        // The call hands over a reference that must be given back. The service is only a probe
        // here; KeyringStore's calls do not need it passed in.
        g_object_unref(service);
        return true;
    }();
    return available;
}
} // namespace

std::unique_ptr<CredentialStore> MakeFileCredentialStore(const std::string& configDir) {
    return std::make_unique<FileStore>(configDir);
}

std::unique_ptr<CredentialStore> CredentialStore::ForDesktop(const std::string& configDir) {
    const char* forced = std::getenv("MASKFALL_CREDENTIALS");
    // Only the exact value "file" forces the file store, and the keyring is then not even probed.
    // The null check comes first because a std::string cannot be built from a null pointer.
    if (!(forced && std::string(forced) == "file") && KeyringAvailable()) return std::make_unique<KeyringStore>(configDir);
    return MakeFileCredentialStore(configDir);
}

} // namespace host
