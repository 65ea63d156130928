// The board's rules on the bare model: boards written as text, no engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "board/board_model.h"

namespace {

using namespace Vorlane::Game::Common;

// Rows of space-separated cells: 1..6 a colour, R RandomBlock, . hole, o ball, S stone,
// C collectable, H V D B the boosters, _ vacant; a trailing * lays ice over the cell.
BoardModel Parse(const std::vector<std::string>& rows) {
    std::vector<BoardCell> cells;
    // Restarted for each row, so the last row decides the board's width. Rows need the same number
    // of tokens, because the cells are copied below by a flat index.
    int width = 0;
    for (const auto& row : rows) {
        std::istringstream in(row);
        width = 0;
        for (std::string t; in >> t; ++width) {
            BoardCell c;
            // Only the first character picks the kind; a star is looked at after the switch.
            switch (t[0]) {
            case 'R':
                c = BoardCell::Of(BlockType::RandomBlock);
                break;
            case '.':
                c = BoardCell::Of(BlockType::Empty);
                break;
            case 'o':
                c = BoardCell::Of(BlockType::Ball);
                break;
            case 'S':
                c = BoardCell::Of(BlockType::Stone);
                break;
            case 'C':
                c = BoardCell::Of(BlockType::Collectable);
                break;
            case 'H':
                c = BoardCell::Of(BoosterType::HorizontalBomb);
                break;
            case 'V':
                c = BoardCell::Of(BoosterType::VerticalBomb);
                break;
            case 'D':
                c = BoardCell::Of(BoosterType::Dynamite);
                break;
            case 'B':
                c = BoardCell::Of(BoosterType::ColorBomb);
                break;
            // The default-built cell stays as it is and stands for a vacant one.
            case '_':
                break;
            default:
                // Colours count from zero in the enum: '3' - '1' is 2, which is Block3. Nothing
                // checks the range, so tokens must come from the list above.
                c = BoardCell::Of(static_cast<BlockType>(t[0] - '1'));
            }
            // Set after the switch, since each case assigns a whole new cell and would overwrite
            // the flag.
            c.iced = t.size() > 1 && t[1] == '*';
            cells.push_back(c);
        }
    }
    BoardModel board(width, static_cast<int>(rows.size()));
    for (int i = 0; i < board.size(); ++i)
        board[i] = cells[static_cast<size_t>(i)];
    return board;
}

// Turns a cell back into its Parse token, so expected boards can be written as text. The booster
// letters are picked by enum value, so "HVDB" has to keep the order of BoosterType.
std::string Code(const BoardCell& c) {
    std::string s = "_";
    if (c.IsColour())
        s = std::to_string(static_cast<int>(c.block) + 1);
    else if (c.Is(BlockType::RandomBlock))
        s = "R";
    else if (c.Is(BlockType::Empty))
        s = ".";
    else if (c.Is(BlockType::Ball))
        s = "o";
    else if (c.Is(BlockType::Stone))
        s = "S";
    else if (c.Is(BlockType::Collectable))
        s = "C";
    else if (c.IsBooster())
        s = std::string(1, "HVDB"[static_cast<int>(c.booster)]);
    // Ice belongs to the cell and not to its content, so a vacant iced cell reads "_*".
    return c.iced ? s + "*" : s;
}

std::vector<std::string> Rows(const BoardModel& board) {
    std::vector<std::string> rows;
    for (int y = 0; y < board.height(); ++y) {
        std::string row;
        for (int x = 0; x < board.width(); ++x)
            row += (x ? " " : "") + Code(board.At(x, y));
        rows.push_back(row);
    }
    return rows;
}

// Used where a test fixes which cells are in a result but not their order. It works on its own
// copy, so the caller's list keeps its order.
std::vector<int> Sorted(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// Cell 4 is the centre of a 3 x 3 board and has 1 above, 7 below, 3 to the left and 5 to the
// right. Cell 2 ends the top row: its right neighbour must not wrap round to index 3, which starts
// the next row, so only 5 and 1 remain.
TEST(BoardModel, NeighboursComeUpDownLeftRightAndStopAtTheEdges) {
    const BoardModel board(3, 3);
    struct Case {
        int cell;
        std::vector<int> expected;
    } cases[] = {{4, {1, 7, 3, 5}}, {0, {3, 1}}, {8, {5, 7}}, {2, {5, 1}}, {7, {4, 6, 8}}};
    for (const auto& c : cases) {
        const Neighbours n = board.NeighboursOf(c.cell);
        EXPECT_EQ(std::vector<int>(n.begin(), n.end()), c.expected) << "cell " << c.cell;
    }
}

// In the first case the search goes from 4 up to 1, left to 0 and down to 3, and only then back to
// 4 and down to 7. A start cell without an equal neighbour gives an empty list, not a list of one.
TEST(BoardModel, GroupsFollowTheSearchOrderAndOnlyJoinEqualBlocks) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        int cell;
        std::vector<int> expected; // in search order
    } cases[] = {
        // Depth first, up before down before left before right.
        {"depth first in neighbour order", {"1 1 2", "1 1 2", "2 1 2"}, 4, {4, 1, 0, 3, 7}},
        {"a lone mask makes no group", {"1 2", "2 1"}, 0, {}},
        {"diagonals do not join", {"1 2", "2 1"}, 3, {}},
        {"ice does not break a group", {"1* 1", "2 2"}, 1, {1, 0}},
        {"holes and stones stay out", {"1 . 1", "S 1 1"}, 4, {4, 5, 2}},
        {"random cells are not a colour", {"R R", "1 2"}, 2, {}},
        {"a booster has no group", {"H H", "1 2"}, 0, {}},
        {"a vacant cell has no group", {"_ _", "1 2"}, 0, {}},
    };
    for (const auto& c : cases) {
        const BoardModel board = Parse(c.rows);
        // Compared unsorted, because the search order is part of what is being checked.
        EXPECT_EQ(board.Group(c.cell), c.expected) << c.name;
    }
}

