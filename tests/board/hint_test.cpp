/*
 * Checks the hint search, the regeneration of a board on which the search finds nothing, and the
 * timing of hints during play. HighlightRandomMatch probes random cells; a hit fills
 * suggestedMatchBlocks and animates those blocks, while a failed search pauses the game, opens a
 * popup and replaces the colour blocks two seconds later. Several tests copy the random engine and
 * repeat the expected picks on the copy, so they depend on the exact number and range of the
 * draws. Tests that call the search directly first put the scene in the Hint phase.
 */
#include <algorithm>

#include "board_fixture.h"
#include "host/render/animator.h"

namespace board_test {
namespace {

class Hints : public BoardTest {
protected:
    // Compares game objects, so it asks about the cell's present occupant. The cell must hold an
    // entity.
    bool Suggested(int x, int y) const {
        const auto& blocks = scene->suggestedMatchBlocks;
        return std::find(blocks.begin(), blocks.end(), At(x, y)->gameObject()) != blocks.end();
    }
    bool RegenPopupOpen() const {
        // Entries in the popup list may be null, hence the test before the name is read.
        for (const auto& popup : scene->currentPopups)
            if (popup && popup->name == "RegenLevelPopup") return true;
        return false;
    }
    // A board of two colours in a checkerboard: no group anywhere.
    static std::vector<std::string> Checkerboard(int w, int h) {
        std::vector<std::string> rows;
        for (int y = 0; y < h; ++y) {
            std::string row;
            // Cells are separated by one space, so column x sits at character 2 * x, which other
            // tests use to change single cells. A width of 3 gives "1 2 1", then "2 1 2".
            for (int x = 0; x < w; ++x) row += std::string(x ? " " : "") + ((x + y) % 2 ? "2" : "1");
            rows.push_back(row);
        }
        return rows;
    }
};

TEST_F(Hints, AStuckBoardIsProbedNinetyNineTimesThenRegenerated) {
    Load({Checkerboard(6, 6)});
    Play();
    scene->phase.Set(PlayPhase::Hint, false);
    // This is a copy, so drawing from it leaves the game's engine alone. Equal engine states
    // afterwards prove that the search made the same number of draws.
    auto expected = host::Random::Engine();
    for (int i = 0; i < 100; ++i) {
        // A fresh distribution per pick carries no state from one draw to the next.
        std::uniform_int_distribution<int> d(0, 35);
        (void)d(expected);
    }
    scene->HighlightRandomMatch();
    EXPECT_TRUE(host::Random::Engine() == expected) << "100 picks: 99 probes and the pick that ends the search";
    EXPECT_FALSE(scene->suggestedMatch());
    EXPECT_TRUE(scene->gamePaused());
    EXPECT_TRUE(Logged("No matches possible, regenerating level. Time passed: True"));
    Frames(1);
    EXPECT_TRUE(RegenPopupOpen());
}

TEST_F(Hints, VacantPicksAreNotCountedAsProbes) {
    Load({Checkerboard(6, 6)});
    Play();
    // Row 0 holds cells 0 to 5, so a pick of 6 or more is an occupied one.
    for (int x = 0; x < 6; ++x) Vacate(x, 0);
    // Replay the picks: vacant ones (row 0) come free until 100 occupied picks were made.
    auto expected = host::Random::Engine();
    int counted = 0;
    while (counted < 100) {
        std::uniform_int_distribution<int> d(0, 35);
        if (d(expected) >= 6) ++counted;
    }
    scene->HighlightRandomMatch();
    EXPECT_TRUE(host::Random::Engine() == expected);
}

TEST_F(Hints, APairIsFoundOnlyWhenOneOfItsCellsIsProbed) {
    // A checkerboard with one group: turning cell 1 makes cells 0, 1, 2 and 13 one colour.
    auto rows = Checkerboard(12, 12);
    // Character 2 is cell 1, which changes from 2 to 1.
    rows[0][2] = '1';
    bool sawFound = false, sawMissed = false;
    // A probe hits the group with a chance of 4 in 144, so all 99 miss for roughly 6 seeds in 100.
    // Up to 399 seeds are tried, and the loop ends once both outcomes were seen.
    for (uint64_t seed = 1; seed < 400 && !(sawFound && sawMissed); ++seed) {
        Load({rows});
        scene->phase.Set(PlayPhase::Hint, false);
        // The seed is set after loading and just before the copy below, so that the prediction and
        // the search start from the same state.
        host::Random::Seed(seed);
        // Which of the first 99 picks hits the pair decides the outcome.
        auto probe = host::Random::Engine();
        bool hit = false;
        for (int i = 0; i < 99 && !hit; ++i) {
            std::uniform_int_distribution<int> d(0, 143);
            const int cell = d(probe);
            hit = cell == 0 || cell == 1 || cell == 2 || cell == 13;
        }
        scene->HighlightRandomMatch();
        EXPECT_EQ(scene->suggestedMatch(), hit) << "seed " << seed;
        if (hit) {
            // Whichever of the four cells was probed, the whole group is suggested.
            EXPECT_TRUE(Suggested(0, 0) && Suggested(1, 0) && Suggested(2, 0) && Suggested(1, 1));
            EXPECT_TRUE(At(0, 0)->GetComponent<host::Animator>()->IsInState("SuggestedMatch"));
        }
        (hit ? sawFound : sawMissed) = true;
    }
    EXPECT_TRUE(sawFound && sawMissed) << "both outcomes happen for some seed";
}

TEST_F(Hints, GroupsWhollyUnderIceDoNotCount) {
    // Cells 0 and 1 form the one pair on this board, so the result depends on their ice alone.
    std::vector<std::string> rows{"1* 1* 2 3", "2 3 1 2", "3 1 2 1"};
    Load({rows});
    scene->phase.Set(PlayPhase::Hint, false);
    scene->HighlightRandomMatch();
    EXPECT_FALSE(scene->suggestedMatch()) << "cells 0 and 1 can't be started by a tap";
    EXPECT_TRUE(scene->gamePaused());

    rows[0] = "1* 1 2 3";
    Load({rows});
    scene->phase.Set(PlayPhase::Hint, false);
    scene->HighlightRandomMatch();
    // With 99 probes over 12 cells, reaching the pair is nearly certain.
    EXPECT_TRUE(scene->suggestedMatch()) << "one uncaged member is enough";
}

TEST_F(Hints, RegenerationReplacesColourBlocksOnlyAndResumesTheTimer) {
    BoardSpec layout{{"1 2 H", "S o C", "2* 1 .", "1 2 1"}};
    // A single available colour makes replaced cells easy to tell: each turns into 3.
    layout.colours = {ColorBlockType::ColorBlock3};
    Load(layout);
    Play();
    // Booster, stone, ball, collectable and hole, compared by pointer later to show that they were
    // kept and not made anew with the same code.
    std::vector<TileEntity*> kept = {At(2, 0), At(0, 1), At(1, 1), At(2, 1), At(2, 2)};
    host::GameObject* cage = scene->blockers[static_cast<size_t>(Index(0, 2))]->gameObject();
    scene->phase.Set(PlayPhase::Hint, false);
    scene->HighlightRandomMatch();
    ASSERT_TRUE(scene->gamePaused());
    Frames(60);
    EXPECT_EQ(Rows()[0], "1 2 H") << "nothing changes before 2 s";
    // Now 121 frames have passed, just over the 2 s delay. The iced cell gets a new block too, but
    // its cage object stays.
    Frames(61);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"3 3 H", "S o C", "3 3 .", "3 3 3"}));
    EXPECT_EQ(At(2, 0), kept[0]);
    EXPECT_EQ(At(0, 1), kept[1]);
    EXPECT_EQ(At(1, 1), kept[2]);
    EXPECT_EQ(At(2, 1), kept[3]);
    EXPECT_EQ(At(2, 2), kept[4]);
    EXPECT_EQ(scene->blockers[static_cast<size_t>(Index(0, 2))]->gameObject(), cage);
    EXPECT_FALSE(scene->gamePaused());
    EXPECT_TRUE(Logged("Level regenerated. Time passed: False"));
    for (int i = 0; i < scene->cellCount(); ++i) {
        const auto p = scene->tileEntities[static_cast<size_t>(i)]->transform().position();
        EXPECT_NEAR(p.y, scene->tilePositions[static_cast<size_t>(i)].y, 1e-4) << "placed at once, no fall";
    }
    EXPECT_EQ(scene->gameState.score, 0);
    EXPECT_TRUE(RegenPopupOpen());
    // At 191 frames in total the popup is past its 3 s, counted from the start of the pause and
    // not from the regeneration.
    Frames(70);
    EXPECT_FALSE(RegenPopupOpen()) << "the popup closes itself after 3 s";
}

