// At rest the mixer's device is closed, so no audio thread wakes at all; it opens again in the
// format it had before the next sound, load or press, and every clip decoded before still plays.
// On SDL's dummy device, which mixes in real time here (nothing holds its lock).
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "host/audio/audio.h"
#include "host/resources/resources.h"
#include "support/engine_fixture.h"

using namespace host;

namespace {

// Probes SDL itself instead of the mixer, so a device counts even if the mixer has let go of it.
// Paused counts as open too, since just SDL_AUDIO_STOPPED is passed over. Ids with no device
// behind them also report stopped, which makes it harmless to try 1 to 31 blindly.
bool AnyDeviceOpen() {
    bool open = false;
    for (SDL_AudioDeviceID id = 1; id < 32; ++id)
        if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) open = true;
    // Probing an id that is not in use leaves an SDL error behind; cleared so that no later check
    // mistakes it for a real failure.
    SDL_ClearError();
    return open;
}

class DeviceRelease : public EngineTest {
protected:
    // The order matters: the search paths must be set before the clips load, and the format is
    // noted while the first device is open, so that ExpectSameFormat can compare a reopened one
    // with it.
    void SetUp() override {
        EngineTest::SetUp();
        savedPaths_ = Resources::SearchPaths();
        Resources::SetSearchPaths({std::filesystem::path(MASKFALL_BUILT_DATA_DIR)});
        ASSERT_TRUE(Audio::Init(true));
        Audio::releaseAfterSeconds = 1;
        // Ten minutes, far longer than a test runs, so a fade once begun is still under way when
        // Mix_FadingMusic is asked.
        Audio::musicFadeOutMs = Audio::musicFadeInMs = 600000;
        ASSERT_TRUE(Mix_QuerySpec(&frequency_, &format_, &channels_));
        music = GameObject::Create("Music")->AddComponent<AudioSource>();
        music->loop = true;
        music->clip = AudioClip::Load("Audio/Music/MainMenuMusic");
        effect = GameObject::Create("Effect")->AddComponent<AudioSource>();
        effect->clip = AudioClip::Load("Audio/Sfx/CubePress");
        ASSERT_TRUE(music->clip && effect->clip);
    }
    // The audio settings are static and outlive the fixture, so each one a test may change is put
    // back for the next.
    void TearDown() override {
        EngineTest::TearDown();
        Audio::Shutdown();
        Audio::releaseAfterSeconds = savedRelease_;
        Audio::musicFadeOutMs = savedFadeOut_;
        Audio::musicFadeInMs = savedFadeIn_;
        Audio::masterVolume = savedMaster_;
        Resources::SetSearchPaths(savedPaths_);
    }
    // Back in the very format the clips were decoded to, with the game's channels.
    void ExpectSameFormat() {
        // Mix_QuerySpec returns 0 with no device open, so the first assertion also proves that
        // there is one. Passing -1 to Mix_AllocateChannels just asks for the count and changes
        // nothing.
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        ASSERT_TRUE(Mix_QuerySpec(&frequency, &format, &channels));
        EXPECT_EQ(frequency, frequency_);
        EXPECT_EQ(format, format_);
        EXPECT_EQ(channels, channels_);
        EXPECT_EQ(Mix_AllocateChannels(-1), 32);
    }
    // Halts effect channels but not music, so a caller must have no track on the mixer, or Rest
    // would refuse. The wait of 1.1 is just over the limit of 1 set in SetUp. A failed assertion
    // here leaves this helper only; the calling test runs on.
    void ReleaseAfterSilence() {
        Mix_HaltChannel(-1);
        Seconds(1.1);
        ASSERT_TRUE(Audio::Rest());
        ASSERT_TRUE(Audio::deviceReleased());
    }

    AudioSource *music = nullptr, *effect = nullptr;

private:
    std::vector<std::filesystem::path> savedPaths_;
    int frequency_ = 0, channels_ = 0;
    Uint16 format_ = 0;
    // These initialisers run when the fixture is constructed, before SetUp changes the settings,
    // so they hold the values TearDown must restore.
    double savedRelease_ = Audio::releaseAfterSeconds;
    int savedFadeOut_ = Audio::musicFadeOutMs, savedFadeIn_ = Audio::musicFadeInMs;
    float savedMaster_ = Audio::masterVolume;
};

