#pragma once

#include <string>

#include "host/core/object.h"
#include "host/render/texture.h"
#include "host/ui/controls.h"
#include "framework/base_scene.h"

namespace host {
class Image;
}

namespace Vorlane::Core {
class AnimatedButton;
}

namespace Vorlane::Game::UI {

// A slider used as an on/off switch: it only ever holds its minimum or its maximum. A tap flips it,
// a drag lands on the nearer end; the knob and the gold fill glide to the new end.
class SwitchSlider : public host::Slider, public host::PointerClickHandler {
public:
    host::Image* fillImage = nullptr;    // "Filled" image, shown up to the knob
    host::RectTransform* knob = nullptr; // slides along the track
    float knobInset = 34;                // canvas units from each end of the track to the knob's centre
    std::string clickSound = "Toggle";   // played when the player changes it

    void OnPointerDown(const host::PointerEvent&) override {}
    void OnDrag(const host::PointerEvent& e) override;
    void OnPointerClick(const host::PointerEvent& e) override;
    void LateUpdate() override;
    // The knob's place, 0 at the left end and 1 at the right, as drawn this frame.
    float shownPosition() const { return shown_; }

private:
    bool Accepts() const;
    void Change(float v);
    float shown_ = -1; // < 0: not drawn yet, jump to the value
};

} // namespace Vorlane::Game::UI

namespace Vorlane::Game::Popups {

// The settings opened from the home screen: sound, music, adverts and reduced-motion switches and
// the notifications toggle,
// the avatar shown on the level map, help and about, unlocking every level and resetting progress.
//
// The switches and the avatar are stored the moment they change; the notifications choice is
// stored by the save button only. Store keys (integers): "sound_enabled", "music_enabled",
// "notifications_enabled", "avatar_selected" (0 girl, 1 boy), "reduced_motion".
class SettingsPopup : public Vorlane::Core::Popup {
public:
    static constexpr const char* kTemplatePath = "Popups/SettingsPopup";
    static constexpr int kLevelCount = 100;
    static constexpr int kResetCoins = 300;

    // Working values: follow the controls from the moment the popup opens.
    int currentMusic = 0;
    int currentSound = 0;
    int currentNotifications = 0;

    host::ToggleGroup* avatarToggleGroup = nullptr;
    host::Toggle* girlToggle = nullptr; // the group's toggles in avatar order
    host::Toggle* boyToggle = nullptr;
    host::Slider* soundSlider = nullptr;
    host::Slider* musicSlider = nullptr;
    host::Slider* advertsSlider = nullptr; // "Adverts": whether the game may show any advert at all
    host::Slider* motionSlider = nullptr;  // "Less motion": no shakes, zooms or big flashes
    host::Toggle* notificationsToggle = nullptr;
    Vorlane::Core::AnimatedButton* resetProgressButton = nullptr;
    host::Image* resetProgressImage = nullptr;
    host::SpriteRef resetProgressDisabledSprite;

    void Awake() override;
    void Start() override;
    void OnDisable() override;

    void OnSoundSliderValueChanged(float value);
    void OnMusicSliderValueChanged(float value);
    void OnAdvertsSliderValueChanged(float value);
    void OnMotionSliderValueChanged(float value);
    void OnNotificationsToggleChanged(bool on);
    void OnGirlAvatarSelected(bool on);
    void OnBoyAvatarSelected(bool on);
    void OnSaveButtonPressed();
    void OnCloseButtonPressed();
    void OnResetProgressButtonPressed();
    void OnUnlockAllLevelsButtonPressed();
    void OnHelpButtonPressed();
    void OnInfoButtonPressed();
    // Opens the cloud section (Popups/CloudAccountPopup).
    void OnCloudButtonPressed();
    // The reset's upload reached the cloud: start the game anew so every screen reads the reset record.
    void OnDataSaved();
    // Shows the new switches on the home screen's sound and music buttons when it opened this popup.
    void UpdateHomeButtons();

    // The store's part of a progress reset, in the order the popup runs it: the current level back
    // to 1, 300 coins, the daily reward and the next fact due at once, no stars and no comic seen.
    // Scores, lives, boosters, settings, achievements and win counts stay.
    static void ResetProgress();
    // Restarts the application on a phone; elsewhere there is nothing to restart and it only logs.
    static void RestartAndroid();

private:
    void ShowAlert(const std::string& title, const std::string& text);
    int dataSavedListener_ = 0;
};

void RegisterSettingsPopupTemplate();

} // namespace Vorlane::Game::Popups
