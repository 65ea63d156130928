/*
 * Checks the player data store from the game's side: values go in through the static PlayerData
 * calls, and the tests look at what comes back, what the file holds and what was logged.
 * PlayerData works on the one live SaveGameManager, so most tests make a store first and must
 * relaunch before making the next. A Set call changes memory and writes the whole record at once,
 * while DeleteKey changes memory alone. The tests cover disk mode, RAM mode, a record replaced
 * from the cloud, and calls made with no store at all.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <stdexcept>

#include "core/player_data.h"
#include "meta/save_fixture.h"
#include "core/save_game_manager.h"

namespace {

// The exact text of a record without entries: all four maps are written even when empty, indented
// by four spaces, with a line break at the end.
constexpr const char* kEmptyFile = "{\n"
                                   "    \"boolData\": {},\n"
                                   "    \"floatData\": {},\n"
                                   "    \"intData\": {},\n"
                                   "    \"stringData\": {}\n"
                                   "}\n";

using PlayerDataStore = SaveFolderTest;

TEST_F(PlayerDataStore, FreshInstallReadsDefaultsAndTheFirstWriteCreatesTheFile) {
    MakeStore();
    EXPECT_TRUE(Logged("The file " + SavePath() + " doesn't exist."));
    EXPECT_FALSE(SaveExists()) << "loading alone must not create the file";

    // Each default differs from what an empty value would give where it matters: 7 can only be the
    // default handed in, not a stored or zeroed number.
    EXPECT_EQ(PlayerData::GetInt("num_coins", 7), 7);
    EXPECT_EQ(PlayerData::GetString("next_life_time", "none"), "none");
    EXPECT_FALSE(PlayerData::GetBool("flag", false));
    EXPECT_EQ(PlayerData::GetFloat("volume", 0.5f), 0.5f);
    EXPECT_FALSE(PlayerData::HasKey("num_coins"));

    PlayerData::SetInt("num_coins", 300);
    // Compared as a whole, because the layout itself is part of the format: map order, indentation
    // and the final line break.
    EXPECT_EQ(ReadSave(), "{\n"
                          "    \"boolData\": {},\n"
                          "    \"floatData\": {},\n"
                          "    \"intData\": {\n"
                          "        \"num_coins\": 300\n"
                          "    },\n"
                          "    \"stringData\": {}\n"
                          "}\n");
    EXPECT_EQ(Entries(), (std::set<std::string>{"GameData.json"})) << "no temporary file is left behind";
}

// The same key may exist once in each map. A getter looks in the map of its own type alone and
// falls back to the default, without converting a value from another map.
TEST_F(PlayerDataStore, TheFourMapsAreSeparateNameSpaces) {
    MakeStore();
    PlayerData::SetInt("x", 5);
    EXPECT_TRUE(PlayerData::HasKey("x"));
    EXPECT_EQ(PlayerData::GetString("x", "d"), "d");
    EXPECT_EQ(PlayerData::GetBool("x", true), true);
    EXPECT_EQ(PlayerData::GetFloat("x", 2.5f), 2.5f);

    PlayerData::SetString("x", "text");
    PlayerData::SetBool("x", true);
    PlayerData::SetFloat("x", 0.25f);
    EXPECT_EQ(PlayerData::GetInt("x", 0), 5) << "writing other maps leaves the integer alone";
    EXPECT_EQ(PlayerData::GetString("x", ""), "text");
    EXPECT_TRUE(PlayerData::GetBool("x", false));
    EXPECT_EQ(PlayerData::GetFloat("x", 0), 0.25f);

    auto* store = SaveGameManager::Instance();
    // HasKey with a type asks one map, and with All it asks the four together.
    EXPECT_TRUE(store->HasKey("x", DataType::Integer));
    EXPECT_FALSE(store->HasKey("y", DataType::All));
    PlayerData::SetString("only_text", "a");
    EXPECT_TRUE(store->HasKey("only_text", DataType::String));
    EXPECT_FALSE(store->HasKey("only_text", DataType::Integer));
    EXPECT_TRUE(store->HasKey("only_text", DataType::All));
    // A value outside the enum throws instead of reporting the key as absent, which would hide the
    // mistake.
    EXPECT_THROW(store->HasKey("x", static_cast<DataType>(5)), std::out_of_range);
    try {
        store->HasKey("x", static_cast<DataType>(-1));
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "type");
    }
}

// One call removes one entry, even when the key is in several maps, so clearing a key everywhere
// can take up to four calls.
TEST_F(PlayerDataStore, DeleteKeyRemovesFromTheFirstMapInBoolFloatIntStringOrder) {
    MakeStore();
    PlayerData::SetString("k", "s");
    PlayerData::SetInt("k", 3);
    PlayerData::SetFloat("k", 1.5f);
    PlayerData::SetBool("k", true);
    auto* store = SaveGameManager::Instance();

    const DataType order[] = {DataType::Boolean, DataType::Float, DataType::Integer, DataType::String};
    // After round `removed`, the maps up to that index have lost the key and the later ones still
    // have it. With removed = 1, Boolean and Float are gone while Integer and String remain.
    for (std::size_t removed = 0; removed < 4; ++removed) {
        PlayerData::DeleteKey("k");
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(store->HasKey("k", order[i]), i > removed)
                << "after " << removed + 1 << " deletions, map " << i;
        }
    }
    EXPECT_FALSE(PlayerData::HasKey("k"));
    PlayerData::DeleteKey("k"); // absent everywhere: ignored
    PlayerData::DeleteKey("never_written");
}

TEST_F(PlayerDataStore, DeleteKeyReachesTheFileOnlyWithTheNextWrite) {
    MakeStore();
    PlayerData::SetFloat("k", 1.5f);
    PlayerData::SetInt("k", 9);
    // The key is in two maps, and float comes before integer in the deletion order, so the 1.5
    // goes and the 9 stays.
    PlayerData::DeleteKey("k");
    EXPECT_EQ(PlayerData::GetInt("k", 0), 9) << "only the float went";
    EXPECT_NE(ReadSave().find("\"k\": 1.5"), std::string::npos) << "the file still holds the removed key";

    // Any Set call writes the full record, so this unrelated key carries the earlier deletion to
    // disk. A game that ended before it would find the deleted float again at the next start.
    PlayerData::SetInt("other", 1);
    EXPECT_EQ(ReadSave().find("1.5"), std::string::npos);
    EXPECT_NE(ReadSave().find("\"k\": 9"), std::string::npos);
}

TEST_F(PlayerDataStore, DeleteAllLeavesFourEmptyMaps) {
    MakeStore();
    PlayerData::SetInt("a", 1);
    PlayerData::SetString("b", "x");
    // Unlike DeleteKey, this writes at once: the file is compared with no other write in between.
    PlayerData::DeleteAll();
    EXPECT_EQ(ReadSave(), kEmptyFile);
    EXPECT_FALSE(PlayerData::HasKey("a"));
}

// The maps keep insertion order instead of sorting, so the file lists c, a, b. Code that swaps the
// container for a sorted one would change the order in every save.
TEST_F(PlayerDataStore, KeysKeepTheOrderTheyWereFirstWritten) {
    MakeStore();
    PlayerData::SetInt("c", 1);
    PlayerData::SetInt("a", 2);
    PlayerData::SetInt("b", 3);
    PlayerData::SetInt("c", 4); // overwriting keeps the position
    EXPECT_NE(ReadSave().find("\"c\": 4,\n        \"a\": 2,\n        \"b\": 3\n"), std::string::npos)
        << ReadSave();
}

TEST_F(PlayerDataStore, LoadsFilesWrittenInOtherOrdersWithExtraOrMissingMembers) {
    struct Case {
        const char* name;
        const char* text;
    };
    // All three texts describe the same record, so one set of checks serves them. The third also
    // spells 0.5 as 5e-1 and mixes the array form with plain objects in one file.
    const Case cases[] = {
        {"maps in another order, compact",
         R"({"stringData":{"s":"v"},"intData":{"num_coins":12,"next_level":3},"floatData":{"f":0.5},"boolData":{"b":true}})"},
        {"extra top-level members and type annotations",
         R"({"$type":"GameDataClass","version":2,"boolData":{"b":true},"floatData":{"f":0.5},
             "intData":{"num_coins":12,"next_level":3},"stringData":{"s":"v"},"extra":[1,2,{}]})"},
        {"Key/Value array form of a map",
         R"({"boolData":[{"Key":"b","Value":true}],"floatData":{"f":5e-1},
             "intData":[{"Key":"num_coins","Value":12},{"Key":"next_level","Value":3}],"stringData":{"s":"v"}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSave(c.text);
        MakeStore();
        EXPECT_EQ(PlayerData::GetInt("num_coins", 0), 12);
        EXPECT_EQ(PlayerData::GetInt("next_level", 0), 3);
        EXPECT_EQ(PlayerData::GetString("s", ""), "v");
        EXPECT_EQ(PlayerData::GetFloat("f", 0), 0.5f);
        EXPECT_TRUE(PlayerData::GetBool("b", false));
        EXPECT_TRUE(SaveExists()) << "a readable file stays where it is";
        // Without this the next MakeStore would create a second store, and the checks would still
        // read the record of the first.
        Relaunch();
    }

    WriteSave(R"({"intData":{"num_coins":1}})");
    MakeStore();
    EXPECT_EQ(PlayerData::GetInt("num_coins", 0), 1) << "missing maps are simply empty";
    PlayerData::SetInt("num_coins", 2);
    EXPECT_EQ(ReadSave(), "{\n    \"boolData\": {},\n    \"floatData\": {},\n    \"intData\": {\n"
                          "        \"num_coins\": 2\n    },\n    \"stringData\": {}\n}\n");
}

TEST_F(PlayerDataStore, EveryValueSurvivesARelaunchAndTheFileStaysAscii) {
    MakeStore();
    // The two ends of the int range, where a detour through a narrower type or a float would lose
    // digits.
    PlayerData::SetInt("min", INT_MIN);
    PlayerData::SetInt("max", INT_MAX);
    PlayerData::SetString("quote", "say \"hi\"\\ \n\t\a end");
    // The length is given because a bare literal would end at the NUL and store just "a".
    PlayerData::SetString("nul", std::string("a\0b", 3));
    PlayerData::SetString("unicode", "Jaguar \xc3\xa9 \xe2\x82\xac \xf0\x9f\x90\x86"); // é € and an emoji
    PlayerData::SetString("key with \xc3\xa9", "v");
    // One third has no exact decimal form, so the file needs up to nine significant digits to give
    // back the same float. The next value, 1e-38, is below the smallest normal float and tests the
    // subnormal range.
    PlayerData::SetFloat("third", 1.0f / 3.0f);
    PlayerData::SetFloat("tiny", 1e-38f);
    PlayerData::SetFloat("whole", 2.0f);
    PlayerData::SetBool("yes", true);
    // A copy, not a reference, since Relaunch destroys the store that owns the record.
    const GameDataClass before = *SaveGameManager::Instance()->Storage();
    // The loop variable is unsigned on purpose: where char is signed, bytes from 0x80 up would be
    // negative and pass the test.
    for (unsigned char c : ReadSave())
        ASSERT_LT(c, 0x80) << "every byte of the save file is ASCII";
    EXPECT_NE(ReadSave().find("\"whole\": 2.0"), std::string::npos) << "floats keep a decimal point";

    Relaunch();
    MakeStore();
    EXPECT_EQ(*SaveGameManager::Instance()->Storage(), before);
}

// JSON has no way to write NaN or infinity. Once such a value was in the record, every later write
// would include it, so it is refused before it reaches memory.
TEST_F(PlayerDataStore, ANonFiniteFloatIsRefusedBeforeItCanBlockEveryLaterSave) {
    MakeStore();
    PlayerData::SetInt("a", 1);
    const std::string file = ReadSave();
    EXPECT_THROW(PlayerData::SetFloat("f", std::nanf("")), std::invalid_argument);
    EXPECT_THROW(PlayerData::SetFloat("f", INFINITY), std::invalid_argument);
    EXPECT_FALSE(PlayerData::HasKey("f"));
    EXPECT_EQ(ReadSave(), file);
    // An ordinary write still works, which shows that the refused value left nothing behind in the
    // record.
    PlayerData::SetInt("a", 2);
    EXPECT_NE(ReadSave().find("\"a\": 2"), std::string::npos);
}

// Saving a given record replaces the live one as a whole and does not merge: local_only is lost
// although the new record says nothing about it.
TEST_F(PlayerDataStore, ADownloadedRecordReplacesTheLiveOneAndLaterWritesKeepIt) {
    MakeStore();
    PlayerData::SetInt("num_coins", 10);
    PlayerData::SetInt("local_only", 1);

    GameDataClass cloud;
    cloud.intData.insert_or_assign("num_coins", 999);
    cloud.stringData.insert_or_assign("LastRewardTime", "2026-03-01T08:00:00");
    EXPECT_TRUE(SaveGameManager::Instance()->Save(cloud));
    EXPECT_TRUE(Logged("Game data from cloud is stored in disk."));
    EXPECT_EQ(PlayerData::GetInt("num_coins", 0), 999);
    EXPECT_FALSE(PlayerData::HasKey("local_only")) << "keys only the replaced record had are gone";
    EXPECT_EQ(ReadSave(), SaveGameManager::ToFileText(cloud));

    // This write must start from the replaced record. If the store still held the old one,
    // num_coins would fall back to 10 on disk and local_only would return.
    PlayerData::SetInt("next_level", 4);
    EXPECT_EQ(PlayerData::GetInt("num_coins", 0), 999);
    Relaunch();
    MakeStore();
    EXPECT_EQ(PlayerData::GetInt("num_coins", 0), 999);
    EXPECT_EQ(PlayerData::GetInt("next_level", 0), 4);
    EXPECT_FALSE(PlayerData::HasKey("local_only"));
}

// The file on disk holds 50 coins throughout, so a read would show up as a key and a write as
// changed text.
TEST_F(PlayerDataStore, RamModeNeitherReadsNorWritesTheFile) {
    WriteSave(R"({"intData":{"num_coins":50}})");
    const std::string file = ReadSave();
    auto* store = MakeStore(/*runtimeOnly=*/true);
    EXPECT_FALSE(PlayerData::HasKey("num_coins")) << "RAM mode starts empty whatever the disk holds";

    PlayerData::SetInt("num_coins", 5);
    PlayerData::SetString("s", "v");
    EXPECT_EQ(CountLogged("Runtime mode active, not saving to disk."), 2) << "one message per write";
    EXPECT_EQ(PlayerData::GetInt("num_coins", 0), 5);

    GameDataClass cloud;
    cloud.intData.insert_or_assign("num_lives", 3);
    // Reports success although nothing reaches the disk: in this mode, holding the record in
    // memory is all that is asked.
    EXPECT_TRUE(store->Save(cloud));
    EXPECT_TRUE(Logged("Game data from cloud is stored in RAM."));
    EXPECT_EQ(PlayerData::GetInt("num_lives", 0), 3);
    EXPECT_FALSE(PlayerData::HasKey("num_coins"));
    // DeleteAll writes at once in disk mode, so it is checked here too.
    PlayerData::DeleteAll();
    EXPECT_EQ(ReadSave(), file);
    EXPECT_EQ(Entries(), (std::set<std::string>{"GameData.json"}));
}

