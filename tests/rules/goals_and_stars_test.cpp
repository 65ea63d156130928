/*
 * Covers how a level attempt is judged: the counters in GameState, the goals that compare
 * themselves with those counters, and the rule that turns a score into stars. The goals keep no
 * progress of their own; they are asked again with the current state, so the tests change the
 * state and repeat the question.
 */
#include <gtest/gtest.h>

#include "core/level.h"
#include "core/game_state.h"
#include "core/star_rule.h"

using namespace Vorlane::Game::Common;

TEST(GameStateTest, ResetGivesEveryKindAZeroCounter) {
    GameState state;
    state.score = 500;
    // Counters are set to nonzero values first, so a Reset that only added missing entries would
    // fail.
    state.collectedBlocks[BlockType::Block3] = 7;
    state.collectedBlockers[BlockerType::Ice] = 2;
    state.Reset();
    EXPECT_EQ(state.score, 0);
    // Reset enters each value of the enumerations instead of leaving the maps empty, which is what
    // lets at() below find them. Adding a block or blocker type changes these counts.
    ASSERT_EQ(state.collectedBlocks.size(), 11u);
    for (const auto& v : kBlockTypeValues)
        EXPECT_EQ(state.collectedBlocks.at(v.value), 0) << v.name;
    ASSERT_EQ(state.collectedBlockers.size(), 2u);
    EXPECT_EQ(state.collectedBlockers.at(BlockerType::None), 0);
    EXPECT_EQ(state.collectedBlockers.at(BlockerType::Ice), 0);
}

TEST(GoalTest, CompletesExactlyAtItsAmount) {
    GameState state;
    ReachScoreGoal score;
    score.score = 300;
    CollectBlockGoal blocks;
    blocks.amount = 10;
    blocks.blockType = BlockType::Block3;
    CollectBlockerGoal ice;
    ice.amount = 4;
    ice.blockerType = BlockerType::Ice;

    // Each counter stands one short of its goal, so a comparison that is off by one shows here.
    state.score = 299;
    state.collectedBlocks[BlockType::Block3] = 9;
    state.collectedBlocks[BlockType::Block2] = 50; // another colour never counts
    state.collectedBlockers[BlockerType::Ice] = 3;
    EXPECT_FALSE(score.IsComplete(state));
    EXPECT_FALSE(blocks.IsComplete(state));
    EXPECT_FALSE(ice.IsComplete(state));

    state.score = 300;
    state.collectedBlocks[BlockType::Block3] = 10;
    state.collectedBlockers[BlockerType::Ice] = 4;
    EXPECT_TRUE(score.IsComplete(state));
    EXPECT_TRUE(blocks.IsComplete(state));
    EXPECT_TRUE(ice.IsComplete(state));

    state.collectedBlocks[BlockType::Block3] = 12; // more than asked stays complete
    EXPECT_TRUE(blocks.IsComplete(state));
}

TEST(GoalTest, AmountZeroIsCompleteFromTheStartAndMissingCountersCountAsZero) {
    GameState state;
    CollectBlockGoal none;
    none.amount = 0;
    none.blockType = BlockType::Collectable;
    EXPECT_TRUE(none.IsComplete(state));

    GameState bare; // a state whose maps lost their entries must not throw
    bare.collectedBlocks.clear();
    bare.collectedBlockers.clear();
    CollectBlockGoal one;
    // The amount is 1 because a goal of 0 would be complete even with its counter missing.
    one.amount = 1;
    one.blockType = BlockType::Stone;
    CollectBlockerGoal ice;
    ice.amount = 1;
    ice.blockerType = BlockerType::Ice;
    EXPECT_FALSE(one.IsComplete(bare));
    EXPECT_FALSE(ice.IsComplete(bare));
}

// Numbers in goal texts are written plainly, without digit grouping: "1500", not "1,500".
TEST(GoalTest, TextForms) {
    ReachScoreGoal score;
    score.score = 1500;
    CollectBlockGoal blocks;
    blocks.amount = 20;
    blocks.blockType = BlockType::Block3;
    CollectBlockerGoal ice;
    ice.amount = 10;
    ice.blockerType = BlockerType::Ice;
    EXPECT_EQ(score.ToString(), "Reach 1500 points");
    EXPECT_EQ(blocks.ToString(), "Collect 20 Block3");
    EXPECT_EQ(ice.ToString(), "Collect 10 Ice");
}

// The thresholds are tried from score3 down to score1 and the first one reached decides. With 350
// against 500/400/600 none is reached, so the result is 0, while 300 against 500/400/300 gives 3
// although score1 is missed.
TEST(StarRuleTest, ThresholdsFromTheTop) {
    struct Case {
        int score, s1, s2, s3, stars;
    } cases[] = {
        {99, 100, 200, 300, 0}, // one below score1: no stars even on a win
        {100, 100, 200, 300, 1}, {199, 100, 200, 300, 1}, {200, 100, 200, 300, 2}, // exactly score2
        {299, 100, 200, 300, 2}, {300, 100, 200, 300, 3}, {450, 100, 200, 300, 3},
        {0, 0, 200, 300, 1},     // score1 = 0 is met by any score
        {300, 500, 400, 300, 3}, // score3 decides first whatever the others are
        {450, 500, 400, 300, 3}, {350, 500, 400, 600, 0}, {-5, 0, 0, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StarsForScore(c.score, c.s1, c.s2, c.s3), c.stars)
            << c.score << " against " << c.s1 << "/" << c.s2 << "/" << c.s3;

    Level level;
    level.score1 = 10;
    level.score2 = 20;
    level.score3 = 30;
    // The overload for a level takes the thresholds from it: 25 reaches 20 but not 30, so two
    // stars.
    EXPECT_EQ(StarsForScore(level, 25), 2);
}
