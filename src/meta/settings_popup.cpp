/*
 * Runs and builds the settings popup. The builder near the end makes the object tree and binds the
 * controls to SettingsPopup methods; Start fills the controls from the stored settings, and the
 * handlers carry changes back. Sound, music, adverts, motion and avatar are applied as they
 * change, while the notifications choice waits in currentNotifications for Save. A reset also asks
 * for a cloud upload, whose onDataSaved comes back to the popup and restarts the game if it is
 * still open.
 */
#include "meta/settings_popup.h"

#include <algorithm>
#include <cmath>

#include "host/core/log.h"
#include "host/core/scene.h"
#include "host/core/time.h"
#include "host/resources/resources.h"
#include "host/ui/canvas.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"
#include "meta/cloud_account_popup.h"
#include "meta/home_scene.h"
#include "meta/me_first.h"
#include "meta/play_service_manager.h"
#include "core/motion.h"
#include "core/player_data.h"
#include "framework/alert_popup.h"
#include "framework/applovin_manager.h"
#include "host/platform/ad_network.h"
#include "framework/animated_button.h"
#include "framework/small_components.h"
#include "framework/sound_manager.h"
#include "framework/ui_kit.h"
#include "framework/theme.h"
#include "core/puzzle_match_manager.h"

namespace Vorlane::Game::UI {
using namespace host;

// Both the slider's own flag and the UI system's answer for its object must allow input; drag and
// click each ask here before they change anything.
bool SwitchSlider::Accepts() const {
    return interactable && UiSystem::Interactable(gameObject());
}

// The equality test keeps a drag quiet: OnDrag may call this again and again with the same end
// value, but only a call that brings a different one sets it and plays clickSound.
void SwitchSlider::Change(float v) {
    if (v == value()) return;
    SetValue(v);
    if (!clickSound.empty())
        if (auto* sm = Vorlane::Core::SoundManager::instance) sm->PlaySound(clickSound);
}

// A drag does not move the knob with the pointer. It picks the end whose half the pointer is in,
// and LateUpdate slides the knob there.
void SwitchSlider::OnDrag(const PointerEvent& e) {
    if (!Accepts()) return;
    auto* rt = GetComponent<RectTransform>();
    auto* canvas = gameObject()->GetComponentInParent<Canvas>();
    if (!rt || !canvas) return;
    // Screen position to canvas position to the track's own space, so the canvas scale and the
    // place of the track drop out of the comparison below.
    const Vector2 local = rt->localToCanvas().Inverse().Apply(canvas->ScreenToCanvas(e.position));
    const Rect r = rt->rect();
    // On a 330 wide track whose rect starts at x = -330, a pointer at local x = -100 gives 230 /
    // 330, about 0.70, so the switch goes on. A track without width gives 0, which means off, and
    // avoids the division.
    const float t = r.width > 0 ? (local.x - r.x) / r.width : 0;
    Change(t >= 0.5f ? maxValue : minValue);
}

// A click flips the switch wherever on the track it lands; the position counts only for drags.
void SwitchSlider::OnPointerClick(const PointerEvent& e) {
    if (e.button != 0 || !Accepts()) return;
    Change(normalizedValue() >= 0.5f ? minValue : maxValue);
}

// Draws the switch from shown_, which trails the real value. A negative shown_ takes the target at
// once, without a slide. At 60 frames a second each frame covers about 0.27 of the remaining way;
// the cap at 1 stops a frame longer than 1/16 second from overshooting.
void SwitchSlider::LateUpdate() {
    const float target = normalizedValue();
    // Eased by real time, so the knob also moves while the game clock stands still.
    shown_ =
        shown_ < 0 ? target : shown_ + (target - shown_) * std::min(1.0f, Time::unscaledDeltaTime() * 16);
    // Easing only comes nearer and nearer to the target. The snap ends it, and gives the exact 0
    // that the fill test below needs to empty the track.
    if (std::fabs(target - shown_) < 0.002f) shown_ = target;
    auto* rt = GetComponent<RectTransform>();
    const float width = rt ? rt->sizeDelta.x : 0;
    // With a width of 330 and an inset of 30 the knob centre runs from 30 to 300. Fully on, the
    // fill is 300 / 330, about 0.91: it ends under the knob's centre, not at the track's end.
    const float x = knobInset + shown_ * std::max(0.0f, width - 2 * knobInset);
    if (knob) {
        // Anchored to the left edge, so x counts from there; the centred pivot makes x the middle
        // of the knob.
        knob->anchorMin = knob->anchorMax = {0, 0.5f};
        knob->pivot = {0.5f, 0.5f};
        knob->anchoredPosition = {x, 0};
    }
    // Off, the knob covers the track's left end alone.
    if (fillImage) fillImage->fillAmount = shown_ > 0 && width > 0 ? x / width : 0;
}

namespace {
// The look of one avatar choice: the chosen one stands tall in full colour under a turning shine
// with a tick; the other waits smaller and dimmed.
class AvatarChoiceLook : public Component {
public:
    // AvatarChoice fills in these pointers right after it adds the component. Apply checks each
    // one, so a part may be left out.
    Toggle* toggle = nullptr;
    GameObject* medallion = nullptr;
    Image* medallionImage = nullptr;
    GameObject* shine = nullptr;
    GameObject* tick = nullptr;

