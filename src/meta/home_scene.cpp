/*
 * Builds the home screen in code and answers its buttons. BuildHomeScene creates the persistent
 * objects, then the canvas, picture, title and buttons, and last a HomeScene component that is
 * given the sound and music buttons. Its Start sets their icons, starts the menu music and reports
 * a missing game configuration. The small components at the top animate their own objects from
 * elapsed time in each Update. The switch icons are drawn from player data, so UpdateButtons has
 * to follow each change to it.
 */
#include "meta/home_scene.h"

#include <algorithm>
#include <cmath>

#include "core/player_data.h"
#include "core/puzzle_match_manager.h"
#include "framework/alert_popup.h"
#include "framework/animated_button.h"
#include "framework/close_game_popup.h"
#include "framework/small_components.h"
#include "framework/sound_manager.h"
#include "framework/theme.h"
#include "framework/transition.h"
#include "framework/ui_kit.h"
#include "host/core/log.h"
#include "host/core/random.h"
#include "host/core/scene.h"
#include "host/core/time.h"
#include "host/platform/application.h"
#include "host/render/camera.h"
#include "host/render/renderer.h"
#include "host/resources/resources.h"
#include "host/tween/ease.h"
#include "host/tween/tween.h"
#include "host/ui/canvas.h"
#include "host/ui/rect_transform.h"
#include "meta/achievement_popup.h"
#include "meta/level_scene.h"
#include "meta/me_first.h"
#include "meta/meta_registry.h"
#include "meta/settings_popup.h"

