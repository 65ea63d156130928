/*
 * Builds the level map's buttons, decides from saved progress how they look, and answers a press
 * with a popup. MakeLevelButton assembles the pictures and fills the fields of LevelButton; its
 * Awake then compares numLevel with CurrentLevel and assigns one of three sprites. That sprite
 * doubles as state, since look() and OnButtonPressed read it back instead of asking the save
 * again. An unlocked press goes through the LevelScene, which opens a popup for buying lives, for
 * starting the level or for explaining why it cannot start. AddStoneMarker adds a second, separate
 * button that leads to the level's comic.
 */
#include "meta/level_button.h"

#include <cmath>

#include "board/playable_level.h"
#include "core/file_utils.h"
#include "core/level.h"
#include "core/player_data.h"
#include "framework/alert_popup.h"
#include "framework/animated_button.h"
#include "framework/sound_manager.h"
#include "framework/theme.h"
#include "framework/transition.h"
#include "framework/ui_kit.h"
#include "host/core/log.h"
#include "host/core/time.h"
#include "host/tween/ease.h"
#include "host/tween/tween.h"
#include "host/ui/rect_transform.h"
#include "meta/level_scene.h"
#include "meta/start_game_popup.h"
#include "rules/shop_popups.h"

namespace Vorlane::Game::UI {
using namespace host;
using Vorlane::Core::AnimatedButton;
using Vorlane::Core::Popup;
using Vorlane::Game::Popups::AlertPopup;
using Vorlane::Game::Popups::StartGamePopup;
using Vorlane::Game::Scenes::LevelScene;

namespace {
constexpr const char* kMissingLevelText = "This level does not exist.";
constexpr const char* kMissingLevelTitle = "Oops!";

// The turning, breathing glow behind the current level.
class ShineSpin : public Component {
public:
    Image* image = nullptr;
    void Awake() override {
        gameObject()->ambient = true;
        image = GetComponent<Image>();
    }
    void Update() override {
        t_ += Time::deltaTime();
        transform().localRotation = -t_ * 24.0f;
        // Size and opacity follow the same sine, so the glow is brightest when largest: scale runs
        // from 0.94 to 1.06 while alpha runs from 0.56 to 1, about 2.4 seconds a cycle. Only alpha
        // is written, which keeps the tint given at creation.
        float s = 1.0f + 0.06f * std::sin(t_ * 2.6f);
        transform().localScale = {s, s, 1};
        if (image) image->color.a = 0.78f + 0.22f * std::sin(t_ * 2.6f);
    }

private:
    float t_ = 0;
};

void SetNumberStyle(Text* text, LevelButton::Look look) {
    if (!text) return;
    switch (look) {
    case LevelButton::Look::Current:
        text->color = host::Color::white();
        text->outlineColor = theme::kOutlineCurrent;
        break;
    case LevelButton::Look::Played:
        text->color = theme::kCreamBright;
        text->outlineColor = theme::kOutlinePlayed;
        break;
    case LevelButton::Look::Locked:
        text->color = theme::kStoneText;
        text->outlineColor = theme::kOutlineLocked;
        break;
    }
}
} // namespace

int CurrentLevel() {
    int next = PlayerData::GetInt("next_level", 0);
    return next == 0 ? 1 : next;
}

void LevelButton::Awake() {
    ApplyLook();
}

// Sorts the button by comparing its number with the current level. With current at 5, button 5
// shines, button 3 shows its stars and button 7 is locked. Once the current level is past the last
// button, none shines and they all look played. Pictures and marks that are not set are skipped.
void LevelButton::ApplyLook() {
    if (numLevelText) numLevelText->text = std::to_string(numLevel);
    const int current = CurrentLevel();
    auto showStars = [this](bool on) {
        for (auto* s : {star1.get(), star2.get(), star3.get()})
            if (s) s->SetActive(on);
    };
    if (numLevel == current) {
        if (buttonImage) buttonImage->sprite = currentButtonSprite;
        showStars(false);
        if (shineAnimation) shineAnimation->SetActive(true);
        SetNumberStyle(numLevelText, Look::Current);
        return;
    }
    if (shineAnimation) shineAnimation->SetActive(false);
    if (numLevel < current) {
        if (buttonImage) buttonImage->sprite = playedButtonSprite;
        showStars(true);
        const int stars = PlayerData::GetInt("level_stars_" + std::to_string(numLevel), 0);
        // Values outside 1 to 3 leave the marks as they were designed (unlit).
        if (stars >= 1 && stars <= 3) {
            GameObject* marks[] = {star1.get(), star2.get(), star3.get()};
            // Lights the marks from star1 onwards, so 2 earned stars light star1 and star2 and
            // leave star3 unlit.
            for (int i = 0; i < stars; ++i)
                if (marks[i])
                    if (auto* img = marks[i]->GetComponent<Image>()) img->sprite = yellowStarSprite;
        }
        SetNumberStyle(numLevelText, Look::Played);
        return;
    }
    if (buttonImage) buttonImage->sprite = lockedButtonSprite;
    showStars(false);
    SetNumberStyle(numLevelText, Look::Locked);
}

// Works backwards from the sprite that ApplyLook assigned, so the answer is meaningful only after
// Awake. A button with no image reports Played.
LevelButton::Look LevelButton::look() const {
    if (buttonImage && buttonImage->sprite == lockedButtonSprite) return Look::Locked;
    if (buttonImage && buttonImage->sprite == currentButtonSprite) return Look::Current;
    return Look::Played;
}

int LevelButton::YellowStars() const {
    int n = 0;
    // Hidden marks do not count, whatever their sprite. The test for a set sprite keeps a mark
    // without a picture from matching a yellowStarSprite that is itself unset.
    for (auto* s : {star1.get(), star2.get(), star3.get()})
        if (s && s->activeSelf())
            if (auto* img = s->GetComponent<Image>(); img && img->sprite && img->sprite == yellowStarSprite)
                ++n;
    return n;
}

void LevelButton::OnButtonPressed() {
    if (buttonImage && buttonImage->sprite == lockedButtonSprite) {
        // Nothing opens; the stone only thunks and wobbles so the press is felt.
        if (auto* sound = Vorlane::Core::SoundManager::instance) sound->PlaySound("LevelLocked");
        Ref<GameObject> self(gameObject());
        // Three full swings in 0.35 seconds, fading as f grows: the first peak, near f = 1/12,
        // reaches about 6.4 of the 7 units. The factor (1 - f) is 0 at the end, so the button
        // comes to rest upright.
        Tween::Value(
            0, 1, 0.35f,
            [self](float f) {
                if (self) self->transform.localRotation = std::sin(f * kPi * 6) * 7 * (1 - f);
            },
            gameObject())
            .SetEase(Ease::Linear);
        return;
    }
    // Popups are opened through the scene, so where no LevelScene is found an unlocked button does
    // nothing.
    GameObject* sceneObj = GameObject::Find(LevelScene::kSceneName);
    LevelScene* scene = sceneObj ? sceneObj->GetComponent<LevelScene>() : nullptr;
    if (!scene) return;
    // Lives are checked before the level file, so a player without any gets the offer to buy even
    // for a level that could not be opened. A missing count reads as 0.
    if (PlayerData::GetInt("num_lives", 0) < 1) {
        scene->OpenPopup<Vorlane::Game::Popups::BuyLivesPopup>();
        return;
    }
    // Copied so that the popup callbacks capture a plain number and not this button.
    const int level = numLevel;
    namespace common = Vorlane::Game::Common;
    // Existence is tested first, so the loader is not asked for a missing file; that case falls
    // through to the last branch, which has its own text.
    if (common::FileUtils::FileExists(common::LevelPath(level)) && !common::LoadPlayableLevel(level)) {
        // The start popup would show a broken goal tray and a Play that leads nowhere: say so here.
        scene->OpenPopup<AlertPopup>(AlertPopup::kTemplatePath, [level](AlertPopup* popup) {
            if (!popup) return;
            popup->SetTitle("Level " + std::to_string(level));
            popup->SetText(common::kUnplayableLevelText);
        });
    } else if (common::FileUtils::FileExists(common::LevelPath(level))) {
        scene->OpenPopup<StartGamePopup>(StartGamePopup::kTemplatePath, [level](StartGamePopup* popup) {
            if (!popup) return;
            // A level file that cannot be read must not leave the popup half out of the scene's
            // popup stack: keep it open, say why, and refuse to play.
            try {
                popup->LoadLevelData(level);
            } catch (const std::exception& e) {
                Log::Error("Level " + std::to_string(level) + " could not be read: " + e.what());
                popup->DisablePlay();
            }
        });
    } else {
        scene->OpenPopup<AlertPopup>(AlertPopup::kTemplatePath, [](AlertPopup* popup) {
            if (!popup) return;
            popup->SetTitle(kMissingLevelTitle); // the banner is never left blank
            popup->SetText(kMissingLevelText);
        });
    }
}

LevelButton* MakeLevelButton(GameObject* parent, int numLevel, Vector2 position) {
    // The children are made from back to front: shine, face, number, then stars. The root hangs
    // from the parent's top-left corner, so places further down the map have a more negative y.
    GameObject* root = GameObject::Create("LevelButton" + std::to_string(numLevel), parent);
    Rt(root)->Place({0, 1}, position, {160, 160}, {0.5f, 0.5f});

    GameObject* shine = ui::Node("Shine", root, {0.5f, 0.5f}, {0, 4}, {300, 300});
    auto* shineImage = ui::AddImage(shine, "UI/LevelShine", theme::fx::kLevelShine);
    // The shine is 300 wide against the button's 160; if it took presses, it would catch those
    // meant for the map or a neighbour.
    shineImage->raycastTarget = false;
    shine->AddComponent<ShineSpin>();

    GameObject* face = ui::Fill("Face", root);
    auto* faceImage = ui::AddImage(face, "UI/LevelButtonLocked");

    GameObject* number = ui::Node("Number", root, {0.5f, 0.5f}, {0, 8}, {130, 90});
    auto* numberText = ui::AddTitle(number, std::to_string(numLevel), 62);
    numberText->outlineWidth = 6;

    auto* button = root->AddComponent<LevelButton>();
    // ApplyLook reads these fields once, from Awake, so they must all be set before Awake runs; a
    // later change would not show.
    button->numLevel = numLevel;
    button->currentButtonSprite = Sprite::Load("UI/LevelButtonCurrent");
    button->playedButtonSprite = Sprite::Load("UI/LevelButtonPlayed");
    button->lockedButtonSprite = Sprite::Load("UI/LevelButtonLocked");
    button->yellowStarSprite = Sprite::Load("UI/StarSmallOn");
    button->buttonImage = faceImage;
    button->numLevelText = numberText;
    button->shineAnimation = Ref<GameObject>(shine);

    // Three marks in a shallow arc under the medallion, the middle one lowest.
    const Vector2 spots[] = {{-50, -64}, {0, -76}, {50, -64}};
    // Same order as the spots, left to right, which is why stars light up from the left.
    Ref<GameObject>* marks[] = {&button->star1, &button->star2, &button->star3};
    for (int i = 0; i < 3; ++i) {
        GameObject* star = ui::Node("Star" + std::to_string(i + 1), root, {0.5f, 0.5f}, spots[i], {54, 54});
        Rt(star)->pivot = {0.5f, 0.5f};
        ui::AddImage(star, "UI/StarSmallOff")->raycastTarget = false;
        *marks[i] = Ref<GameObject>(star);
    }

    auto* animated = root->AddComponent<AnimatedButton>();
    AnimatedButton::AddPressAnimation(*root);
    Ref<LevelButton> ref(button);
    animated->onClick.AddListener([ref] {
        if (ref) ref->OnButtonPressed();
    });
    return button;
}

} // namespace Vorlane::Game::UI

