/*
 * Tests how the game configuration is read from JSON, how it answers score and zoom lookups, and
 * whether the shipped data file holds sensible values. Reading goes through the serializer, which
 * fills gaps with defaults and reports errors with their position and member path. Lookups walk
 * the override lists in order and fall back to the configured default when no entry fits. The
 * shipped-file test swaps the global resource search paths for the source data folder and puts the
 * old ones back afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/file_utils.h"
#include "host/json/json_serializer.h"
#include "core/game_configuration.h"

namespace {

using namespace Vorlane::Game::Common;
using host::json::Error;
using host::json::Serializer;

using BoosterMap = std::map<BoosterType, std::int32_t>;

// The second argument names the source of the text, and it turns up as the prefix of the error
// messages checked below.
GameConfiguration ReadConfig(const std::string& json) {
    return Serializer().Read<GameConfiguration>(json, "game_configuration");
}

TEST(GameConfigurationFile, KeepsTheBoosterDefaultsWhereTheFileIsSilent) {
    const GameConfiguration empty = ReadConfig("{}");
    EXPECT_EQ(empty.boosterNeededMatches, (BoosterMap{{BoosterType::HorizontalBomb, 5},
                                                      {BoosterType::VerticalBomb, 5},
                                                      {BoosterType::Dynamite, 6},
                                                      {BoosterType::ColorBomb, 7}}));
    const BoosterMap ones = {{BoosterType::HorizontalBomb, 1},
                             {BoosterType::VerticalBomb, 1},
                             {BoosterType::Dynamite, 1},
                             {BoosterType::ColorBomb, 1}};
    const BoosterMap hundreds = {{BoosterType::HorizontalBomb, 100},
                                 {BoosterType::VerticalBomb, 100},
                                 {BoosterType::Dynamite, 100},
                                 {BoosterType::ColorBomb, 100}};
    EXPECT_EQ(empty.ingameBoosterAmount, ones);
    EXPECT_EQ(empty.ingameBoosterCost, hundreds);
    EXPECT_EQ(empty.maxLives, 0);
    EXPECT_TRUE(empty.tileScoreOverrides.empty());

    // A map given in part is laid over the defaults, not put in their place: HorizontalBomb
    // changes from 5 to 4 while the other three kinds keep 5, 6 and 7.
    const GameConfiguration one = ReadConfig(R"({"boosterNeededMatches": {"HorizontalBomb": 4}})");
    EXPECT_EQ(one.boosterNeededMatches, (BoosterMap{{BoosterType::HorizontalBomb, 4},
                                                    {BoosterType::VerticalBomb, 5},
                                                    {BoosterType::Dynamite, 6},
                                                    {BoosterType::ColorBomb, 7}}));
}

// Besides plain members, the text holds the cases a reader can trip over: a null string, an
// integer where a float is stored, an enumeration given by name, a polymorphic list entry and a
// member the type does not know, which has to be skipped without an error.
TEST(GameConfigurationFile, ReadsEveryMember) {
    const GameConfiguration c = ReadConfig(R"({
        "maxLives": 5, "timeToNextLife": 1800, "livesRefillCost": 900, "initialCoins": 300,
        "numExtraMoves": 5, "extraMovesCost": 250, "numExtraTime": 15, "extraTimeCost": 260,
        "defaultTileScore": 20, "defaultZoomLevel": 1.3, "defaultCanvasScalingMatch": 0.5,
        "adsGameIdIos": "ios-id", "adsGameIdAndroid": null, "adsTestMode": true, "rewardedAdCoins": 50,
        "iapItems": [{"bestValue": true, "coinIcon": "MediumLarge", "discount": 20, "mostPopular": false,
                      "numCoins": 5500, "storeId": "coins.5500"}],
        "resolutionOverrides": [{"canvasScalingMatch": 1, "height": 1080, "name": "Desktop", "width": 1920,
                                 "zoomLevel": 3.2}],
        "tileScoreOverrides": [{"$type": "Vorlane.Game.Common.BlockerScore", "type": "Ice", "score": 50}],
        "somethingNew": {"ignored": true}
    })");
    EXPECT_EQ(c.maxLives, 5);
    EXPECT_EQ(c.timeToNextLife, 1800);
    EXPECT_EQ(c.livesRefillCost, 900);
    EXPECT_EQ(c.initialCoins, 300);
    EXPECT_EQ(c.numExtraMoves, 5);
    EXPECT_EQ(c.extraMovesCost, 250);
    EXPECT_EQ(c.numExtraTime, 15);
    EXPECT_EQ(c.extraTimeCost, 260);
    EXPECT_EQ(c.defaultTileScore, 20);
    EXPECT_FLOAT_EQ(c.defaultZoomLevel, 1.3f);
    EXPECT_FLOAT_EQ(c.defaultCanvasScalingMatch, 0.5f);
    EXPECT_EQ(c.adsGameIdIos, "ios-id");
    EXPECT_EQ(c.adsGameIdAndroid, "");
    EXPECT_TRUE(c.adsTestMode);
    EXPECT_EQ(c.rewardedAdCoins, 50);
    // The size is asserted before indexing, since reading element 0 of an empty vector is
    // undefined.
    ASSERT_EQ(c.iapItems.size(), 1u);
    EXPECT_TRUE(c.iapItems[0].bestValue);
    EXPECT_EQ(c.iapItems[0].coinIcon, CoinIcon::MediumLarge);
    EXPECT_EQ(c.iapItems[0].discount, 20);
    EXPECT_EQ(c.iapItems[0].numCoins, 5500);
    EXPECT_EQ(c.iapItems[0].storeId, "coins.5500");
    ASSERT_EQ(c.resolutionOverrides.size(), 1u);
    EXPECT_EQ(c.resolutionOverrides[0].name, "Desktop");
    EXPECT_EQ(c.resolutionOverrides[0].width, 1920);
    EXPECT_FLOAT_EQ(c.resolutionOverrides[0].canvasScalingMatch, 1.0f);
    ASSERT_EQ(c.tileScoreOverrides.size(), 1u);
    // The call goes through the base pointer, so this one text shows that "$type" created the
    // right kind and that both its type and its score were read.
    EXPECT_EQ(c.tileScoreOverrides[0]->ToString(), "Ice: 50");
}

TEST(GameConfigurationFile, FailsOnAScoreOverrideWithoutItsKind) {
    try {
        ReadConfig(R"({"tileScoreOverrides": [{"type": "Ice", "score": 50}]})");
        // Reached only when the read did not throw; without it, a reader that accepts the entry
        // would let the test pass silently.
        ADD_FAILURE() << "override without $type loaded";
    } catch (const Error& e) {
        // Column 25 is the opening brace of the list entry: the outer brace, the quoted 18-letter
        // member name, the colon, the space and the bracket take up the first 24. The whole
        // message is compared, so any change of wording has to be made here too.
        EXPECT_EQ(std::string(e.what()),
                  "game_configuration: line 1, column 25: tileScoreOverrides[0]: expected a "
                  "\"$type\" member naming a kind of TileScoreOverride");
    }
    // The kind decides which enumeration "type" is: Ice is no BlockType.
    try {
        ReadConfig(R"({"tileScoreOverrides": [{"$type": "Vorlane.Game.Common.BlockScore", "type": "Ice"}]})");
        ADD_FAILURE() << "blocker name read as a block type";
    } catch (const Error& e) {
        // Only the member path and the reason are looked for, which leaves the position in front
        // of them free to change.
        EXPECT_NE(std::string(e.what()).find("tileScoreOverrides[0].type: \"Ice\" is not a BlockType name"),
                  std::string::npos)
            << e.what();
    }
}

// Builds one override of a concrete kind and hands it over as a pointer to the base, which is the
// form the configuration's list owns. Type has to be the enumeration that belongs to Score.
template <class Score, class Type> std::unique_ptr<TileScoreOverride> MakeScore(Type type, int points) {
    auto score = std::make_unique<Score>();
    score->type = type;
    score->score = points;
    return score;
}

// A lookup has to match both the kind of the entry and its value, and the first such entry in list
// order counts. Without one, defaultTileScore is returned.
TEST(GameConfigurationScores, TakesTheFirstMatchOfTheEntitysOwnKind) {
    GameConfiguration c;
    c.defaultTileScore = 10;
    // Every kind's first value is number 0, so a lookup that ignores the kind would mix them up.
    c.tileScoreOverrides.push_back(MakeScore<BlockerScore>(BlockerType::None, 111));
    c.tileScoreOverrides.push_back(MakeScore<BoosterScore>(BoosterType::HorizontalBomb, 222));
    // Two entries for Block3 differ only in their score, so the result tells which of them was
    // taken.
    c.tileScoreOverrides.push_back(MakeScore<BlockScore>(BlockType::Block3, 30));
    c.tileScoreOverrides.push_back(MakeScore<BlockScore>(BlockType::Block3, 99));
    c.tileScoreOverrides.push_back(MakeScore<BlockerScore>(BlockerType::Ice, 50));
    c.tileScoreOverrides.push_back(MakeScore<BlockScore>(BlockType::Block1, 333));

    EXPECT_EQ(c.GetScore(BlockType::Block3), 30); // the earlier entry wins
    EXPECT_EQ(c.GetScore(BlockType::Block1), 333);
    EXPECT_EQ(c.GetScore(BlockType::Block2), 10);
    // The blocker entry with 111 stands earlier and has the same number 0, so comparing bare
    // numbers would give 111 here instead of 222.
    EXPECT_EQ(c.GetScore(BoosterType::HorizontalBomb), 222);
    EXPECT_EQ(c.GetScore(BoosterType::ColorBomb), 10);
    EXPECT_EQ(c.GetDefaultScore(), 10);
    EXPECT_EQ(c.GetBlockerScore(BlockerType::Ice), 50);
    EXPECT_EQ(c.GetBlockerScore(BlockerType::None), 111);

    // With a single block entry in the list, a blocker or booster of the same number has nothing
    // of its own kind to find and must get the default 7, not 40.
    GameConfiguration onlyBlocks;
    onlyBlocks.defaultTileScore = 7;
    onlyBlocks.tileScoreOverrides.push_back(MakeScore<BlockScore>(BlockType::Block2, 40)); // Block2 = 1 = Ice
    EXPECT_EQ(onlyBlocks.GetBlockerScore(BlockerType::Ice), 7);
    EXPECT_EQ(onlyBlocks.GetScore(BoosterType::VerticalBomb), 7); // VerticalBomb = 1 too
}

TEST(GameConfigurationZoom, NeedsBothWidthAndHeightToMatch) {
    GameConfiguration c;
    c.defaultZoomLevel = 1.3f;
    c.defaultCanvasScalingMatch = 0.5f;
    // The fields are filled in declaration order: canvas scaling match, height, name, width, zoom
    // level. Height comes before width here, while the getters take width first.
    c.resolutionOverrides.push_back({0.0f, 2400, "tall", 1080, 1.2f});
    c.resolutionOverrides.push_back({1.0f, 1080, "wide", 1920, 3.2f});
    c.resolutionOverrides.push_back({0.25f, 2400, "tall again", 1080, 9.0f});
    EXPECT_FLOAT_EQ(c.GetZoomLevel(1080, 2400), 1.2f); // first of two matches
    // The override's 0 is a real value and must be returned as such; treating it as unset would
    // give the default 0.5.
    EXPECT_FLOAT_EQ(c.GetCanvasScalingMatch(1080, 2400), 0.0f);
    EXPECT_FLOAT_EQ(c.GetZoomLevel(1920, 1080), 3.2f);
    EXPECT_FLOAT_EQ(c.GetCanvasScalingMatch(1920, 1080), 1.0f);
    EXPECT_FLOAT_EQ(c.GetZoomLevel(1080, 1920), 1.3f); // width alone matches
    EXPECT_FLOAT_EQ(c.GetZoomLevel(720, 2400), 1.3f);  // height alone matches
    EXPECT_FLOAT_EQ(c.GetZoomLevel(2400, 1080), 1.3f); // rotated is another size
    EXPECT_FLOAT_EQ(c.GetCanvasScalingMatch(2400, 1080), 0.5f);
}

// Points resource loading at the data folder of the source tree. The search paths are shared by
// the whole process, so they are saved before being replaced and restored after each test, or
// later tests would load from the wrong place.
class ShippedConfiguration : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = host::Resources::SearchPaths();
        host::Resources::SetSearchPaths({std::filesystem::path(MASKFALL_SOURCE_DIR) / "data"});
    }
    void TearDown() override { host::Resources::SetSearchPaths(saved_); }

private:
    std::vector<std::filesystem::path> saved_;
};

TEST_F(ShippedConfiguration, LoadsWithCasualGameValues) {
    // Stops the test when the file cannot be found, because the value checks below would then say
    // nothing useful.
    ASSERT_TRUE(FileUtils::FileExists("game_configuration"));
    const auto c = FileUtils::LoadJsonFile<GameConfiguration>(Serializer(), "game_configuration");
    EXPECT_EQ(c.maxLives, 5);
    EXPECT_EQ(c.timeToNextLife, 30 * 60);
    EXPECT_EQ(c.livesRefillCost, 900);
    EXPECT_EQ(c.initialCoins, 300);
    EXPECT_EQ(c.numExtraMoves, 5);
    EXPECT_EQ(c.numExtraTime, 15);
    EXPECT_GT(c.defaultTileScore, 0);
    EXPECT_GT(c.defaultZoomLevel, 0.0f);
    EXPECT_GT(c.rewardedAdCoins, 0);
    for (const auto& [type, size] : c.boosterNeededMatches)
        EXPECT_GE(size, 2) << NameOf(type);
    for (const auto& [type, price] : c.ingameBoosterCost)
        EXPECT_GT(price, 0) << NameOf(type);
    // The loops above also pass on an empty map, so the count makes sure that there were four
    // match sizes to check.
    EXPECT_EQ(c.boosterNeededMatches.size(), 4u);

    // A zoom and a UI blend in range for every override, and one entry per screen size.
    std::vector<std::pair<int, int>> sizes;
    // The name of the entry goes into each message, since the numbers alone would not tell which
    // override is out of range.
    for (const auto& r : c.resolutionOverrides) {
        EXPECT_GT(r.zoomLevel, 0.0f) << r.name;
        EXPECT_GE(r.canvasScalingMatch, 0.0f) << r.name;
        EXPECT_LE(r.canvasScalingMatch, 1.0f) << r.name;
        sizes.emplace_back(r.width, r.height);
    }
    // Both searches below need sorted input: adjacent_find only sees duplicates that stand next to
    // each other, and binary_search requires the order. Pairs sort by width first, then by height.
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(std::adjacent_find(sizes.begin(), sizes.end()), sizes.end()) << "two overrides for one size";
    for (const auto& size :
         std::vector<std::pair<int, int>>{{1080, 1920}, {1080, 2400}, {1920, 1080}, {540, 960}}) {
        EXPECT_TRUE(std::binary_search(sizes.begin(), sizes.end(), size)) << size.first << "x" << size.second;
    }
    EXPECT_GT(c.GetZoomLevel(1920, 1080),
              c.GetZoomLevel(1080, 1920)); // landscape shows more around the board
    EXPECT_EQ(c.GetBlockerScore(BlockerType::Ice), 50);

    // Written and read again, the configuration says the same.
    const Serializer serializer;
    const std::string text = serializer.Write(c);
    // The two written texts are compared rather than the objects, so a member that is lost or
    // altered between writing and reading shows up as a difference. The shipped file itself is not
    // compared, as its layout may differ from the writer's.
    EXPECT_EQ(serializer.Write(serializer.Read<GameConfiguration>(text, "again")), text);
}

} // namespace
