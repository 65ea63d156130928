#include "meta/map_registry.h"

#include <cmath>
#include <cstdio>

#include "host/core/scene.h"
#include "host/json/json_writer.h"
#include "host/ui/canvas.h"
#include "host/ui/controls.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"
#include "meta/home_scene.h"
#include "meta/level_button.h"
#include "meta/level_scene.h"
#include "meta/start_game_popup.h"
#include "framework/alert_popup.h"
#include "framework/animated_button.h"
#include "framework/small_components.h"
#include "core/puzzle_match_manager.h"

using namespace host;
using Vorlane::Game::Scenes::LevelScene;
using Vorlane::Game::UI::LevelButton;

void RegisterMapScenes() {
    SceneManager::Register(Vorlane::Game::Scenes::HomeScene::kSceneName,
                           Vorlane::Game::Scenes::BuildHomeScene);
    SceneManager::Register(LevelScene::kSceneName, Vorlane::Game::Scenes::BuildLevelScene);
    Vorlane::Game::Scenes::RegisterLevelAvatarTemplate();
    Vorlane::Game::Popups::RegisterStartGamePopupTemplate();
}

namespace MapScript {
namespace {
std::string Quote(const std::string& s) {
    return host::json::Quote(s);
}
std::string Bool(bool b) {
    return b ? "true" : "false";
}

LevelScene* Map() {
    LevelScene* scene = LevelScene::Active();
    return scene && !scene->gameObject()->isDestroyed() ? scene : nullptr;
}

std::vector<LevelButton*> Buttons(LevelScene* scene) {
    if (!scene || !scene->scrollView) return {};
    return scene->scrollView->gameObject()->GetComponentsInChildren<LevelButton>();
}

template <class T> T* TopPopup() {
    T* found = nullptr;
    SceneManager::ForEachActiveObject([&](GameObject* o) {
        if (o->isDestroyed()) return;
        if (auto* p = o->GetComponent<T>(); p && !p->closing()) found = p;
    });
    return found;
}

bool ShownText(const Ref<GameObject>& obj, std::string& text) {
    if (!obj || !obj->activeSelf()) return false;
    if (auto* t = obj->GetComponent<Text>()) text = t->text;
    return true;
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

std::string Trim(const std::string& s) {
    auto a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}
} // namespace

std::string ActiveScene() {
    return Quote(SceneManager::GetActiveScene()->name());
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

std::string MapLooks() {
    auto* scene = Map();
    if (!scene) return "";
    std::string looks;
    for (auto* b : Buttons(scene))
        looks += LookLetter(*b);
    return Quote(looks);
}

std::string FocusedLevel() {
    auto* scene = Map();
    return scene && scene->targetButton ? std::to_string(scene->targetButton->numLevel) : "";
}

std::string FocusedOnScreen() {
    auto* scene = Map();
    if (!scene || !scene->targetButton || !scene->canvas) return "";
    auto* canvas = scene->canvas->GetComponent<Canvas>();
    auto* rt = scene->targetButton->GetComponent<RectTransform>();
    if (!canvas || !rt) return "";
    // Where the button's centre is now, from the view's top edge.
    const float fromTop = -rt->anchoredPosition.y - scene->scrollView->anchoredPosition.y;
    return Bool(fromTop > 100 && fromTop < canvas->size().y - 100);
}

std::string AvatarLevel() {
    auto* scene = Map();
    return scene && scene->avatar ? std::to_string(scene->avatarLevel) : "";
}

std::string AvatarSpot() {
    auto* scene = Map();
    if (!scene || !scene->avatar) return "";
    auto* avatarRt = scene->avatar->GetComponent<RectTransform>();
    if (!avatarRt) return "";
    // Within the bob's reach above a button's spot.
    for (auto* b : Buttons(scene)) {
        auto* rt = b->GetComponent<RectTransform>();
        if (!rt) continue;
        const Vector2 spot = rt->anchoredPosition + Vector2{0, LevelScene::kAvatarLift};
        const Vector2 d = avatarRt->anchoredPosition - spot;
        if (std::fabs(d.x) < 1 && d.y > -4 && d.y < 16) return std::to_string(b->numLevel);
    }
    return "0";
}

std::string AvatarFloating() {
    auto* scene = Map();
    return scene && scene->avatar ? Bool(scene->avatar->floating) : "";
}

std::string Avatar() {
    auto* scene = Map();
    if (!scene || !scene->avatar || !scene->avatar->avatarImage) return "";
    const auto& sprite = scene->avatar->avatarImage->sprite;
    if (sprite && sprite == scene->avatar->boyAvatarSprite) return Quote("boy");
    if (sprite && sprite == scene->avatar->girlAvatarSprite) return Quote("girl");
    return Quote("none");
}

std::string MapScrolling() {
    auto* scene = Map();
    return scene && scene->scrollRect ? Bool(scene->scrollRect->vertical) : "";
}

std::string MapStones() {
    auto* scene = Map();
    if (!scene) return "";
    std::string out = "[";
    for (auto* b : Buttons(scene))
        if (auto* marker = b->GetComponent<Marrowick::Scripts::ShowStoneAchievements>();
            marker && marker->tombstone && marker->tombstone->activeSelf()) {
            if (out.size() > 1) out += ",";
            out += std::to_string(b->numLevel);
        }
    return out + "]";
}

std::string StartGamePopup() {
    auto* popup = TopPopup<Vorlane::Game::Popups::StartGamePopup>();
    if (!popup) return "";
    int stars = 0;
    for (auto* img : {popup->star1Image, popup->star2Image, popup->star3Image})
        if (img && img->sprite && img->sprite == popup->enabledStarSprite) ++stars;
    std::string goals = "[";
    if (popup->goalGroup)
        for (auto& row : popup->goalGroup->children()) {
            std::string d = Vorlane::Game::Popups::DescribeGoalRow(row.get());
            if (d.empty() || row->isDestroyed()) continue;
            if (goals.size() > 1) goals += ",";
            goals += Quote(d);
        }
    goals += "]";
    std::string text;
    std::string scoreGoal = "null";
    if (ShownText(popup->scoreGoalAmountText, text)) scoreGoal = Quote(text);
    std::string penalty = "null";
    if (popup->penaltyBox && popup->penaltyBox->activeSelf() && popup->penaltyText)
        penalty = Quote(popup->penaltyText->text);
    std::string heading;
    const bool goalHeading = ShownText(popup->goalText, heading);
    std::string scoreTitle;
    const bool scoreHeading = ShownText(popup->scoreGoalTitleText, scoreTitle);
    return "{\"level\":" + std::to_string(popup->numLevel) +
           ",\"title\":" + Quote(popup->levelText ? popup->levelText->text : "") +
           ",\"stars\":" + std::to_string(stars) + ",\"goals\":" + goals +
           ",\"goalText\":" + Bool(goalHeading) + ",\"scoreGoalTitle\":" + Bool(scoreHeading) +
           ",\"scoreGoal\":" + scoreGoal + ",\"penalty\":" + penalty +
           ",\"play\":" + Bool(popup->playButton && popup->playButton->interactable) + "}";
}

std::string AlertText() {
    auto* alert = TopPopup<Vorlane::Game::Popups::AlertPopup>();
    return alert && alert->bodyText ? Quote(alert->bodyText->text) : "";
}

std::string AlertTitle() {
    auto* alert = TopPopup<Vorlane::Game::Popups::AlertPopup>();
    return alert && alert->titleText ? Quote(alert->titleText->text) : "";
}

std::string LastSelectedLevel() {
    auto* m = PuzzleMatchManager::instance;
    return m ? std::to_string(m->lastSelectedLevel) : "";
}

std::string HomeSwitches() {
    GameObject* obj = GameObject::Find(Vorlane::Game::Scenes::HomeScene::kSceneName);
    auto* home = obj ? obj->GetComponent<Vorlane::Game::Scenes::HomeScene>() : nullptr;
    if (!home) return "";
    auto shown = [](GameObject* button) -> std::string {
        if (!button || button->childCount() < 2) return "null";
        auto* icon = button->GetChild(1);
        auto* swapper = icon->GetComponent<Vorlane::Core::SpriteSwapper>();
        auto* image = icon->GetComponent<Image>();
        if (!swapper || !image || !image->sprite) return "null";
        return Bool(image->sprite == swapper->enabledSprite);
    };
    return "{\"sound\":" + shown(home->soundButton.get()) + ",\"music\":" + shown(home->musicButton.get()) +
           "}";
}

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

} // namespace MapScript
