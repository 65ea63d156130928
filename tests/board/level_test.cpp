/*
 * Checks how level data is read from and written to JSON. The LevelFiles tests go through the
 * resource lookup and real files in the test data folder, while the LevelRecords tests hand short
 * JSON texts straight to the serializer. Cells and goals are held through pointers to a base type,
 * and a "$type" member selects the concrete kind, so many checks look at the runtime type as well
 * as the values. Errors are compared as whole strings, which fixes the asset name, the position,
 * the member path and the wording.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/file_utils.h"
#include "core/level.h"
#include "host/json/json_serializer.h"

namespace {

using namespace Vorlane::Game::Common;
using host::json::Error;
using host::json::Serializer;

// Points the resource lookup at the test data for the length of one test. The search paths are
// shared by the whole process, so they are saved first and put back afterwards; otherwise later
// tests would look in the wrong folder.
class LevelFiles : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = host::Resources::SearchPaths();
        host::Resources::SetSearchPaths({std::filesystem::path(MASKFALL_TEST_DATA_DIR) / "json"});
    }
    void TearDown() override { host::Resources::SetSearchPaths(saved_); }

private:
    std::vector<std::filesystem::path> saved_;
};

TEST_F(LevelFiles, LoadsALevelFileByItsNumber) {
    // The path has no file extension and no leading zeros; the lookup works with this short form.
    ASSERT_EQ(LevelPath(7), "Levels/7");
    const Level level = FileUtils::LoadJsonFile<Level>(Serializer(), LevelPath(7));
    EXPECT_EQ(level.id, 7);
    EXPECT_EQ(level.width, 9);
    EXPECT_EQ(level.height, 9);
    EXPECT_EQ(level.limit, 30);
    EXPECT_EQ(level.limitType, LimitType::Moves);
    EXPECT_EQ(level.penalty, 1);
    EXPECT_EQ(level.collectableChance, 15);
    EXPECT_TRUE(level.awardBoostersWithRemainingMoves);
    EXPECT_EQ(level.awardedBoosterType, BoosterType::Dynamite);
    EXPECT_EQ(level.score1, 2000);
    EXPECT_EQ(level.score2, 4000);
    EXPECT_EQ(level.score3, 6000);
    EXPECT_EQ(level.availableColors,
              (std::vector<ColorBlockType>{ColorBlockType::ColorBlock1, ColorBlockType::ColorBlock2,
                                           ColorBlockType::ColorBlock3, ColorBlockType::ColorBlock5}));
    EXPECT_EQ(level.availableBoosters, (std::map<BoosterType, bool>{{BoosterType::HorizontalBomb, true},
                                                                    {BoosterType::VerticalBomb, true},
                                                                    {BoosterType::Dynamite, false},
                                                                    {BoosterType::ColorBomb, true}}));

    // The count is 9 * 9. Stopping here on a mismatch keeps the cell checks below from working on
    // an incomplete board.
    ASSERT_EQ(level.tiles.size(), 81u);
    // Cells are stored row by row: (4, 4) is index 4 * 9 + 4 = 40, and (2, 6) is index 56. The
    // returned pointer is borrowed from the level, which must outlive it.
    auto tileAt = [&](int x, int y) {
        return level.tiles
            .at(static_cast<std::size_t>(y) * static_cast<std::size_t>(level.width) +
                static_cast<std::size_t>(x))
            .get();
    };
    // The cast yields null if the reader built another kind of tile, so it tests the choice made
    // from "$type".
    const auto* corner = dynamic_cast<const BlockTile*>(tileAt(0, 0));
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->type, BlockType::Empty);
    const auto* booster = dynamic_cast<const BoosterTile*>(tileAt(4, 4));
    ASSERT_NE(booster, nullptr);
    EXPECT_EQ(booster->type, BoosterType::ColorBomb);
    EXPECT_EQ(dynamic_cast<const BlockTile*>(tileAt(3, 4))->type, BlockType::Stone);
    EXPECT_EQ(tileAt(2, 6)->blockerType, BlockerType::Ice);
    EXPECT_EQ(tileAt(1, 6)->blockerType, BlockerType::None); // left out in the file

    // Goals keep the order they have in the file, so they can be checked by index.
    ASSERT_EQ(level.goals.size(), 4u);
    const auto* score = dynamic_cast<const ReachScoreGoal*>(level.goals[0].get());
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->score, 4000);
    const auto* blocks = dynamic_cast<const CollectBlockGoal*>(level.goals[1].get());
    ASSERT_NE(blocks, nullptr);
    EXPECT_EQ(blocks->amount, 25);
    EXPECT_EQ(blocks->blockType, BlockType::Block3);
    EXPECT_EQ(dynamic_cast<const CollectBlockGoal*>(level.goals[2].get())->blockType, BlockType::Collectable);
    const auto* ice = dynamic_cast<const CollectBlockerGoal*>(level.goals[3].get());
    ASSERT_NE(ice, nullptr);
    EXPECT_EQ(ice->amount, 15);
    EXPECT_EQ(ice->blockerType, BlockerType::Ice);
    // The goal texts use the enumeration names as they stand, without spaces or plural forms.
    EXPECT_EQ(level.goals[0]->ToString(), "Reach 4000 points");
    EXPECT_EQ(level.goals[1]->ToString(), "Collect 25 Block3");
    EXPECT_EQ(level.goals[3]->ToString(), "Collect 15 Ice");
}

TEST_F(LevelFiles, TellsWhichLevelsExist) {
    EXPECT_TRUE(FileUtils::FileExists("Levels/7"));
    EXPECT_FALSE(FileUtils::FileExists("Levels/07")); // never looked up with a leading zero
    EXPECT_FALSE(FileUtils::FileExists("Levels/99"));
    // Seen from the search folder this path leads back to the existing level 7, yet it is refused
    // because it climbs out of the folder.
    EXPECT_FALSE(FileUtils::FileExists("../json/Levels/7"));
}

TEST_F(LevelFiles, NamesTheAssetInEveryLoadError) {
    try {
        FileUtils::LoadJsonFile<Level>(Serializer(), "Levels/99");
        // Reached only if nothing was thrown. It records a failure without ending the test, so the
        // second case still runs.
        ADD_FAILURE() << "missing level loaded";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Levels/99: no such text asset");
    }
    try {
        // This asset exists but is not well-formed JSON, so the message carries a line and column,
        // which the missing asset above cannot have.
        FileUtils::LoadJsonFile<Level>(Serializer(), "Levels/8");
        ADD_FAILURE() << "malformed level loaded";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Levels/8: line 4, column 5: expected ',' or '}', found '\"'");
    }
}

// The second argument is just the name that errors begin with; no file of that name is opened.
Level ReadLevel(const std::string& json) {
    return Serializer().Read<Level>(json, "Levels/1");
}

// Wraps one cell in a minimal level. The text before the cell is 72 characters long, so the cell
// starts at column 73, a number the expected error positions below are built on. Changing this
// prefix shifts those columns.
std::string OneCell(const std::string& cell) {
    return R"({"width": 1, "height": 1, "availableColors": ["ColorBlock1"], "tiles": [)" + cell + "]}";
}

TEST(LevelRecords, ReadsCellsWithoutBlockerTypeAsFreeOfIce) {
    // Members missing from the text are no error; they keep their default, which for a cell's
    // blocker is None.
    const Level level = ReadLevel(R"({"width": 2, "height": 1, "tiles": [
        {"$type": "Vorlane.Game.Common.BlockTile", "type": "Block2"},
        {"$type": "Vorlane.Game.Common.BoosterTile", "type": "VerticalBomb"}]})");
    ASSERT_EQ(level.tiles.size(), 2u);
    for (const auto& tile : level.tiles)
        EXPECT_EQ(tile->blockerType, BlockerType::None);
    EXPECT_EQ(dynamic_cast<const BlockTile&>(*level.tiles[0]).type, BlockType::Block2);
    EXPECT_EQ(dynamic_cast<const BoosterTile&>(*level.tiles[1]).type, BoosterType::VerticalBomb);
}

TEST(LevelRecords, ReadsBothMapFormsToTheSameMap) {
    // A map may be an object with the keys as member names, or an array of Key and Value pairs. In
    // the array form a key may also be the enumeration's number, here 2 for Dynamite.
    const Level asObject = ReadLevel(R"({"availableBoosters": {"Dynamite": true}})");
    const Level asArray = ReadLevel(R"({"availableBoosters": [{"Key": "Dynamite", "Value": true}]})");
    const Level asNumbers = ReadLevel(R"({"availableBoosters": [{"Key": 2, "Value": true}]})");
    const std::map<BoosterType, bool> expected = {{BoosterType::Dynamite, true}};
    EXPECT_EQ(asObject.availableBoosters, expected);
    EXPECT_EQ(asArray.availableBoosters, expected);
    EXPECT_EQ(asNumbers.availableBoosters, expected);
}

TEST(LevelRecords, ReadsAnEnumerationNumberLikeItsName) {
    // Numbers count from zero, so 0 is Block1 and 1 is Ice.
    const Level byNumber =
        ReadLevel(OneCell(R"({"$type": "Vorlane.Game.Common.BlockTile", "type": 0, "blockerType": 1})"));
    const Level byName = ReadLevel(
        OneCell(R"({"$type": "Vorlane.Game.Common.BlockTile", "type": "Block1", "blockerType": "Ice"})"));
    const auto& a = dynamic_cast<const BlockTile&>(*byNumber.tiles.at(0));
    const auto& b = dynamic_cast<const BlockTile&>(*byName.tiles.at(0));
    EXPECT_EQ(a.type, BlockType::Block1);
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.blockerType, BlockerType::Ice);
    EXPECT_EQ(a.blockerType, b.blockerType);
}

TEST(LevelRecords, ReadsAScoreGoalAndIgnoresItsExtraAmount) {
    // A member that the goal kind does not know is skipped instead of failing the load.
    const Level level = ReadLevel(
        R"({"goals": [{"$type": "Vorlane.Game.Common.ReachScoreGoal", "score": 1200, "amount": 5}]})");
    ASSERT_EQ(level.goals.size(), 1u);
    const auto* goal = dynamic_cast<const ReachScoreGoal*>(level.goals[0].get());
    ASSERT_NE(goal, nullptr);
    EXPECT_EQ(goal->score, 1200);
}

TEST(LevelRecords, ReadsACellWithoutTypeAsABareLevelTile) {
    const Level level = ReadLevel(OneCell(R"({"blockerType": "Ice"})"));
    ASSERT_EQ(level.tiles.size(), 1u);
    // typeid compares the exact runtime type. A dynamic_cast to LevelTile would also succeed for
    // the derived tiles and prove nothing.
    EXPECT_EQ(typeid(*level.tiles[0]), typeid(LevelTile));
    EXPECT_EQ(level.tiles[0]->blockerType, BlockerType::Ice);
    // Naming the base type explicitly is allowed too and gives the same result as leaving "$type"
    // out.
    const Level named = ReadLevel(OneCell(R"({"$type": "Vorlane.Game.Common.LevelTile"})"));
    EXPECT_EQ(typeid(*named.tiles.at(0)), typeid(LevelTile));
}

// One bad input: a label shown when the case fails, the JSON text, and the complete error message
// expected for it.
struct LoadError {
    const char* what;
    std::string json;
    std::string message;
};

TEST(LevelRecords, FailsTheWholeLoadOnABadElement) {
    // The column points at the offending value, or at the start of the element if a member is
    // missing. In a cell, "$type" has its value at column 73 + 10 = 83, and a "type" after
    // BlockTile at 124. For an unknown map key the column is that of the key's value: 34 for
    // Rocket, whose key starts at 24. Names are case-sensitive, and "$type" needs the full
    // namespace. Goal is abstract, so unlike a cell a goal cannot do without "$type". Block type
    // 11 is one past the last of eleven values counted from 0.
    const std::vector<LoadError> cases = {
        {"goal without $type", R"({"goals": [{"score": 5}]})",
         "Levels/1: line 1, column 12: goals[0]: expected a \"$type\" member naming a kind of Goal"},
        {"lower-case enumeration name",
         OneCell(R"({"$type": "Vorlane.Game.Common.BlockTile", "type": "block1"})"),
         "Levels/1: line 1, column 124: tiles[0].type: \"block1\" is not a BlockType name (expected one of "
         "Block1, "
         "Block2, Block3, Block4, Block5, Block6, RandomBlock, Empty, Ball, Stone, Collectable)"},
        {"unknown $type", OneCell(R"({"$type": "Vorlane.Game.Common.IceTile"})"),
         "Levels/1: line 1, column 83: tiles[0]: \"$type\" \"Vorlane.Game.Common.IceTile\" names no kind of "
         "LevelTile "
         "(expected one of Vorlane.Game.Common.LevelTile, Vorlane.Game.Common.BlockTile, "
         "Vorlane.Game.Common.BoosterTile)"},
        {"$type of another base", OneCell(R"({"$type": "Vorlane.Game.Common.ReachScoreGoal"})"),
         "Levels/1: line 1, column 83: tiles[0]: \"$type\" \"Vorlane.Game.Common.ReachScoreGoal\" names no "
         "kind of "
         "LevelTile (expected one of Vorlane.Game.Common.LevelTile, Vorlane.Game.Common.BlockTile, "
         "Vorlane.Game.Common.BoosterTile)"},
        {"$type without namespace", R"({"goals": [{"$type": "ReachScoreGoal"}]})",
         "Levels/1: line 1, column 22: goals[0]: \"$type\" \"ReachScoreGoal\" names no kind of Goal "
         "(expected one of "
         "Vorlane.Game.Common.ReachScoreGoal, Vorlane.Game.Common.CollectBlockGoal, "
         "Vorlane.Game.Common.CollectBlockerGoal)"},
        {"abstract $type", R"({"goals": [{"$type": "Vorlane.Game.Common.Goal"}]})",
         "Levels/1: line 1, column 22: goals[0]: \"$type\" \"Vorlane.Game.Common.Goal\" names no kind of "
         "Goal (expected "
         "one of Vorlane.Game.Common.ReachScoreGoal, Vorlane.Game.Common.CollectBlockGoal, "
         "Vorlane.Game.Common.CollectBlockerGoal)"},
        {"$type not a string", R"({"goals": [{"$type": 3}]})",
         "Levels/1: line 1, column 22: goals[0]: \"$type\" must be a string, found a number"},
        {"null goal", R"({"goals": [null]})",
         "Levels/1: line 1, column 12: goals[0]: expected an object, found null"},
        {"cell of the wrong kind", OneCell("7"),
         "Levels/1: line 1, column 73: tiles[0]: expected an object, found a number"},
        {"colour name of another enumeration", R"({"availableColors": ["Block1"]})",
         "Levels/1: line 1, column 22: availableColors[0]: \"Block1\" is not a ColorBlockType name (expected "
         "one of "
         "ColorBlock1, ColorBlock2, ColorBlock3, ColorBlock4, ColorBlock5, ColorBlock6)"},
        {"block type number out of range",
         OneCell(R"({"$type": "Vorlane.Game.Common.BlockTile", "type": 11})"),
         "Levels/1: line 1, column 124: tiles[0].type: number 11 names no BlockType value"},
        {"booster name in a boolean map", R"({"availableBoosters": {"Rocket": true}})",
         "Levels/1: line 1, column 34: availableBoosters.Rocket: \"Rocket\" is not a BoosterType name"},
        {"string for an integer", R"({"limit": "30"})",
         "Levels/1: line 1, column 11: limit: expected an integer, found a string"},
        {"limit type in lower case", R"({"limitType": "time"})",
         "Levels/1: line 1, column 15: limitType: \"time\" is not a LimitType name (expected one of Moves, "
         "Time)"},
    };
    // A case that loads or gives another message is recorded under its label, and the loop goes on
    // to the remaining ones.
    for (const auto& c : cases) {
        try {
            ReadLevel(c.json);
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.what;
        }
    }
}

TEST(LevelRecords, WritesTypeAnnotationsOnlyWhereTheKindDiffers) {
    Level level;
    level.width = 2;
    level.height = 1;
    // This cell is exactly the declared element type, so it is written without "$type"; the
    // booster below is a derived kind and needs it to be read back correctly.
    level.tiles.push_back(std::make_unique<LevelTile>());
    auto booster = std::make_unique<BoosterTile>();
    booster->type = BoosterType::ColorBomb;
    booster->blockerType = BlockerType::Ice;
    // The fields are set before this move, since the local pointer is empty afterwards.
    level.tiles.push_back(std::move(booster));
    auto goal = std::make_unique<CollectBlockGoal>();
    goal->amount = 3;
    goal->blockType = BlockType::Collectable;
    level.goals.push_back(std::move(goal));
    const Serializer serializer;
    const std::string text = serializer.Write(level);
    // The search text includes line breaks and indentation, so it fixes the layout of four spaces
    // per level and the member order: "$type" first, then the base type's member, then the tile's
    // own.
    EXPECT_NE(text.find(R"(        {
            "blockerType": "None"
        },
        {
            "$type": "Vorlane.Game.Common.BoosterTile",
            "blockerType": "Ice",
            "type": "ColorBomb"
        })"),
              std::string::npos)
        << text;
    // The goal list is declared with an abstract base, so a goal always differs from the declared
    // type and carries "$type".
    EXPECT_NE(text.find(R"("goals": [
        {
            "$type": "Vorlane.Game.Common.CollectBlockGoal",
            "amount": 3,
            "blockType": "Collectable"
        }
    ],)"),
              std::string::npos)
        << text;

    // Reads the output back and writes it again. Equal text shows that nothing was lost, and the
    // type checks show that the concrete kinds were restored, including the cell without an
    // annotation.
    const Level back = serializer.Read<Level>(text, "back");
    EXPECT_EQ(serializer.Write(back), text);
    EXPECT_EQ(typeid(*back.tiles.at(0)), typeid(LevelTile));
    EXPECT_EQ(typeid(*back.tiles.at(1)), typeid(BoosterTile));
    EXPECT_EQ(typeid(*back.goals.at(0)), typeid(CollectBlockGoal));
}

TEST(LevelRecords, RefusesToWriteAnEmptyCell) {
    Level level;
    // Adds a null pointer as the cell. Writing must fail here instead of producing a null that the
    // reader would reject.
    level.tiles.emplace_back();
    try {
        Serializer().Write(level, "Levels/1");
        ADD_FAILURE() << "empty cell written";
    } catch (const Error& e) {
        // The message has the asset name and member path but no line or column, because there is
        // no input text to point into.
        EXPECT_EQ(std::string(e.what()), "Levels/1: tiles[0]: cannot write an empty reference");
    }
}

TEST(LevelRecords, ConvertsColoursToBlockTypesByNumber) {
    // Colours and block types share their numbers for the six coloured blocks, so conversion keeps
    // the number and changes the enumeration.
    EXPECT_EQ(ToBlockType(ColorBlockType::ColorBlock3), BlockType::Block3);
    EXPECT_EQ(ToColorBlockType(BlockType::Block6), ColorBlockType::ColorBlock6);
    // These are the two edges of the range: Block1 is the first colour, and RandomBlock comes
    // right after Block6 and no longer counts as one.
    EXPECT_TRUE(IsColorBlock(BlockType::Block1));
    EXPECT_FALSE(IsColorBlock(BlockType::RandomBlock));
    EXPECT_EQ(NameOf(BlockType::Collectable), "Collectable");
}

} // namespace
