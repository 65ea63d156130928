// What the device keeps about its cloud copy: the sync state file, and the before-cloud backups a
// download leaves of the record it replaced (the newest five).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "meta/cloud_sync_state.h"
#include "meta/save_fixture.h"

namespace {

TEST_F(SaveFolderTest, ABackupHoldsTheReplacedRecordAndOnlyTheNewestFiveStay) {
    EXPECT_EQ(CloudSyncState::BackUpSaveFile(dir), "") << "no save file: nothing to keep";
    EXPECT_TRUE(CloudSyncState::Backups(dir).empty());

    std::vector<std::string> made;
    for (int i = 0; i < 7; ++i) {
        WriteSave("{\"record\": " + std::to_string(i) + "}\n");
        made.push_back(CloudSyncState::BackUpSaveFile(dir));
        ASSERT_FALSE(made.back().empty());
        EXPECT_EQ(Read(dir + "/" + made.back()), "{\"record\": " + std::to_string(i) + "}\n");
        // Two in the same second, then the clock moves on: both orders must sort by time.
        if (i % 2 == 1) host::Clock::AdvanceVirtual(1);
    }
    EXPECT_EQ(made[0], "GameData.json.before-cloud-2026-03-05T14-07-09");
    EXPECT_EQ(made[1], "GameData.json.before-cloud-2026-03-05T14-07-09-2");
    EXPECT_EQ(made[2], "GameData.json.before-cloud-2026-03-05T14-07-10");

    const std::vector<std::string> kept(made.begin() + 2, made.end());
    EXPECT_EQ(CloudSyncState::Backups(dir), kept) << "the two oldest go, the newest five stay in order";
    for (std::size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(Read(dir + "/" + kept[i]), "{\"record\": " + std::to_string(i + 2) + "}\n");
    EXPECT_EQ(ReadSave(), "{\"record\": 6}\n") << "the save itself is only copied";
}

TEST_F(SaveFolderTest, TheSyncStateRoundTripsAndABrokenFileMeansNeverSynced) {
    CloudSyncState s{"a1b2", true, "\"3-abc\""};
    ASSERT_TRUE(s.Save(dir));
    const CloudSyncState back = CloudSyncState::Load(dir);
    EXPECT_EQ(back.account, "a1b2");
    EXPECT_TRUE(back.pending);
    EXPECT_EQ(back.version, "\"3-abc\"");

    host::AtomicFile::Write(dir + "/" + CloudSyncState::kFileName, "{\"account\": ");
    const CloudSyncState broken = CloudSyncState::Load(dir);
    EXPECT_EQ(broken.account, "");
    EXPECT_FALSE(broken.pending);
}

} // namespace
