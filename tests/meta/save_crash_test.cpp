// A writer process is killed with SIGKILL at random moments while it keeps saving through
// PlayerData. After every kill the save file must load and hold either the last value the writer
// acknowledged or the one it was writing; a torn or half-replaced file fails the test.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "host/core/log.h"
#include "host/core/object.h"
#include "host/core/scene.h"
#include "host/json/json_serializer.h"
#include "host/platform/application.h"
#include "host/platform/atomic_file.h"
#include "core/player_data.h"
#include "core/save_game_manager.h"

namespace {

namespace fs = std::filesystem;

constexpr int kKills = 500;
constexpr int kFillerKeys = 110; // makes each write about 5 KB, two write calls long
constexpr int kReady = -1;       // sent once the store has loaded, before the first write
constexpr int kReadOnly = -2;    // sent instead when another writer holds the save folder

// The child: load the store as a launch would, say so, then count upwards forever, acknowledging
// each value on the pipe once SetInt has returned.
[[noreturn]] void RunWriter(const std::string& folder, int ackFd) {
    host::Log::SetStderrEnabled(false);
    host::SceneManager::UnloadAll();
    host::Application::SetPersistentDataPath(folder);
    auto* store = host::GameObject::Create("SaveGameManager")->AddComponent<SaveGameManager>(false);
    if (!PlayerData::HasKey("filler_0")) {
        GameDataClass withFiller = *store->Storage();
        for (int i = 0; i < kFillerKeys; ++i)
            withFiller.stringData.insert_or_assign("filler_" + std::to_string(i), "twenty characters...");
        store->Save(withFiller);
    }
    const int ready = store->readOnly() ? kReadOnly : kReady;
    if (::write(ackFd, &ready, sizeof ready) != static_cast<ssize_t>(sizeof ready)) ::_exit(3);
    for (int value = PlayerData::GetInt("counter", 0) + 1;; ++value) {
        PlayerData::SetInt("counter", value);
        if (::write(ackFd, &value, sizeof value) != static_cast<ssize_t>(sizeof value)) ::_exit(3);
    }
}

// The file as the next launch reads it; nullopt when there is none.
std::optional<GameDataClass> ReadSaveFile(const std::string& path) {
    if (!fs::exists(path)) return std::nullopt;
    const std::string text = host::ReadWholeFile(path);
    GameDataClass record;
    host::json::Serializer().ReadInto(host::json::Parse(text, path), record, path);
    return record;
}

TEST(SaveCrash, EveryKillLeavesTheAcknowledgedValueOrTheOneBeingWritten) {
    std::string pattern = (fs::temp_directory_path() / "maskfall-crash-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::string folder = pattern;
    const std::string savePath = folder + "/GameData.json";

    std::mt19937 random(20260305);
    int onDisk = 0; // the counter the file held after the previous kill
    int killsAtStartUp = 0, newValueOnDisk = 0, acknowledgedOnDisk = 0;
    const auto start = std::chrono::steady_clock::now();

    for (int run = 0; run < kKills; ++run) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            RunWriter(folder, fds[1]);
        }
        ::close(fds[1]);

        int lastAck = onDisk;
        // One run in ten dies at once (during start-up and the first load); the others once the
        // store has loaded, at a random point within about one write (a write with its two syncs
        // takes some 12 ms on an ordinary disk).
        if (random() % 10 == 0) {
            ++killsAtStartUp;
            ::usleep(static_cast<useconds_t>(random() % 3000));
        } else {
            int ready = 0;
            ASSERT_EQ(::read(fds[0], &ready, sizeof ready), static_cast<ssize_t>(sizeof ready));
            ASSERT_EQ(ready, kReady);
            ::usleep(static_cast<useconds_t>(random() % 12000));
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "run " << run << ": the writer stopped";
        int value = 0;
        while (::read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) {
            if (value == kReady) continue;
            lastAck = value;
        }
        ::close(fds[0]);

        std::optional<GameDataClass> saved;
        try {
            saved = ReadSaveFile(savePath);
        } catch (const std::exception& e) {
            FAIL() << "run " << run << ": the save file does not load: " << e.what();
        }
        const std::int32_t* counter = saved ? saved->intData.Get("counter") : nullptr;
        const int found = counter ? *counter : 0;
        ASSERT_TRUE(found == lastAck || found == lastAck + 1)
            << "run " << run << ": the file holds " << found << ", the last acknowledged value is "
            << lastAck;
        if (saved) {
            ASSERT_TRUE(saved->stringData.contains("filler_" + std::to_string(kFillerKeys - 1)));
        }
        for (const auto& entry : fs::directory_iterator(folder)) {
            ASSERT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos)
                << "run " << run << ": a launch found the file unreadable";
        }
        if (found == lastAck + 1) {
            ++newValueOnDisk;
        } else {
            ++acknowledgedOnDisk;
        }
        onDisk = found;
    }

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("[ crash    ] %d kills in %.1f s (%d during start-up): the file held the value being written "
                "%d times, the last acknowledged one %d times; the counter reached %d\n",
                kKills, seconds, killsAtStartUp, newValueOnDisk, acknowledgedOnDisk, onDisk);
    EXPECT_GT(onDisk, kKills / 4) << "the writers made progress";
    std::error_code ec;
    fs::remove_all(folder, ec);
}

