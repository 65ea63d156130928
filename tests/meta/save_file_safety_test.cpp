// The save file is the player's progress: a broken file is kept, a failed write changes nothing on
// disk, and the store keeps working in both cases.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/platform/atomic_file.h"
#include "host/resources/resources.h"
#include "core/player_data.h"
#include "meta/save_fixture.h"
#include "framework/popup_manager.h"

namespace {

using host::AtomicFile;
using Step = host::AtomicFile::Step;

// The stamp is the fixture's fixed clock, 2026-03-05T14:07:09, with the colons of the time turned
// into dashes. If either the clock in SaveFolderTest::SetUp or the naming scheme changes, this
// constant has to follow.
constexpr const char* kMovedName = "GameData.json.corrupt-2026-03-05T14-07-09";

// Adds a live popup manager to the save folder fixture, so a test can check both what was logged
// and what the player was shown.
class UnreadableSaveFile : public SaveFolderTest {
protected:
    void SetUp() override {
        SaveFolderTest::SetUp();
        RegisterPopupManagerTemplates();
        // The message service, so "shown" messages become toasts we can count.
        host::GameObject::Instantiate(PopupManager::kTemplatePath);
        // Toasts() dereferences the instance without a check, so a manager that failed to start
        // has to stop the test here.
        ASSERT_NE(PopupManager::Instance(), nullptr);
    }
    // Counts the popup components below the manager's own object. It needs a live manager, so a
    // test that unloads the scenes must instantiate the template again before calling it.
    static int Toasts() {
        return static_cast<int>(
            PopupManager::Instance()->gameObject()->GetComponentsInChildren<SetPopup>().size());
    }
};

TEST_F(UnreadableSaveFile, IsMovedAsideWithItsBytesAndTheStoreStartsAfresh) {
    struct Case {
        const char* name;
        std::string text;
    };
    // Some texts are not JSON at all, others are valid JSON of the wrong shape, such as null or
    // [1, 2]; both kinds must take the same path. An empty file also counts as unreadable, unlike
    // a missing one. The NUL case passes its length, 4, because a string built from the bare
    // literal would end at the first byte and repeat the empty case.
    const std::vector<Case> cases = {
        {"truncated by a crash of another tool",
         "{\n    \"boolData\": {},\n    \"intData\": {\n        \"num_co"},
        {"empty", ""},
        {"the JSON literal null", "null"},
        {"an array instead of the record", "[1, 2]"},
        {"a map of the wrong kind", R"({"intData": {"num_coins": "many"}})"},
        {"a number out of range", R"({"intData": {"num_coins": 1e99}})"},
        {"a byte-order mark", "\xef\xbb\xbf{}"},
        {"invalid UTF-8", "{\"stringData\": {\"s\": \"\xff\xfe\"}}"},
        {"trailing garbage", "{} {}"},
        {"binary with NUL bytes", std::string("\0\x01\x02{", 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round must find its own messages, not those of the case before.
        log.clear();
        // The clock stands still, so every case asks for the same moved-aside name. With the
        // previous file still there, this one would get a "-2" suffix and the check on kMovedName
        // would read the wrong bytes.
        std::filesystem::remove(std::filesystem::path(dir) / kMovedName);
        WriteSave(c.text);
        // Taken before the store exists, because loading happens while MakeStore runs and the
        // toast appears there.
        const int toastsBefore = Toasts();

        MakeStore();
        EXPECT_TRUE(Logged("This system exception has been thrown during loading: "));
        EXPECT_EQ(Read(dir + "/" + kMovedName), c.text) << "the player's file is kept byte for byte";
        EXPECT_FALSE(SaveExists());
        EXPECT_TRUE(Logged(std::string("The old file was kept as ") + kMovedName));
        EXPECT_EQ(Toasts(), toastsBefore + 1) << "the player is told";

        // A fresh record that writes normally.
        EXPECT_FALSE(PlayerData::HasKey("num_coins"));
        // The first write creates a new GameData.json, and the read of the moved file after it
        // shows that this write left the kept bytes alone.
        PlayerData::SetInt("num_coins", 5);
        EXPECT_NE(ReadSave().find("\"num_coins\": 5"), std::string::npos);
        EXPECT_EQ(Read(dir + "/" + kMovedName), c.text);
        // Unloading removes the store, which would otherwise make the next case's store a
        // duplicate. It takes the popup manager along too, hence the new one for the next call of
        // Toasts().
        Relaunch();
        host::GameObject::Instantiate(PopupManager::kTemplatePath);
    }
}

// Both moves happen at the same clock reading, so the second finds its name taken. It must pick a
// free one instead of replacing the first kept file.
TEST_F(UnreadableSaveFile, TwoInTheSameSecondGetDistinctNames) {
    WriteSave("broken one");
    MakeStore();
    Relaunch();
    WriteSave("broken two");
    MakeStore();
    EXPECT_EQ(Read(dir + "/" + kMovedName), "broken one");
    EXPECT_EQ(Read(dir + "/" + kMovedName + "-2"), "broken two");
}

TEST_F(UnreadableSaveFile, ThatCannotBeMovedIsNeverOverwrittenAndTheMoveIsRetriedOnEachWrite) {
    WriteSave("{ not json");
    // The hook is asked before a step and returns the errno to fail with, or 0 to let the step
    // run. Failing every rename stops the broken file from being moved aside, so it stays under
    // the save's own name.
    AtomicFile::SetFaultHook([](Step s) { return s == Step::Rename ? EACCES : 0; });
    MakeStore();
    EXPECT_EQ(ReadSave(), "{ not json");
    EXPECT_EQ(Toasts(), 1) << "the player is told once";

    // Each write first has to get the unread file out of the way, fails at that and gives up. That
    // makes two log lines for two writes, while the toast from loading is not repeated.
    PlayerData::SetInt("num_coins", 7);
    PlayerData::SetInt("next_level", 2);
    EXPECT_EQ(ReadSave(), "{ not json") << "no write may replace the unread file";
    EXPECT_EQ(CountLogged("This system exception has been thrown during saving: "), 2);
    EXPECT_EQ(Toasts(), 1);
    EXPECT_EQ(PlayerData::GetInt("num_coins", 0), 7) << "the game plays on from memory";

    // With renames working again, the next write moves the broken file away and then saves the
    // whole record from memory. That is why the two keys set during the failure turn up on disk
    // along with num_lives.
    AtomicFile::SetFaultHook({});
    PlayerData::SetInt("num_lives", 5);
    EXPECT_EQ(Read(dir + "/" + kMovedName), "{ not json");
    const std::string saved = ReadSave();
    for (const char* key : {"num_coins", "next_level", "num_lives"})
        EXPECT_NE(saved.find(key), std::string::npos) << key << " reaches the disk with the first good write";
}

// One way for a save to fail: the step that breaks, the errno it reports and a piece of the text
// the log line must contain.
struct Fault {
    const char* name;
    Step step;
    int error;
    int skip; // calls of that step that succeed before the failure
    const char* message;
};

// GoogleTest finds this by argument lookup when it prints a parameter. Without it a failure would
// show the raw bytes of the struct.
void PrintTo(const Fault& f, std::ostream* os) {
    *os << f.name;
}

// Runs its test body once for each Fault in the list below, each time with a new folder.
class FailedWrite : public SaveFolderTest, public ::testing::WithParamInterface<Fault> {};

TEST_P(FailedWrite, LeavesTheOldFileByteIdenticalAndTheNextWriteTriesAgain) {
    const Fault fault = GetParam();
    auto* store = MakeStore();
    // Big enough to need several write calls, so a failure can land part-way through the file.
    GameDataClass big;
    // An entry takes about 33 bytes in the indented file, so 500 of them give roughly 16 KB, above
    // the 12,288 bytes asserted below.
    for (int i = 0; i < 500; ++i)
        big.intData.insert_or_assign("level_score_" + std::to_string(i), i * 10);
    ASSERT_TRUE(store->Save(big));
    const std::string before = ReadSave();
    // DiskFullMidFile lets two write calls pass and fails the third. In a small file there might
    // be no third call, and the fault would not fire.
    ASSERT_GT(before.size(), 3u * 4096);

    int calls = 0;
    // Counts just the calls of the chosen step. With skip 2, calls 0 and 1 return 0, and call 2
    // and all later ones return the error. It refers to locals of this test, so it must not
    // outlive the body.
    AtomicFile::SetFaultHook([&](Step s) {
        if (s != fault.step) return 0;
        return calls++ >= fault.skip ? fault.error : 0; // and from then on, until cleared
    });
    log.clear();
    PlayerData::SetInt("level_score_0", 12345);
    // Compared inside EXPECT_TRUE, so a mismatch does not print two texts of 16 KB each.
    EXPECT_TRUE(ReadSave() == before) << "the old file is byte-identical";
    EXPECT_EQ(Entries(), (std::set<std::string>{"GameData.json"})) << "the temporary file is removed";
    // Logged, and the player is told once.
    ASSERT_EQ(log.size(), 2u);
    // rfind with position 0 can match at the start alone, which makes this a test for a prefix.
    // The cause may follow anywhere after it.
    EXPECT_EQ(log[0].rfind("This system exception has been thrown during saving: ", 0), 0u) << log[0];
    EXPECT_NE(log[0].find(fault.message), std::string::npos) << log[0];
    EXPECT_EQ(log[1].rfind("Your progress could not be saved: ", 0), 0u) << log[1];
    EXPECT_EQ(PlayerData::GetInt("level_score_0", 0), 12345) << "memory keeps the change";
    // Save() without a record writes the live one again. The counter is already past skip, so this
    // attempt meets the same error.
    EXPECT_FALSE(store->Save());
    EXPECT_TRUE(ReadSave() == before) << "a failure that repeats keeps failing safely";
    EXPECT_EQ(CountLogged("Your progress could not be saved: "), 1) << "the same cause is told once";

    // From here SetInt is the first write to succeed and announces the recovery; the extra Save()
    // succeeds as well but must not announce it a second time.
    AtomicFile::SetFaultHook({});
    PlayerData::SetInt("num_coins", 1);
    EXPECT_TRUE(store->Save());
    EXPECT_EQ(CountLogged("Your progress is being saved again."), 1);
    // Drops the record in memory, so the values read below can have come from nowhere but the
    // file.
    Relaunch();
    MakeStore();
    EXPECT_EQ(PlayerData::GetInt("level_score_0", 0), 12345)
        << "the retried write carries the earlier change";
    EXPECT_EQ(PlayerData::GetInt("num_coins", 0), 1);
}

// The expected messages are the system's texts for the errno, matched in part, except for the
// rename, where the store's own wording is checked. The lambda turns the name into a test name, so
// names must be unique and hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Faults, FailedWrite,
    ::testing::Values(Fault{"ReadOnlyFolder", Step::Open, EROFS, 0, "Read-only file system"},
                      Fault{"DiskFullAtOnce", Step::Write, ENOSPC, 0, "No space left on device"},
                      Fault{"DiskFullMidFile", Step::Write, ENOSPC, 2, "No space left on device"},
                      Fault{"IoErrorOnSync", Step::Sync, EIO, 0, "Input/output error"},
                      Fault{"DelayedErrorOnClose", Step::Close, EDQUOT, 0, "quota exceeded"},
                      Fault{"FailedRename", Step::Rename, EIO, 0, "cannot replace"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveFolderTest, AFailedFolderSyncIsReportedThoughTheNewFileIsInPlace) {
    auto* store = MakeStore();
    PlayerData::SetInt("a", 1);
    // The folder sync comes after the rename. A failure here therefore leaves the new content in
    // place, and the old file cannot be expected back as in FailedWrite.
    AtomicFile::SetFaultHook([](Step s) { return s == Step::SyncFolder ? EIO : 0; });
    PlayerData::SetInt("a", 2);
    EXPECT_TRUE(Logged("cannot sync folder"));
    EXPECT_NE(ReadSave().find("\"a\": 2"), std::string::npos);
    AtomicFile::SetFaultHook({});
    EXPECT_TRUE(store->Save());
}

TEST_F(SaveFolderTest, ALeftOverTemporaryFileFromACrashIsReplaced) {
    std::ofstream(dir + "/GameData.json.tmp") << "half a record from a killed run";
    MakeStore();
    PlayerData::SetInt("a", 1);
    EXPECT_EQ(Entries(), (std::set<std::string>{"GameData.json"}));
    EXPECT_NE(ReadSave().find("\"a\": 1"), std::string::npos);
}

TEST_F(SaveFolderTest, AtomicWriteDoesNotFollowASymlinkPlantedAsTheTemporaryFile) {
    const std::string victim = dir + "/victim.txt";
    std::ofstream(victim) << "keep me";
    // Opening this name in the ordinary way would follow the link and truncate victim.txt. Write
    // is called directly, without a store, so no clean-up at start can remove the link first.
    std::filesystem::create_symlink(victim, dir + "/GameData.json.tmp");
    AtomicFile::Write(SavePath(), "new");
    EXPECT_EQ(Read(victim), "keep me");
    EXPECT_EQ(ReadSave(), "new");
}

// Whatever a crashed run left under the temporary names (a folder, a link, a file this user may
// not write) no longer blocks saving; the plain files this user's runs left are cleared at start.
TEST_F(SaveFolderTest, LeftOverTemporariesNeverBlockSaving) {
    namespace fs = std::filesystem;
    // A folder cannot be opened as a file or replaced by one, so the writer has to get by with
    // another temporary name.
    fs::create_directory(dir + "/GameData.json.tmp");
    fs::create_symlink("/nonexistent", dir + "/GameData.json.tmp-1-1");
    std::ofstream(dir + "/GameData.json.tmp-99999-7") << "half a record";
    std::ofstream(dir + "/GameData.json.tmp-99999-8") << "not writable";
    // Without write permission the file cannot be reopened for writing, yet it can be deleted,
    // since deleting depends on the permissions of the folder.
    fs::permissions(dir + "/GameData.json.tmp-99999-8", fs::perms::owner_read);
    MakeStore();
    for (int i = 0; i < 3; ++i)
        PlayerData::SetInt("a", i);
    EXPECT_NE(ReadSave().find("\"a\": 2"), std::string::npos);
    EXPECT_EQ(Entries(),
              (std::set<std::string>{"GameData.json", "GameData.json.tmp", "GameData.json.tmp-1-1"}))
        << "the folder and the link stay; this user's stale files go";
    EXPECT_EQ(CountLogged("Your progress could not be saved"), 0);
}

// A full disk, a read-only folder, a folder removed while playing: each cause is told once, the
// writes keep being tried, and the player hears when saving works again (a removed folder comes back).
TEST_F(SaveFolderTest, EachSaveFailureIsToldOnceAndTheRecoveryToo) {
    auto* store = MakeStore();
    PlayerData::SetInt("a", 1);
    // The hook reads this variable by reference, so the cause can change halfway without
    // installing a new hook.
    int injected = ENOSPC;
    AtomicFile::SetFaultHook([&](Step s) { return s == Step::Write ? injected : 0; });
    for (int i = 0; i < 3; ++i)
        PlayerData::SetInt("a", 2);
    // Saving has not worked in between, but the cause is a different one, so it gets a message of
    // its own.
    injected = EROFS;
    for (int i = 0; i < 3; ++i)
        PlayerData::SetInt("a", 3);
    EXPECT_EQ(CountLogged("Your progress could not be saved: the disk is full."), 1);
    EXPECT_EQ(CountLogged("Your progress could not be saved: the save folder cannot be written to."), 1);
    AtomicFile::SetFaultHook({});
    // The next write has to create the folder again before it can place the file, and it is also
    // the first success after the failures.
    std::filesystem::remove_all(dir);
    PlayerData::SetInt("a", 4);
    EXPECT_EQ(CountLogged("Your progress is being saved again."), 1);
    EXPECT_NE(ReadSave().find("\"a\": 4"), std::string::npos);
    EXPECT_TRUE(store->Save());
    EXPECT_EQ(CountLogged("Your progress is being saved again."), 1);
}

// A second game on the same save folder finds it locked: it says so, plays from what it read and
// never writes, so the first game's file is never torn or overwritten.
TEST_F(SaveFolderTest, ASecondGameOnTheSameFolderOpensReadOnly) {
    WriteSave(R"({"intData": {"num_coins": 40}})");
    // A flock lock belongs to the open file description, not to the process. This separate open
    // can therefore hold the folder against the store in the same process, just as another game
    // would.
    const int other = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0); // the first game
    const std::string before = ReadSave();
    auto* store = MakeStore();
    EXPECT_TRUE(store->readOnly());
    EXPECT_TRUE(Logged("The game is already running with this save."));
    EXPECT_EQ(PlayerData::GetInt("num_coins", 0), 40);
    // The change is accepted in memory, although the write behind it is refused.
    PlayerData::SetInt("num_coins", 99);
    EXPECT_FALSE(store->Save());
    EXPECT_EQ(PlayerData::GetInt("num_coins", 0), 99) << "the session plays on in memory";
    EXPECT_EQ(ReadSave(), before);
    ::close(other);
    // Closing the descriptor released the lock. The folder is tried again by a new store, so the
    // read-only one has to go first.
    Relaunch();
    store = MakeStore();
    EXPECT_FALSE(store->readOnly()) << "the folder is free once the first game is gone";
    PlayerData::SetInt("num_coins", 41);
    EXPECT_NE(ReadSave().find("\"num_coins\": 41"), std::string::npos);
}

} // namespace
