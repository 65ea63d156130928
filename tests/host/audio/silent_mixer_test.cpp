// Nothing silent reaches the mixer: a track nobody can hear is kept off it and comes back, fading
// in where its time has got to, once it can be heard; the device rests while nothing sounds and
// runs again the moment something does. The players' game-time state is the same either way.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "host/audio/audio.h"
#include "support/mixer_fixture.h"

using namespace host;

namespace {

class SilentMixer : public MixerTest {
protected:
    AudioSource* Effect(const char* path) {
        auto* source = GameObject::Create("Effect")->AddComponent<AudioSource>();
        source->clip = AudioClip::Load(path);
        return source;
    }
};

TEST_F(SilentMixer, ATrackNobodyCanHearStaysOffTheMixerAndTheDeviceRests) {
    struct Case {
        const char* what;
        bool mute;
        float volume, master;
    };
    for (const Case& c : {Case{"muted", true, 1, 1}, Case{"at volume 0", false, 0, 1},
                          Case{"with the master volume at 0", false, 1, 0}}) {
        SCOPED_TRACE(c.what);
        player->mute = c.mute;
        player->volume = c.volume;
        Audio::masterVolume = c.master;
        player->clip = menu;
        player->Play();
        Frames(2);
        EXPECT_FALSE(Mix_PlayingMusic());
        EXPECT_FALSE(Audio::deviceRunning());
        EXPECT_TRUE(player->isPlaying()) << "the game still hears its music play";
        EXPECT_FALSE(player->musicWaiting());
        player->Stop();
    }
}

TEST_F(SilentMixer, HeardAgainTheTrackFadesInWhereItsTimeHasGotTo) {
    player->mute = true;
    player->clip = menu;
    player->Play();
    Seconds(2);
    player->Pause(); // unmuted while paused, it stays silent until the pause ends
    player->mute = false;
    Frames(1);
    EXPECT_FALSE(Mix_PlayingMusic());
    EXPECT_FALSE(Audio::deviceRunning());

    player->UnPause();
    Frames(1);
    EXPECT_TRUE(Audio::deviceRunning());
    ASSERT_TRUE(Mix_PlayingMusic());
    EXPECT_EQ(Mix_FadingMusic(), MIX_FADING_IN) << "never back at full volume mid-phrase";
    EXPECT_NEAR(Mix_GetMusicPosition(nullptr), player->time(), 0.1);
    EXPECT_GT(player->time(), 1.9f);

    // Muted again mid-track: off the mixer at once.
    player->mute = true;
    Frames(1);
    EXPECT_FALSE(Mix_PlayingMusic());
    EXPECT_FALSE(Audio::deviceRunning());
}

TEST_F(SilentMixer, AFadeThatWaitsOnTheMixerKeepsTheDeviceRunningUntilSilenced) {
    player->clip = menu;
    player->Play();
    player->clip = moves;
    player->Play();
    Frames(3);
    // The old track fades out on the mixer's thread; the new one waits for it.
    EXPECT_TRUE(Audio::deviceRunning());
    EXPECT_TRUE(player->musicWaiting());
    EXPECT_EQ(Mix_FadingMusic(), MIX_FADING_OUT);

    // Muted in the middle of the change: no fade to wait for any more.
    player->mute = true;
    Frames(1);
    EXPECT_FALSE(player->musicWaiting());
    EXPECT_FALSE(Mix_PlayingMusic());
    EXPECT_FALSE(Audio::deviceRunning());

    player->mute = false;
    Frames(1);
    ASSERT_TRUE(Mix_PlayingMusic());
    EXPECT_EQ(Mix_FadingMusic(), MIX_FADING_IN);
    EXPECT_LT(Mix_GetMusicPosition(nullptr), 1.0) << "the new track, from near its start";
}

TEST_F(SilentMixer, AnEffectWakesTheRestingDeviceAndItRestsOnceNothingSounds) {
    player->mute = true;
    player->clip = menu;
    player->Play();
    Frames(1);
    ASSERT_FALSE(Audio::deviceRunning());

    AudioSource* pop = Effect("Audio/Sfx/CubePress");
    ASSERT_TRUE(pop->clip);
    pop->Play();
    EXPECT_TRUE(Audio::deviceRunning()) << "at once, not a step later";
    Frames(1);
    EXPECT_TRUE(Audio::deviceRunning()) << "while it sounds";
    Mix_HaltChannel(-1); // the effect has ended
    Frames(1);
    EXPECT_FALSE(Audio::deviceRunning());

    // An effect at no volume never reaches the mixer, yet plays out in game time.
    pop->volume = 0;
    pop->Play();
    Frames(1);
    EXPECT_FALSE(Audio::deviceRunning());
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_TRUE(pop->isPlaying());
    pop->PlayOneShot(pop->clip, 1.0f);
    EXPECT_FALSE(Audio::deviceRunning());

    pop->volume = 1;
    pop->PlayOneShot(pop->clip, 1.0f);
    EXPECT_TRUE(Audio::deviceRunning());
}

TEST_F(SilentMixer, PausedMusicRestsTheDeviceAndResumesOnTheUnpause) {
    player->clip = menu;
    player->Play();
    Frames(1);
    EXPECT_TRUE(Audio::deviceRunning());
    player->Pause();
    Frames(1);
    EXPECT_FALSE(Audio::deviceRunning());
    EXPECT_TRUE(Mix_PlayingMusic()) << "a paused track keeps its place on the mixer";
    player->UnPause();
    EXPECT_TRUE(Audio::deviceRunning());
    EXPECT_FALSE(Mix_PausedMusic());
}

} // namespace
