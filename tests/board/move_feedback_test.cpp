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
