// The password file and the account settings: private to the user, exact round trips, and the
// password nowhere but in its own store.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "host/platform/atomic_file.h"
#include "host/platform/cloud_account.h"
#include "host/platform/credential_store.h"

namespace {
namespace fs = std::filesystem;

// A folder of its own for each test, removed with everything in it when the test ends, also when
// an ASSERT returns early.
struct TempDir {
    fs::path path;
    TempDir() {
        // mkdtemp writes the generated name over the X characters in place, so it needs a writable
        // string rather than a literal.
        std::string p = (fs::temp_directory_path() / "maskfall-cred-XXXXXX").string();
        path = ::mkdtemp(p.data());
    }
    ~TempDir() {
        // The error_code overload reports a failed removal without throwing, which matters inside
        // a destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Returns just the permission bits; the mask drops the file type. The struct starts zeroed, so a
// missing file gives 0 and matches none of the expected modes.
unsigned ModeOf(const fs::path& p) {
    struct stat st{};
    ::stat(p.c_str(), &st);
    return st.st_mode & 0777;
}

TEST(FileCredentialStore, KeepsEachAccountsPasswordInAFileOnlyTheUserReads) {
    TempDir dir;
    // The test does not create this subfolder, so the store has to make it before the password
    // file can exist.
    const std::string config = (dir.path / "config").string();
    auto store = host::MakeFileCredentialStore(config);
    EXPECT_EQ(store->kind(), "file");
    EXPECT_FALSE(store->Find("https://a/", "ana"));
    // Covers the characters most likely to upset a text format: blank, newline, tab, colon, quote,
    // backslash, a control byte and two bytes of UTF-8.
    const std::string odd = "p w\n\t:\"\\\x01\xc3\xa9 end";
    std::string error;
    ASSERT_TRUE(store->Save("https://a/", "ana", odd, error)) << error;
    ASSERT_TRUE(store->Save("https://a/", "bo", "second", error)) << error;
    // Shares its name with the first entry and its server with none, so a lookup by name or by
    // server alone would return the wrong password.
    ASSERT_TRUE(store->Save("https://b/", "ana", "third", error)) << error;
    EXPECT_EQ(ModeOf(dir.path / "config" / "cloud-password"), 0600u);

    auto reopened = host::MakeFileCredentialStore(config); // the next launch
    EXPECT_EQ(reopened->Find("https://a/", "ana"), odd);
    EXPECT_EQ(reopened->Find("https://a/", "bo"), "second");
    EXPECT_EQ(reopened->Find("https://b/", "ana"), "third");
    ASSERT_TRUE(reopened->Save("https://a/", "ana", "changed", error));
    EXPECT_EQ(reopened->Find("https://a/", "ana"), "changed");
    // Forgetting takes out one entry; the other account on the same server must survive the
    // rewrite.
    reopened->Forget("https://a/", "ana");
    EXPECT_FALSE(reopened->Find("https://a/", "ana"));
    EXPECT_EQ(reopened->Find("https://a/", "bo"), "second");
    // Not in clear text: a glance at the file (or a backup tool's preview) shows no password.
    EXPECT_EQ(host::ReadWholeFile((dir.path / "config" / "cloud-password").string()).find("second"), std::string::npos);
}

TEST(FileCredentialStore, TightensAFileLeftReadableByOthers) {
    TempDir dir;
    const fs::path file = dir.path / "cloud-password";
    // An empty file stands for a store with no entries yet. Saving into it must succeed and also
    // narrow the mode from 0644 to 0600, not keep the mode it found.
    host::AtomicFile::Write(file.string(), "", 0644);
    EXPECT_EQ(ModeOf(file), 0644u);
    auto store = host::MakeFileCredentialStore(dir.path.string());
    std::string error;
    ASSERT_TRUE(store->Save("https://a/", "ana", "pw", error));
    EXPECT_EQ(ModeOf(file), 0600u);
}

TEST(CloudAccount, RoundTripsAndPicksTheBackEnd) {
    TempDir dir;
    const std::string config = dir.path.string();
    auto passwords = host::MakeFileCredentialStore(config);
    // why receives the reason for a missing account, error the failure text of loading and saving.
    std::string why, error;
    EXPECT_FALSE(host::GameServicesFromSettings(config, *passwords, why)->hasAccount());
    EXPECT_EQ(why, "no cloud account is set up");

    host::CloudAccount a{"https://127.0.0.1:9/dav/ana", "ana", "/tmp/ca.pem"};
    a.Save(config);
    EXPECT_EQ(ModeOf(dir.path / host::CloudAccount::kFileName), 0600u);
    auto loaded = host::CloudAccount::Load(config, error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->serverUrl, a.serverUrl);
    EXPECT_EQ(loaded->accountName, "ana");
    EXPECT_EQ(loaded->caFile, "/tmp/ca.pem");

    // The account now loads, so the reason moves on from the missing account to the missing
    // password.
    EXPECT_FALSE(host::GameServicesFromSettings(config, *passwords, why)->hasAccount());
    EXPECT_EQ(why, "no password is stored for the cloud account");
    // The key ends in a slash while the account was given without one, and the lookup below still
    // has to find it: both spellings must lead to the same entry.
    ASSERT_TRUE(passwords->Save("https://127.0.0.1:9/dav/ana/", "ana", "pw-9", error));
    // No server is started for this address, so hasAccount tells that settings and password are
    // complete, not that a login worked.
    auto services = host::GameServicesFromSettings(config, *passwords, why);
    EXPECT_TRUE(services->hasAccount());
    EXPECT_EQ(services->backendName(), "WebDAV");
    EXPECT_EQ(why.find("pw-9"), std::string::npos) << "the password went into a log line";
    EXPECT_EQ(host::ReadWholeFile((dir.path / host::CloudAccount::kFileName).string()).find("pw-9"), std::string::npos);

    // Damaged settings must give an error text from Load and, from GameServicesFromSettings, still
    // a usable object without an account.
    host::AtomicFile::Write((dir.path / host::CloudAccount::kFileName).string(), "{ broken", 0600);
    EXPECT_FALSE(host::CloudAccount::Load(config, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(host::GameServicesFromSettings(config, *passwords, why)->hasAccount());

    host::CloudAccount{"http://plain.example.org/", "ana", ""}.Save(config);
    EXPECT_FALSE(host::GameServicesFromSettings(config, *passwords, why)->hasAccount());
    EXPECT_NE(why.find("https://"), std::string::npos) << why;
}

} // namespace
