// The game killed (SIGKILL) at random moments while its start-up uploads or downloads the save:
// afterwards the local save file and the server's saved game are each a whole record, one of the
// two versions in play. Runs MASKFALL_KILL_RUNS times (default 24; the full run is 200 or more).
#include "cloud/webdav_test_server.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <random>

#include "core/game_data.h"
#include "core/save_game_manager.h"
#include "host/json/json_reader.h"
#include "host/json/json_serializer.h"
#include "host/platform/atomic_file.h"
#include "host/platform/cloud_account.h"
#include "host/platform/credential_store.h"
#include "host/platform/webdav_game_services.h"

// POSIX leaves this declaration to the program. Launch hands it to the child, which so inherits
// the test's environment.
extern char** environ;

namespace {
namespace fs = std::filesystem;
using namespace host;

// Builds the exact text of a save in which coins marks the version. Level scores run from coins +
// 1 to coins + 60, so 1110 gives 1111 to 1170 and 2220 gives 2221 to 2280. No score is shared, and
// a mix of two records equals neither.
std::string Record(int coins) {
    GameDataClass r;
    r.intData["num_coins"] = coins;
    r.intData["next_level"] = coins / 10;
    for (int i = 1; i <= 60; ++i) // a few kilobytes, so a transfer can be cut in its middle
        r.intData["level_score_" + std::to_string(i)] = coins + i;
    // The first-run defaults the game writes at start-up when they are missing.
    r.intData["num_lives"] = 5;
    // Leaving one of these defaults out would let the game add it at start-up, and the
    // byte-for-byte comparison with the versions would then fail.
    r.intData["sound_enabled"] = 1;
    r.intData["music_enabled"] = 1;
    r.intData["notifications_enabled"] = 1;
    return SaveGameManager::ToFileText(r);
}

// Parses the text and reads it into the save type, so a record cut off in the middle throws and
// gives false. It does not tell which version the text is; the caller compares that.
bool IsRecord(const std::string& text) {
    try {
        GameDataClass r;
        json::Serializer().ReadInto(json::Parse(text, "record"), r, "record");
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Starts the program with its output discarded and returns its pid, or -1 when the spawn fails.
// args[0] must be a path, as posix_spawn does not search PATH. The caller has to wait for the
// child.
pid_t Launch(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    // The argument list must end in a null pointer; the reserve above leaves room for it.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

TEST(KillDuringSync, LeavesEachCopyWholeAndOneOfTheTwoVersions) {
    REQUIRE_WEBDAV_SERVER();
    const char* runsText = std::getenv("MASKFALL_KILL_RUNS");
    const int runs = runsText ? std::atoi(runsText) : 24;
    const DavAccount account = WebDavTestServer::Get().Account(1);
    WebDavTestServer::MakeFolder(account);
    // The player's id, as the game's sign-in will find it.
    auto services = MakeWebDavGameServices(account);
    services->Initialize({true});
    // The answer arrives through the callback while the services are polled, so an empty value
    // means that none has come yet.
    std::optional<SignInStatus> signedIn;
    services->Authenticate([&](SignInStatus s) { signedIn = s; });
    ASSERT_TRUE(PollServicesUntil(*services, [&] { return signedIn.has_value(); }));
    ASSERT_EQ(signedIn, SignInStatus::Success);
    // Written into each run's CloudSync.json, so that the sync state belongs to the player the
    // game signs in as.
    const std::string playerId = services->userId();

    // mkdtemp fills in the X characters in place, so the string must be writable and root is taken
    // from it only afterwards.
    std::string pattern = (fs::temp_directory_path() / "maskfall-kill-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    const fs::path save = root / "save", config = root / "config", script = root / "sync.script";
    fs::create_directories(save);
    // The account file carries no password; that goes into the credential store under the same
    // config folder.
    CloudAccount{account.folderUrl, account.user, account.caFile}.Save(config.string());
    std::string error;
    ASSERT_TRUE(MakeFileCredentialStore(config.string())->Save(account.folderUrl, account.user, account.password, error));
    // An unkilled run has to exit by itself after this script, because the wait for it below has
    // no time limit.
    AtomicFile::Write(script.string(), "cloud-settle\n");
    const std::vector<std::string> args = {MASKFALL_BINARY, "--headless", "--script", script.string(),
                                           "--save-dir", save.string(), "--config-dir", config.string()};

    const std::string versions[2] = {Record(1110), Record(2220)};
    DavClient dav(account);
    // The fixed seed repeats the choice of versions, but the kill moments still vary with the
    // measured longestRun.
    std::mt19937 random(12345);
    // Also the smallest span for the kills: a sync measured at 0.2 s leaves it at 0.5.
    double longestRun = 0.5;
    int killed = 0, finished = 0;
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        // Even runs upload and odd ones download, so the two unkilled runs measure one of each.
        // The local file and the server start with different versions.
        const bool upload = run % 2 == 0;
        const int local = static_cast<int>(random() % 2), cloud = 1 - local;
        // Local save, sync state and server copy are all rewritten, so nothing a killed run left
        // behind reaches the next one.
        AtomicFile::Write((save / "GameData.json").string(), versions[local]);
        AtomicFile::Write((save / "CloudSync.json").string(),
                          std::string("{\"account\": \"") + playerId + "\", \"pending\": " + (upload ? "true" : "false") +
                              ", \"version\": \"\"}\n");
        {
            auto put = dav.Put("SaveGameFileName", versions[cloud], {});
            ASSERT_LT(WebDavTestServer::Run(*put).status, 300);
        }
        // The first runs finish on their own and measure how long a whole sync takes; the rest are
        // killed at a random moment inside that span.
        const bool kill = run >= 2;
        const double at = std::uniform_real_distribution<double>(0.0, longestRun)(random);
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = Launch(args);
        ASSERT_GT(pid, 0);
        int status = 0;
        if (kill) {
            // If the game has already ended, the signal does no harm: its pid stays reserved until
            // waitpid collects it.
            std::this_thread::sleep_for(std::chrono::duration<double>(at));
            ::kill(pid, SIGKILL);
        }
        ::waitpid(pid, &status, 0);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The wait status decides, not the kill flag, since a run due to be killed may finish
        // first and then counts as finished.
        if (WIFSIGNALED(status))
            ++killed;
        else {
            ++finished;
            longestRun = std::max(longestRun, took);
        }

        // The game has been waited for, so it can no longer write to this file.
        const std::string localText = ReadWholeFile((save / "GameData.json").string());
        EXPECT_TRUE(IsRecord(localText)) << localText;
        EXPECT_TRUE(localText == versions[0] || localText == versions[1]) << localText;
        // An upload only reads the local save, so it must still be the version put there. After a
        // download either version is right, depending on whether the kill came before the file was
        // replaced.
        if (upload) {
            EXPECT_EQ(localText, versions[local]) << "an upload changed the local record";
        }
        auto get = dav.Get("SaveGameFileName");
        const auto& r = WebDavTestServer::Run(*get);
        EXPECT_EQ(r.status, 200);
        EXPECT_TRUE(IsRecord(r.body)) << r.body;
        EXPECT_TRUE(r.body == versions[0] || r.body == versions[1]) << r.body;
        if (!upload) {
            EXPECT_EQ(r.body, versions[cloud]) << "a download changed the server's copy";
        }
        // Stops at the first failing run, yet still prints the summary and removes the folder.
        if (HasFailure()) break;
    }
    std::printf("[ kill test ] %d runs: %d killed, %d finished; a whole sync took up to %.2f s\n", runs, killed,
                finished, longestRun);
    // With an error code remove_all does not throw, so a folder that cannot be removed does not
    // fail the test.
    std::error_code ec;
    fs::remove_all(root, ec);
}

} // namespace
