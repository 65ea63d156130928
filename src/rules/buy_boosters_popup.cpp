/*
 * Sells one kind of booster during a level and keeps the level clock stopped while the player
 * detours through the coin shop. SetBooster fills the popup from a button and the configuration; a
 * press on Buy closes the popup first, then either spends the coins and raises the stored stock,
 * or opens the coin shop and afterwards offers the same button again. The template builder at the
 * end creates the widgets and sets the pointers the methods use, so those methods test them for
 * null.
 */
#include "rules/buy_boosters_popup.h"

#include "board/game_scene.h"
#include "host/resources/resources.h"
#include "host/tween/tween.h"
#include "host/ui/canvas.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"
#include "core/player_data.h"
#include "framework/animated_button.h"
#include "framework/ui_kit.h"
#include "rules/buy_booster_button.h"
#include "core/coins_system.h"
#include "rules/flow_services.h"
#include "core/game_configuration.h"
#include "core/puzzle_match_manager.h"
#include "rules/shop_popups.h"
#include "framework/ui_effects.h"
#include "framework/theme.h"

namespace Vorlane::Game::Popups {
using namespace host;
using Common::BoosterType;

namespace {
// The number of the kind is part of the saved key, so kind 2 is stored under "num_boosters_2".
// Renumbering the enum would hand saved stock to another kind.
std::string StockKey(BoosterType type) {
    return "num_boosters_" + std::to_string(static_cast<int>(type));
}

int ConfigValue(const std::map<BoosterType, std::int32_t>& table, BoosterType type) {
    auto it = table.find(type);
    // A kind without an entry counts as 0, both as a price and as an amount.
    return it == table.end() ? 0 : it->second;
}

// The actions the game manager holds for popups opened during a level.
void CallManagerPause() {
    // Without a manager, or before it has set the action, this does nothing.
    if (auto* m = PuzzleMatchManager::instance; m && m->pauseMethod) m->pauseMethod();
}
void CallManagerUnpause() {
    if (auto* m = PuzzleMatchManager::instance; m && m->UnpauseMethod) m->UnpauseMethod();
}
} // namespace

const char* BuyBoostersPopup::NameOf(BoosterType type) {
    switch (type) {
    case BoosterType::HorizontalBomb:
        return "Horizontal bomb";
    case BoosterType::VerticalBomb:
        return "Vertical bomb";
    case BoosterType::Dynamite:
        return "Dynamite";
    case BoosterType::ColorBomb:
        return "Color bomb";
    }
    // Reached only by a value outside the four kinds. Leaving out a default case lets compilers
    // that check enum switches report a kind added later.
    return "";
}

const char* BuyBoostersPopup::DescriptionOf(BoosterType type) {
    switch (type) {
    case BoosterType::HorizontalBomb:
        return "Destroys all the blocks in the same row.";
    case BoosterType::VerticalBomb:
        return "Destroys all the blocks in the same column.";
    case BoosterType::Dynamite:
        return "Destroys all the adjacent blocks.";
    case BoosterType::ColorBomb:
        return "Destroys all the blocks of the same random color.";
    }
    return "";
}

void BuyBoostersPopup::SetBooster(UI::BuyBoosterButton* button) {
    // The reference is stored even when null; the texts then stay as the template made them, and a
    // press on Buy just closes the popup.
    buyButton = Ref<UI::BuyBoosterButton>(button);
    if (!button) return;
    const BoosterType type = button->boosterType;
    if (boosterImage) {
        switch (type) {
        case BoosterType::HorizontalBomb:
            boosterImage->sprite = horizontalBombSprite;
            break;
        case BoosterType::VerticalBomb:
            boosterImage->sprite = verticalBombSprite;
            break;
        case BoosterType::Dynamite:
            boosterImage->sprite = dynamiteSprite;
            break;
        case BoosterType::ColorBomb:
            boosterImage->sprite = colorBombSprite;
            break;
        }
    }
    if (boosterNameText) boosterNameText->text = NameOf(type);
    if (boosterDescriptionText) boosterDescriptionText->text = DescriptionOf(type);
    const auto& config = flow::Config();
    if (boosterAmountText)
        boosterAmountText->text = std::to_string(ConfigValue(config.ingameBoosterAmount, type));
    if (boosterCostText) boosterCostText->text = std::to_string(ConfigValue(config.ingameBoosterCost, type));
}

void BuyBoostersPopup::Start() {
    Popup::Start();
    // Read once, without a subscription: a purchase closes this popup, and the one reopened after
    // the coin shop reads the balance afresh.
    if (numCoinsText) numCoinsText->text = std::to_string(CoinsSystem::Balance());
}

void BuyBoostersPopup::OnBuyButtonPressed() {
    Ref<UI::BuyBoosterButton> button = buyButton;
    // A second press while the popup is closing must not buy again.
    if (closing()) return;
    if (!button) {
        Close();
        return;
    }
    const BoosterType type = button->boosterType;
    const int owned = PlayerData::GetInt(StockKey(type), 0);
    // The button and the scene are held in locals because the work goes on after Close(), and the
    // listeners below need them when this popup is gone.
    Ref<Vorlane::Core::BaseScene> scene = parentScene;
    Close(); // its close listener starts the clock again
    // Outside a game scene the press only closes the popup; no coins are spent and no stock
    // changes.
    if (!dynamic_cast<Scenes::GameScene*>(scene.get())) return;

    const auto& config = flow::Config();
    const int price = ConfigValue(config.ingameBoosterCost, type);
    // A balance equal to the price is enough: with a price of 100, 100 coins buy and 99 lead to
    // the coin shop.
    if (price > CoinsSystem::Balance()) {
        flow::PlaySound("Button");
        // Stopped again at once: the coin shop opens a frame later, and the clock must not run between.
        CallManagerPause();
        scene->OpenPopup<BuyCoinsPopup>([scene, button](BuyCoinsPopup* shop) {
            if (!shop) return;
            // Stops the clock again when the shop has opened, in case it was started in between.
            shop->onOpen.AddListener(CallManagerPause);
            shop->onClose.AddListener([scene, button] {
                // The scene may have been destroyed while the shop was open, so the captured
                // reference is tested before use.
                if (!scene) return;
                // The offer comes back however the shop was left, with or without new coins; the
                // next press on Buy checks the balance again.
                scene->OpenPopup<BuyBoostersPopup>(
                                                   [button](BuyBoostersPopup* again) {
                                                       if (!again) return;
                                                       again->SetBooster(button.get());
                                                       // The reopened popup needs its own listener, or the
                                                       // clock would stay stopped after it closes.
                                                       again->onClose.AddListener(CallManagerUnpause);
                                                   });
            });
        });
        return;
    }

    flow::Coins().SpendCoins(price);
    PlayCoinBurst();
    flow::PlaySound("CoinsPopButton");
    // Adds one pack to the stock read before closing: 0 owned and a pack of 3 give 3.
    const int stock = owned + ConfigValue(config.ingameBoosterAmount, type);
    PlayerData::SetInt(StockKey(type), stock);
    // Saved first, then shown. UpdateAmount must precede BumpAmount, which skips a hidden badge.
    button->UpdateAmount(stock);
    button->BumpAmount();
}

void BuyBoostersPopup::PlayCoinBurst() {
    if (!coinParticles) return;
    GameObject* fx = coinParticles->gameObject();
    if (parentScene && parentScene->canvas) {
        ui::ReparentKeepingScreenPosition(fx, parentScene->canvas.get());
        // The effect hung below the Buy button; under the canvas it takes plain scale, whatever
        // the move left on it.
        fx->transform.localScale = {1, 1, 1};
        Ref<GameObject> ref(fx);
        // Once moved, the effect no longer goes away with the popup, so it needs its own timed
        // removal. The reference covers the case where the scene destroys it sooner.
        Tween::Sequence(fx).AppendInterval(1.5f).AppendCallback([ref] {
            if (ref) GameObject::Destroy(ref.get());
        });
        // The effect now belongs to the canvas and its timer, so the popup drops its pointer; a
        // second call returns at the top.
        coinParticles = nullptr;
    }
    if (auto* p = fx->GetComponent<UI::UiParticles>()) p->Play();
}

namespace {
using namespace ui;

void BuildBuyBoostersPopup(GameObject& root) {
    Body(root, {940, 1090}, "UI/PanelMedium");
    auto* popup = root.AddComponent<BuyBoostersPopup>();
    popup->boosterNameText = Ribbon(&root, "Booster", 860);
    popup->horizontalBombSprite = Sprite::Load("Game/HorizontalBomb");
    popup->verticalBombSprite = Sprite::Load("Game/VerticalBomb");
    popup->dynamiteSprite = Sprite::Load("Game/Dynamite");
    popup->colorBombSprite = Sprite::Load("Game/ColorBomb");

    // The balance, in a pill on the page.
    GameObject* pill = ui::Node("Coins", &root, {0.5f, 0.5f}, {0, 368}, {330, 92});
    ui::AddImage(pill, "UI/CounterBar")->raycastTarget = false;
    Picture(pill, "CoinIcon", "UI/Coin", {-150, 0}, {104, 104});
    popup->numCoinsText = Number(pill, "NumCoinsText", "0", {22, 2}, {230, 70}, 48);

    // The booster on show: turning rays behind it in a recessed box, the amount on its corner.
    GameObject* showcase = Inset(&root, "Showcase", {0, 116}, {560, 370});
    showcase->AddComponent<RectMask>(); // the rays stay inside the box
    GameObject* shine = ui::Node("Shine", showcase, {0.5f, 0.5f}, {0, 0}, {440, 440});
    ui::AddImage(shine, "Game/Shine", theme::fx::kShopShine)->raycastTarget = false;
    shine->AddComponent<UI::Spinner>()->degreesPerSecond = 20;
    popup->boosterImage = Picture(showcase, "BoosterImage", "Game/HorizontalBomb", {0, 0}, {290, 290});
    // The mask clips the badge too, so it must fit the box: its right edge is 172 + 75 = 247 of
    // 280, its bottom -104 - 75 = -179 of -185.
    GameObject* badge = ui::Node("AmountBadge", showcase, {0.5f, 0.5f}, {172, -104}, {150, 150});
    ui::AddImage(badge, "UI/BadgeGreen")->raycastTarget = false;
    GameObject* times = ui::Node("Times", badge, {0.5f, 0.5f}, {-36, -2}, {50, 60});
    ui::AddTitle(times, "x", 52, Color::white())->outlineColor = theme::kOutlineJade;
    GameObject* amount = ui::Node("BoosterAmountText", badge, {0.5f, 0.5f}, {14, 4}, {80, 96});
    popup->boosterAmountText = ui::AddTitle(amount, "1", 76, Color::white());
    popup->boosterAmountText->outlineColor = theme::kOutlineJade;

    popup->boosterDescriptionText = Label(&root, "BoosterDescriptionText", "", {0, -146}, {820, 120}, 44);
    popup->boosterDescriptionText->wrap = true;
    popup->boosterDescriptionText->balanceLines = true;

    // The button's own label is empty because the face below carries the word, the coin and the
    // price side by side.
    auto* buy = Button(&root, "BuyButton", "Orange", "Large", {0, -322}, "",
                       Bind(root, &BuyBoostersPopup::OnBuyButtonPressed));
    buy->clickSound = ""; // the press plays the coin sound or "Button" itself
    GameObject* face = ui::Node("Face", buy->gameObject(), {0.5f, 0.5f}, {0, 8}, {480, 120});
    Number(face, "BuyLabel", "Buy", {-110, 2}, {180, 90}, 64)->outlineColor = theme::kOutlineRust;
    Picture(face, "CoinIcon", "UI/Coin", {40, 0}, {90, 90});
    popup->boosterCostText = Number(face, "BoosterCostText", "0", {155, 2}, {150, 90}, 62);
    popup->boosterCostText->outlineColor = theme::kOutlineRust;
    popup->boosterCostText->alignment = TextAnchor::MiddleLeft;

    UI::UiParticles::Settings s;
    s.count = 18;
    s.sizeMin = 44;
    s.sizeMax = 72;
    // Coins leave in a fan 130 degrees wide, centred on 90, and gravity then bends their paths.
    s.angleMin = 25;
    s.angleMax = 155;
    s.speedMin = 500;
    s.speedMax = 1050;
    s.gravity = 1800;
    s.spinMin = -120;
    s.spinMax = 120;
    s.endSize = 0.8f;
    popup->coinParticles = UI::AddUiParticles(buy->gameObject(), "CoinParticles", "UI/Coin", s);
    CloseButton(&root, Bind(root, &Vorlane::Core::Popup::Close));
}
} // namespace

void RegisterBuyBoostersPopupTemplate() {
    // Ties the path to the builder, so it has to run before the popup is first opened.
    Resources::RegisterTemplate(BuyBoostersPopup::kTemplatePath, BuildBuyBoostersPopup);
}

} // namespace Vorlane::Game::Popups