namespace Vorlane::Game::Scenes {
using namespace host;
using Vorlane::Core::AnimatedButton;
using Vorlane::Core::Popup;
using Vorlane::Core::SceneTransition;
using Vorlane::Core::SoundManager;
using Vorlane::Core::SpriteSwapper;

namespace {
// The picture node is built at this size and CoverFit divides by it, so the two must stay equal.
// The sun and pollen positions are laid out in the same space.
constexpr float kRefWidth = 1080, kRefHeight = 1920;

// Scales the 1080 x 1920 picture so it covers the whole canvas, whatever the window's shape.
class CoverFit : public Component {
public:
    void Update() override { Fit(); }
    void Start() override { Fit(); }

private:
    // Takes the larger of the two ratios, so neither side falls short and the other may overhang.
    // A 1080 x 2400 canvas gives max(1, 1.25) = 1.25, making the picture 1350 wide with 135 hidden
    // on each side. It runs in each Update to follow a canvas that changes size.
    void Fit() {
        auto* canvas = gameObject()->GetComponentInParent<Canvas>();
        if (!canvas) return;
        const Vector2 size = canvas->size();
        const float s = std::max(size.x / kRefWidth, size.y / kRefHeight);
        transform().localScale = {s, s, 1};
    }
};

// The title's idle life: it drops in, then floats, sways and breathes.
class LogoIdle : public Component {
public:
    Vector2 home{};
    void Awake() override {
        gameObject()->ambient = true;
        // The resting place is read here, so the node must have its position before this component
        // is added, as BuildHomeScene does.
        if (auto* rt = GetComponent<RectTransform>()) home = rt->anchoredPosition;
    }
    void Update() override {
        t_ += Time::deltaTime();
        auto* rt = GetComponent<RectTransform>();
        if (!rt) return;
        // Runs from 0 to 1 in the first 0.8 seconds and then stays at 1. OutBack goes slightly
        // past 1 before settling, so the title first starts 260 above home at 0.7 scale, then dips
        // a little below home and grows a little too large before it rests.
        const float intro = Clamp01(t_ / 0.8f);
        const float drop = (1 - Evaluate(Ease::OutBack, intro)) * 260;
        rt->anchoredPosition = home + Vector2{0, drop + std::sin(t_ * 1.5f) * 12};
        // Scales between 0.982 and 1.018. The float, breath and sway use different rates, so the
        // three don't visibly repeat together.
        const float breathe = 1 + 0.018f * std::sin(t_ * 2.1f);
        const float s = Lerp(0.7f, 1.0f, Evaluate(Ease::OutBack, intro)) * breathe;
        transform().localScale = {s, s, 1};
        transform().localRotation = std::sin(t_ * 0.8f) * 1.4f;
    }

private:
    float t_ = 0;
};

// A twinkle on the title or a mote of pollen over the jungle.
class Twinkle : public Component {
public:
    // Phase and period are in seconds and period must be above zero, since Update divides by it.
    // Size is the scale at the brightest moment, and drift is the whole distance covered in one
    // period.
    float phase = 0, period = 2.4f, size = 1;
    Vector2 drift{};
    void Awake() override { gameObject()->ambient = true; }
    void Update() override {
        t_ += Time::deltaTime();
        // The position within the current cycle, from 0 up to 1. With t_ at 1, phase 2.3 and
        // period 2.8, 3.3 wraps to 0.5 and u is about 0.18, which gives a pulse of about 0.53.
        const float u = std::fmod(t_ + phase, period) / period;
        // The pulse is zero at both ends of a cycle, which hides the jump when drift and rotation
        // go back to their start.
        const float pulse = std::max(0.0f, std::sin(u * kPi));
        transform().localScale = {pulse * size, pulse * size, 1};
        transform().localRotation = u * 90;
        if (auto* rt = GetComponent<RectTransform>()) {
            if (start_.x == 0 && start_.y == 0) start_ = rt->anchoredPosition;
            // Worked out from the start position instead of added to the last one, so the sparkle
            // doesn't wander off over many cycles.
            rt->anchoredPosition = start_ + drift * u;
        }
    }

private:
    float t_ = 0;
    Vector2 start_{};
};

// The glow of the rising sun behind the temple.
class SunGlow : public Component {
public:
    Image* image = nullptr;
    void Awake() override {
        gameObject()->ambient = true;
        image = GetComponent<Image>();
    }
    void Update() override {
        t_ += Time::deltaTime();
        // Scale and alpha share one sine, so the glow is largest when it is brightest: scale 0.93
        // to 1.07, alpha 0.35 to 0.65. The alpha replaces whatever the image's tint had.
        const float s = 1 + 0.07f * std::sin(t_ * 0.9f);
        transform().localScale = {s, s, 1};
        if (image) image->color.a = 0.5f + 0.15f * std::sin(t_ * 0.9f);
    }

private:
    float t_ = 0;
};

// Only a stored 1 counts as on; a key that was never set reads as off.
bool SwitchOn(const char* key) {
    return PlayerData::GetInt(key, 0) == 1;
}

// Without the sound manager the switches are still the player's to flip.
void FlipSwitch(const char* key) {
    // Swaps 0 and 1, the two values in use; an unset key reads as 0 and becomes 1.
    PlayerData::SetInt(key, 1 - PlayerData::GetInt(key, 0));
}

// A round button with a glyph (its second child) and a caption under it (its first).
AnimatedButton* MakeRoundButton(GameObject* parent, const std::string& name, const std::string& face,
                                const std::string& icon, const std::string& caption, Vector2 anchor,
                                Vector2 pos) {
    auto* button = ui::MakeButton(parent, name, face, anchor, pos, {136, 136});
    GameObject* root = button->gameObject();
    Rt(root)->pivot = {0.5f, 0.5f};
    // The caption must be made before the icon, because AddSwitchIcon and HomeScene::UpdateButtons
    // both fetch the icon as child 1.
    GameObject* label = ui::Node("Caption", root, {0.5f, 0}, {0, -44}, {220, 50});
    Rt(label)->pivot = {0.5f, 0.5f};
    auto* text = ui::AddTitle(label, caption, 34);
    text->outlineWidth = 4;
    GameObject* glyph = ui::Node("Icon", root, {0.5f, 0.5f}, {0, 5}, {100, 100});
    Rt(glyph)->pivot = {0.5f, 0.5f};
    // The icon covers most of the face; left out of raycasts, it doesn't take presses meant for
    // the button.
    ui::AddImage(glyph, icon)->raycastTarget = false;
    return button;
}

// Fits only buttons from MakeRoundButton, whose child 1 is the icon. It just supplies the two
// sprites; UpdateButtons picks between them when the scene starts.
void AddSwitchIcon(AnimatedButton* button, const std::string& on, const std::string& off) {
    button->clickSound = "Toggle";
    GameObject* icon = button->gameObject()->GetChild(1);
    auto* swapper = icon->AddComponent<SpriteSwapper>();
    swapper->enabledSprite = Sprite::Load(on);
    swapper->disabledSprite = Sprite::Load(off);
}
} // namespace

void HomeScene::Start() {
    defaultFocus = "PlayButton";
    UpdateButtons();
    if (auto* sound = SoundManager::instance) sound->SetBgMusic(Vorlane::Core::musicType::MainMenu);
    // Reported only when a manager exists but has no configuration. With no manager at all the
    // screen simply opens.
    if (auto* manager = PuzzleMatchManager::instance; manager && !manager->gameConfig)
        ShowConfigurationError(*manager);
}

void HomeScene::ShowConfigurationError(const PuzzleMatchManager& manager) {
    const std::string where = manager.configError.empty() ? "game_configuration" : manager.configError;
    using Vorlane::Game::Popups::AlertPopup;
    // The callback copies the file name, so it doesn't need the manager reference to be valid when
    // it runs.
    OpenPopup<AlertPopup>(AlertPopup::kTemplatePath, [where](AlertPopup* popup) {
        if (!popup) return;
        popup->SetTitle("Cannot start");
        popup->SetText("The game's settings are damaged (" + where + "). Please reinstall the game.");
        // Nothing can be played without them: closing the message ends the game.
        popup->onClose.AddListener([] { host::Application::Quit(); });
    });
}

void HomeScene::UpdateButtons() {
    auto show = [](GameObject* button, bool on) {
        // A button may be unset or built without an icon, and is then skipped instead of reaching
        // for a child that isn't there.
        if (!button || button->childCount() < 2) return;
        if (auto* swapper = button->GetChild(1)->GetComponent<SpriteSwapper>()) swapper->SetEnabled(on);
    };
    show(soundButton.get(), SwitchOn("sound_enabled"));
    show(musicButton.get(), SwitchOn("music_enabled"));
}

void HomeScene::OnSettingsButtonPressed() {
    OpenPopup<Vorlane::Game::Popups::SettingsPopup>();
}

void HomeScene::OnSoundButtonPressed() {
    if (auto* sound = SoundManager::instance)
        sound->ToggleSound();
    else
        FlipSwitch("sound_enabled");
    // Comes after the toggle on either path, because the icon is chosen from the value the toggle
    // leaves in player data.
    UpdateButtons();
}

void HomeScene::OnMusicButtonPressed() {
    if (auto* sound = SoundManager::instance)
        sound->ToggleMusic();
    else
        FlipSwitch("music_enabled");
    UpdateButtons();
}

void HomeScene::OnBackKey() {
    HandleBackKeyShared();
    // The shared handling runs first; if a popup exists after it, the question about closing the
    // game isn't opened on top.
    if (AnyPopupExists()) return;
    OpenPopup<Vorlane::Game::Popups::CloseGamePopup>(Vorlane::Game::Popups::CloseGamePopup::kTemplatePath);
    Log::Info("Back button pressed from HomeScene");
}

// Uses the same art constants as BuildHomeScene, so a change of picture or logo reaches both.
void HomeScene::PrefetchFirstFrameArt() {
    Texture::Prefetch(kPictureArt);
    Texture::Prefetch(kLogoArt);
}

void BuildHomeScene() {
    // The first scene of every run: the services that outlive it come first.
    CreatePersistentObjects();
    GameObject::Create("Loader")->AddComponent<Loader>();

    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>()->backgroundColor = theme::kSky;

    GameObject* canvas = ui::MakeSceneCanvas("Canvas");

    // The picture and what lives in it, in its own 1080 x 1920 space.
    GameObject* picture = ui::Node("Background", canvas, {0.5f, 0.5f}, {0, 0}, {kRefWidth, kRefHeight});
    Rt(picture)->pivot = {0.5f, 0.5f};
    ui::AddImage(picture, HomeScene::kPictureArt);
    // Beside the view on a wide window: the same morning, soft.
    if (SpriteRef blur = Sprite::Load("Backgrounds/HomeBlur")) Renderer::SetBarArt(blur->texture);
    // The sun and pollen are children of the picture and scale with it. The title and buttons hang
    // on the canvas and are not scaled by this.
    picture->AddComponent<CoverFit>();
    GameObject* sun = ui::Node("SunGlow", picture, {0.5f, 1}, {0, -930}, {820, 820});
    Rt(sun)->pivot = {0.5f, 0.5f};
    ui::AddImage(sun, "Game/Glow", theme::fx::kSunGlow)->raycastTarget = false;
    sun->AddComponent<SunGlow>();
    for (int i = 0; i < 10; ++i) {
        GameObject* mote =
            ui::Node("Pollen", picture, {0, 1},
                     {Random::Range(60.0f, 1020.0f), -Random::Range(1150.0f, 1800.0f)}, {30, 30});
        Rt(mote)->pivot = {0.5f, 0.5f};
        ui::AddImage(mote, "Game/Spark", theme::kGlow.WithAlpha(0.85f))->raycastTarget = false;
        auto* tw = mote->AddComponent<Twinkle>();
        tw->phase = Random::Range(0.0f, 5.0f);
        tw->period = Random::Range(3.5f, 6.0f);
        tw->drift = {Random::Range(-40.0f, 40.0f), Random::Range(90.0f, 180.0f)};
    }

    GameObject* logo = ui::Node("Logo", canvas, {0.5f, 1}, {0, -410}, {960, 480});
    Rt(logo)->pivot = {0.5f, 0.5f};
    ui::AddImage(logo, HomeScene::kLogoArt)->raycastTarget = false;
    logo->AddComponent<LogoIdle>();
    const struct {
        Vector2 pos;
        float size, phase;
    } twinkles[] = {
        {{-318, 62}, 70, 0.0f}, {{188, -92}, 54, 0.9f}, {{352, 118}, 44, 1.7f}, {{-60, 150}, 40, 2.3f}};
    // The sparkles are children of the title and follow its drop and sway; their positions count
    // from its centre. They share one period, and the different phases keep them from peaking
    // together.
    for (const auto& t : twinkles) {
        GameObject* spark = ui::Node("Twinkle", logo, {0.5f, 0.5f}, t.pos, {t.size, t.size});
        Rt(spark)->pivot = {0.5f, 0.5f};
        ui::AddImage(spark, "Game/Spark", theme::kSparkWhite)->raycastTarget = false;
        auto* tw = spark->AddComponent<Twinkle>();
        tw->phase = t.phase;
        tw->period = 2.8f;
    }

    // Play, breathing gently so the eye finds it.
    GameObject* pulse = ui::Node("PlayPulse", canvas, {0.5f, 0}, {0, 415}, {600, 190});
    Rt(pulse)->pivot = {0.5f, 0.5f};
    pulse->ambient = true;
    // Grows for 0.9 seconds and shrinks for 0.9, without end. The tween acts on this outer node,
    // so the button inside keeps a scale of its own.
    Tween::Scale(pulse, {1.05f, 1.05f, 1}, 0.9f).SetEase(Ease::InOutSine).Loops(-1).Yoyo();
    auto* play = ui::MakeButton(pulse, "PlayButton", "UI/ButtonGreenLarge", {0.5f, 0.5f}, {0, 0}, {600, 182},
                                "Play", 92);
    Rt(play->gameObject())->pivot = {0.5f, 0.5f};
    auto* playTransition = play->gameObject()->AddComponent<SceneTransition>();
    playTransition->scene = LevelScene::kSceneName;
    // The listener holds a Ref and tests it on each click, so a transition that no longer exists
    // is skipped instead of called. The other listeners here do the same.
    Ref<SceneTransition> playRef(playTransition);
    play->onClick.AddListener([playRef] {
        if (playRef) playRef->CheckIfFirstTimeThenPlay();
    });

    auto* settings = MakeRoundButton(canvas, "SettingsButton", "UI/ButtonRoundGreen", "UI/IconSettings",
                                     "Settings", {0, 0}, {110, 170});
    auto* comic = MakeRoundButton(canvas, "ComicButton", "UI/ButtonRoundRed", "UI/IconComic", "Story", {0, 0},
                                  {266, 170});
    auto* sound = MakeRoundButton(canvas, "SoundButton", "UI/ButtonRoundBlue", "UI/IconSoundOn", "Sound",
                                  {1, 0}, {-266, 170});
    auto* music = MakeRoundButton(canvas, "MusicButton", "UI/ButtonRoundOrange", "UI/IconMusicOn", "Music",
                                  {1, 0}, {-110, 170});
    Marrowick::Scripts::AddAchievementButton(canvas, {1, 1}, {-110, -130});
    AddSwitchIcon(sound, "UI/IconSoundOn", "UI/IconSoundOff");
    AddSwitchIcon(music, "UI/IconMusicOn", "UI/IconMusicOff");
    // Hidden in a build without the story comics.
    comic->gameObject()->SetActive(SceneManager::IsRegistered("ComicScene"));
    auto* comicTransition = comic->gameObject()->AddComponent<SceneTransition>();
    comicTransition->scene = HomeScene::kSceneName;
    Ref<SceneTransition> comicRef(comicTransition);
    comic->onClick.AddListener([comicRef] {
        if (comicRef) comicRef->PlayPrologue();
    });

    GameObject* version = ui::Node("Version", canvas, {0.5f, 0}, {0, 16}, {400, 40});
    Rt(version)->pivot = {0.5f, 0};
    auto* versionText = ui::AddText(version, std::string("v") + MASKFALL_VERSION, 26, Color(1, 1, 1, 0.7f));
    versionText->shadowOffset = {0, -2};

    GameObject* sceneObj = GameObject::Create(HomeScene::kSceneName);
    auto* scene = sceneObj->AddComponent<HomeScene>();
    // These must be set before Start runs, because its UpdateButtons reads both button references
    // and passes over those that are empty.
    scene->canvas = Ref<GameObject>(canvas);
    scene->soundButton = Ref<GameObject>(sound->gameObject());
    scene->musicButton = Ref<GameObject>(music->gameObject());

    Ref<HomeScene> ref(scene);
    settings->onClick.AddListener([ref] {
        if (ref) ref->OnSettingsButtonPressed();
    });
    sound->onClick.AddListener([ref] {
        if (ref) ref->OnSoundButtonPressed();
    });
    // The run's first visit signs in and fetches the cloud save before the home screen is usable.
    if (!MeFirst::startupDone) GameObject::Instantiate(MeFirst::kTemplatePath);
    music->onClick.AddListener([ref] {
        if (ref) ref->OnMusicButtonPressed();
    });
}

} // namespace Vorlane::Game::Scenes
