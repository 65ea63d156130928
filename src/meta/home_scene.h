#pragma once

#include "host/core/object.h"
#include "framework/base_scene.h"

class PuzzleMatchManager;

namespace Vorlane::Game::Scenes {

// The title screen. It creates the long-lived services (the first scene of every run), and leads to
// the level map; its sound and music buttons show and flip the two switches.
class HomeScene : public Vorlane::Core::BaseScene {
public:
    static constexpr const char* kSceneName = "HomeScene";
    // The large pictures of the first frame: the morning behind everything and the logo.
    static constexpr const char* kPictureArt = "Backgrounds/Home";
    static constexpr const char* kLogoArt = "UI/Logo";
    // Starts decoding them on the loader's workers, so the first frame of a run need not wait.
    static void PrefetchFirstFrameArt();

    host::Ref<host::GameObject> soundButton;
    host::Ref<host::GameObject> musicButton;

    void Start() override;
    // Each switch button's second child shows on or off as "sound_enabled" / "music_enabled" say.
    void UpdateButtons();
    void OnSettingsButtonPressed();
    void OnSoundButtonPressed();
    void OnMusicButtonPressed();

protected:
    void OnBackKey() override;

private:
    // The configuration could not be read: an alert says why, and closing it ends the game.
    void ShowConfigurationError(const PuzzleMatchManager& manager);
};

// The home scene (registered as "HomeScene").
void BuildHomeScene();

} // namespace Vorlane::Game::Scenes
