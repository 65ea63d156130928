// How the board answers a move's size: the pop's pitch ladder, the words big moves earn and the
// fragments that get fewer and bigger as more pieces go at once.
#include <gtest/gtest.h>

#include "board/callout.h"
#include "board/move_feedback.h"
#include "board/tile_entity.h"
#include "host/render/particles.h"
#include "support/engine_fixture.h"

using namespace host;
using namespace Vorlane::Game;

namespace {

TEST(MoveFeedback, ThePopClimbsAPentatonicLadderWithTheGroupAndTheChain) {
    struct Case {
        int group, chain, semitones;
    };
    const Case cases[] = {
        {2, 0, 0},  {3, 0, 2},  {4, 0, 2},  {5, 0, 4},   {6, 0, 4},   {7, 0, 7},
        {9, 0, 7},  {10, 0, 9}, {14, 0, 9}, {15, 0, 12}, {40, 0, 12}, // the group alone tops out an octave up
        {2, 1, 2},  {2, 2, 4},  {2, 9, 4},                            // the chain adds at most two steps
        {15, 2, 16}, {40, 9, 16},                                     // and the ladder ends
    };
    for (const Case& c : cases)
        EXPECT_EQ(Common::TapPitchSemitones(c.group, c.chain), c.semitones) << "group " << c.group << ", chain " << c.chain;
}

TEST(MoveFeedback, BigGroupsAndBoostersSetOffTogetherEarnAWord) {
    EXPECT_EQ(UI::Callout::ForGroup(2), "");
    EXPECT_EQ(UI::Callout::ForGroup(6), "");
    EXPECT_EQ(UI::Callout::ForGroup(7), "Great!");
    EXPECT_EQ(UI::Callout::ForGroup(10), "Amazing!");
    EXPECT_EQ(UI::Callout::ForGroup(15), "Incredible!");
    EXPECT_EQ(Common::CalloutForBoosters(1), "");
    EXPECT_EQ(Common::CalloutForBoosters(2), "Amazing!");
    EXPECT_EQ(Common::CalloutForBoosters(5), "Incredible!");
}

TEST(MoveFeedback, QuickTapsCarryTheChainAndASlowOneStartsItAgain) {
    // Pairs tapped at these times: the pitch climbs while the taps come within kTapChainSeconds.
    struct Step {
        double at;
        int semitones;
    };
    const Step steps[] = {{10.0, 0}, {10.5, 2}, {11.6, 4},
                          {12.7, 4}, {20.0, 0}, {20.0 + Common::kTapChainSeconds, 2}};
    Common::MoveFeedback feedback;
    for (const Step& step : steps) {
        feedback.BeginTap(2, step.at);
        EXPECT_EQ(feedback.tapPitch(), step.semitones) << "tap at " << step.at;
        EXPECT_EQ(feedback.piecesAtOnce(), 2);
    }
    feedback.EndMove();
    EXPECT_EQ(feedback.tapPitch(), 0) << "the blast after the move sounds plain";
    EXPECT_EQ(feedback.piecesAtOnce(), 1);
}

TEST(MoveFeedback, ACellsEffectWaitsForTheLatestBlastAndGoesWithItsPiece) {
    Common::MoveFeedback feedback;
    feedback.ResetCells(4);
    feedback.DelayFx(1, 0.3f);
    feedback.DelayFx(1, 0.1f); // an earlier blast reaching it changes nothing
    feedback.DelayFx(-1, 5.0f);
    feedback.DelayFx(4, 5.0f); // off the board: ignored
    EXPECT_FLOAT_EQ(feedback.FxDelay(1), 0.3f) << "ice over the cell reads the delay and leaves it";
    EXPECT_FLOAT_EQ(feedback.TakeFxDelay(1), 0.3f);
    EXPECT_FLOAT_EQ(feedback.FxDelay(1), 0.0f) << "the piece took it";
    EXPECT_FLOAT_EQ(feedback.TakeFxDelay(7), 0.0f);
    feedback.DelayFx(2, 0.4f);
    feedback.ResetCells(4);
    EXPECT_FLOAT_EQ(feedback.FxDelay(2), 0.0f) << "a new board has no blast on its way";
}

class CrowdedFragments : public EngineTest {};

TEST_F(CrowdedFragments, AreFewerAndBiggerAndAPooledEffectComesBackForAPair) {
    GameObject* fx = GameObject::Create("Effect");
    auto* pieces = fx->AddComponent<Common::TileParticles>();
    pieces->fragmentParticles = GameObject::Create("Fragments", fx)->AddComponent<ParticleSystem>();
    pieces->fragmentParticles->settings.burst = 11;
    pieces->fragmentParticles->settings.sizeMin = 0.5f;
    pieces->fragmentParticles->settings.sizeMax = 0.8f;
    const auto& s = pieces->fragmentParticles->settings;

    pieces->ScaleForCrowd(2);
    EXPECT_EQ(s.burst, 11);
    EXPECT_FLOAT_EQ(s.sizeMax, 0.8f);
    pieces->ScaleForCrowd(10);
    const int midBurst = s.burst;
    const float midSize = s.sizeMax;
    EXPECT_LT(midBurst, 11);
    EXPECT_GT(midSize, 0.8f);
    pieces->ScaleForCrowd(40);
    EXPECT_LT(s.burst, midBurst);
    EXPECT_GE(s.burst, 3) << "every piece still breaks into something";
    EXPECT_GT(s.sizeMax, midSize);
    // The same pooled effect, next used for a pair, is the template's again.
    pieces->ScaleForCrowd(2);
    EXPECT_EQ(s.burst, 11);
    EXPECT_FLOAT_EQ(s.sizeMin, 0.5f);
    EXPECT_FLOAT_EQ(s.sizeMax, 0.8f);
}

} // namespace