TEST_F(Hints, RegenerationCanBringCollectablesWhileMoreAreNeeded) {
    BoardSpec layout{{"1 2", "2 1"}};
    layout.collectablesNeeded = 2;
    layout.collectableChance = 100;
    Load(layout);
    scene->phase.Set(PlayPhase::Hint, false);
    scene->HighlightRandomMatch();
    Frames(125);
    // Going row by row would have put both collectables in the top row instead.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"C 1", "C 1"})) << "column by column, the first two new blocks";
}

TEST_F(Hints, TheTutorialPointsAtItsFixedCellOnTheFirstLevels) {
    struct Case {
        int level, cell;
    } cases[] = {{1, 6}, {2, 36}, {3, 7}};
    for (const auto& c : cases) {
        BoardSpec layout{Checkerboard(6, 8)};
        layout.id = c.level;
        // The board is 6 wide, so cell 36 is column 0 of row 6 and cell 7 is column 1 of row 1.
        const int cx = c.cell % 6, cy = c.cell / 6;
        auto& row = layout.rows[static_cast<size_t>(cy)];
        // Copies the fixed cell's colour to its right neighbour. For cell 7 the row "2 1 2 1 2 1"
        // becomes "2 1 1 1 2 1". The fixed cell must not be in the last column.
        row[2 * (static_cast<size_t>(cx) + 1)] =
            row[2 * static_cast<size_t>(cx)]; // a group at the fixed cell
        Load(layout);
        // Drops messages from earlier cases and from loading, so the log checks below see this
        // level's play alone.
        log.clear();
        Play();
        // The hint comes half a second after the level starts and takes the fixed cell's group.
        for (int i = 0; i < 40 && !scene->suggestedMatch(); ++i) Frames(1);
        ASSERT_TRUE(scene->suggestedMatch()) << "level " << c.level;
        EXPECT_TRUE(Suggested(cx, cy)) << "level " << c.level;
        EXPECT_TRUE(Logged(std::to_string(c.cell)));
        EXPECT_TRUE(Logged("Selected Level ID: " + std::to_string(c.level)));
        EXPECT_TRUE(Logged("is active tutorial: True"));
    }
}

