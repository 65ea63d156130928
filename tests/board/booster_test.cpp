/*
 * Sets off boosters in a loaded play scene and checks which kind a group earns, which cells are
 * cleared, how chains and combos behave, and what happens to score, moves, ice and pooled effects.
 * Many tests only compute an area through Cleared, which leaves the tiles standing, and compare it
 * with sets built by Rect and Union. Others call DestroyBooster and read the board straight
 * afterwards, before a frame can let tiles fall. A second Load within a test starts another scene,
 * so entities must be fetched again after it.
 */
#include <map>
#include <set>

#include "board_fixture.h"

namespace board_test {
namespace {

class Boosters : public BoardTest {
protected:
    // The cells a detonation at (x, y) clears, as "x,y" strings, computed without destroying.
    std::set<std::string> Cleared(int x, int y) {
        // The objects to clear are gathered in blocks and turned back into cells by their index.
        // That works because they still stand on the board. The set below hides repeats, so it
        // shows which cells are hit, not how often.
        std::vector<host::GameObject*> blocks, used;
        scene->DestroyBoosterRecursive(At(x, y), blocks, used);
        std::set<std::string> cells;
        for (auto* obj : blocks) {
            const int i = scene->IndexOf(obj);
            cells.insert(std::to_string(i % scene->width()) + "," + std::to_string(i / scene->width()));
        }
        return cells;
    }
    // Both corners are included, so Rect(0, 2, 4, 2) is the five cells of row 2.
    static std::set<std::string> Rect(int x0, int y0, int x1, int y1) {
        std::set<std::string> cells;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) cells.insert(std::to_string(x) + "," + std::to_string(y));
        return cells;
    }
    static std::set<std::string> Union(std::set<std::string> a, const std::set<std::string>& b) {
        a.insert(b.begin(), b.end());
        return a;
    }
    static const std::vector<std::string>& Field5() {
        static const std::vector<std::string> rows{"1 1 1 1 1", "1 1 1 1 1", "1 1 1 1 1", "1 1 1 1 1", "1 1 1 1 1"};
        return rows;
    }
    // Takes the rows by value, so the shared Field5 stays unchanged. Column x is at character 2x,
    // which holds only while each cell before it is a single character without a star.
    std::vector<std::string> WithCells(std::vector<std::string> rows, const std::map<std::pair<int, int>, char>& cells) {
        for (const auto& [xy, code] : cells)
            rows[static_cast<size_t>(xy.second)][static_cast<size_t>(xy.first) * 2] = code;
        return rows;
    }
};

TEST_F(Boosters, TheLargestQualifyingThresholdChoosesTheKind) {
    Load({{"1 1", "1 1"}});
    scene->gameConfig.boosterNeededMatches = {{BoosterType::HorizontalBomb, 5},
                                              {BoosterType::VerticalBomb, 5},
                                              {BoosterType::Dynamite, 6},
                                              {BoosterType::ColorBomb, 7}};
    // A group of 4 is below every threshold and leaves the cell vacant. A group of 6 also meets
    // the two fives, but the largest threshold met wins, so it is dynamite. At 5 two kinds tie,
    // hence the repeated trials to see both.
    struct Case {
        int size;
        std::set<std::string> kinds;
    } cases[] = {{2, {"_"}}, {4, {"_"}}, {5, {"H", "V"}}, {6, {"D"}}, {7, {"B"}}, {30, {"B"}}};
    for (const auto& c : cases) {
        std::set<std::string> seen;
        for (int trial = 0; trial < 40; ++trial) {
            Vacate(0, 0);
            scene->CreateBooster(c.size, 0);
            seen.insert(Code(At(0, 0)));
            // Vacate needs an occupied cell, so when no booster was made a plain tile is put back
            // for the next trial.
            if (!At(0, 0)) scene->SetEntity(0, scene->gamePools->GetTileEntity(scene->level, BlockTile{}));
        }
        EXPECT_EQ(seen, c.kinds) << "group of " << c.size;
    }
}

TEST_F(Boosters, EqualThresholdsShareTheChanceEvenly) {
    Load({{"1 1", "1 1"}});
    scene->gameConfig.boosterNeededMatches[BoosterType::ColorBomb] = 5;
    std::map<std::string, int> counts;
    for (int trial = 0; trial < 600; ++trial) {
        Vacate(0, 0);
        scene->CreateBooster(5, 0);
        ++counts[Code(At(0, 0))];
    }
    ASSERT_EQ(counts.size(), 3u);
    // 600 trials over three kinds average 200 each with a standard deviation of about 11.5, so 50
    // leaves more than four deviations of room. The fixture also seeds the random source.
    for (const auto& [kind, n] : counts) EXPECT_NEAR(n, 200, 50) << kind;
}

TEST_F(Boosters, ALineBombClearsItsLine) {
    Load({WithCells(Field5(), {{{2, 2}, 'H'}})});
    EXPECT_EQ(Cleared(2, 2), Rect(0, 2, 4, 2));
    Load({WithCells(Field5(), {{{2, 2}, 'V'}})});
    EXPECT_EQ(Cleared(2, 2), Rect(2, 0, 2, 4));
}

TEST_F(Boosters, ACrossingBombBesideMakesACrossAndTheChainedBombSeesItToo) {
    // A horizontal bomb with a vertical bomb directly above it.
    Load({WithCells(Field5(), {{{2, 2}, 'H'}, {{2, 1}, 'V'}})});
    auto* h = dynamic_cast<Bomb*>(At(2, 2));
    auto* v = dynamic_cast<Bomb*>(At(2, 1));
    // Computing the area already sets the combo flags on the bombs, which is why they can be read
    // below without a detonation.
    const auto cleared = Cleared(2, 2);
    // The bomb's cross, then the vertical bomb's own cross (column 2 and row 1).
    EXPECT_EQ(cleared, Union(Union(Rect(0, 2, 4, 2), Rect(2, 0, 2, 4)), Rect(0, 1, 4, 1)));
    EXPECT_TRUE(h->hasNonMatchingCombo);
    EXPECT_TRUE(v->hasNonMatchingCombo) << "the chained bomb still saw the first one beside it";
    EXPECT_FALSE(h->hasMatchingCombo);
}

TEST_F(Boosters, ParallelBombsClearABandAndSkipTheMissingEdgeLine) {
    Load({WithCells(Field5(), {{{1, 2}, 'H'}, {{2, 2}, 'H'}})});
    EXPECT_EQ(Cleared(1, 2), Rect(0, 1, 4, 3));
    EXPECT_TRUE(dynamic_cast<Bomb*>(At(1, 2))->hasMatchingCombo);

    Load({WithCells(Field5(), {{{1, 0}, 'H'}, {{2, 0}, 'H'}})});
    EXPECT_EQ(Cleared(1, 0), Rect(0, 0, 4, 1)) << "the top row has no line above it";
    // Two bombs, each showing the lines it has: 2 + 2 on the top edge.
    EXPECT_EQ(ActiveCount(scene->gamePools->horizontalBombParticlesPool), 4);

    Load({WithCells(Field5(), {{{2, 1}, 'V'}, {{2, 2}, 'V'}})});
    EXPECT_EQ(Cleared(2, 2), Rect(1, 0, 3, 4));
    // Each of the two bombs shows columns 1, 2 and 3, so six effects run. They start while the
    // area is computed, although no tile is destroyed.
    EXPECT_EQ(ActiveCount(scene->gamePools->verticalBombParticlesPool), 6);
}

TEST_F(Boosters, ABombForgetsItsComboBetweenLives) {
    Load({WithCells(Field5(), {{{1, 2}, 'H'}, {{2, 2}, 'H'}})});
    auto* bomb = dynamic_cast<Bomb*>(At(1, 2));
    scene->DestroyBooster(bomb);
    // Lets the first blast's effects go back to their pool; otherwise the count at the end would
    // include them.
    Settle();
    ASSERT_EQ(ActiveCount(scene->gamePools->horizontalBombParticlesPool), 0);
    // The same pooled bomb placed alone later shows one line.
    scene->DestroyTileEntity(At(2, 2), Index(2, 2), false);
    scene->CreateBooster(bomb->gameObject(), Index(2, 2));
    // Makes sure the very same object is back on the board, since a different bomb could not show
    // a leftover flag.
    ASSERT_EQ(At(2, 2), bomb);
    scene->DestroyBooster(bomb);
    EXPECT_FALSE(bomb->hasMatchingCombo);
    EXPECT_EQ(ActiveCount(scene->gamePools->horizontalBombParticlesPool), 1);
}

TEST_F(Boosters, DynamiteClearsThreeByThreeAndFiveByFiveWithAPartner) {
    std::vector<std::string> seven(7, "1 1 1 1 1 1 1");
    Load({WithCells(seven, {{{3, 3}, 'D'}})});
    EXPECT_EQ(Cleared(3, 3), Rect(2, 2, 4, 4));
    Load({WithCells(seven, {{{3, 3}, 'D'}, {{4, 3}, 'D'}})});
    // Around (3, 3) the square covers columns 1 to 5, and around (4, 3) columns 2 to 6. Seven
    // columns are enough for both to fit uncut.
    EXPECT_EQ(Cleared(3, 3), Union(Rect(1, 1, 5, 5), Rect(2, 1, 6, 5))) << "each clears 5 x 5 around itself";
}

TEST_F(Boosters, DynamiteSparesCollectablesAndHolesButBreaksStones) {
    Load({{"C S 1", "1 D .", "o 1 1"}});
    EXPECT_EQ(Cleared(1, 1), Union(Rect(1, 0, 2, 0), Union(Rect(0, 1, 1, 1), Rect(0, 2, 2, 2))));
    // The area above was only computed, so the same dynamite can still go off here.
    scene->DestroyBooster(At(1, 1));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"C _ _", "_ _ .", "_ _ _"}));
}

