#pragma once
#include "framework/base_scene.h"

namespace Vorlane::Core {
class AnimatedButton;
}

namespace Vorlane::Game::Popups {

// Opened from the HUD's settings button while the clock stands still: sound, music and less-motion
// switches, replay and exit. The settings button draws above it so that pressing it again closes it.
class InGameSettingsPopup : public Vorlane::Core::Popup {
public:
    static constexpr const char* kTemplatePath = "Popups/InGameSettingsPopup";
    Vorlane::Core::AnimatedButton* soundButton = nullptr;
    Vorlane::Core::AnimatedButton* musicButton = nullptr;
    Vorlane::Core::AnimatedButton* motionButton = nullptr; // "Less motion", as in the home settings

    void Start() override;
    void UpdateButtons();
    void OnSoundButtonPressed();
    void OnMusicButtonPressed();
    void OnMotionButtonPressed();
    void OnReplayButtonPressed();
    void OnExitButtonPressed();
    // Back to the board: closes the popup, whose close listener runs the clock again.
    void OnResumeButtonPressed();
};

// Asks before leaving the level, which costs a life. Its SceneTransition names the target scene.
class ExitGamePopup : public Vorlane::Core::Popup {
public:
    static constexpr const char* kTemplatePath = "Popups/ExitGamePopup";
    void OnCloseButtonPressed();
    void OnResumeButtonPressed();
    void OnExitButtonPressed();
};

void RegisterSettingsPopupTemplates();

} // namespace Vorlane::Game::Popups
