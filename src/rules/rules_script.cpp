/*
 * Reads the state of the level rules, popups and saved progress for scripted play and returns it
 * as JSON text. Each reader starts from the active play scene, an open popup, the puzzle manager
 * or the saved player data, and returns an empty string when its source is absent. That differs
 * from a quoted empty string, which means the label exists but holds no text. The readers change
 * nothing, so they can be called in any order.
 */
#include "rules/rules_script.h"

#include <cstdio>

#include "board/game_scene.h"
#include "core/level.h"
#include "host/core/scene.h"
#include "host/json/json_writer.h"
#include "host/ui/canvas.h"
#include "host/ui/graphic.h"
#include "core/player_data.h"
#include "core/save_game_manager.h"
#include "framework/animated_button.h"
#include "rules/buy_booster_button.h"
#include "rules/buy_boosters_popup.h"
#include "rules/end_game_popups.h"
#include "rules/game_ui.h"
#include "rules/goal_ui.h"
#include "core/lives_system.h"
#include "rules/no_moves_or_time_popup.h"
#include "core/puzzle_match_manager.h"
#include "rules/shop_popups.h"

namespace RulesScript {
using Vorlane::Game::Scenes::GameScene;

namespace {
GameScene* Scene() {
    // Both the instance and the active scene's name are checked, so an instance is not reported
    // while another scene is active.
    GameScene* scene = GameScene::instance;
    auto* active = host::SceneManager::GetActiveScene();
    if (!scene || !active || active->name() != "GameScene") return nullptr;
    return scene;
}

// Spelled as the JSON literals, so the result can be put into an object without quotes.
std::string Bool(bool b) {
    return b ? "true" : "false";
}

std::string Quote(const std::string& s) {
    return host::json::Quote(s);
}

// Tested before reading PlayerData, so that a missing save manager gives no value and not a row of
// zeros.
bool HasStore() {
    return SaveGameManager::Instance() != nullptr;
}

// The top-most open popup of class T in the active scene's stack.
template <class T> T* TopPopup() {
    // Later matches replace earlier ones, so of several open popups of type T in a stack the last
    // one is returned. Destroyed scene objects and empty stack entries are skipped.
    T* found = nullptr;
    host::SceneManager::ForEachObject([&](host::GameObject* o) {
        if (auto* scene = o->GetComponent<Vorlane::Core::BaseScene>(); scene && !o->isDestroyed())
            for (auto& p : scene->currentPopups)
                if (p)
                    if (auto* t = p->GetComponent<T>()) found = t;
    });
    return found;
}

std::string TextOf(const host::Text* t) {
    // A missing label gives a quoted empty string, which keeps the surrounding JSON valid.
    return Quote(t ? t->text : "");
}
} // namespace

std::string LimitText() {
    GameScene* s = Scene();
    if (!s || !s->gameUi || !s->gameUi->limitText) return "";
    return Quote(s->gameUi->limitText->text);
}

std::string ScoreText() {
    GameScene* s = Scene();
    if (!s || !s->gameUi || !s->gameUi->scoreText) return "";
    return Quote(s->gameUi->scoreText->text);
}

std::string CountdownRunning() {
    GameScene* s = Scene();
    return s ? Bool(s->countdownRunning()) : "";
}

std::string ApplyingPenalty() {
    GameScene* s = Scene();
    return s ? Bool(s->applyingPenalty) : "";
}

std::string AwardingBoosters() {
    GameScene* s = Scene();
    return s ? Bool(s->currentlyAwardingBoosters) : "";
}

std::string GoalCounters() {
    GameScene* s = Scene();
    if (!s || !s->gameUi || !s->gameUi->goalUi || !s->gameUi->goalUi->group) return "";
    std::string out = "[";
    for (auto& child : s->gameUi->goalUi->group->children()) {
        // Elements that are destroyed or switched off may still be among the children and would
        // otherwise show up as extra goals.
        if (child->isDestroyed() || !child->activeSelf()) continue;
        auto* e = child->GetComponent<Vorlane::Game::UI::GoalUiElement>();
        if (!e) continue;
        // The amount counts only while its own object is active; when it is hidden, "left" becomes
        // null.
        bool shown = e->amountText && e->amountText->gameObject()->activeSelf();
        // `out` starts as "[" with length 1, so the first element gets no comma and later ones do.
        out += std::string(out.size() > 1 ? "," : "") +
               "{\"goal\":" + Quote(e->currentGoal ? e->currentGoal->ToString() : "") +
               ",\"left\":" + (shown ? Quote(e->amountText->text) : "null") +
               ",\"done\":" + Bool(e->isCompleted) + "}";
    }
    return out + "]";
}

std::string WinStars() {
    GameScene* s = Scene();
    if (!s) return "";
    // Searches this scene's stack from the bottom and takes the first win popup, while TopPopup
    // would take the last.
    for (auto& p : s->currentPopups)
        if (p)
            if (auto* win = p->GetComponent<Vorlane::Game::Popups::WinPopup>())
                return std::to_string(win->stars());
    return "";
}

std::string LevelProgress() {
    GameScene* s = Scene();
    if (!s || !HasStore()) return "";
    // Stars and score are saved per level with the id as suffix: level 7 reads "level_stars_7" and
    // "level_score_7". A key that was not saved reads as 0.
    const std::string id = std::to_string(s->level.id);
    return "{\"next_level\":" + std::to_string(PlayerData::GetInt("next_level", 0)) +
           ",\"level_stars\":" + std::to_string(PlayerData::GetInt("level_stars_" + id, 0)) +
           ",\"level_score\":" + std::to_string(PlayerData::GetInt("level_score_" + id, 0)) + "}";
}

std::string UnlockedNextLevel() {
    // Goes through the manager and not the scene, so it can also be read outside a level.
    auto* m = PuzzleMatchManager::instance;
    return m ? Bool(m->unlockedNextLevel) : "";
}

std::string LivesCountdown() {
    auto* m = PuzzleMatchManager::instance;
    if (!m || !m->livesSystem) return "";
    return "{\"running\":" + Bool(m->livesSystem->runningCountdown) +
           ",\"seconds\":" + std::to_string(m->livesSystem->timeSpan) + "}";
}

std::string NextLifeTime() {
    // The key is checked first, so a time that was not stored gives no value, while a stored empty
    // one gives a quoted empty string.
    if (!HasStore() || !PlayerData::HasKey("next_life_time")) return "";
    return Quote(PlayerData::GetString("next_life_time", ""));
}

std::string Switches() {
    if (!HasStore()) return "";
    // The stored integers are passed on as they are, not as true or false; an unset switch reads
    // as 0.
    return "{\"sound\":" + std::to_string(PlayerData::GetInt("sound_enabled", 0)) +
           ",\"music\":" + std::to_string(PlayerData::GetInt("music_enabled", 0)) + "}";
}

} // namespace RulesScript