TEST_F(Boosters, AColourBombPairClearsEveryColourBlockAndBothBombs) {
    BoardSpec layout{{"1 2 3", "B B S", "4 C 1"}};
    layout.colours = {ColorBlockType::ColorBlock1, ColorBlockType::ColorBlock2};
    Load(layout);
    // Blocks 3 and 4 are cleared although the level offers only colours 1 and 2: a pair goes by
    // what stands on the board. The stone and the collectable stay.
    EXPECT_EQ(Cleared(0, 1), (std::set<std::string>{"0,0", "1,0", "2,0", "0,2", "2,2", "0,1", "1,1"}));
}

TEST_F(Boosters, ALoneColourBombClearsOneAvailableColourEvenIfNoneIsOnTheBoard) {
    BoardSpec layout{{"1 2 1", "2 B 2"}};
    layout.colours = {ColorBlockType::ColorBlock2};
    Load(layout);
    // The colour comes from the level's list, not from the board, so with only colour 2 on offer
    // both 1s stay.
    EXPECT_EQ(Cleared(1, 1), (std::set<std::string>{"1,0", "0,1", "2,1", "1,1"}));
    layout.colours = {ColorBlockType::ColorBlock5};
    Load(layout);
    EXPECT_EQ(Cleared(1, 1), (std::set<std::string>{"1,1"})) << "only itself";
}