    // A factor of 1 jumps straight to the stored choice, so the popup does not open with the
    // avatars growing or fading.
    void Start() override { Apply(1); }
    void Update() override { Apply(std::min(1.0f, Time::unscaledDeltaTime() * 12)); }

private:
    // Moves the look the fraction k of the way to the toggle's state. At 60 frames a second k is
    // 0.2, so a newly chosen avatar goes from 0 to 0.2 in its first frame: scale 0.84, brightness
    // about 0.70.
    void Apply(float k) {
        const bool on = toggle && toggle->isOn();
        chosen_ += ((on ? 1.0f : 0.0f) - chosen_) * k;
        const float s = Lerp(0.8f, 1.0f, chosen_);
        if (medallion) medallion->transform.localScale = {s, s, 1};
        if (medallionImage) {
            // Blue is held at 0.96 of the other two channels, which leaves a slightly warm tint
            // even at full brightness.
            const float v = Lerp(0.62f, 1.0f, chosen_);
            medallionImage->color = Color(v, v, v * 0.96f, 1);
        }
        // Turns whether or not this avatar is chosen. The shine is also the toggle's graphic, so
        // this class leaves showing and hiding it alone.
        if (shine) shine->transform.localRotation += Time::unscaledDeltaTime() * 24;
        if (tick) {
            // The tick comes and goes at once with the toggle; only its size is eased, so it grows
            // in from 0.4 but does not shrink away.
            tick->SetActive(on);
            const float t = Lerp(0.4f, 1.0f, chosen_);
            tick->transform.localScale = {t, t, 1};
        }
    }
    // 0 is the waiting look and 1 the chosen one; size, colour and tick scale all derive from it,
    // which keeps them in step.
    float chosen_ = 0;
};
} // namespace

} // namespace Vorlane::Game::UI