namespace Marrowick::Scripts {
using namespace host;
using Vorlane::Core::AnimatedButton;
using Vorlane::Core::SceneTransition;

void ShowStoneAchievements::Awake() {
    rootButton = GetComponent<Vorlane::Game::UI::LevelButton>();
    if (!rootButton || !tombstone) return;
    // Read once in Awake, so numLevel must already be set on the button. A count of 0, or none
    // saved, hides the stela.
    const int wins = PlayerData::GetInt("levelPlayCount_" + std::to_string(rootButton->numLevel), 0);
    tombstone->SetActive(wins != 0);
}

void ShowStoneAchievements::Start() {
    if (!button || !rootButton) return;
    Ref<ShowStoneAchievements> self(this);
    button->onClick.AddListener([self] {
        if (!self || !self->rootButton) return;
        // Uses the SceneTransition that AddStoneMarker put on the stela and adds one only if it is
        // absent, so repeated taps do not pile up components.
        auto* transition = self->button->GetComponent<SceneTransition>();
        if (!transition) transition = self->button->gameObject()->AddComponent<SceneTransition>();
        transition->VisitComicByLevel(self->rootButton->numLevel);
    });
}

ShowStoneAchievements* AddStoneMarker(Vorlane::Game::UI::LevelButton& button) {
    GameObject* root = button.gameObject();
    // Up and to the right of the medallion, like a stela beside the road.
    GameObject* stone = ui::Node("Tombstone", root, {0.5f, 0.5f}, {96, 34}, {80, 94});
    Rt(stone)->pivot = {0.5f, 0.5f};
    ui::AddImage(stone, "UI/Tombstone");
    auto* stoneButton = stone->AddComponent<AnimatedButton>();
    AnimatedButton::AddPressAnimation(*stone);
    auto* transition = stone->AddComponent<SceneTransition>();
    transition->scene = Vorlane::Game::Scenes::LevelScene::kSceneName;
    // The marker sits on the level button's root, not on the stela, because its Awake looks for
    // the LevelButton on its own object. Both fields below must be set before its Awake and Start
    // run, or the stela is neither hidden nor wired.
    auto* marker = root->AddComponent<ShowStoneAchievements>();
    marker->tombstone = Ref<GameObject>(stone);
    marker->button = stoneButton;
    return marker;
}

} // namespace Marrowick::Scripts
