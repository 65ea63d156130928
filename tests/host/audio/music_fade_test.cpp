// The audio players on a real (dummy) mixer device: tracks fade in from silence, a change of track
// fades the old one out before the new one starts, instead of cutting either; effects play pitched.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "host/audio/audio.h"
#include "support/mixer_fixture.h"

using namespace host;

namespace {

class MusicFade : public MixerTest {};

TEST_F(MusicFade, ATrackStartsFromSilence) {
    player->clip = menu;
    player->Play();
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_EQ(Mix_FadingMusic(), MIX_FADING_IN);
    EXPECT_FALSE(player->musicWaiting());
}

TEST_F(MusicFade, AChangeOfTrackFadesTheOldOneOutBeforeTheNewOneStarts) {
    player->clip = menu;
    player->Play();
    player->clip = moves;
    player->Play();
    // The menu track is still sounding, on its way out; the move track waits.
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_EQ(Mix_FadingMusic(), MIX_FADING_OUT);
    EXPECT_TRUE(player->musicWaiting());
    EXPECT_TRUE(player->isPlaying()) << "game time runs from the request, as it does headless";
    player->Update();
    EXPECT_TRUE(player->musicWaiting()) << "not before the old track is silent";

    Mix_HaltMusic(); // the fade has ended
    player->Update();
    EXPECT_FALSE(player->musicWaiting());
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_EQ(Mix_FadingMusic(), MIX_FADING_IN);
}

TEST_F(MusicFade, StoppingFadesOutAndAStoppedWaitLeavesNothingToStart) {
    player->clip = menu;
    player->Play();
    player->Stop();
    EXPECT_EQ(Mix_FadingMusic(), MIX_FADING_OUT) << "a stop fades too";
    player->clip = moves;
    player->Play();
    player->Stop(); // given up before it could start
    Mix_HaltMusic();
    player->Update();
    EXPECT_FALSE(Mix_PlayingMusic());
    EXPECT_FALSE(player->musicWaiting());
}

} // namespace

namespace {

class PitchedClip : public MusicFade {};

TEST_F(PitchedClip, AnOctaveUpPlaysInHalfTheTimeUnderTheSameName) {
    auto pop = AudioClip::Load("Audio/Sfx/CubePress");
    ASSERT_TRUE(pop);
    auto up = AudioClip::Pitched(pop, 12);
    ASSERT_TRUE(up);
    EXPECT_NE(up, pop);
    EXPECT_EQ(up->name(), "CubePress") << "effects are played and counted by name";
    EXPECT_NEAR(up->length(), pop->length() / 2, 0.002);
    EXPECT_NEAR(AudioClip::Pitched(pop, -12)->length(), pop->length() * 2, 0.002);
    EXPECT_EQ(AudioClip::Pitched(pop, 12), up) << "made once";
    EXPECT_EQ(AudioClip::Pitched(pop, 0), pop);
    EXPECT_EQ(AudioClip::Pitched(menu, 5), menu) << "a stream plays as it is";
}

} // namespace