TEST_F(Hints, AfterTheFirstTapHintsComeEveryFiveSecondsAndATapResetsThem) {
    // Cell 6 (bottom left) starts a group; the top right mask stands alone.
    BoardSpec layout{{"1 2 1", "2 1 2", "1 1 2"}};
    layout.id = 1;
    Load(layout);
    Play();
    for (int i = 0; i < 40 && !scene->suggestedMatch(); ++i) Frames(1);
    ASSERT_TRUE(scene->suggestedMatch());
    // A copy, because the tap clears the scene's suggestion while the blocks still have to be
    // checked.
    auto hinted = scene->suggestedMatchBlocks;
    EXPECT_TRUE(Suggested(0, 2));
    TapCell(2, 0); // a lone block: a failed tap still clears the hint
    EXPECT_FALSE(scene->suggestedMatch());
    for (auto* obj : hinted) EXPECT_TRUE(obj->GetComponent<host::Animator>()->IsInState("Reset"));
    EXPECT_FALSE(scene->isActiveTutorial());
    Frames(60 * 4);
    EXPECT_FALSE(scene->suggestedMatch()) << "no hint within 5 s of the tap";
    // Frames since the tap: 240 are 4 s, and 305 are just past the 5 s limit of 300.
    Frames(65);
    EXPECT_TRUE(scene->suggestedMatch());
}

TEST_F(Hints, LevelsPastTheTutorialWaitFiveSecondsForTheFirstHint) {
    BoardSpec layout{{"1 1 2", "2 2 1"}};
    // Level 4 is the first one after the three tutorial levels, so no fixed cell is used and the
    // tutorial's log line must be absent.
    layout.id = 4;
    Load(layout);
    Play();
    Frames(60 * 4);
    EXPECT_FALSE(scene->suggestedMatch());
    Frames(65);
    EXPECT_TRUE(scene->suggestedMatch());
    EXPECT_FALSE(Logged("Selected Level ID"));
}

} // namespace
} // namespace board_test
