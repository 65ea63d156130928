/*
 * Runs the in-level settings popup and the quit confirmation that follows from it, and builds both
 * from code. The builders create the widgets, store the switch buttons in the popup and bind
 * presses to its handlers; Start then brings the switch icons in line with the saved settings.
 * Quitting takes two steps: the settings popup closes itself and opens the confirmation, and only
 * the confirmation takes a life and leaves the scene. The builders can be reached only through the
 * registration function at the end.
 */
#include "rules/settings_popups.h"

#include "board/game_scene.h"
#include "core/lives_system.h"
#include "core/motion.h"
#include "core/player_data.h"
#include "core/puzzle_match_manager.h"
#include "framework/animated_button.h"
#include "framework/small_components.h"
#include "framework/sound_manager.h"
#include "framework/transition.h"
#include "framework/ui_kit.h"
#include "host/core/log.h"
#include "host/resources/resources.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"
#include "rules/flow_services.h"

namespace Vorlane::Game::Popups {
using namespace host;
using Vorlane::Core::SoundManager;
using Vorlane::Core::SpriteSwapper;

namespace {
// The switch icon: the second child of a sound or music button.
SpriteSwapper* IconOf(Vorlane::Core::AnimatedButton* button) {
    // Both the child count and the component are checked, so callers get null for a button without
    // an icon and must test for it.
    if (!button || button->gameObject()->childCount() < 2) return nullptr;
    return button->gameObject()->GetChild(1)->GetComponent<SpriteSwapper>();
}

// Logs and returns null when no sound manager exists. The two handlers then skip both the toggle
// and the icon, so the icon never changes without a toggle call.
SoundManager* Sound() {
    if (!SoundManager::instance)
        Log::Error("Quillmoor SoundManager.instance is null -- reason: Didn't start from HomeScene");
    return SoundManager::instance;
}
} // namespace

void InGameSettingsPopup::Start() {
    Popup::Start();
    UpdateButtons();
    // Moved under the main canvas without shifting on screen. OnExitButtonPressed makes the
    // opposite move.
    if (GameObject* button = GameObject::Find("SettingsButton"))
        if (GameObject* canvas = GameObject::Find("/Canvas"))
            ui::ReparentKeepingScreenPosition(button, canvas);
}

void InGameSettingsPopup::UpdateButtons() {
    // A missing key reads as 0, so a switch that was never saved shows as off.
    if (auto* icon = IconOf(soundButton)) icon->SetEnabled(PlayerData::GetInt("sound_enabled", 0) == 1);
    if (auto* icon = IconOf(musicButton)) icon->SetEnabled(PlayerData::GetInt("music_enabled", 0) == 1);
    // On while the command line reduces motion too: the switch shows what the player sees.
    if (auto* icon = IconOf(motionButton)) icon->SetEnabled(Motion::Reduced());
}

void InGameSettingsPopup::OnSoundButtonPressed() {
    if (auto* sm = Sound()) {
        sm->ToggleSound();
        // SwapSprite flips whatever is showing instead of reading the setting, so it depends on
        // UpdateButtons having set the right icon at the start.
        if (auto* icon = IconOf(soundButton)) icon->SwapSprite();
    }
}

void InGameSettingsPopup::OnMusicButtonPressed() {
    if (auto* sm = Sound()) {
        sm->ToggleMusic();
        if (auto* icon = IconOf(musicButton)) icon->SwapSprite();
    }
}

void InGameSettingsPopup::OnMotionButtonPressed() {
    // The icon is set from Reduced() read again after the choice, not from the value asked for. If
    // something else still forces reduced motion, the switch stays on.
    Motion::Choose(!Motion::Reduced());
    if (auto* icon = IconOf(motionButton)) icon->SetEnabled(Motion::Reduced());
}

void InGameSettingsPopup::OnReplayButtonPressed() {
    auto* game = dynamic_cast<Scenes::GameScene*>(parentScene.get());
    // The popup closes only when the scene answers true; on false, or when the parent is not a
    // GameScene, it stays open.
    if (game && game->ReplayOrOfferLives()) Close();
}

void InGameSettingsPopup::OnResumeButtonPressed() {
    Close();
}

void InGameSettingsPopup::OnExitButtonPressed() {
    // The settings button goes back to the background canvas before this popup closes, again
    // keeping its place on screen.
    if (GameObject* button = GameObject::Find("SettingsButton"))
        if (GameObject* background = GameObject::Find("/BackgroundCanvas"))
            ui::ReparentKeepingScreenPosition(button, background);
    // Held in a local so that the steps after CloseCurrentPopup do not read a member of the popup
    // being closed.
    Ref<Vorlane::Core::BaseScene> scene = parentScene;
    if (!scene) return;
    scene->CloseCurrentPopup();
    scene->OpenPopup<ExitGamePopup>([](ExitGamePopup* exit) {
        auto* manager = PuzzleMatchManager::instance;
        if (!exit || !manager) return;
        auto pause = manager->pauseMethod;
        auto unpause = manager->UnpauseMethod;
        // The confirmation gets the manager's own pause and unpause callbacks, so opening it
        // pauses and closing it resumes. Each is added only if it is set.
        if (pause) exit->onOpen.AddListener(pause);
        if (unpause) exit->onClose.AddListener(unpause);
    });
}

void ExitGamePopup::OnCloseButtonPressed() {
    Close();
}

void ExitGamePopup::OnResumeButtonPressed() {
    Close();
}

void ExitGamePopup::OnExitButtonPressed() {
    // The order matters: the life is removed before the upload is requested, and the scene change
    // comes last.
    flow::Lives().RemoveLife();
    flow::UploadSave();
    if (auto* st = GetComponent<Vorlane::Core::SceneTransition>()) st->PerformTransition();
}

namespace {
using namespace ui;

Vorlane::Core::AnimatedButton* Switch(GameObject& root, const std::string& name, const std::string& onIcon,
                                      const std::string& offIcon, float x, const std::string& caption,
                                      void (InGameSettingsPopup::*handler)()) {
    auto* b = RoundButton(&root, name, "Blue", onIcon, {x, 130}, 190, Bind(root, handler));
    b->clickSound = "Toggle";
    // Child 1 is the slot IconOf reads, so the swapper has to sit on this child. A change in the
    // button's child order must be made in both places.
    GameObject* icon = b->gameObject()->GetChild(1);
    auto* swapper = icon->AddComponent<SpriteSwapper>();
    swapper->enabledSprite = Sprite::Load("UI/Icon" + onIcon);
    swapper->disabledSprite = Sprite::Load("UI/Icon" + offIcon);
    Label(&root, name + "Caption", caption, {x, 4}, {260, 50}, 38, true);
    return b;
}

void BuildInGameSettingsPopup(GameObject& root) {
    Body(root, {880, 900}, "UI/PanelSmall");
    auto* popup = root.AddComponent<InGameSettingsPopup>();
    Ribbon(&root, "Paused", 780);
    popup->soundButton = Switch(root, "SoundButton", "SoundOn", "SoundOff", -260, "Sound",
                                &InGameSettingsPopup::OnSoundButtonPressed);
    popup->musicButton = Switch(root, "MusicButton", "MusicOn", "MusicOff", 0, "Music",
                                &InGameSettingsPopup::OnMusicButtonPressed);
    popup->motionButton = Switch(root, "MotionButton", "MotionCalm", "MotionFull", 260, "Less motion",
                                 &InGameSettingsPopup::OnMotionButtonPressed);
    // The way back to the board is the biggest button, first under the switches, and the close cross.
    Button(&root, "ResumeButton", "Green", "Large", {0, -110}, {520, 150}, "Resume",
           Bind(root, &InGameSettingsPopup::OnResumeButtonPressed));
    Button(&root, "ReplayButton", "Orange", "Medium", {-185, -280}, {340, 122}, "Replay",
           Bind(root, &InGameSettingsPopup::OnReplayButtonPressed));
    Button(&root, "ExitButton", "Red", "Medium", {185, -280}, {340, 122}, "Quit",
           Bind(root, &InGameSettingsPopup::OnExitButtonPressed));
    CloseButton(&root, Bind(root, &InGameSettingsPopup::OnResumeButtonPressed));
}

void BuildExitGamePopup(GameObject& root) {
    Body(root, {880, 720}, "UI/PanelSmall");
    root.AddComponent<ExitGamePopup>();
    // Sits on the root beside the popup, because OnExitButtonPressed looks for it on its own
    // object.
    auto* st = root.AddComponent<Vorlane::Core::SceneTransition>();
    st->scene = flow::LevelMapScene();
    Ribbon(&root, "Quit level?", 780);
    Picture(&root, "Heart", "UI/Heart", {-40, 120}, {170, 170});
    GameObject* badge = ui::Node("LifeLost", &root, {0.5f, 0.5f}, {60, 70}, {104, 104});
    // The badge is decoration and takes no presses.
    ui::AddImage(badge, "UI/Badge")->raycastTarget = false;
    GameObject* minus = ui::Fill("Text", badge);
    Rt(minus)->anchoredPosition = {0, 3};
    ui::AddTitle(minus, "-1", 50, Color::white());
    Label(&root, "Message", "You will lose a life!", {0, -50}, {760, 70}, 50, true);
    Button(&root, "ResumeButton", "Green", "Medium", {-185, -200}, {340, 122}, "Resume",
           Bind(root, &ExitGamePopup::OnResumeButtonPressed));
    Button(&root, "ExitButton", "Red", "Medium", {185, -200}, {340, 122}, "Quit",
           Bind(root, &ExitGamePopup::OnExitButtonPressed));
    CloseButton(&root, Bind(root, &ExitGamePopup::OnCloseButtonPressed));
}
} // namespace

// Ties each popup's template path to its builder.
void RegisterSettingsPopupTemplates() {
    Resources::RegisterTemplate(InGameSettingsPopup::kTemplatePath, BuildInGameSettingsPopup);
    Resources::RegisterTemplate(ExitGamePopup::kTemplatePath, BuildExitGamePopup);
}

} // namespace Vorlane::Game::Popups
