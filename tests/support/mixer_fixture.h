#pragma once
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "host/audio/audio.h"
#include "host/resources/resources.h"
#include "support/engine_fixture.h"

// The audio players on a real (dummy) mixer device, with the built game's tracks. The device is held
// throughout: its thread mixes nothing, so the music's state changes only through the calls under
// test (the lock is recursive, so the mixer's own calls pass).
class MixerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        savedPaths_ = host::Resources::SearchPaths();
        host::Resources::SetSearchPaths({std::filesystem::path(MASKFALL_BUILT_DATA_DIR)});
        ASSERT_TRUE(host::Audio::Init(true));
        // Fades far longer than a test: none can end on the mixer's thread between two checks.
        host::Audio::musicFadeOutMs = host::Audio::musicFadeInMs = 600000;
        for (SDL_AudioDeviceID id = 1; id < 16 && !device_; ++id)
            if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) device_ = id;
        ASSERT_NE(device_, 0u);
        SDL_LockAudioDevice(device_);
        player = host::GameObject::Create("Music")->AddComponent<host::AudioSource>();
        player->loop = true;
        menu = host::AudioClip::Load("Audio/Music/MainMenuMusic");
        moves = host::AudioClip::Load("Audio/Music/MoveMusic");
        ASSERT_TRUE(menu && moves && menu->isStream());
    }
    void TearDown() override {
        if (device_) SDL_UnlockAudioDevice(device_);
        EngineTest::TearDown();
        menu.reset();
        moves.reset();
        host::Audio::Shutdown();
        host::Audio::musicFadeOutMs = savedFadeOut_;
        host::Audio::musicFadeInMs = savedFadeIn_;
        host::Audio::masterVolume = savedMaster_;
        host::Resources::SetSearchPaths(savedPaths_);
    }

    host::AudioSource* player = nullptr;
    std::shared_ptr<host::AudioClip> menu, moves;

private:
    std::vector<std::filesystem::path> savedPaths_;
    int savedFadeOut_ = host::Audio::musicFadeOutMs, savedFadeIn_ = host::Audio::musicFadeInMs;
    float savedMaster_ = host::Audio::masterVolume;
    SDL_AudioDeviceID device_ = 0;
};