TEST_F(DeviceRelease, ClosesAfterASilenceAndEveryClipPlaysOnTheDeviceOpenedAgain) {
    // Made while the first device is open, so playing it later shows that derived samples outlive
    // the close as well as loaded ones.
    auto pitched = AudioClip::Pitched(effect->clip, 3);
    Frames(1);
    EXPECT_FALSE(Audio::Rest()) << "something sounded a moment ago (the start)";
    Seconds(1.1);
    ASSERT_TRUE(Audio::Rest());
    EXPECT_TRUE(Audio::deviceReleased());
    EXPECT_FALSE(Audio::deviceRunning());
    // deviceReleased is already true while the close may still be running, so the probe below has
    // to wait for it.
    Audio::Settle(); // the close runs on a thread of its own
    EXPECT_FALSE(AnyDeviceOpen()) << "no thread of it left to wake";
    // Rest returns true just for the call that closes the device, not for as long as it stays
    // closed.
    EXPECT_FALSE(Audio::Rest()) << "already closed";

    effect->Play();
    EXPECT_FALSE(Audio::deviceReleased()) << "opened for the sound, at once";
    EXPECT_TRUE(Audio::deviceRunning());
    ExpectSameFormat();
    EXPECT_EQ(Mix_Playing(-1), 1);
    effect->PlayOneShot(pitched);
    EXPECT_EQ(Mix_Playing(-1), 2) << "a pitched copy made before the close";

    ReleaseAfterSilence();
    music->Play();
    EXPECT_TRUE(Mix_PlayingMusic()) << "a track loaded before the close";
    EXPECT_EQ(Mix_FadingMusic(), MIX_FADING_IN);
    // Twice the release limit, so it is the music and not a short wait that keeps the device open.
    Seconds(2);
    EXPECT_FALSE(Audio::Rest()) << "music sounds";
    EXPECT_FALSE(Audio::deviceReleased());
}

