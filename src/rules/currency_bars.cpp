/*
 * Shows the coin and lives counters of the level map and opens the matching shop from their plus
 * buttons. The build functions create the widgets and fill the pointers of each bar; Start then
 * writes the current values and subscribes to the coin or lives service, whose callbacks keep the
 * texts and sprites current until OnDestroy unsubscribes. Those callbacks and the button listeners
 * hold checked references, so a call that comes after a bar is gone does nothing.
 */
#include "rules/currency_bars.h"

#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"
#include "core/player_data.h"
#include "framework/animated_button.h"
#include "framework/theme.h"
#include "framework/ui_kit.h"
#include "core/coins_system.h"
#include "rules/flow_services.h"
#include "core/game_configuration.h"
#include "rules/shop_popups.h"
#include "core/time_format.h"

namespace Vorlane::Game::UI {
using namespace host;

void BuyCoinsBar::Start() {
    // Written before subscribing, so the counter is right without waiting for a first callback.
    if (numCoinsText) numCoinsText->text = FormatBalance(CoinsSystem::Balance());
    Ref<BuyCoinsBar> self(this);
    subscription_ = flow::Coins().Subscribe([self](int balance) {
        if (self && self->numCoinsText) self->numCoinsText->text = FormatBalance(balance);
    });
}

void BuyCoinsBar::OnDestroy() {
    // The service may be gone already when the bar is destroyed, so the lookup is tested. A
    // subscription of 0 means Start never ran.
    if (auto* coins = flow::FindCoins(); coins && subscription_) coins->Unsubscribe(subscription_);
}

void BuyCoinsBar::OnBuyButtonPressed() {
    if (levelScene) levelScene->OpenPopup<Popups::BuyCoinsPopup>();
}

void BuyLivesBar::Start() {
    int lives = PlayerData::GetInt("num_lives", 0);
    if (numLivesText) numLivesText->text = std::to_string(lives);
    if (buttonImage)
        buttonImage->sprite = lives == flow::Config().maxLives ? disabledButtonSprite : enabledButtonSprite;
    Ref<BuyLivesBar> self(this);
    subscription_ = flow::Lives().Subscribe(
        [self](std::int64_t span, int l) {
            if (self) self->OnCountdownUpdated(span, l);
        },
        [self](int l) {
            if (self) self->OnCountdownFinished(l);
        });
    // A separate flag, since OnDestroy may run without Start and must not hand an unset
    // subscription to the service.
    subscribed_ = true;
}

void BuyLivesBar::OnDestroy() {
    if (auto* lives = flow::FindLives(); lives && subscribed_) lives->Unsubscribe(subscription_);
}

void BuyLivesBar::ShowLives(int lives) {
    if (numLivesText) numLivesText->text = std::to_string(lives);
    // The empty heart appears only at 0 lives.
    if (lifeImage) lifeImage->sprite = lives == 0 ? disabledLifeSprite : enabledLifeSprite;
}

void BuyLivesBar::OnCountdownUpdated(std::int64_t span, int lives) {
    if (timeToNextLifeText) timeToNextLifeText->text = FormatMinutesSeconds(span);
    ShowLives(lives);
    if (buttonImage)
        buttonImage->sprite = lives == flow::Config().maxLives ? disabledButtonSprite : enabledButtonSprite;
}

void BuyLivesBar::OnCountdownFinished(int lives) {
    if (timeToNextLifeText) timeToNextLifeText->text = "FULL";
    ShowLives(lives);
    // No comparison with the maximum here: the end of the countdown is taken to mean full lives.
    if (buttonImage) buttonImage->sprite = disabledButtonSprite;
}

void BuyLivesBar::OnBuyButtonPressed() {
    // The disabled sprite changes only the look and presses still arrive, so the stored count is
    // checked again. With a maximum of 5, 4 lives open the shop and 5 do not.
    if (levelScene && PlayerData::GetInt("num_lives", 0) < flow::Config().maxLives)
        levelScene->OpenPopup<Popups::BuyLivesPopup>();
}

namespace {
GameObject* Pill(GameObject* parent, const std::string& name, Vector2 pos) {
    // Anchored to the middle of the parent's top edge, so a negative y in the position moves the
    // bar down.
    GameObject* pill = ui::Node(name, parent, {0.5f, 1.0f}, pos, {330, 92});
    ui::AddImage(pill, "UI/CounterBar");
    return pill;
}

Text* PillNumber(GameObject* pill, const std::string& name, Vector2 pos, float width, float size) {
    GameObject* o = ui::Node(name, pill, {0.5f, 0.5f}, pos, {width, 70});
    Text* t = ui::AddTitle(o, "0", size, Color::white());
    t->outlineColor = theme::kOutlineJade;
    return t;
}

Vorlane::Core::AnimatedButton* PlusButton(GameObject* pill) {
    auto* b = ui::MakeButton(pill, "BuyButton", "UI/ButtonRoundGreen", {1.0f, 0.5f}, {-14, 0}, {84, 84});
    GameObject* icon = ui::Node("Icon", b->gameObject(), {0.5f, 0.5f}, {0, 2}, {62, 62});
    // The icon lies over the button and must not take its presses.
    ui::AddImage(icon, "UI/IconPlus")->raycastTarget = false;
    return b;
}
} // namespace

BuyCoinsBar* BuildCoinsBar(GameObject* parent, Vorlane::Core::BaseScene* levelScene, Vector2 pos) {
    GameObject* pill = Pill(parent, "CoinsBar", pos);
    auto* bar = pill->AddComponent<BuyCoinsBar>();
    bar->levelScene = Ref<Vorlane::Core::BaseScene>(levelScene);
    ui::Picture(pill, "CoinIcon", "UI/Coin", {-150, 0}, {104, 104});
    bar->numCoinsText = PillNumber(pill, "NumCoinsText", {-4, 2}, 190, 46);
    Ref<BuyCoinsBar> ref(bar);
    PlusButton(pill)->onClick.AddListener([ref] {
        if (ref) ref->OnBuyButtonPressed();
    });
    return bar;
}

BuyLivesBar* BuildLivesBar(GameObject* parent, Vorlane::Core::BaseScene* levelScene, Vector2 pos) {
    GameObject* pill = Pill(parent, "LivesBar", pos);
    auto* bar = pill->AddComponent<BuyLivesBar>();
    bar->levelScene = Ref<Vorlane::Core::BaseScene>(levelScene);
    bar->enabledLifeSprite = Sprite::Load("UI/Heart");
    bar->disabledLifeSprite = Sprite::Load("UI/HeartEmpty");
    bar->lifeImage = ui::Picture(pill, "LifeIcon", "UI/Heart", {-150, 0}, {104, 104});
    // The number is a child of the heart, so it keeps its place on it if the heart is moved.
    bar->numLivesText = PillNumber(bar->lifeImage->gameObject(), "NumLivesText", {0, 2}, 80, 44);
    bar->timeToNextLifeText = PillNumber(pill, "TimeToNextLifeText", {0, 2}, 170, 40);
    auto* button = PlusButton(pill);
    // This is the button's own background, not the plus icon; the bar swaps it between green and
    // blue.
    bar->buttonImage = button->GetComponent<Image>();
    bar->enabledButtonSprite = Sprite::Load("UI/ButtonRoundGreen");
    bar->disabledButtonSprite = Sprite::Load("UI/ButtonRoundBlue");
    Ref<BuyLivesBar> ref(bar);
    button->onClick.AddListener([ref] {
        if (ref) ref->OnBuyButtonPressed();
    });
    return bar;
}

} // namespace Vorlane::Game::UI
