#include <cmath>

#include "core/puzzle_match_manager.h"
#include "framework/alert_popup.h"
#include "framework/animated_button.h"
#include "framework/popup_lookup.h"
#include "framework/small_components.h"
#include "host/core/scene.h"
#include "host/core/text.h"
#include "host/inspect/inspector.h"
#include "host/ui/canvas.h"
#include "host/ui/controls.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"
#include "meta/home_scene.h"
#include "meta/inspection.h"
#include "meta/level_button.h"
#include "meta/level_scene.h"
#include "meta/start_game_popup.h"

namespace {
using namespace host;
using json::Value;
using Field = std::optional<Value>;
using Vorlane::Core::ShownPopupNotClosing;
using Vorlane::Game::Scenes::LevelScene;
using Vorlane::Game::UI::LevelButton;

LevelScene* Map() {
    LevelScene* scene = LevelScene::Active();
    return scene && !scene->gameObject()->isDestroyed() ? scene : nullptr;
}

std::vector<LevelButton*> Buttons(LevelScene* scene) {
    if (!scene || !scene->scrollView) return {};
    return scene->scrollView->gameObject()->GetComponentsInChildren<LevelButton>();
}

// The text of a shown text object, or null when the object is hidden or missing.
Value ShownText(const Ref<GameObject>& obj) {
    if (!obj || !obj->activeSelf()) return Value::MakeNull();
    const auto* t = obj->GetComponent<Text>();
    return Value::MakeString(t ? t->text : "");
}

bool ParseInt(const std::string& args, int& out) {
    try {
        size_t used = 0;
        out = std::stoi(args, &used);
        return used == args.size();
    } catch (const std::exception&) {
        return false;
    }
}

// A button's letter says its whole look, so a half-applied look shows as '?': the current level
// shines without stars, a played one shows its marks without the shine, a locked one shows neither.
char LookLetter(const LevelButton& b) {
    auto shown = [](const Ref<GameObject>& o) { return o && o->activeSelf(); };
    const bool shine = shown(b.shineAnimation);
    const int marks = shown(b.star1) + shown(b.star2) + shown(b.star3);
    switch (b.look()) {
    case LevelButton::Look::Current:
        return !shine || marks ? '?' : 'C';
    case LevelButton::Look::Locked:
        return shine || marks ? '?' : 'L';
    case LevelButton::Look::Played:
        return shine || marks != 3 ? '?' : static_cast<char>('0' + b.YellowStars());
    }
    return '?';
}

// One letter per map button: C current, L locked, 0-3 yellow stars of a played one.
Field MapLooks() {
    auto* scene = Map();
    if (!scene) return std::nullopt;
    std::string looks;
    for (auto* b : Buttons(scene))
        looks += LookLetter(*b);
    return Value::MakeString(looks);
}

// The button the map scrolled to.
Field FocusedLevel() {
    auto* scene = Map();
    if (!scene || !scene->targetButton) return std::nullopt;
    return Value::MakeInt(scene->targetButton->numLevel);
}

// Whether the button the map scrolled to lies inside the view.
Field FocusedOnScreen() {
    auto* scene = Map();
    if (!scene || !scene->targetButton || !scene->canvas) return std::nullopt;
    auto* canvas = scene->canvas->GetComponent<Canvas>();
    auto* rt = scene->targetButton->GetComponent<RectTransform>();
    if (!canvas || !rt) return std::nullopt;
    // Where the button's centre is now, from the view's top edge. The whole button with its star row
    // must be in view, below the top bar (210) and above the buttons along the bottom (up to 180).
    const float fromTop = -rt->anchoredPosition.y - scene->scrollView->anchoredPosition.y;
    constexpr float kHalfButton = 80, kStarRow = 40, kTopBar = 210, kBottomButtons = 180;
    return Value::MakeBool(fromTop - kHalfButton >= kTopBar &&
                           fromTop + kHalfButton + kStarRow <= canvas->size().y - kBottomButtons);
}

// The button the avatar is over by its position (0: between buttons).
Field AvatarSpot() {
    auto* scene = Map();
    if (!scene || !scene->avatar) return std::nullopt;
    auto* avatarRt = scene->avatar->GetComponent<RectTransform>();
    if (!avatarRt) return std::nullopt;
    // Within the bob's reach above a button's spot.
    for (auto* b : Buttons(scene)) {
        auto* rt = b->GetComponent<RectTransform>();
        if (!rt) continue;
        const Vector2 spot = rt->anchoredPosition + Vector2{0, LevelScene::kAvatarLift};
        const Vector2 d = avatarRt->anchoredPosition - spot;
        if (std::fabs(d.x) < 1 && d.y > -4 && d.y < 16) return Value::MakeInt(b->numLevel);
    }
    return Value::MakeInt(0);
}

// "girl" or "boy" ("none" for another picture).
Field Avatar() {
    auto* scene = Map();
    if (!scene || !scene->avatar || !scene->avatar->avatarImage) return std::nullopt;
    const auto& sprite = scene->avatar->avatarImage->sprite;
    if (sprite && sprite == scene->avatar->boyAvatarSprite) return Value::MakeString("boy");
    if (sprite && sprite == scene->avatar->girlAvatarSprite) return Value::MakeString("girl");
    return Value::MakeString("none");
}

// Levels whose stone marker shows.
Field MapStones() {
    auto* scene = Map();
    if (!scene) return std::nullopt;
    Value levels = Value::MakeArray();
    for (auto* b : Buttons(scene))
        if (auto* marker = b->GetComponent<Marrowick::Scripts::ShowStoneAchievements>();
            marker && marker->tombstone && marker->tombstone->activeSelf())
            levels.AsArray().push_back(Value::MakeInt(b->numLevel));
    return levels;
}

// The chapter signs along the road, bottom to top, and the words at the road's end.
Field MapChapters() {
    auto* scene = Map();
    if (!scene || !scene->scrollView) return std::nullopt;
    GameObject* levels = scene->scrollView->gameObject()->FindChild("Levels");
    if (!levels) return std::nullopt;
    auto textOf = [](GameObject* o) {
        const Text* t = o ? o->GetComponentInChildren<Text>() : nullptr;
        return t ? t->text : std::string();
    };
    Value signs = Value::MakeArray();
    for (auto& child : levels->children()) {
        if (child->name.rfind("Chapter", 0) != 0) continue;
        GameObject* ribbon = child->FindChild("Ribbon");
        signs.AsArray().push_back(Value::MakeObject({
            {"sign", Value::MakeString(textOf(child->FindChild("Number")) + ": " + textOf(ribbon))},
            {"locked", Value::MakeBool(ribbon && ribbon->FindChild("Lock"))},
        }));
    }
    GameObject* end = levels->FindChild("JourneyEnd");
    return Value::MakeObject({{"signs", std::move(signs)}, {"end", Value::MakeString(textOf(end))}});
}

// What the open level-start popup shows.
Field StartGamePopup() {
    auto* popup = ShownPopupNotClosing<Vorlane::Game::Popups::StartGamePopup>();
    if (!popup) return std::nullopt;
    int stars = 0;
    for (auto* img : {popup->star1Image, popup->star2Image, popup->star3Image})
        if (img && img->sprite && img->sprite == popup->enabledStarSprite) ++stars;
    Value goals = Value::MakeArray();
    if (popup->goalGroup)
        for (auto& row : popup->goalGroup->children()) {
            std::string d = Vorlane::Game::Popups::DescribeGoalRow(row.get());
            if (d.empty() || row->isDestroyed()) continue;
            goals.AsArray().push_back(Value::MakeString(d));
        }
    Value penalty = Value::MakeNull();
    if (popup->penaltyBox && popup->penaltyBox->activeSelf() && popup->penaltyText)
        penalty = Value::MakeString(popup->penaltyText->text);
    Value limit = Value::MakeNull();
    if (popup->limitBox && popup->limitBox->activeSelf() && popup->limitTitleText && popup->limitText)
        limit = Value::MakeString(popup->limitTitleText->text + " " + popup->limitText->text);
    return Value::MakeObject({
        {"level", Value::MakeInt(popup->numLevel)},
        {"title", Value::MakeString(popup->levelText ? popup->levelText->text : "")},
        {"stars", Value::MakeInt(stars)},
        {"goals", std::move(goals)},
        {"goalText", Value::MakeBool(!ShownText(popup->goalText).IsNull())},
        {"scoreGoalTitle", Value::MakeBool(!ShownText(popup->scoreGoalTitleText).IsNull())},
        {"scoreGoal", ShownText(popup->scoreGoalAmountText)},
        {"limit", std::move(limit)},
        {"penalty", std::move(penalty)},
        {"play", Value::MakeBool(popup->playButton && popup->playButton->interactable)},
    });
}

// What the home screen's sound and music buttons show.
Field HomeSwitches() {
    GameObject* obj = GameObject::Find(Vorlane::Game::Scenes::HomeScene::kSceneName);
    auto* home = obj ? obj->GetComponent<Vorlane::Game::Scenes::HomeScene>() : nullptr;
    if (!home) return std::nullopt;
    auto shown = [](GameObject* button) {
        if (!button || button->childCount() < 2) return Value::MakeNull();
        auto* icon = button->GetChild(1);
        auto* swapper = icon->GetComponent<Vorlane::Core::SpriteSwapper>();
        auto* image = icon->GetComponent<Image>();
        if (!swapper || !image || !image->sprite) return Value::MakeNull();
        return Value::MakeBool(image->sprite == swapper->enabledSprite);
    };
    return Value::MakeObject({{"sound", shown(home->soundButton.get())}, {"music", shown(home->musicButton.get())}});
}

// What a finished level leaves on the game manager.
std::string SetUnlockedNextLevel(const std::string& args) {
    int v = 0;
    if (!ParseInt(Trim(args), v) || (v != 0 && v != 1)) return "set-unlocked-next-level needs 0 or 1";
    if (!PuzzleMatchManager::instance) return "set-unlocked-next-level: there is no game manager";
    PuzzleMatchManager::instance->unlockedNextLevel = v == 1;
    return "";
}

std::string SetLastSelectedLevel(const std::string& args) {
    int v = 0;
    if (!ParseInt(Trim(args), v)) return "set-last-selected-level needs a level number";
    if (!PuzzleMatchManager::instance) return "set-last-selected-level: there is no game manager";
    PuzzleMatchManager::instance->lastSelectedLevel = v;
    return "";
}
} // namespace