// The content of the asked cell plays no part: cell 8 is a hole and still reports the ball above
// it and the stone to its left.
TEST(BoardModel, AGroupBreaksTheBallsAndStonesBesideItInNeighbourOrder) {
    const BoardModel board = Parse({"1 S 2", "o 1 o", "3 S ."});
    EXPECT_EQ(board.BreakableNeighbours(4), (std::vector<int>{1, 7, 3, 5}));
    EXPECT_EQ(board.BreakableNeighbours(8), (std::vector<int>{5, 7}));
    EXPECT_EQ(board.BreakableNeighbours(0), (std::vector<int>{3, 1}));
}

TEST(BoardModel, BoosterAreasAndTheirCombos) {
    const std::vector<std::string> field5{"1 1 1 1 1", "1 1 1 1 1", "1 1 1 1 1", "1 1 1 1 1", "1 1 1 1 1"};
    // Replaces single cells of the 5 x 5 field. Tokens are one character plus a space, so column c
    // is at character 2c: cell 13 is row 2, column 3, character 6.
    auto with = [&](const std::vector<std::pair<int, char>>& cells) {
        std::vector<std::string> rows = field5;
        for (auto [cell, code] : cells)
            rows[static_cast<size_t>(cell / 5)][static_cast<size_t>(cell % 5 * 2)] = code;
        return rows;
    };
    // Both corners are included, and cells are added row by row, so the list is already sorted.
    auto rect = [](int x0, int y0, int x1, int y1, int width) {
        std::vector<int> cells;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                cells.push_back(y * width + x);
        return cells;
    };
    // Sorting has to come before unique, which drops only adjacent duplicates. In a cross, both
    // lines hold the middle cell and it must count once.
    auto join = [](std::vector<int> a, const std::vector<int>& b) {
        a.insert(a.end(), b.begin(), b.end());
        std::sort(a.begin(), a.end());
        a.erase(std::unique(a.begin(), a.end()), a.end());
        return a;
    };
    // A partner is a booster directly beside the one set off. For line bombs it is recorded in
    // combo, for dynamite in pair, and rows that leave these out expect no partner. In the mixed
    // board around cell 4, the collectable 0, the hole 5 and the vacant 7 drop out of the 3 x 3
    // square, leaving 1, 2, 3, 4, 6 and 8.
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        int cell;
        std::vector<int> area; // sorted
        BombCombo combo = BombCombo::None;
        bool pair = false;
    } cases[] = {
        {"horizontal bomb: its row", with({{12, 'H'}}), 12, rect(0, 2, 4, 2, 5)},
        {"vertical bomb: its column", with({{12, 'V'}}), 12, rect(2, 0, 2, 4, 5)},
        {"parallel bombs: three rows", with({{12, 'H'}, {13, 'H'}}), 12, rect(0, 1, 4, 3, 5),
         BombCombo::Matching},
        {"parallel on the top edge: two rows", with({{1, 'H'}, {2, 'H'}}), 1, rect(0, 0, 4, 1, 5),
         BombCombo::Matching},
        {"crossing bombs: a cross", with({{12, 'H'}, {7, 'V'}}), 12,
         join(rect(0, 2, 4, 2, 5), rect(2, 0, 2, 4, 5)), BombCombo::NonMatching},
        {"a crossing partner wins over a parallel one", with({{12, 'V'}, {11, 'V'}, {13, 'H'}}), 12,
         join(rect(0, 2, 4, 2, 5), rect(2, 0, 2, 4, 5)), BombCombo::NonMatching},
        {"dynamite: 3 x 3", with({{12, 'D'}}), 12, rect(1, 1, 3, 3, 5)},
        {"dynamite in a corner", with({{0, 'D'}}), 0, rect(0, 0, 1, 1, 5)},
        {"dynamite pair: 5 x 5", with({{12, 'D'}, {13, 'D'}}), 12, rect(0, 0, 4, 4, 5), BombCombo::None,
         true},
        {"areas pass over holes, collectables and vacant cells",
         {"C S 1", "1 D .", "o _ 1"},
         4,
         {1, 2, 3, 4, 6, 8}},
        {"ice is inside the area", {"1 1 1", "1* H 1*", "1 1 1"}, 4, {3, 4, 5}},
    };
    for (const auto& c : cases) {
        const BoardModel board = Parse(c.rows);
        // No colour is passed, as none of these boards holds a colour bomb.
        const Blast blast = board.BlastAt(c.cell);
        EXPECT_EQ(Sorted(blast.area), c.area) << c.name;
        EXPECT_EQ(blast.combo, c.combo) << c.name;
        EXPECT_EQ(blast.pair, c.pair) << c.name;
        EXPECT_EQ(blast.cell, c.cell) << c.name;
    }
}