TEST_F(Boosters, ChainsResolveEveryAreaBeforeDestroyingAnything) {
    // The row bomb catches a dynamite whose square holds a column bomb: three areas, one pass.
    std::vector<std::string> rows(5, "1 1 1 1 1");
    Load({WithCells(rows, {{{0, 2}, 'H'}, {{3, 2}, 'D'}, {{4, 1}, 'V'}})});
    const auto cleared = Cleared(0, 2);
    // Row 2 comes from the first bomb, columns 2 to 4 of rows 1 to 3 from the dynamite, and column
    // 4 from the bomb at (4, 1), which the first bomb's row does not reach.
    EXPECT_EQ(cleared, Union(Union(Rect(0, 2, 4, 2), Rect(2, 1, 4, 3)), Rect(4, 0, 4, 4)));
    EXPECT_EQ(Code(At(3, 2)), "D") << "computing the areas destroys nothing";
}

TEST_F(Boosters, DuringTheAwardBoostersInAnAreaAreDestroyedWithoutGoingOff) {
    std::vector<std::string> rows(5, "1 1 1 1 1");
    Load({WithCells(rows, {{{0, 2}, 'H'}, {{3, 2}, 'V'}})});
    Play();
    // Must follow Play, which waits until the level is running.
    scene->phase.Award();
    const int limit = scene->currentLimit;
    scene->DestroyBooster(At(0, 2));
    // Going off, the bomb at (3, 2) would have emptied column 3, so an intact row 1 shows that it
    // was merely removed.
    EXPECT_EQ(Rows()[1], "1 1 1 1 1") << "the column bomb did not go off";
    EXPECT_EQ(Rows()[2], "_ _ _ _ _");
    EXPECT_EQ(ActiveCount(scene->gamePools->verticalBombParticlesPool), 0);
    const auto& config = scene->gameConfig;
    // The five cells of the row are three plain blocks and two bombs, and the bomb that did not go
    // off still scores.
    EXPECT_EQ(scene->gameState.score, 3 * config.GetScore(BlockType::Block1) +
                                          config.GetScore(BoosterType::HorizontalBomb) +
                                          config.GetScore(BoosterType::VerticalBomb));
    EXPECT_EQ(scene->currentLimit, limit) << "no move is counted during the award";
}