void InspectMap() {
    // The name of the scene in front.
    Inspector::AddDumpField("activeScene", []() -> Field {
        return Value::MakeString(SceneManager::GetActiveScene()->name());
    });
    Inspector::AddDumpField("mapLooks", MapLooks);
    Inspector::AddDumpField("focusedLevel", FocusedLevel);
    Inspector::AddDumpField("focusedOnScreen", FocusedOnScreen);
    // The level the avatar stands on.
    Inspector::AddDumpField("avatarLevel", []() -> Field {
        auto* scene = Map();
        if (!scene || !scene->avatar) return std::nullopt;
        return Value::MakeInt(scene->avatarLevel);
    });
    Inspector::AddDumpField("avatarSpot", AvatarSpot);
    Inspector::AddDumpField("avatarFloating", []() -> Field {
        auto* scene = Map();
        if (!scene || !scene->avatar) return std::nullopt;
        return Value::MakeBool(scene->avatar->floating);
    });
    Inspector::AddDumpField("avatar", Avatar);
    // Whether the player may scroll the map.
    Inspector::AddDumpField("mapScrolling", []() -> Field {
        auto* scene = Map();
        if (!scene || !scene->scrollRect) return std::nullopt;
        return Value::MakeBool(scene->scrollRect->vertical);
    });
    // How far up the map's content stands, canvas units (0: at the bottom, level 1's end).
    Inspector::AddDumpField("mapScroll", []() -> Field {
        auto* scene = Map();
        if (!scene || !scene->scrollView) return std::nullopt;
        return Value::MakeInt(static_cast<int64_t>(std::lround(scene->scrollView->anchoredPosition.y)));
    });
    Inspector::AddDumpField("mapStones", MapStones);
    Inspector::AddDumpField("mapChapters", MapChapters);
    Inspector::AddDumpField("startGamePopup", StartGamePopup);
    // The body and the title of the top alert.
    Inspector::AddDumpField("alertText", []() -> Field {
        auto* alert = ShownPopupNotClosing<Vorlane::Game::Popups::AlertPopup>();
        if (!alert || !alert->bodyText) return std::nullopt;
        return Value::MakeString(alert->bodyText->text);
    });
    Inspector::AddDumpField("alertTitle", []() -> Field {
        auto* alert = ShownPopupNotClosing<Vorlane::Game::Popups::AlertPopup>();
        if (!alert || !alert->titleText) return std::nullopt;
        return Value::MakeString(alert->titleText->text);
    });
    Inspector::AddDumpField("lastSelectedLevel", []() -> Field {
        auto* m = PuzzleMatchManager::instance;
        if (!m) return std::nullopt;
        return Value::MakeInt(m->lastSelectedLevel);
    });
    Inspector::AddDumpField("homeSwitches", HomeSwitches);
    Inspector::AddCommand("set-unlocked-next-level", SetUnlockedNextLevel);
    Inspector::AddCommand("set-last-selected-level", SetLastSelectedLevel);
}
