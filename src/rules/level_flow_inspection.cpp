// The level flow's part of scripted play: the HUD, the end and shop popups, the player's progress.
#include "board/game_scene.h"
#include "core/level.h"
#include "core/lives_system.h"
#include "core/player_data.h"
#include "core/puzzle_match_manager.h"
#include "core/save_game_manager.h"
#include "framework/animated_button.h"
#include "framework/popup_lookup.h"
#include "framework/small_components.h"
#include "host/core/scene.h"
#include "host/inspect/inspector.h"
#include "host/ui/canvas.h"
#include "host/ui/graphic.h"
#include "rules/buy_booster_button.h"
#include "rules/buy_boosters_popup.h"
#include "rules/end_game_popups.h"
#include "rules/game_ui.h"
#include "rules/goal_ui.h"
#include "rules/ingame_boosters.h"
#include "rules/inspection.h"
#include "rules/no_moves_or_time_popup.h"
#include "rules/settings_popups.h"
#include "rules/shop_popups.h"

namespace Vorlane::Game::Scenes {
namespace {
using host::json::Value;
using Field = std::optional<Value>;
using Vorlane::Core::TopPopupInStack;

// The play scene when it is the active scene.
GameScene* Scene() {
    // The instance can be set while another scene is the active one, so the active scene's name is
    // checked too. Fields that start from this function give nullopt outside the play scene, which
    // keeps a menu from reporting the values of a board.
    GameScene* scene = GameScene::instance;
    auto* active = host::SceneManager::GetActiveScene();
    if (!scene || !active || active->name() != "GameScene") return nullptr;
    return scene;
}

// Asked before player data is read. Without it a missing save manager could pass for a player with
// 0 stars, 0 boosters and the sound off, since 0 is the default in those reads.
bool HasStore() {
    return SaveGameManager::Instance() != nullptr;
}

// A missing label becomes an empty string, so the objects built below keep their full set of keys.
// A reader of the dump can't tell a missing label from an empty one.
Value TextOf(const host::Text* t) {
    return Value::MakeString(t ? t->text : "");
}

// The HUD's limit as shown ("24", "00:59").
Field LimitText() {
    // Reads the label itself and not the game's counter, so the dump holds the formatted text. The
    // raw number may differ from it until the HUD is refreshed.
    GameScene* s = Scene();
    if (!s || !s->gameUi || !s->gameUi->limitText) return std::nullopt;
    return Value::MakeString(s->gameUi->limitText->text);
}

// Gives the label's text, so the score arrives as a string and not as a number.
Field ScoreText() {
    GameScene* s = Scene();
    if (!s || !s->gameUi || !s->gameUi->scoreText) return std::nullopt;
    return Value::MakeString(s->gameUi->scoreText->text);
}

// The HUD counters: [{"goal":"Collect 10 Block3","left":"6","done":false}, ...].
Field GoalCounters() {
    GameScene* s = Scene();
    // Any missing link on the way to the row gives nullopt. A row that exists but has no visible
    // counter gives an empty array instead.
    if (!s || !s->gameUi || !s->gameUi->goalUi || !s->gameUi->goalUi->group) return std::nullopt;
    Value counters = Value::MakeArray();
    for (auto& child : s->gameUi->goalUi->group->children()) {
        // Destroyed and hidden children are passed over, so a position in the array need not match
        // the child's position in the row.
        if (child->isDestroyed() || !child->activeSelf()) continue;
        auto* e = child->GetComponent<Vorlane::Game::UI::GoalUiElement>();
        if (!e) continue;
        // A hidden or missing amount is written as null, which keeps it apart from a visible "0".
        // Whether the goal is met is told by "done", not by this.
        const bool shown = e->amountText && e->amountText->gameObject()->activeSelf();
        counters.AsArray().push_back(Value::MakeObject({
            {"goal", Value::MakeString(e->currentGoal ? e->currentGoal->ToString() : "")},
            {"left", shown ? Value::MakeString(e->amountText->text) : Value::MakeNull()},
            {"done", Value::MakeBool(e->isCompleted)},
        }));
    }
    return counters;
}

// The stars of the open win popup.
Field WinStars() {
    GameScene* s = Scene();
    if (!s) return std::nullopt;
    // Searches the whole list and not just the top popup, so the stars are still found with
    // another popup over the win popup. Empty entries are skipped, and without a win popup the
    // field is nullopt.
    for (auto& p : s->currentPopups)
        if (p)
            if (auto* win = p->GetComponent<Vorlane::Game::Popups::WinPopup>()) return Value::MakeInt(win->stars());
    return std::nullopt;
}

// What the player data keeps of the level played.
Field LevelProgress() {
    GameScene* s = Scene();
    if (!s || !HasStore()) return std::nullopt;
    // Stars and score are stored per level, so level 12 reads "level_stars_12" and
    // "level_score_12", while "next_level" is one value for the player. A level with nothing saved
    // reads 0 for both.
    const std::string id = std::to_string(s->level.id);
    return Value::MakeObject({
        {"next_level", Value::MakeInt(PlayerData::GetInt("next_level", 0))},
        {"level_stars", Value::MakeInt(PlayerData::GetInt("level_stars_" + id, 0))},
        {"level_score", Value::MakeInt(PlayerData::GetInt("level_score_" + id, 0))},
    });
}

Field LivesCountdown() {
    // Needs the match manager and its lives system but no play scene, so the countdown can be
    // followed from other scenes too.
    auto* m = PuzzleMatchManager::instance;
    if (!m || !m->livesSystem) return std::nullopt;
    return Value::MakeObject({
        {"running", Value::MakeBool(m->livesSystem->runningCountdown)},
        {"seconds", Value::MakeInt(m->livesSystem->timeSpan)},
    });
}

Field Switches() {
    // These are the saved settings. A switch that was never saved reads 0, the same as one saved
    // as 0.
    if (!HasStore()) return std::nullopt;
    return Value::MakeObject({
        {"sound", Value::MakeInt(PlayerData::GetInt("sound_enabled", 0))},
        {"music", Value::MakeInt(PlayerData::GetInt("music_enabled", 0))},
    });
}

// What the pause popup's round switches show: true where the icon is the "on" picture.
Field PauseSwitches() {
    using Vorlane::Game::Popups::InGameSettingsPopup;
    const auto* p = TopPopupInStack<InGameSettingsPopup>();
    if (!p) return std::nullopt;
    // Compares pictures and not saved values, so set beside "switches" it tells whether the popup
    // agrees with the store. The icon is taken to be the button's second child, hence the count
    // check before GetChild(1). A button without that child, its swapper or the swapper's image
    // gives null, not false.
    auto shown = [](const Vorlane::Core::AnimatedButton* b) {
        if (!b || b->gameObject()->childCount() < 2) return Value::MakeNull();
        const auto* swapper = b->gameObject()->GetChild(1)->GetComponent<Vorlane::Core::SpriteSwapper>();
        if (!swapper || !swapper->image) return Value::MakeNull();
        return Value::MakeBool(swapper->image->sprite == swapper->enabledSprite);
    };
    return Value::MakeObject({
        {"sound", shown(p->soundButton)},
        {"music", shown(p->musicButton)},
        {"motion", shown(p->motionButton)},
    });
}

// Boosters standing on the board.
Field BoosterCount() {
    GameScene* s = Scene();
    if (!s) return std::nullopt;
    // One total over all kinds. A board without boosters gives 0, while nullopt is kept for no
    // play scene.
    int n = 0;
    for (auto* e : s->tileEntities)
        if (GameScene::IsBoosterBlock(e)) ++n;
    return Value::MakeInt(n);
}

// The texts of the top continue popup.
Field ContinuePopup() {
    auto* p = TopPopupInStack<Vorlane::Game::Popups::NoMovesOrTimePopup>();
    if (!p) return std::nullopt;
    // The popup has a text for extra moves and one for extra time. The active moves group picks
    // the first; a hidden or missing group falls to the time text.
    const bool moves = p->movesGroup && p->movesGroup->activeSelf();
    return Value::MakeObject({
        {"title1", TextOf(p->title1Text)},
        {"title2", TextOf(p->title2Text)},
        {"cost", TextOf(p->costText)},
        {"coins", TextOf(p->numCoinsText)},
        {"extra", TextOf(moves ? p->numExtraMovesText : p->numExtraTimeText)},
    });
}

// The top lives shop.
Field LivesPopup() {
    auto* p = TopPopupInStack<Vorlane::Game::Popups::BuyLivesPopup>();
    if (!p) return std::nullopt;
    // The label is found by its node name, so renaming "NextLifeLabel" in the popup would leave
    // this caption empty without any error.
    std::string caption;
    if (auto* label = p->gameObject()->FindChild("NextLifeLabel"))
        if (auto* t = label->GetComponent<host::Text>()) caption = t->text;
    // Counts the images that carry the full-heart sprite, so it tells what the shop draws and not
    // the stored number of lives. Three such images among five give 3.
    int hearts = 0;
    for (auto* img : p->lifeImages)
        if (img && img->sprite == p->lifeSprite) ++hearts;
    return Value::MakeObject({
        {"caption", Value::MakeString(caption)},
        {"time", TextOf(p->timeToNextLifeText)},
        {"hearts", Value::MakeInt(hearts)},
        {"refill", Value::MakeBool(p->refillButton && p->refillButton->interactable)},
    });
}

// "num_boosters_0".."num_boosters_3": [0,2,0,1].
Field BoosterStock() {
    if (!HasStore()) return std::nullopt;
    Value stock = Value::MakeArray();
    // The number in the key is the booster kind cast to int, as StockKey in the booster code
    // builds it, so both must change together. By the order of the sprite table in SetKind,
    // [0,2,0,1] means two vertical bombs and one color bomb.
    for (int k = 0; k < 4; ++k)
        stock.AsArray().push_back(Value::MakeInt(PlayerData::GetInt("num_boosters_" + std::to_string(k), 0)));
    return stock;
}

// Per kind: {"shown":true,"badge":"2"} ("+" for the purchase badge, null for none).
Field BoosterButtons() {
    GameScene* s = Scene();
    if (!s) return std::nullopt;
    // The array follows the button numbers, not the kinds the buttons hold. It lines up with
    // "boosterStock" as long as button 1 holds kind 0, button 2 kind 1 and so on.
    Vorlane::Game::UI::BuyBoosterButton* buttons[4] = {s->buyBooster1Button, s->buyBooster2Button,
                                                       s->buyBooster3Button, s->buyBooster4Button};
    Value out = Value::MakeArray();
    for (auto* b : buttons) {
        // The amount badge wins if both groups are active. A missing button still gets an entry,
        // with "shown" false and a null badge, so the array has four entries throughout.
        Value badge = Value::MakeNull();
        if (b && b->amountGroup && b->amountGroup->activeSelf())
            badge = TextOf(b->amountText);
        else if (b && b->moreGroup && b->moreGroup->activeSelf())
            badge = Value::MakeString("+");
        out.AsArray().push_back(Value::MakeObject({
            {"shown", Value::MakeBool(b && b->gameObject()->activeSelf())},
            {"badge", std::move(badge)},
        }));
    }
    return out;
}

// {"kind":"ColorBomb","alpha":1.00,"catches":true}; kind null outside booster mode.
Field BoosterOverlay() {
    GameScene* s = Scene();
    const auto* overlay = s && s->ingameBoosterPanel
                              ? s->ingameBoosterPanel->GetComponent<UI::InGameBoosterOverlay>()
                              : nullptr;
    // The overlay is looked up only with a scene at hand, so passing this check also means that s
    // is not null below.
    if (!overlay || !overlay->veilGroup) return std::nullopt;
    Value kind = Value::MakeNull();
    // Both checks are needed: DisableBoosterMode leaves currentBoosterButton set, so the button
    // alone would still name the last kind after the mode has ended.
    if (s->boosterMode() && s->currentBoosterButton)
        kind = Value::MakeString(Vorlane::Game::Common::NameOf(s->currentBoosterButton->boosterType));
    // The mode ends before the veil is gone, and the veil catches presses until its fade-out
    // completes. Halfway through that fade the field can read kind null, alpha 0.50 and catches
    // true. During a first fade-in it is the reverse: kind set, catches still false.
    return Value::MakeObject({
        {"kind", std::move(kind)},
        {"alpha", Value::MakeFixed(overlay->veilGroup->alpha, 2)},
        {"catches", Value::MakeBool(overlay->veilGroup->blocksRaycasts)},
    });
}

// The top booster shop, unless it is closing.
Field BoosterShop() {
    auto* p = TopPopupInStack<Vorlane::Game::Popups::BuyBoostersPopup>();
    if (!p || p->closing()) return std::nullopt;
    return Value::MakeObject({
        {"name", TextOf(p->boosterNameText)},
        {"description", TextOf(p->boosterDescriptionText)},
        {"amount", TextOf(p->boosterAmountText)},
        {"cost", TextOf(p->boosterCostText)},
        {"coins", TextOf(p->numCoinsText)},
    });
}
} // namespace

// The registered functions keep no pointers and look up the scene, manager or popup on each call.
// They can therefore be registered before a play scene exists and stay valid when scenes change.
void InspectLevelFlow() {
    using host::Inspector;
    Inspector::AddDumpField("limitText", LimitText);
    Inspector::AddDumpField("scoreText", ScoreText);
    Inspector::AddDumpField("countdownRunning", []() -> Field {
        GameScene* s = Scene();
        if (!s) return std::nullopt;
        return Value::MakeBool(s->countdownRunning());
    });
    Inspector::AddDumpField("applyingPenalty", []() -> Field {
        GameScene* s = Scene();
        if (!s) return std::nullopt;
        return Value::MakeBool(s->applyingPenalty());
    });
    // While this is true, OnBoosterButtonPressed returns without opening the shop or entering
    // booster mode, so a script should wait for false before tapping a booster button.
    Inspector::AddDumpField("awardingBoosters", []() -> Field {
        GameScene* s = Scene();
        if (!s) return std::nullopt;
        return Value::MakeBool(s->currentlyAwardingBoosters());
    });
    Inspector::AddDumpField("goalCounters", GoalCounters);
    Inspector::AddDumpField("winStars", WinStars);
    Inspector::AddDumpField("progress", LevelProgress);
    // Comes from the match manager, so it can be read outside the play scene as well.
    Inspector::AddDumpField("unlockedNextLevel", []() -> Field {
        auto* m = PuzzleMatchManager::instance;
        if (!m) return std::nullopt;
        return Value::MakeBool(m->unlockedNextLevel);
    });
    Inspector::AddDumpField("livesCountdown", LivesCountdown);
    // The key is checked first, so a time that was never stored gives nullopt and not an empty
    // string.
    Inspector::AddDumpField("nextLifeTime", []() -> Field {
        if (!HasStore() || !PlayerData::HasKey("next_life_time")) return std::nullopt;
        return Value::MakeString(PlayerData::GetString("next_life_time", ""));
    });
    Inspector::AddDumpField("switches", Switches);
    Inspector::AddDumpField("pauseSwitches", PauseSwitches);
    // Whether the play scene is the active scene.
    Inspector::AddDumpField("inLevel", []() -> Field { return Value::MakeBool(Scene() != nullptr); });
    Inspector::AddDumpField("boosterCount", BoosterCount);
    Inspector::AddDumpField("continuePopup", ContinuePopup);
    Inspector::AddDumpField("livesPopup", LivesPopup);
    Inspector::AddDumpField("boosterStock", BoosterStock);
    Inspector::AddDumpField("boosterButtons", BoosterButtons);
    Inspector::AddDumpField("boosterOverlay", BoosterOverlay);
    Inspector::AddDumpField("boosterShop", BoosterShop);
}

} // namespace Vorlane::Game::Scenes