namespace RulesScript {

std::string InLevel() {
    // Answers outside a level too, with false where the scene readers return an empty string.
    return Bool(Scene() != nullptr);
}

std::string BoosterCount() {
    GameScene* s = Scene();
    if (!s) return "";
    int n = 0;
    for (auto* e : s->tileEntities)
        if (GameScene::IsBoosterBlock(e)) ++n;
    return std::to_string(n);
}

std::string ContinuePopup() {
    auto* p = TopPopup<Vorlane::Game::Popups::NoMovesOrTimePopup>();
    if (!p) return "";
    // SetGameScene switches movesGroup off on a time level, so its state tells which of the two
    // amount labels is on show.
    bool moves = p->movesGroup && p->movesGroup->activeSelf();
    return "{\"title1\":" + TextOf(p->title1Text) + ",\"title2\":" + TextOf(p->title2Text) +
           ",\"cost\":" + TextOf(p->costText) + ",\"coins\":" + TextOf(p->numCoinsText) +
           ",\"extra\":" + TextOf(moves ? p->numExtraMovesText : p->numExtraTimeText) + "}";
}

std::string LivesPopup() {
    auto* p = TopPopup<Vorlane::Game::Popups::BuyLivesPopup>();
    if (!p) return "";
    std::string caption;
    // The caption is found by the child's name, so renaming "NextLifeLabel" in the popup's
    // template would leave it empty here.
    if (auto* label = p->gameObject()->FindChild("NextLifeLabel"))
        if (auto* t = label->GetComponent<host::Text>()) caption = t->text;
    int hearts = 0;
    // A heart counts as full when its picture is lifeSprite; pictures with another sprite are not
    // counted.
    for (auto* img : p->lifeImages)
        if (img && img->sprite == p->lifeSprite) ++hearts;
    bool refill = p->refillButton && p->refillButton->interactable;
    return "{\"caption\":" + Quote(caption) + ",\"time\":" + TextOf(p->timeToNextLifeText) +
           ",\"hearts\":" + std::to_string(hearts) + ",\"refill\":" + Bool(refill) + "}";
}

std::string BoosterStock() {
    if (!HasStore()) return "";
    std::string out = "[";
    // The four keys run from "num_boosters_0" to "num_boosters_3", so a stock of three of the
    // first kind alone reads [3,0,0,0].
    for (int k = 0; k < 4; ++k)
        out += (k ? "," : "") + std::to_string(PlayerData::GetInt("num_boosters_" + std::to_string(k), 0));
    return out + "]";
}

std::string BoosterButtons() {
    GameScene* s = Scene();
    if (!s) return "";
    // The order of the array is the order of the output. A missing button keeps its place as not
    // shown with a null badge, so later entries do not move up.
    Vorlane::Game::UI::BuyBoosterButton* buttons[4] = {s->buyBooster1Button, s->buyBooster2Button,
                                                       s->buyBooster3Button, s->buyBooster4Button};
    std::string out = "[";
    for (int k = 0; k < 4; ++k) {
        auto* b = buttons[k];
        std::string badge = "null";
        // The amount badge comes first; "+" is reported only when the amount group is not active,
        // and null when neither is.
        if (b && b->amountGroup && b->amountGroup->activeSelf())
            badge = TextOf(b->amountText);
        else if (b && b->moreGroup && b->moreGroup->activeSelf())
            badge = Quote("+");
        // The std::string is needed because two string literals cannot be joined with +.
        out += std::string(k ? "," : "") + "{\"shown\":" + Bool(b && b->gameObject()->activeSelf()) +
               ",\"badge\":" + badge + "}";
    }
    return out + "]";
}

std::string BoosterOverlay() {
    GameScene* s = Scene();
    if (!s || !s->ingameBoosterPanelGroup) return "";
    const float alpha = s->ingameBoosterPanelGroup->alpha;
    char a[16];
    // Two fixed decimals, so 0.7 reads 0.70 and small float differences during a fade do not show
    // in the dump.
    std::snprintf(a, sizeof a, "%.2f", alpha);
    std::string kind = "null";
    if (s->boosterMode && s->currentBoosterButton)
        kind = Quote(Vorlane::Game::Common::NameOf(s->currentBoosterButton->boosterType));
    return "{\"kind\":" + kind + ",\"alpha\":" + a +
           ",\"catches\":" + Bool(s->ingameBoosterPanelGroup->blocksRaycasts) + "}";
}

std::string BoosterShop() {
    auto* p = TopPopup<Vorlane::Game::Popups::BuyBoostersPopup>();
    // A shop that is already closing counts as gone, even while it is still in the popup stack.
    if (!p || p->closing()) return "";
    return "{\"name\":" + TextOf(p->boosterNameText) +
           ",\"description\":" + TextOf(p->boosterDescriptionText) +
           ",\"amount\":" + TextOf(p->boosterAmountText) + ",\"cost\":" + TextOf(p->boosterCostText) +
           ",\"coins\":" + TextOf(p->numCoinsText) + "}";
}

} // namespace RulesScript