TEST_F(PlayerDataStore, ASecondStoreRemovesItselfAndLeavesTheFirstAlone) {
    auto* first = MakeStore();
    PlayerData::SetInt("num_coins", 40);
    host::GameObject* secondObject = host::GameObject::Create("SaveGameManager2");
    // Made in RAM mode on purpose. If it took over from the first store, the write of 41 below
    // would not reach the file.
    secondObject->AddComponent<SaveGameManager>(true);
    EXPECT_EQ(SaveGameManager::Instance(), first);
    // The duplicate is destroyed at the end of a frame, not at once, so Find can be expected to
    // return null only after one has run.
    Frames(1);
    EXPECT_EQ(host::GameObject::Find("SaveGameManager2"), nullptr) << "the copy is gone after the frame";
    EXPECT_EQ(SaveGameManager::Instance(), first);
    PlayerData::SetInt("num_coins", 41);
    EXPECT_NE(ReadSave().find("\"num_coins\": 41"), std::string::npos) << "the first is still in disk mode";
}

TEST_F(PlayerDataStore, TheStoreSurvivesSceneChanges) {
    // The scene builds nothing, so a store found after loading it must be the one from before.
    host::SceneManager::Register("StoreTestScene", [] {});
    auto* store = MakeStore();
    host::SceneManager::LoadScene("StoreTestScene");
    EXPECT_EQ(SaveGameManager::Instance(), store);
    EXPECT_FALSE(store->isDestroyed());
}