TEST_F(Boosters, ADetonationScoresItsAreaCreatesNoBoosterAndSparesNeighbouringStones) {
    Load({{"1 S 1 1", "H 1 1 1", "1 o* 1 1"}});
    Play();
    const int limit = scene->currentLimit;
    scene->DestroyBooster(At(0, 1));
    // The stone above and the iced ball below the cleared row stay, because a blast takes only its
    // area. Rows shows no ice, so the cage is checked separately.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1 S 1 1", "_ _ _ _", "1 o 1 1"}));
    EXPECT_NE(scene->blockers[static_cast<size_t>(Index(1, 2))], nullptr);
    const auto& config = scene->gameConfig;
    EXPECT_EQ(scene->gameState.score, 3 * config.GetScore(BlockType::Block1) + config.GetScore(BoosterType::HorizontalBomb));
    EXPECT_EQ(scene->currentLimit, limit - 1);
}

TEST_F(Boosters, AnIcedBoosterCaughtInABlastLosesItsCage) {
    Load({{"H 1 V*", "1 1 1"}});
    scene->DestroyBooster(At(0, 0));
    EXPECT_EQ(scene->blockers[2], nullptr);
    // Ice does not shield the booster: the cage goes and the column bomb goes off in the same
    // blast, which also empties (2, 1).
    EXPECT_EQ(Rows(), (std::vector<std::string>{"_ _ _", "1 1 _"}));
    EXPECT_EQ(scene->gameState.collectedBlockers[BlockerType::Ice], 1);
}

TEST_F(Boosters, PlacingByTypeRunsTheSpawnAndShowsTheFlash) {
    Load({{"1 1", "1 1"}});
    Vacate(1, 1);
    scene->CreateBooster(BoosterType::Dynamite, Index(1, 1));
    EXPECT_EQ(Code(At(1, 1)), "D");
    // The bottom row of two has order 1, so a booster placed later gets the same drawing order as
    // a tile built with the board.
    EXPECT_EQ(At(1, 1)->sortingOrder(), 1);
    EXPECT_EQ(ActiveCount(scene->gamePools->boosterSpawnParticlesPool), 1);
    Frames(125);
    EXPECT_EQ(ActiveCount(scene->gamePools->boosterSpawnParticlesPool), 0) << "the flash returns itself after 2 s";
}

} // namespace
} // namespace board_test
