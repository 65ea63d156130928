/*
 * Checks the level validator by feeding it levels that keep or break its rules and comparing the
 * fault texts it returns. Most cases load a good fixture, change it in memory and expect exactly
 * one fault, so an edit has to leave the other rules satisfied. The remaining tests go through
 * files and folders, where faults also carry the path. Cells are numbered row by row, so index =
 * row * width + column.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/level.h"
#include "board/level_check.h"
#include "host/json/json_serializer.h"

namespace {

using namespace Vorlane::Game::Common;
namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(MASKFALL_TEST_DATA_DIR) / "levels";

Level LoadFixture(int number) {
    const fs::path file = kFixtures / "good" / (std::to_string(number) + ".json");
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return host::json::Serializer().Read<Level>(text.str(), file.string());
}

// Ends each fault with a newline, so a clean check joins to an empty string and a failed
// comparison prints the whole list of faults.
std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines)
        out += l + "\n";
    return out;
}

// Gives null when the cell holds another kind of tile, and at() throws when the index is past the
// list. The cases below use the result without a test, so they must name cells that hold block
// tiles.
BlockTile* BlockAt(Level& level, int index) {
    return dynamic_cast<BlockTile*>(level.tiles.at(index).get());
}

std::unique_ptr<LevelTile> Block(BlockType type, BlockerType blocker = BlockerType::None) {
    auto t = std::make_unique<BlockTile>();
    t->type = type;
    t->blockerType = blocker;
    return t;
}

TEST(LevelCheck, TheGoodFixturesPass) {
    EXPECT_EQ(Joined(CheckLevelFolder(kFixtures / "good")), "");
}

// One row of the table: a fixture, an edit that breaks it and the text the validator must then
// produce.
struct BrokenCase {
    const char* name;
    // Serves both as the file to load and as the level number passed to CheckLevel, so the id and
    // tutorial rules see the number they expect.
    int fixture;
    // Edits the loaded level in place. Each case loads its own copy, so edits do not pile up from
    // one case to the next.
    std::function<void(Level&)> breakIt;
    const char* fault; // a part of the one expected fault
};

// Each case breaks one rule of a good fixture and must produce exactly one fault saying so.
const BrokenCase kBroken[] = {
    {"wrong id", 4, [](Level& l) { l.id = 5; }, "id is 5 but the file is level 4"},
    {"short tile list", 4, [](Level& l) { l.tiles.erase(l.tiles.begin()); },
     "tiles has 8 cells, width x height is 9"},
    {"bare cell", 4, [](Level& l) { l.tiles[0] = std::make_unique<LevelTile>(); },
     "cell 0 (column 0, row 0) is a bare LevelTile"},
    {"no colours", 4, [](Level& l) { l.availableColors.clear(); }, "availableColors is empty"},
    {"unlisted fixed colour", 4, [](Level& l) { BlockAt(l, 6)->type = BlockType::Block5; },
     "cell 6 (column 0, row 2) holds Block5, a colour availableColors does not list"},
    {"one column", 4,
     [](Level& l) {
         // 1 x 9 still makes 9 cells, matching the tile list, so the width is the only rule
         // broken.
         l.width = 1;
         l.height = 9;
     },
     "it needs at least 2 columns"},
    {"no limit", 4, [](Level& l) { l.limit = 0; }, "limit is 0; it must be above 0"},
    {"falling stars", 4, [](Level& l) { l.score2 = 50; }, "star scores 100, 50, 300 must rise"},
    {"bad chance", 4, [](Level& l) { l.collectableChance = 120; }, "collectableChance is 120"},
    {"missing booster", 4, [](Level& l) { l.availableBoosters.erase(BoosterType::Dynamite); },
     "availableBoosters does not list Dynamite"},
    {"no goals", 4, [](Level& l) { l.goals.clear(); }, "has no goals"},
    {"goal of an absent colour", 4,
     [](Level& l) { dynamic_cast<CollectBlockGoal*>(l.goals[2].get())->blockType = BlockType::Block4; },
     "goal 3 (Collect 5 Block4) asks for a colour that availableColors does not list"},
    {"too much ice", 4, [](Level& l) { dynamic_cast<CollectBlockerGoal*>(l.goals[3].get())->amount = 3; },
     "goal 4 (Collect 3 Ice) asks for more than the 2 breakable ice cages"},
    {"ice over a hole does not count", 4,
     [](Level& l) {
         l.tiles[5]->blockerType = BlockerType::Ice; // cell 5 is a hole
         // If the caged hole counted, there would be 3 cages and this amount would pass; the fault
         // shows that the count stays at 2.
         dynamic_cast<CollectBlockerGoal*>(l.goals[3].get())->amount = 3;
     },
     "asks for more than the 2 breakable ice cages"},
    {"collectables without a source", 4,
     [](Level& l) { dynamic_cast<CollectBlockGoal*>(l.goals[1].get())->amount = 2; },
     "goal 2 (Collect 2 Collectable) needs collectableChance > 0 or 2 collectables in the file (it has 1)"},
    {"more stones than the board has", 4,
     [](Level& l) { dynamic_cast<CollectBlockGoal*>(l.goals[2].get())->blockType = BlockType::Stone; },
     "goal 3 (Collect 5 Stone) asks for more than the 1 the board holds"},
    {"a goal nothing counts", 4,
     [](Level& l) { dynamic_cast<CollectBlockGoal*>(l.goals[2].get())->blockType = BlockType::RandomBlock; },
     "RandomBlock is never collected"},
    {"level 1: cell 6 random", 1, [](Level& l) { BlockAt(l, 6)->type = BlockType::RandomBlock; },
     "level 1's tutorial points at cell 6, but cell 6 (column 0, row 1) holds no fixed colour mask"},
    {"level 1: cell 6 alone", 1, [](Level& l) { BlockAt(l, 7)->type = BlockType::Block2; },
     "cell 6 (column 0, row 1) has no neighbour of its colour"},
    {"level 1: diagonal pair only", 1,
     [](Level& l) {
         // The board is 6 wide, so cell 7 is right of cell 6. Making it random removes the
         // partner, and only the diagonal mask is left.
         BlockAt(l, 7)->type = BlockType::RandomBlock;
         BlockAt(l, 13)->type = BlockType::Block1; // (1, 2), diagonal to cell 6
     },
     "has no neighbour of its colour"},
    {"level 1: cell 6 caged", 1, [](Level& l) { l.tiles[6]->blockerType = BlockerType::Ice; },
     "is under ice"},
    {"level 1: board too small", 1,
     [](Level& l) {
         l.width = 2;
         l.height = 3;
         // Shrinks the list to 2 x 3 = 6 cells to keep the size rule satisfied. The last index is
         // then 5, which puts the tutorial's cell 6 off the board.
         l.tiles.resize(6);
         for (auto& t : l.tiles)
             t = Block(BlockType::Block1);
     },
     "which is off a 2x3 board"},
    {"level 2: no stone by cell 36", 2, [](Level& l) { BlockAt(l, 30)->type = BlockType::RandomBlock; },
     "level 2's tutorial points at cell 36, but cell 36 (column 0, row 6) touches no stone"},
    {"level 2: the stone only touches the partner", 2,
     [](Level& l) {
         // With 6 columns, cell 30 is directly above cell 36 and cell 31 is above cell 37, so the
         // new stone touches only the partner.
         BlockAt(l, 30)->type = BlockType::RandomBlock;
         l.tiles[31] = Block(BlockType::Stone); // above cell 37, not 36
     },
     "touches no stone"},
    {"level 3: cell 7 caged", 3, [](Level& l) { l.tiles[7]->blockerType = BlockerType::Ice; },
     "level 3's tutorial points at cell 7, but cell 7 (column 1, row 1) is under ice"},
    {"level 3: no ice in the group", 3,
     [](Level& l) {
         // Cells 8 and 13 lie right of and below cell 7. Freeing them takes the ice out of its
         // group, while the cages on 0 and 1 keep the ice goal from adding a second fault.
         l.tiles[8]->blockerType = BlockerType::None;
         l.tiles[13]->blockerType = BlockerType::None;
         l.tiles[0]->blockerType = BlockerType::Ice; // ice elsewhere does not help
         l.tiles[1]->blockerType = BlockerType::Ice;
     },
     "the group of cell 7 (column 1, row 1) holds no mask under ice"},
};

TEST(LevelCheck, EachBrokenRuleGivesItsFault) {
    for (const BrokenCase& c : kBroken) {
        SCOPED_TRACE(c.name);
        Level level = LoadFixture(c.fixture);
        // Proves that the fixture is clean before the edit, so the fault found afterwards can only
        // come from breakIt.
        ASSERT_TRUE(CheckLevel(level, c.fixture).empty());
        c.breakIt(level);
        const auto faults = CheckLevel(level, c.fixture);
        ASSERT_EQ(faults.size(), 1u) << Joined(faults);
        EXPECT_NE(faults[0].find(c.fault), std::string::npos) << faults[0];
    }
}

TEST(LevelCheck, TutorialGroupMayReachIceThroughAnotherMember) {
    // Cell 7's own neighbours are free; the caged mask joins two steps away.
    Level level = LoadFixture(3);
    level.tiles[8]->blockerType = BlockerType::None;
    level.tiles[13]->blockerType = BlockerType::None;
    // The group has to be followed from 7 to 13 to 19, each 6 cells on and so one row lower.
    // Looking only at the cells beside 7 would find no ice.
    level.tiles[19] = Block(BlockType::Block3, BlockerType::Ice); // below 13
    level.tiles[0]->blockerType = BlockerType::Ice;               // keeps the ice goal reachable
    EXPECT_EQ(Joined(CheckLevel(level, 3)), "");
}

TEST(LevelCheck, FileFaultsNameTheFile) {
    const fs::path broken = kFixtures / "broken";
    const std::string bare = (broken / "5.json").string();
    const std::string cut = (broken / "6.json").string();
    const std::string badEnum = (broken / "7.json").string();
    const std::string zero = (broken / "09.json").string();

    // The JSON loads, so the fault comes from the level's contents, with the path put in front.
    const auto five = CheckLevelFile(broken / "5.json");
    ASSERT_EQ(five.size(), 1u) << Joined(five);
    EXPECT_EQ(five[0],
              bare +
                  ": cell 4 (column 1, row 1) is a bare LevelTile (no \"$type\"); the board cannot build it");

    const auto six = CheckLevelFile(broken / "6.json");
    ASSERT_EQ(six.size(), 1u);
    // rfind with position 0 matches only at the start, so the path and prefix are fixed while the
    // parser's own wording after them stays free.
    EXPECT_EQ(six[0].rfind(cut + ": does not load: ", 0), 0u) << six[0];

    const auto seven = CheckLevelFile(broken / "7.json");
    ASSERT_EQ(seven.size(), 1u);
    EXPECT_EQ(seven[0].rfind(badEnum + ": does not load: ", 0), 0u) << seven[0];
    EXPECT_NE(seven[0].find("stone"), std::string::npos) << seven[0];

    EXPECT_EQ(Joined(CheckLevelFile(broken / "09.json")),
              zero + ": the name is not a level number (\"<N>.json\", N from 1, no leading zero)\n");
    // The name is a valid level number, so the check gets past the naming rule and reports the
    // reading failure instead.
    EXPECT_EQ(Joined(CheckLevelFile(broken / "12.json")),
              (broken / "12.json").string() + ": cannot be read\n");
}

TEST(LevelCheck, FolderReportsGapsAndEveryFile) {
    const fs::path broken = kFixtures / "broken";
    const std::string all = Joined(CheckLevelFolder(broken));
    for (int missing : {1, 2, 3, 4})
        EXPECT_NE(all.find(broken.string() + ": level " + std::to_string(missing) + " is missing"),
                  std::string::npos)
            << all;
    for (const char* file : {"5.json", "6.json", "7.json", "09.json"})
        EXPECT_NE(all.find((broken / file).string() + ": "), std::string::npos) << file;
    // The contents of 5.json are faulty, but the file still fills its place in the numbering, so
    // it must not be reported as a gap too.
    EXPECT_EQ(all.find("level 5 is missing"), std::string::npos);

    // A path that is not a folder comes back as one ordinary fault line, with no gaps listed.
    EXPECT_EQ(Joined(CheckLevelFolder(kFixtures / "nowhere")),
              (kFixtures / "nowhere").string() + ": is not a folder\n");
}

} // namespace