TEST(BoardModel, AColourBombTakesTheGivenColourAloneAndEveryColourWithAPartner) {
    const BoardModel alone = Parse({"1 2 1", "2 B 3", "1 C 2"});
    // With no second colour bomb beside it, the caller has to choose a colour and hand it to
    // BlastAt.
    EXPECT_TRUE(alone.NeedsColourPick(4));
    EXPECT_EQ(alone.BlastAt(4, BlockType::Block1).area, (std::vector<int>{0, 2, 6, 4}))
        << "colour first, itself last";
    // The choice need not match the bomb's neighbourhood: Block3 stands in cell 5 alone, so the
    // area is that cell and the bomb.
    EXPECT_EQ(Sorted(alone.BlastAt(4, BlockType::Block3).area), (std::vector<int>{4, 5}));

    const BoardModel pair = Parse({"1 2 S", "B B 3", "1 C H"});
    // A pair takes every colour, so no choice is needed. The stone in 2, the collectable in 7 and
    // the bomb in 8 are no colours and stay out of the area.
    EXPECT_FALSE(pair.NeedsColourPick(3));
    const Blast blast = pair.BlastAt(3);
    EXPECT_TRUE(blast.pair);
    EXPECT_EQ(blast.area, (std::vector<int>{0, 1, 5, 6, 3, 4})) << "every colour, itself, then its partner";
}