// A plain TEST without the fixture, so it has to capture the log itself and undo that by hand.
TEST(PlayerDataWithoutStore, ReadsDefaultsDropsWritesAndSaysWhy) {
    ASSERT_EQ(SaveGameManager::Instance(), nullptr);
    std::vector<std::string> lines;
    host::Log::SetStderrEnabled(false);
    // The listener fills a local vector by reference, so it has to be removed before the test
    // ends. The switch for stderr is shared by the process and is turned back on for the same
    // reason.
    const int id = host::Log::AddListener([&](host::LogLevel, const std::string& l) { lines.push_back(l); });
    EXPECT_EQ(PlayerData::GetInt("num_coins", 17), 17);
    EXPECT_EQ(PlayerData::GetString("s", "d"), "d");
    EXPECT_FALSE(PlayerData::HasKey("num_coins"));
    PlayerData::SetInt("num_coins", 1);
    PlayerData::DeleteAll();
    host::Log::RemoveListener(id);
    host::Log::SetStderrEnabled(true);
    // Five calls give one line each, in call order, so lines[3] belongs to SetInt, the fourth.
    // Reads complain as well as writes.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_NE(lines[3].find("PlayerData.SetInt(\"num_coins\")"), std::string::npos) << lines[3];
    for (const auto& l : lines)
        EXPECT_NE(l.find("Didn't start from HomeScene"), std::string::npos) << l;
}

} // namespace