TEST_F(DeviceRelease, NothingOnTheMixerIsCutAndAMutedGameClosesAtOnce) {
    struct Case {
        const char* what;
        void (*put)(AudioSource* music, AudioSource* effect);
        bool closes;
    };
    const Case cases[] = {
        {"a paused track keeps its place",
         [](AudioSource* m, AudioSource*) {
             m->Play();
             m->Pause();
         },
         false},
        {"a paused effect keeps its channel",
         [](AudioSource*, AudioSource* e) {
             // Looped so that it cannot simply play out during the wait.
             e->loop = true;
             e->Play();
             e->Pause();
         },
         false},
        {"a silent loop stays on the mixer",
         [](AudioSource*, AudioSource* e) {
             // The loop is what matters: it could be turned up again midway, so it holds a channel
             // even at volume 0.
             e->loop = true;
             e->volume = 0;
             e->Play();
         },
         false},
        {"a muted track is off the mixer",
         [](AudioSource* m, AudioSource*) {
             m->mute = true;
             m->Play();
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.put(music, effect);
        Seconds(1.1);
        EXPECT_EQ(Audio::Rest(), c.closes);
        // The cases share both sources, so whatever one sets (loop, volume or mute) is undone
        // before the next.
        music->Stop();
        effect->Stop();
        effect->loop = false;
        effect->volume = 1;
        music->mute = false;
        Audio::Wake();
    }
    Frames(1);
    effect->Play();
    Audio::masterVolume = 0;
    // The effect started a moment ago and just one frame follows, so a true result below shows
    // that the release limit is not waited out when muted.
    Mix_HaltChannel(-1);
    Frames(1);
    EXPECT_TRUE(Audio::Rest()) << "with the master volume at 0 nothing could sound";
}

TEST_F(DeviceRelease, SourcesKeepTheirStateWhileItIsClosedAndAHeldTrackComesBackWhenHeard) {
    // Muted before Play, so the track never reaches the mixer and ReleaseAfterSilence can close
    // the device although the source counts as playing.
    music->mute = true;
    music->Play();
    effect->Play();
    ReleaseAfterSilence();

    // Stopping, pausing and unpausing what is not on a closed mixer neither fails nor opens it.
    effect->Pause();
    effect->UnPause();
    effect->Stop();
    music->Pause();
    Frames(1);
    music->UnPause();
    Frames(1);
    EXPECT_TRUE(Audio::deviceReleased());
    EXPECT_TRUE(music->isPlaying()) << "the game still hears its track play";

    // Time ran on while the device was closed, so this is past 1 second; a track restarted from 0
    // would miss the 0.1 tolerance below.
    const float at = music->time();
    music->mute = false;
    Frames(1);
    EXPECT_FALSE(Audio::deviceReleased());
    ASSERT_TRUE(Mix_PlayingMusic());
    EXPECT_EQ(Mix_FadingMusic(), MIX_FADING_IN);
    EXPECT_NEAR(Mix_GetMusicPosition(nullptr), at, 0.1) << "where its game time has got to";
    ExpectSameFormat();
}

TEST_F(DeviceRelease, APressOrALoadOpensItAgainAndTheDeviceRestsUntilSomethingSounds) {
    ReleaseAfterSilence();
    Audio::Prepare();
    EXPECT_FALSE(Audio::deviceReleased()) << "a press opens it before the sound it may start";
    Frames(1);
    EXPECT_FALSE(Audio::deviceRunning()) << "paused until something sounds";
    ExpectSameFormat();

    // Opening for a press does not hold the device: with no sound following, the same limit closes
    // it again.
    Seconds(1.1);
    ASSERT_TRUE(Audio::Rest());
    // SetUp does not load this clip, so it has to be decoded here, and that needs an open device.
    auto bomb = AudioClip::Load("Audio/Sfx/Bomb");
    EXPECT_FALSE(Audio::deviceReleased()) << "decoded to the device's format";
    ASSERT_TRUE(bomb);
    effect->PlayOneShot(bomb);
    EXPECT_EQ(Mix_Playing(-1), 1);

    Mix_HaltChannel(-1);
    Seconds(1.1);
    ASSERT_TRUE(Audio::Rest());
    // Set after the close, so the Prepare below is the one call that could open the device.
    Audio::masterVolume = 0;
    Audio::Prepare();
    EXPECT_TRUE(Audio::deviceReleased()) << "muted, a press has nothing to open it for";
}

} // namespace

namespace {
TEST_F(DeviceRelease, ClipsWantedLaterDecodeInSpareTimeAndHoldTheDeviceOpenMeanwhile) {
    ASSERT_EQ(AudioClip::warming(), 0u);
    AudioClip::Prefetch("Audio/Sfx/CubePress"); // loaded already: nothing to do
    AudioClip::Prefetch("Audio/Sfx/Bomb");
    AudioClip::Prefetch("Audio/Sfx/Bomb");
    AudioClip::Prefetch("Audio/Sfx/NoSuchEffect");
    AudioClip::Prefetch("Audio/Sfx/Dynamite");
    // Five requests leave three: CubePress is loaded and the second Bomb is a duplicate. The
    // missing effect still counts, as its absence shows up only when its turn comes.
    EXPECT_EQ(AudioClip::warming(), 3u) << "each once";
    Seconds(1.1);
    EXPECT_FALSE(Audio::Rest()) << "each queued clip would open it again";

    // True means that clips are still queued: a budget of 0 takes one, 3 to 2. The larger budget
    // below empties the queue and returns false.
    EXPECT_TRUE(AudioClip::WarmUp(0)) << "one at least, then the budget is spent";
    EXPECT_EQ(AudioClip::warming(), 2u);
    EXPECT_FALSE(AudioClip::WarmUp(1000)) << "the rest, the missing one passed over";
    EXPECT_EQ(AudioClip::warming(), 0u);
    EXPECT_FALSE(Logged("Missing sound")) << "asked for only in passing";
    auto bomb = AudioClip::Load("Audio/Sfx/Bomb");
    ASSERT_TRUE(bomb);
    effect->PlayOneShot(bomb);
    EXPECT_EQ(Mix_Playing(-1), 1) << "decoded, from the cache";
    AudioClip::Prefetch("Audio/Sfx/Bomb");
    EXPECT_EQ(AudioClip::warming(), 0u) << "in the cache already";
}
} // namespace
