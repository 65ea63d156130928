/*
 * Checks what one tap does to a small board: which pieces go, what stays in their cells, and how
 * the score, the counters and the limit change. A test loads a board from text rows, taps, and
 * reads the result back. DestroyBlock acts on the board directly and works without Play, while
 * TapCell goes through the pointer and is refused until the level runs. Booster thresholds and
 * scores are changed between Load and the tap. Cells are numbered row by row from the top left,
 * and the blockers list uses the same numbers.
 */
#include <limits>

#include "board_fixture.h"
#include "host/render/animator.h"

namespace board_test {
namespace {

class Taps : public BoardTest {
protected:
    // Thresholds as the game's defaults, so a group of 5 makes a bomb and smaller ones nothing.
    void DefaultThresholds() {
        // Horizontal and vertical bombs share the threshold 5, so a group of five may leave either
        // one.
        scene->gameConfig.boosterNeededMatches = {{BoosterType::HorizontalBomb, 5},
                                                  {BoosterType::VerticalBomb, 5},
                                                  {BoosterType::Dynamite, 6},
                                                  {BoosterType::ColorBomb, 7}};
    }
    // Keeps the order in which GetMatches found the members, so a test can pin the search order as
    // well as the set. The cell must hold a piece, since At is dereferenced. On a board three
    // wide, (1, 1) is cell 4.
    std::vector<int> GroupCells(int x, int y) {
        std::vector<host::GameObject*> group;
        scene->GetMatches(At(x, y)->gameObject(), group);
        std::vector<int> cells;
        cells.reserve(group.size());
        for (auto* obj : group) cells.push_back(scene->IndexOf(obj));
        return cells;
    }
};

TEST_F(Taps, GroupsAreOrthogonalRegionsInSearchOrder) {
    Load({{"2 2 1", "1 2 1", "2 2 3"}});
    // From the centre: itself, then up (and its left neighbour), then down (and its left one).
    EXPECT_EQ(GroupCells(1, 1), (std::vector<int>{4, 1, 0, 7, 6}));
    // The 1 in cell 3 stays out: the 2 in the centre separates it from cells 2 and 5.
    EXPECT_EQ(GroupCells(2, 0), (std::vector<int>{2, 5}));
    EXPECT_TRUE(GroupCells(2, 2).empty()) << "a lone block has no group";
    Load({{"1 2", "2 1"}});
    EXPECT_TRUE(GroupCells(0, 0).empty()) << "diagonal neighbours never join";
}

TEST_F(Taps, TappingEitherOfTwoEqualBlocksDestroysBoth) {
    for (int tapped : {0, 1}) {
        // Loaded afresh for each tapped column, because the first pass empties both cells.
        Load({{"2 2 1", "1 3 1"}});
        scene->DestroyBlock(At(tapped, 0));
        // No frame runs between the tap and this check, so the gaps still show before anything
        // falls into them.
        EXPECT_EQ(Rows(), (std::vector<std::string>{"_ _ 1", "1 3 1"})) << "tapped column " << tapped;
        EXPECT_EQ(scene->gameState.collectedBlocks[BlockType::Block2], 2);
        EXPECT_EQ(scene->gameState.score, 2 * scene->gameConfig.GetScore(BlockType::Block2));
    }
}

TEST_F(Taps, AnLShapedGroupOfFiveLeavesABombInTheTappedCell) {
    Load({{"2 1 1", "2 1 3", "2 2 2"}});
    DefaultThresholds();
    scene->DestroyBlock(At(0, 0));
    const std::string booster = Code(At(0, 0));
    EXPECT_TRUE(booster == "H" || booster == "V") << booster;
    EXPECT_EQ(Rows()[2], "_ _ _");
    // The tapped block counts among the five although its cell now holds the bomb.
    EXPECT_EQ(scene->gameState.collectedBlocks[BlockType::Block2], 5);
}

TEST_F(Taps, GroupsBelowTheThresholdsLeaveNoBooster) {
    Load({{"2 2 2 2", "1 3 1 3"}});
    DefaultThresholds();
    // Four blocks fall one short of the lowest threshold, 5, so the tapped cell empties like the
    // rest.
    scene->DestroyBlock(At(1, 0));
    EXPECT_EQ(Rows()[0], "_ _ _ _");
}

TEST_F(Taps, IcedMembersBreakTheirCagesAndAllPointsAddUp) {
    Load({{"2 2* 2*", "1 3 1"}});
    // The tap starts from the uncaged block in cell 0; the two caged ones join through it and lose
    // cage and block in the same move.
    scene->DestroyBlock(At(0, 0));
    EXPECT_EQ(Rows()[0], "_ _ _");
    EXPECT_EQ(scene->blockers[1], nullptr);
    EXPECT_EQ(scene->blockers[2], nullptr);
    EXPECT_EQ(scene->gameState.collectedBlockers[BlockerType::Ice], 2);
    const auto& config = scene->gameConfig;
    EXPECT_EQ(scene->gameState.score, 3 * config.GetScore(BlockType::Block2) + 2 * config.GetBlockerScore(BlockerType::Ice));
}

// A configuration with huge tile scores stops the score at the top instead of wrapping it negative.
TEST_F(Taps, HugeTileScoresHoldTheScoreAtTheTop) {
    constexpr int kTop = std::numeric_limits<int>::max();
    const struct {
        int tileScore, startScore, expected;
    } cases[] = {
        {kTop, 0, kTop},         // the first tap: three tiles of the top score
        {kTop / 2, 0, kTop},     // the group's sum passes the top
        {1000, kTop - 10, kTop}, // the running score passes it
        {1000, 0, 3000},         // ordinary scores are untouched
        {-kTop, -kTop, std::numeric_limits<int>::min()},
    };
    // Three tiles of kTop / 2 sum to 3221225469, past the top of 2147483647. The last case runs
    // the other way: a start of -kTop plus three tiles of -kTop holds at the lowest int.
    for (const auto& c : cases) {
        Load({{"2 2 2", "1 3 1"}});
        scene->gameConfig.tileScoreOverrides.clear();
        scene->gameConfig.defaultTileScore = c.tileScore;
        scene->gameState.score = c.startScore;
        scene->DestroyBlock(At(0, 0));
        EXPECT_EQ(scene->gameState.score, c.expected) << c.tileScore << " per tile from " << c.startScore;
    }
}

TEST_F(Taps, AStoneTouchingSeveralMembersIsDestroyedOnceAndBallsToo) {
    Load({{"2 2 2", "2 S 2", "1 o 1"}});
    // With thresholds in place, the group of five could leave a booster in the tapped cell and the
    // top row would not be empty.
    scene->gameConfig.boosterNeededMatches.clear();
    scene->DestroyBlock(At(0, 0));
    // The stone in cell 4 borders members 1, 3 and 5 but is counted and scored once. The ball
    // under it borders only the stone, so a breaking stone does not pass the damage on.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"_ _ _", "_ _ _", "1 o 1"}))
        << "the ball touches no member; the stone touches four";
    EXPECT_EQ(scene->gameState.collectedBlocks[BlockType::Stone], 1);
    const auto& config = scene->gameConfig;
    EXPECT_EQ(scene->gameState.score, 5 * config.GetScore(BlockType::Block2) + config.GetScore(BlockType::Stone));

    Load({{"2 2 o", "1 3 1"}});
    scene->DestroyBlock(At(0, 0));
    EXPECT_EQ(Rows()[0], "_ _ _");
    EXPECT_EQ(scene->gameState.collectedBlocks[BlockType::Ball], 1);
}

TEST_F(Taps, IceOverAStoneBesideTheGroupStaysWhenTheStoneBreaks) {
    Load({{"2 2 S*", "1 3 1"}});
    scene->DestroyBlock(At(1, 0));
    EXPECT_EQ(Code(At(2, 0)), "_");
    // Ice breaks over a member of the group, but here the cage covers a neighbour, so it outlives
    // the stone beneath it.
    EXPECT_NE(scene->blockers[2], nullptr);
}

TEST_F(Taps, ALoneBlockShakesAndChangesNothing) {
    Load({{"2 1 2", "1 3 1"}});
    Play();
    const auto before = Rows();
    // Read after Play, so that starting the level cannot be mistaken for a change made by the tap.
    const int limit = scene->currentLimit;
    scene->DestroyBlock(At(1, 1));
    EXPECT_EQ(Rows(), before);
    EXPECT_EQ(scene->currentLimit, limit) << "a failed tap is not a move";
    EXPECT_TRUE(At(1, 1)->GetComponent<host::Animator>()->IsInState("NoMatches"));
}

TEST_F(Taps, MovesCountOnlyUnderAMoveLimitAndNeverBelowZero) {
    // In the time case the countdown alone takes 30 to 29; a tap that also counted would give 28.
    struct Case {
        LimitType type;
        int limit, expected;
    } cases[] = {{LimitType::Moves, 20, 19}, {LimitType::Moves, 0, 0}, {LimitType::Time, 30, 29}};
    for (const auto& c : cases) {
        BoardSpec layout{{"2 2 1", "1 3 1"}};
        layout.limitType = c.type;
        layout.limit = c.limit;
        Load(layout);
        Play(); // a time level's countdown takes its first second at once
        scene->DestroyBlock(At(0, 0));
        EXPECT_EQ(scene->currentLimit, c.expected) << NameOf(c.type) << " " << c.limit;
    }
}

TEST_F(Taps, ThePointerDestroysTheGroupUnderIt) {
    Load({{"2 2 1", "1 3 1"}});
    Play();
    TapCell(1, 0);
    EXPECT_EQ(Rows()[0], "_ _ 1");
}

TEST_F(Taps, TapsCountOnlyWhileTheLevelRunsWithoutPopupsOrAward) {
    Load({{"2 2 1", "1 3 1"}});
    TapCell(0, 0);
    EXPECT_EQ(Rows()[0], "2 2 1") << "the goals popup is open";
    Play();
    scene->phase.Finish();
    TapCell(0, 0);
    EXPECT_EQ(Rows()[0], "2 2 1") << "the level has ended";
    scene->phase.Award();
    TapCell(0, 0);
    EXPECT_EQ(Rows()[0], "2 2 1") << "remaining moves are being awarded";
    // The same tap now succeeds on the same untouched board, which shows that the phase held back
    // the earlier ones and not the aim.
    scene->phase.StartGame();
    TapCell(0, 0);
    EXPECT_EQ(Rows()[0], "_ _ 1");
}

TEST_F(Taps, IcedCellsIgnoreTaps) {
    Load({{"2* 2 1", "H* 3 1"}});
    Play();
    TapCell(0, 0);
    TapCell(0, 1);
    // Rows leaves out the ice mark, so this shows that the pieces stayed and says nothing about
    // their cages.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"2 2 1", "H 3 1"}));
    TapCell(1, 0);
    EXPECT_EQ(Rows()[0], "_ _ 1") << "a group started from an uncaged member takes the iced one too";
}

TEST_F(Taps, TheFirstPressHidesTheTutorialEvenWhenItFails) {
    BoardSpec layout{{"2 1 2", "1 3 1"}};
    // The tutorial checks below rely on this level id. While the tutorial is up suggestions use
    // the short interval, 0.5, and the first press puts back 5.0.
    layout.id = 1;
    Load(layout);
    EXPECT_FLOAT_EQ(scene->timeBetweenMatchSuggestions, 0.5f);
    Play();
    TapCell(1, 1); // a lone block
    EXPECT_FALSE(scene->isActiveTutorial());
    EXPECT_FLOAT_EQ(scene->timeBetweenMatchSuggestions, 5.0f);
}

} // namespace
} // namespace board_test