namespace Vorlane::Game::Popups {
using namespace host;
using Vorlane::Core::SoundManager;
using Vorlane::Game::UI::SwitchSlider;

namespace {
constexpr const char* kAlertTitleInfo = "Info";
constexpr const char* kAboutText = "Maskfall is made by Vorlane Games.\nThank you for playing!";

// The About text names the ad server the running build talks to, or says that it shows none.
std::string AboutText() {
    // Asked anew on each call, so the text follows the ad network in use when the alert is opened.
    return std::string(kAboutText) + "\n\n" + host::ads::AdNetwork::Get().Describe();
}

// The sound and music switches go through the sound manager, which also mutes the music; the home
// scene always makes one, so the plain write only keeps the store right in a scene started alone.
void WriteSound(bool on) {
    if (auto* sm = SoundManager::instance)
        sm->SetSoundEnabled(on);
    else
        PlayerData::SetInt("sound_enabled", on ? 1 : 0);
}

void WriteMusic(bool on) {
    if (auto* sm = SoundManager::instance)
        sm->SetMusicEnabled(on);
    else
        PlayerData::SetInt("music_enabled", on ? 1 : 0);
}

// The row icon of a switch: shows on or off as its slider does.
void ShowSwitchIcon(Slider* slider) {
    // The icon is found as a sibling of the slider, under the same row and by the name "Icon" that
    // RowIcon gives it. Renaming either side would leave the icon unchanged without an error.
    if (!slider || slider->gameObject()->parent() == nullptr) return;
    if (GameObject* icon = slider->gameObject()->parent()->FindChild("Icon"))
        if (auto* swapper = icon->GetComponent<Vorlane::Core::SpriteSwapper>())
            swapper->SetEnabled(slider->value() >= 1);
}
} // namespace

void SettingsPopup::Awake() {
    Popup::Awake();
    // The reset's upload reports back through the cloud-save manager's onDataSaved.
    if (auto* cloud = PlayServiceManager::Instance()) {
        // The listener is held by the manager, which is kept across scenes, so it goes through a
        // Ref and tests it before the call.
        Ref<SettingsPopup> self(this);
        dataSavedListener_ = cloud->onDataSaved.AddListener([self] {
            if (self) self->OnDataSaved();
        });
    }
}

void SettingsPopup::OnDisable() {
    // Closing the popup before the upload completes never restarts the game.
    if (auto* cloud = PlayServiceManager::Instance(); cloud && dataSavedListener_) cloud->onDataSaved.RemoveListener(dataSavedListener_);
    // Zero stands for no listener, so a second OnDisable does not remove the same one again.
    dataSavedListener_ = 0;
}

void SettingsPopup::Start() {
    Popup::Start();
    // 0 is the girl and 1 the boy. A record without the key counts as 0, so a new player starts
    // with the girl chosen.
    const int avatar = PlayerData::GetInt("avatar_selected", 0);
    if (girlToggle) girlToggle->SetIsOn(avatar == 0, false);
    if (boyToggle) boyToggle->SetIsOn(avatar == 1, false);

    if (soundSlider) soundSlider->SetValue(static_cast<float>(PlayerData::GetInt("sound_enabled", 0)), false);
    if (musicSlider) musicSlider->SetValue(static_cast<float>(PlayerData::GetInt("music_enabled", 0)), false);
    if (advertsSlider) advertsSlider->SetValue(AdvertsAllowed() ? 1.0f : 0.0f, false);
    // On while the command line reduces motion too: the switch shows what the player sees.
    if (motionSlider) motionSlider->SetValue(Motion::Reduced() ? 1.0f : 0.0f, false);
    if (notificationsToggle)
        notificationsToggle->SetIsOn(PlayerData::GetInt("notifications_enabled", 0) == 1, false);

    // These copies are what Save writes, so they start from the controls just filled: pressing
    // Save without touching a switch stores the same values again.
    currentSound = soundSlider ? static_cast<int>(soundSlider->value()) : 0;
    currentMusic = musicSlider ? static_cast<int>(musicSlider->value()) : 0;
    currentNotifications = notificationsToggle && notificationsToggle->isOn() ? 1 : 0;
    // The icons need their own update here, after the sliders have their values.
    ShowSwitchIcon(soundSlider);
    ShowSwitchIcon(musicSlider);
    ShowSwitchIcon(advertsSlider);
    ShowSwitchIcon(motionSlider);
}

void SettingsPopup::OnAdvertsSliderValueChanged(float value) {
    // The slider's float is stored as a plain 0 or 1. This comes before the call below, so that
    // the manager finds the new choice if it reads the store.
    PlayerData::SetInt(kAdvertsEnabledKey, value >= 1 ? 1 : 0);
    ShowSwitchIcon(advertsSlider);
    // Takes effect at once: off stops every request, on lets the manager load again.
    if (ApplovinManager::onAdvertsChoiceChanged) ApplovinManager::onAdvertsChoiceChanged();
}

void SettingsPopup::OnMotionSliderValueChanged(float value) {
    Motion::Choose(value >= 1);
    ShowSwitchIcon(motionSlider);
}

// Applied and stored at once, so the player hears the change. Leaving by the close button does not
// take it back.
void SettingsPopup::OnSoundSliderValueChanged(float value) {
    currentSound = static_cast<int>(value);
    WriteSound(currentSound == 1);
    ShowSwitchIcon(soundSlider);
    UpdateHomeButtons();
}

void SettingsPopup::OnMusicSliderValueChanged(float value) {
    currentMusic = static_cast<int>(value);
    WriteMusic(currentMusic == 1);
    ShowSwitchIcon(musicSlider);
    UpdateHomeButtons();
}

// Only remembered here; OnSaveButtonPressed stores it, and closing without Save drops the change.
void SettingsPopup::OnNotificationsToggleChanged(bool on) {
    currentNotifications = on ? 1 : 0;
}

// Only the avatar that turns on writes. The off call of the other one is ignored, so the order in
// which the two toggles report does not matter.
void SettingsPopup::OnGirlAvatarSelected(bool on) {
    if (on) PlayerData::SetInt("avatar_selected", 0);
}

void SettingsPopup::OnBoyAvatarSelected(bool on) {
    if (on) PlayerData::SetInt("avatar_selected", 1);
}

// Notifications reach the store only here. Sound and music were written when they changed and are
// written once more with the same values.
void SettingsPopup::OnSaveButtonPressed() {
    PlayerData::SetInt("notifications_enabled", currentNotifications);
    WriteSound(currentSound == 1);
    WriteMusic(currentMusic == 1);
    UpdateHomeButtons();
    Close();
}

void SettingsPopup::OnCloseButtonPressed() {
    Close();
}

void SettingsPopup::UpdateHomeButtons() {
    // The cast gives null when the popup was opened from another scene, or has no scene; then
    // there are no home buttons to refresh.
    if (auto* home = dynamic_cast<Scenes::HomeScene*>(parentScene.get())) home->UpdateButtons();
}

// Clears the player's progress and leaves the settings alone: sound, music, adverts, notifications
// and avatar keep their values. Some keys are deleted and others set to a start value, so a reader
// of a deleted key gets its own default.
void SettingsPopup::ResetProgress() {
    // The manager holds the last chosen level in memory, outside the store, so clearing the keys
    // alone would leave the old level selected.
    if (auto* manager = PuzzleMatchManager::instance) manager->lastSelectedLevel = 0;
    PlayerData::SetInt("next_level", 0);
    PlayerData::SetInt("num_coins", kResetCoins);
    PlayerData::DeleteKey("LastRewardTime");
    PlayerData::DeleteKey("lastShowedFactTime");
    // Levels count from 1 and the last one is included, so the keys run from "level_stars_1" to
    // the one ending in kLevelCount.
    for (int n = 1; n <= kLevelCount; ++n) {
        PlayerData::DeleteKey("level_stars_" + std::to_string(n));
        PlayerData::SetInt("PlayedComic_" + std::to_string(n), 0);
    }
    PlayerData::SetInt("played", 0);
}

// The order matters: the record is cleared before the upload is asked for, and the button is
// disabled before it too, because OnDataSaved takes the disabled button as the sign that a reset
// was made. The button is not enabled again here, so one popup resets once.
void SettingsPopup::OnResetProgressButtonPressed() {
    if (resetProgressButton && !resetProgressButton->interactable) return;
    ResetProgress();
    if (resetProgressImage && resetProgressDisabledSprite)
        resetProgressImage->sprite = resetProgressDisabledSprite;
    if (resetProgressButton) resetProgressButton->interactable = false;
    // The reduced record goes to the cloud; not signed in, the upload fails, the local reset stands
    // and nothing restarts.
    if (auto* cloud = PlayServiceManager::Instance()) cloud->OpenSave(true);
}

// Runs on each onDataSaved while the popup listens. An enabled reset button means no reset was
// pressed, so the upload came from elsewhere and the game goes on.
void SettingsPopup::OnDataSaved() {
    // Only the reset's own upload restarts the game, and only while the popup is still open.
    if (closing() || !resetProgressButton || resetProgressButton->interactable) return;
    RestartAndroid();
}

void SettingsPopup::RestartAndroid() {
    // The same restart as the sign-in retry: the program runs itself anew.
    LoginFailed::RestartAndroid();
}

// Sets only next_level; stars and played comics stay as they are. The value kLevelCount doubles as
// the mark that everything is open, so a second press just says so.
void SettingsPopup::OnUnlockAllLevelsButtonPressed() {
    if (PlayerData::GetInt("next_level", 0) == kLevelCount) {
        ShowAlert(kAlertTitleInfo, "All levels are already unlocked.");
        return;
    }
    PlayerData::SetInt("next_level", kLevelCount);
    ShowAlert(kAlertTitleInfo, "All levels are now unlocked.");
}

void SettingsPopup::OnHelpButtonPressed() {
    ShowAlert("Help", "Do you need help?");
}

void SettingsPopup::OnInfoButtonPressed() {
    ShowAlert("About", AboutText());
}

void SettingsPopup::OnCloudButtonPressed() {
    if (parentScene) parentScene->OpenPopup<CloudAccountPopup>(CloudAccountPopup::kTemplatePath);
}

// The alert is filled in by a callback that gets the opened popup. It captures both strings by
// value, so it does not depend on the caller's strings still being there when it runs.
void SettingsPopup::ShowAlert(const std::string& title, const std::string& text) {
    if (!parentScene) return;
    parentScene->OpenPopup<AlertPopup>(
        AlertPopup::kTemplatePath,
        [title, text](AlertPopup* alert) {
            if (!alert) return;
            alert->SetTitle(title);
            alert->SetText(text);
        },
        false);
}

// ---- Template ----------------------------------------------------------------------------------

namespace {
using namespace ui;
using Vorlane::Core::AnimatedButton;

// The width of the switches tray; rows and dividers are cut from it, 760 and 730 wide.
constexpr float kInsetWidth = 820;

// Makes a control's callback for a handler with one argument: float for the switches, bool for the
// toggles. The popup is looked up on the root at each call, so a callback that outlives the root
// or finds no SettingsPopup does nothing.
template <class Arg> auto BindArg(GameObject& root, void (SettingsPopup::*method)(Arg)) {
    Ref<GameObject> ref(&root);
    return [ref, method](Arg a) {
        if (ref)
            if (auto* popup = ref->GetComponent<SettingsPopup>()) (popup->*method)(a);
    };
}

// A row of the switches box: an icon, a caption on the left, and space for the control on the right.
GameObject* Row(GameObject* box, const std::string& name, float y, const std::string& caption) {
    // Anchored to the top of the box, with y as the row's middle. In the 760 wide row the icon
    // takes 4 to 96 and the caption 110 to 410, which leaves the right end for a 330 wide switch
    // starting at 430.
    GameObject* row = ui::Node(name, box, {0.5f, 1}, {0, y}, {kInsetWidth - 60, 120});
    Rt(row)->pivot = {0.5f, 0.5f};
    GameObject* label = ui::Node("Caption", row, {0, 0.5f}, {110, 0}, {300, 80});
    Rt(label)->pivot = {0, 0.5f};
    Text* text = ui::AddTitle(label, caption, 50, theme::kCream);
    text->alignment = TextAnchor::MiddleLeft;
    return row;
}

// The name "Icon" is part of the contract with ShowSwitchIcon. The image takes no presses, and
// keeps its proportions inside the 92 square.
GameObject* RowIcon(GameObject* row, const std::string& sprite) {
    GameObject* icon = ui::Node("Icon", row, {0, 0.5f}, {50, 2}, {92, 92});
    Rt(icon)->pivot = {0.5f, 0.5f};
    auto* image = ui::AddImage(icon, sprite);
    image->raycastTarget = false;
    image->preserveAspect = true;
    return icon;
}

// Builds one switch and binds its handler. The name goes to the track, which carries the slider,
// while the row gets the same name with "Row" added.
SwitchSlider* SwitchRow(GameObject& root, GameObject* box, const std::string& name, float y,
                        const std::string& caption, const std::string& iconOn, const std::string& iconOff,
                        void (SettingsPopup::*handler)(float)) {
    GameObject* row = Row(box, name + "Row", y, caption);
    GameObject* icon = RowIcon(row, iconOn);
    // ShowSwitchIcon drives this swapper. The adverts row passes the same sprite twice, so its
    // icon looks alike in both states.
    auto* swapper = icon->AddComponent<Vorlane::Core::SpriteSwapper>();
    swapper->enabledSprite = Sprite::Load(iconOn);
    swapper->disabledSprite = Sprite::Load(iconOff);

    GameObject* track = ui::Node(name, row, {1, 0.5f}, {0, 0}, {330, 48});
    Rt(track)->pivot = {1, 0.5f};
    // The track alone takes presses; fill and knob let them through, so the slider on the track
    // gets the pointer wherever they lie over it.
    ui::AddSlicedImage(track, "UI/SliderTrack", 22)->raycastTarget = true;
    GameObject* fill = ui::Fill("Fill", track);
    auto* fillImage = ui::AddImage(fill, "UI/SliderFill");
    // LateUpdate sets fillAmount, which has an effect only on an image of the filled type.
    fillImage->type = Image::Type::Filled;
    fillImage->raycastTarget = false;
    GameObject* knob = ui::Node("Handle", track, {0, 0.5f}, {0, 0}, {88, 88});
    ui::AddImage(knob, "UI/SliderHandle")->raycastTarget = false;

    auto* slider = track->AddComponent<SwitchSlider>();
    slider->minValue = 0;
    slider->maxValue = 1;
    slider->fillImage = fillImage;
    slider->knob = Rt(knob);
    // Less than half of the 88 wide knob, so at both ends it sticks out 14 past the track.
    slider->knobInset = 30;
    slider->onValueChanged.push_back(BindArg(root, handler));
    return slider;
}

// Unlike the rows above it this is a Toggle, with a fixed badge that has no swapper: the state
// shows on the control alone.
Toggle* NotificationsRow(GameObject& root, GameObject* box, float y) {
    GameObject* row = Row(box, "NotificationsRow", y, "Notifications");
    GameObject* badge = RowIcon(row, "UI/Badge");
    Rt(badge)->sizeDelta = {78, 78};
    GameObject* mark = ui::Fill("Mark", badge);
    Rt(mark)->anchoredPosition = {0, 3};
    ui::AddTitle(mark, "!", 52, Color::white());

    GameObject* obj = ui::Node("NotificationsToggle", row, {1, 0.5f}, {-20, 0}, {170, 90});
    Rt(obj)->pivot = {1, 0.5f};
    // The off picture stays underneath, and the on picture, as the toggle's graphic, lies over it.
    ui::AddImage(obj, "UI/ToggleOff");
    GameObject* on = ui::Fill("On", obj);
    ui::AddImage(on, "UI/ToggleOn")->raycastTarget = false;
    auto* toggle = obj->AddComponent<Toggle>();
    toggle->graphic = on;
    toggle->onValueChanged.push_back(BindArg(root, &SettingsPopup::OnNotificationsToggleChanged));
    // Sounds on both changes, since this toggle stands alone and is in no group.
    toggle->onValueChanged.push_back([](bool) {
        if (auto* sm = SoundManager::instance) sm->PlaySound("Toggle");
    });
    return toggle;
}

// Builds one avatar as a toggle of the shared group, with its parts handed to AvatarChoiceLook.
// The medallion follows the shine as a child, so it is drawn over it, and the tick over both.
Toggle* AvatarChoice(GameObject& root, ToggleGroup* group, const std::string& name, const std::string& sprite,
                     float x, float y, void (SettingsPopup::*handler)(bool)) {
    GameObject* obj = ui::Node(name, &root, {0.5f, 0.5f}, {x, y}, {230, 260});
    Rt(obj)->pivot = {0.5f, 0.5f};
    ui::AddImage(obj, "", Color(1, 1, 1, 0)); // the whole spot takes the press

    GameObject* shine = ui::Node("Shine", obj, {0.5f, 0.5f}, {0, 18}, {300, 300});
    Rt(shine)->pivot = {0.5f, 0.5f};
    ui::AddImage(shine, "Game/Shine", theme::kGoldShine.WithAlpha(0.8f))->raycastTarget = false;

    GameObject* medallion = ui::Node("Avatar", obj, {0.5f, 0.5f}, {0, 0}, {200, 240});
    Rt(medallion)->pivot = {0.5f, 0.5f};
    auto* image = ui::AddImage(medallion, sprite);
    image->raycastTarget = false;
    image->preserveAspect = true;

    GameObject* tick = ui::Node("Tick", obj, {0.5f, 0.5f}, {78, -70}, {84, 84});
    Rt(tick)->pivot = {0.5f, 0.5f};
    ui::AddImage(tick, "UI/Tick")->raycastTarget = false;

    auto* toggle = obj->AddComponent<Toggle>();
    toggle->group = group;
    toggle->graphic = shine;
    toggle->onValueChanged.push_back(BindArg(root, handler));
    // Choosing one avatar also turns the other off; without the test for on, a single press would
    // play the sound twice.
    toggle->onValueChanged.push_back([](bool on) {
        if (auto* sm = SoundManager::instance; sm && on) sm->PlaySound("Toggle");
    });

    auto* look = obj->AddComponent<Vorlane::Game::UI::AvatarChoiceLook>();
    look->toggle = toggle;
    look->medallion = medallion;
    look->medallionImage = image;
    look->shine = shine;
    look->tick = tick;
    return toggle;
}

// A round button with its caption hung below: the 50 high label is centred 26 under the bottom
// edge, so it starts 1 below the button.
AnimatedButton* IconButton(GameObject& root, const std::string& name, const std::string& colour,
                           const std::string& icon, Vector2 pos, const std::string& caption,
                           void (SettingsPopup::*handler)()) {
    auto* b = RoundButton(&root, name, colour, icon, pos, 132, Bind(root, handler));
    Rt(b->gameObject())->pivot = {0.5f, 0.5f};
    GameObject* label = ui::Node("Caption", b->gameObject(), {0.5f, 0}, {0, -26}, {220, 50});
    Rt(label)->pivot = {0.5f, 0.5f};
    ui::AddText(label, caption, 36, theme::kInk, theme::kDisplayFont);
    return b;
}

// Builds the tree from the top down, in coordinates from the panel's centre. The SettingsPopup is
// added early so that the controls can be stored in its fields as they are made.
void BuildSettingsPopup(GameObject& root) {
    Body(root, {960, 1700}, "UI/PanelLarge");
    auto* popup = root.AddComponent<SettingsPopup>();
    // Must match the name of the Save button made further down.
    popup->defaultFocus = "SaveButton";
    Ribbon(&root, "Settings", 820);
    CloseButton(&root, Bind(root, &SettingsPopup::OnCloseButtonPressed));

    // The five switches on a carved jade tray, one row every kRowStep from the top.
    constexpr float kRowStep = 110;
    // The middle of a row, measured down from the tray's top: row 0 lies at -63 and row 4 at -503.
    // That leaves 8 free above the first row and below the last.
    auto rowY = [](int row) { return -8 - kRowStep * (static_cast<float>(row) + 0.5f); };
    // Five rows of 110 and 16 of padding make 566. The centre is 645 less half of that, 362, so
    // the top edge stays at 645 if the row height changes.
    GameObject* box = ui::Node("Switches", &root, {0.5f, 0.5f}, {0, 645 - (5 * kRowStep + 16) / 2},
                               {kInsetWidth, 5 * kRowStep + 16});
    ui::AddSlicedImage(box, "UI/HudGoals", 44)->raycastTarget = false;
    popup->soundSlider = SwitchRow(root, box, "SoundSlider", rowY(0), "Sound", "UI/IconSoundOn",
                                   "UI/IconSoundOff", &SettingsPopup::OnSoundSliderValueChanged);
    popup->musicSlider = SwitchRow(root, box, "MusicSlider", rowY(1), "Music", "UI/IconMusicOn",
                                   "UI/IconMusicOff", &SettingsPopup::OnMusicSliderValueChanged);
    popup->advertsSlider = SwitchRow(root, box, "AdvertsSlider", rowY(2), "Adverts", "UI/IconVideo", "UI/IconVideo",
                                     &SettingsPopup::OnAdvertsSliderValueChanged);
    popup->motionSlider = SwitchRow(root, box, "MotionSlider", rowY(3), "Less motion", "UI/IconMotionCalm",
                                    "UI/IconMotionFull", &SettingsPopup::OnMotionSliderValueChanged);
    popup->notificationsToggle = NotificationsRow(root, box, rowY(4));
    const char* dividers[] = {"DividerUnderSound", "DividerUnderMusic", "DividerUnderAdverts", "DividerUnderMotion"};
    for (int row = 0; row < 4; ++row) {
        const char* name = dividers[row];
        // Half a step below a row's middle, on the border with the next: row 0 gives -118, between
        // -63 and -173. Five rows need only four lines.
        const float y = rowY(row) - kRowStep / 2;
        GameObject* line = ui::Node(name, box, {0.5f, 1}, {0, y}, {kInsetWidth - 90, 3});
        Rt(line)->pivot = {0.5f, 0.5f};
        ui::AddImage(line, "", theme::kGoldPale.WithAlpha(0.22f))->raycastTarget = false;
    }

    // Who walks the map.
    Label(&root, "AvatarCaption", "Choose your explorer", {0, 37}, {760, 70}, 46, true);
    // One group for both avatars, so that choosing one lets go of the other.
    popup->avatarToggleGroup = root.AddComponent<ToggleGroup>();
    popup->girlToggle = AvatarChoice(root, popup->avatarToggleGroup, "GirlAvatar", "UI/AvatarGirl", -150,
                                     -129, &SettingsPopup::OnGirlAvatarSelected);
    popup->boyToggle = AvatarChoice(root, popup->avatarToggleGroup, "BoyAvatar", "UI/AvatarBoy", 150, -129,
                                    &SettingsPopup::OnBoyAvatarSelected);

    ui::Button(&root, "UnlockAllLevelsButton", "Blue", "Medium", {-198, -328}, {384, 128}, "Unlock all",
               Bind(root, &SettingsPopup::OnUnlockAllLevelsButtonPressed), 48);
    popup->resetProgressButton =
        ui::Button(&root, "ResetProgressButton", "Red", "Medium", {198, -328}, {384, 128}, "Reset progress",
                   Bind(root, &SettingsPopup::OnResetProgressButtonPressed), 44);
    // The button's own picture, kept so that a reset can swap it for the grey one.
    popup->resetProgressImage = popup->resetProgressButton->GetComponent<Image>();
    popup->resetProgressDisabledSprite = Sprite::Load("UI/ButtonGreyMedium");

    IconButton(root, "HelpButton", "Orange", "Help", {-318, -483}, "Help",
               &SettingsPopup::OnHelpButtonPressed);
    IconButton(root, "InfoButton", "Blue", "Info", {318, -483}, "About", &SettingsPopup::OnInfoButtonPressed);
    ui::Button(&root, "SaveButton", "Green", "Medium", {0, -490}, {400, 146}, "Save",
               Bind(root, &SettingsPopup::OnSaveButtonPressed), 64);
    // The cloud section: where the player connects, signs in to and out of the cloud save. It keeps
    // a clear band from the Help and About captions above it and from the frame below.
    ui::Button(&root, "CloudButton", "Blue", "Medium", {0, -704}, {560, 120}, "Cloud save",
               Bind(root, &SettingsPopup::OnCloudButtonPressed), 50);
}
} // namespace

// Ties the builder to the popup's template path; a scene that opens the settings by that path
// depends on this having run.
void RegisterSettingsPopupTemplate() {
    Resources::RegisterTemplate(SettingsPopup::kTemplatePath, BuildSettingsPopup);
}

} // namespace Vorlane::Game::Popups