TEST(BoardModel, AChainSetsOffEachBoosterOnceInsideOutAndOnlyWhenAsked) {
    // A horizontal bomb whose row holds a dynamite; the dynamite's square holds a vertical bomb.
    const BoardModel board = Parse({"1 1 1 1", "H 1 D 1", "1 1 1 V", "2 2 2 2"});
    std::vector<int> seen;
    // The last callback hears of each booster as it is reached, from the outside in: row bomb 4,
    // dynamite 6, column bomb 11. The cleared list is built the other way round.
    const ChainReaction chain = board.SetOff(
        4, true, [] { return BlockType::Block1; }, [&](const Blast& b) { seen.push_back(b.cell); });
    EXPECT_EQ(seen, (std::vector<int>{4, 6, 11}));
    ASSERT_EQ(chain.blasts.size(), 3u);
    // The innermost blast's cells come first, then the dynamite's, then the first bomb's row.
    const std::vector<int> expected{3, 7, 11, 15, 1, 2, 5, 6, 9, 10, 4};
    // Column bomb 11 adds 3, 7, 11 and 15. The dynamite adds what is left of its square: 1, 2, 5,
    // 6, 9 and 10. Cells 5, 6 and 7 of the first bomb's row are listed by then, so only 4 remains.
    EXPECT_EQ(chain.cleared, expected) << "each cell once";

    // Without chaining, the dynamite in cell 6 is cleared like an ordinary tile. The colour
    // callback may be empty because no colour bomb is involved.
    const ChainReaction alone = board.SetOff(4, false, {});
    ASSERT_EQ(alone.blasts.size(), 1u);
    EXPECT_EQ(Sorted(alone.cleared), (std::vector<int>{4, 5, 6, 7}));

    // Two bombs in each other's line go off once each; colours are asked for lone colour bombs only.
    const BoardModel two = Parse({"H 1 H", "1 B 1", "2 1 2"});
    int picks = 0;
    const ChainReaction both = two.SetOff(0, true, [&] {
        ++picks;
        return BlockType::Block2;
    });
    // Bomb 0 sets off bomb 2, whose row holds bomb 0 again; a booster that has gone off is not
    // started twice, which is what ends the recursion.
    EXPECT_EQ(both.blasts.size(), 2u);
    EXPECT_EQ(picks, 0);
    const ChainReaction bomb = two.SetOff(4, true, [&] {
        ++picks;
        return BlockType::Block2;
    });
    // The counter was still 0 after the first chain, so 1 means a single request for this bomb.
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(Sorted(bomb.cleared), (std::vector<int>{4, 6, 8}))
        << "two 2s and itself; no booster in its area";
    EXPECT_TRUE(board.SetOff(0, true, {}).blasts.empty()) << "a mask is no booster";
}