// Two games started at once on one save folder, both saving as fast as they can, killed at random
// moments, while this process keeps reading the file as a third launch would. The folder's lock lets
// exactly one of them write: every read loads, and after the kills the file holds the writer's last
// acknowledged value or the one it was writing.
TEST(SaveCrash, TwoGamesOnOneFolderNeverTearTheFile) {
    std::string pattern = (fs::temp_directory_path() / "maskfall-crash2-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::string folder = pattern;
    const std::string savePath = folder + "/GameData.json";

    constexpr int kRuns = 150;
    std::mt19937 random(20261225);
    int onDisk = 0, reads = 0, bothWrote = 0;
    for (int run = 0; run < kRuns; ++run) {
        int fds[2][2];
        pid_t child[2];
        for (int w = 0; w < 2; ++w) {
            ASSERT_EQ(::pipe(fds[w]), 0);
            child[w] = ::fork();
            ASSERT_GE(child[w], 0);
            if (child[w] == 0) {
                ::close(fds[w][0]);
                RunWriter(folder, fds[w][1]);
            }
            ::close(fds[w][1]);
        }
        int ready[2] = {0, 0};
        for (int w = 0; w < 2; ++w)
            ASSERT_EQ(::read(fds[w][0], &ready[w], sizeof ready[w]), static_cast<ssize_t>(sizeof ready[w]));
        if (ready[0] == kReady && ready[1] == kReady) ++bothWrote;
        // Read as fast as possible while both run: no read may see a torn or mixed file.
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(random() % 15000);
        while (std::chrono::steady_clock::now() < until) {
            try {
                ReadSaveFile(savePath);
                ++reads;
            } catch (const std::exception& e) {
                FAIL() << "run " << run << ": a reader saw a torn file: " << e.what();
            }
        }
        int lastAck[2] = {onDisk, onDisk};
        for (int w = 0; w < 2; ++w) {
            ::kill(child[w], SIGKILL);
            int status = 0;
            ASSERT_EQ(::waitpid(child[w], &status, 0), child[w]);
            int value = 0;
            while (::read(fds[w][0], &value, sizeof value) == static_cast<ssize_t>(sizeof value))
                lastAck[w] = value;
            ::close(fds[w][0]);
        }
        std::optional<GameDataClass> saved;
        try {
            saved = ReadSaveFile(savePath);
        } catch (const std::exception& e) {
            FAIL() << "run " << run << ": the save file does not load: " << e.what();
        }
        const std::int32_t* counter = saved ? saved->intData.Get("counter") : nullptr;
        const int found = counter ? *counter : 0;
        const int writer = ready[0] == kReady ? 0 : 1;
        ASSERT_NE(ready[writer], kReadOnly) << "run " << run << ": neither game could write";
        ASSERT_TRUE(ready[1 - writer] == kReadOnly) << "run " << run << ": both games held the folder";
        ASSERT_TRUE(found == lastAck[writer] || found == lastAck[writer] + 1)
            << "run " << run << ": the file holds " << found << ", the writer's last acknowledged value is "
            << lastAck[writer];
        onDisk = found;
    }
    std::printf("[ crash    ] %d runs of two games: %d reads, none torn; the counter reached %d\n", kRuns,
                reads, onDisk);
    EXPECT_EQ(bothWrote, 0);
    EXPECT_GT(onDisk, kRuns / 4) << "the writers made progress";
    std::error_code ec;
    fs::remove_all(folder, ec);
}

} // namespace
