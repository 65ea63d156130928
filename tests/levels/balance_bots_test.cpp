#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "balance/bots.h"

namespace {

using balance::ChooseMove;
using balance::LegalMoves;
using balance::Strategy;
using balance::Turn;
using Vorlane::Game::Common::BlockType;
using Vorlane::Game::Common::BoardCell;
using Vorlane::Game::Common::BoardModel;
using Vorlane::Game::Common::BoosterType;

// Rows of cells: 1-6 a mask, _ hole, S stone, o ball, c collectable, H V D C boosters; a trailing
// * puts ice over the cell. The boards live as long as the test program (a turn only refers to one).
Turn Board(const std::vector<std::vector<std::string>>& rows) {
    static std::deque<BoardModel> boards;
    BoardModel& board = boards.emplace_back(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    int i = 0;
    for (const auto& row : rows)
        for (const std::string& t : row) {
            BoardCell c;
            const char k = t[0];
            if (k >= '1' && k <= '6')
                c = BoardCell::Of(static_cast<BlockType>(k - '1'));
            else if (k == '_')
                c = BoardCell::Of(BlockType::Empty);
            else if (k == 'S')
                c = BoardCell::Of(BlockType::Stone);
            else if (k == 'o')
                c = BoardCell::Of(BlockType::Ball);
            else if (k == 'c')
                c = BoardCell::Of(BlockType::Collectable);
            else if (k == 'H')
                c = BoardCell::Of(BoosterType::HorizontalBomb);
            else if (k == 'V')
                c = BoardCell::Of(BoosterType::VerticalBomb);
            else if (k == 'D')
                c = BoardCell::Of(BoosterType::Dynamite);
            else if (k == 'C')
                c = BoardCell::Of(BoosterType::ColorBomb);
            c.iced = t.size() > 1 && t[1] == '*';
            board[i++] = c;
        }
    Turn turn(board);
    turn.availableColours = {0, 1, 2, 3, 4, 5};
    return turn;
}

std::vector<int> Taps(const Turn& s) {
    std::vector<int> taps;
    for (const auto& m : LegalMoves(s))
        taps.push_back(m.cell);
    std::sort(taps.begin(), taps.end());
    return taps;
}

TEST(BalanceBots, LegalTapsFollowTheBoardsRules) {
    // Row 0: a group of three 1s (one tap for the whole group), a lone 3.
    // Row 1: a pair of 2s whose first cell is caged (the tap goes to the free one), a wholly
    // caged pair of 4s (no tap starts it), a caged booster (iced cells ignore taps) and a free one.
    const Turn s = Board(
        {{"1", "1", "1", "3", "5", "6"}, {"2*", "2", "4*", "4*", "D*", "H"}, {"1", "5", "6", "5", "6", "5"}});
    EXPECT_EQ(Taps(s), (std::vector<int>{0, 7, 11}));
    const auto moves = LegalMoves(s);
    const auto ones = std::find_if(moves.begin(), moves.end(), [](const auto& m) { return m.cell == 0; });
    ASSERT_NE(ones, moves.end());
    EXPECT_EQ(ones->group, (std::vector<int>{0, 1, 2})); // diagonal 1 at cell 12 stays out
    std::mt19937_64 rng(1);
    EXPECT_EQ(ChooseMove(Strategy::Goal, Board({{"1", "2"}, {"2*", "1"}}), rng), -1);
}

TEST(BalanceBots, BoosterAreasSeeCombos) {
    // A horizontal bomb with a vertical one beside it clears a cross; alone, its row.
    const auto area = [](const Turn& s, int cell) {
        for (const auto& m : LegalMoves(s))
            if (m.cell == cell) return m.group;
        return std::vector<int>{};
    };
    const Turn cross = Board({{"1", "2", "3"}, {"4", "H", "V"}, {"5", "6", "c"}});
    EXPECT_EQ(area(cross, 4), (std::vector<int>{1, 3, 4, 5, 7})); // row 1 and column 1
    const Turn alone = Board({{"1", "2", "3"}, {"4", "H", "5"}, {"5", "6", "_"}});
    EXPECT_EQ(area(alone, 4), (std::vector<int>{3, 4, 5}));
}

TEST(BalanceBots, TheGoalBotServesTheOpenGoalWhereGreedTakesTheBiggestGroup) {
    // The pair of 2s touches a stone; the four 3s touch nothing.
    Turn s = Board({{"2", "2", "S", "4"}, {"5", "6", "5", "6"}, {"3", "3", "3", "3"}});
    s.needs.stones = 1;
    std::mt19937_64 rng(7);
    EXPECT_EQ(ChooseMove(Strategy::Goal, s, rng), 0);
    EXPECT_EQ(ChooseMove(Strategy::Greedy, s, rng), 8);

    // Masks of the colour asked for beat a larger group of another colour.
    Turn colour = Board({{"4", "4", "5", "6"}, {"3", "3", "3", "5"}});
    colour.needs.colour[3] = 10;
    EXPECT_EQ(ChooseMove(Strategy::Goal, colour, rng), 0);

    // Cells under a collectable: clearing the pair below it lands it at the bottom.
    Turn treasure = Board({{"c", "5", "6", "5"}, {"1", "6", "3", "3"}, {"1", "5", "6", "4"}});
    treasure.needs.collectables = 1;
    EXPECT_EQ(ChooseMove(Strategy::Goal, treasure, rng), 4);

    // Ice asked for: the group reaching under the cages wins.
    Turn ice = Board({{"1", "1*", "5", "6"}, {"6", "5", "2", "2"}});
    ice.needs.ice = 1;
    EXPECT_EQ(ChooseMove(Strategy::Goal, ice, rng), 0);
}

TEST(BalanceBots, RandomTapsAreAlwaysLegalAndCoverEveryMove) {
    const Turn s = Board({{"1", "1", "2", "2"}, {"3", "4*", "4", "C"}});
    std::mt19937_64 rng(3);
    std::vector<int> seen;
    seen.reserve(200);
    for (int i = 0; i < 200; ++i)
        seen.push_back(ChooseMove(Strategy::Random, s, rng));
    std::sort(seen.begin(), seen.end());
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    EXPECT_EQ(seen, (std::vector<int>{0, 2, 6, 7}));
}

} // namespace