// Each case plans, applies and plans again. A fall passes through holes but stops at a stone, and
// a gap below a stone is not refilled because nothing can reach it from the top. New tiles show as
// R, since the model leaves their colour open.
TEST(BoardModel, GravityPlansFallsThenRefillsAndApplyingItSettlesTheBoard) {
    struct Case {
        const char* name;
        std::vector<std::string> before, after;
        // The numbers count down to 1 within a column: three gaps give 3, 2, 1, and a single gap
        // gives 1.
        std::vector<int> rowsAbove; // of the refills, in plan order
    } cases[] = {
        {"a mask falls into the gap", {"1 2", "_ 3"}, {"R 2", "1 3"}, {1}},
        {"masks fall through holes", {"1 2", ". 3", "_ 4"}, {"R 2", ". 3", "1 4"}, {1}},
        {"stones stay and hold up what is above", {"1 _", "S 2", "_ _"}, {"1 R", "S R", "_ 2"}, {2, 1}},
        {"nothing refills below a stone", {"_ 1", "S 1", "_ 1"}, {"R 1", "S 1", "_ 1"}, {1}},
        {"ice stays in its cell", {"1 2", "_* 3"}, {"R 2", "1* 3"}, {1}},
        {"balls, boosters and collectables fall too", {"o H C", "_ _ _"}, {"R R R", "o H C"}, {1, 1, 1}},
        {"a column of gaps refills from the top down",
         {"_ 1", "_ 2", "_ 3"},
         {"R 1", "R 2", "R 3"},
         {3, 2, 1}},
        {"a settled board stays", {"1 2", "3 4"}, {"1 2", "3 4"}, {}},
    };
    for (const auto& c : cases) {
        BoardModel board = Parse(c.before);
        const GravityPlan plan = board.PlanGravity();
        std::vector<int> rowsAbove;
        for (const auto& r : plan.refills)
            rowsAbove.push_back(r.rowsAbove);
        EXPECT_EQ(rowsAbove, c.rowsAbove) << c.name;
        board.Apply(plan);
        EXPECT_EQ(Rows(board), c.after) << c.name;
        // A board that has just been settled must have nothing left to move, or the plan was
        // incomplete.
        EXPECT_TRUE(board.PlanGravity().falls.empty() && board.PlanGravity().refills.empty()) << c.name;
    }
    // Falls come bottom-up so each lands on the one below it.
    const GravityPlan plan = Parse({"1", "2", "_"}).PlanGravity();
    ASSERT_EQ(plan.falls.size(), 2u);
    // The 2 leaves cell 1 before the 1 moves into it. In the reverse order the 1 would arrive
    // while the 2 was still there.
    EXPECT_EQ(plan.falls[0].from, 1);
    EXPECT_EQ(plan.falls[0].to, 2);
    EXPECT_EQ(plan.falls[1].from, 0);
    EXPECT_EQ(plan.falls[1].to, 1);
}

// A collectable has landed when no tile stands below it in its column; holes and vacant cells
// below do not count. In the first case the one in cell 1 rests on a mask, so only cell 2 is
// reported.
TEST(BoardModel, CollectablesLandOnTheLowestStandingCell) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::vector<int> landed;
    } cases[] = {
        {"on the bottom row", {"1 C", "C 2"}, {2}},
        {"above a hole at the bottom", {"C 1", ". 2"}, {0}},
        {"above a vacant cell", {"C 1", "_ 2"}, {0}},
        {"resting on a mask", {"C 1", "3 2"}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Parse(c.rows).LandedCollectables(), c.landed) << c.name;
}

TEST(BoardModel, ALevelFileBecomesItsBoard) {
    // The size comes from width and height, not from the number of tiles, and tiles fill the board
    // row by row.
    Level level;
    level.width = 2;
    level.height = 2;
    auto block = std::make_unique<BlockTile>();
    block->type = BlockType::Block3;
    block->blockerType = BlockerType::Ice;
    // The level takes ownership here, so type and ice have to be set beforehand.
    level.tiles.push_back(std::move(block));
    auto booster = std::make_unique<BoosterTile>();
    booster->type = BoosterType::Dynamite;
    level.tiles.push_back(std::move(booster));
    level.tiles.push_back(std::make_unique<LevelTile>()); // a bare tile makes nothing
    auto random = std::make_unique<BlockTile>();
    random->type = BlockType::RandomBlock;
    level.tiles.push_back(std::move(random));
    // The random tile stays R: turning a level into a board draws no colours.
    EXPECT_EQ(Rows(BoardModel::FromLevel(level)), (std::vector<std::string>{"3* D", "_ R"}));
    level.tiles.pop_back(); // a short tile list leaves the rest vacant
    EXPECT_EQ(Rows(BoardModel::FromLevel(level)), (std::vector<std::string>{"3* D", "_ _"}));
}

} // namespace
