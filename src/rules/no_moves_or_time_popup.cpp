/*
 * Builds and runs the popup that sells a continue once the level's limit is used up. The builder
 * at the end lays out both the moves and the seconds variant; SetGameScene then hides one and
 * fills in amounts and prices from the configuration. From there the play button either spends
 * coins and resumes the scene or goes by way of the coin shop, which opens a new copy of this
 * popup when it closes. The exit button leads to the lose popup. Steps that run after the popup
 * has closed work from a Ref to the scene, not from the popup.
 */
#include "rules/no_moves_or_time_popup.h"

#include "board/game_scene.h"
#include "host/resources/resources.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"
#include "core/player_data.h"
#include "framework/animated_button.h"
#include "framework/ui_kit.h"
#include "core/coins_system.h"
#include "rules/flow_services.h"
#include "core/game_configuration.h"
#include "rules/shop_popups.h"
#include "framework/ui_effects.h"
#include "framework/theme.h"

namespace Vorlane::Game::Popups {
using namespace host;
using Common::LimitType;

namespace {
std::string WithNumber(const std::string& pattern, int n) {
    std::string out = pattern;
    auto at = out.find("{0}");
    // 3 is the length of "{0}". Only the first placeholder is replaced, so "+{0}" with 5 gives
    // "+5", and a pattern without one comes back unchanged.
    if (at != std::string::npos) out.replace(at, 3, std::to_string(n));
    return out;
}
} // namespace

// Needed after the build, because the template leaves both groups active and shows sample numbers.
// It hides the group that does not apply but does not switch the other back on, so it expects a
// newly built popup. With a null scene the sample texts stay and the play button does nothing.
void NoMovesOrTimePopup::SetGameScene(Scenes::GameScene* scene) {
    gameScene = Ref<Scenes::GameScene>(scene);
    if (!scene) return;
    const auto& c = flow::Config();
    if (scene->level.limitType == LimitType::Moves) {
        if (timeGroup) timeGroup->SetActive(false);
        if (title1Text) title1Text->text = "Out of moves!";
        if (title2Text) title2Text->text = WithNumber("Add +{0} extra moves to continue.", c.numExtraMoves);
        if (costText) costText->text = std::to_string(c.extraMovesCost);
        if (numExtraMovesText) numExtraMovesText->text = WithNumber("+{0}", c.numExtraMoves);
    } else {
        if (movesGroup) movesGroup->SetActive(false);
        if (title1Text) title1Text->text = "Out of time!";
        if (title2Text) title2Text->text = WithNumber("Add +{0} extra seconds to continue.", c.numExtraTime);
        if (costText) costText->text = std::to_string(c.extraTimeCost);
        if (numExtraTimeText) numExtraTimeText->text = WithNumber("+{0}", c.numExtraTime);
    }
}

void NoMovesOrTimePopup::Start() {
    Popup::Start();
    // The balance does not depend on the scene, so it is filled in here and not in SetGameScene.
    if (numCoinsText) numCoinsText->text = FormatBalance(CoinsSystem::Balance());
}

void NoMovesOrTimePopup::OnPlayButtonPressed() {
    if (!gameScene) return;
    const auto& c = flow::Config();
    // Chosen again from the limit type, not read back from the label. A balance equal to the cost
    // is enough: 250 coins pay for a continue that costs 250.
    int cost = gameScene->level.limitType == LimitType::Moves ? c.extraMovesCost : c.extraTimeCost;
    if (CoinsSystem::Balance() >= cost) {
        flow::Coins().SpendCoins(cost);
        if (numCoinsText) numCoinsText->text = FormatBalance(CoinsSystem::Balance());
        if (coinParticles) coinParticles->Play();
        flow::PlaySound("CoinsPopButton");
        // Copied to a local before Close, so that resuming the scene does not read a member of a
        // popup that is being closed.
        Ref<Scenes::GameScene> scene = gameScene;
        Close();
        if (scene) scene->Continue();
    } else {
        flow::PlaySound("Button");
        OpenCoinsPopup();
    }
}

void NoMovesOrTimePopup::OpenCoinsPopup() {
    auto* game = dynamic_cast<Scenes::GameScene*>(parentScene.get());
    if (!game) return;
    // This closes the popup whose method is still running, so the code below uses locals and
    // captures the scene by value, not `this`.
    game->CloseCurrentPopup();
    Ref<Scenes::GameScene> scene(game);
    game->OpenPopup<BuyCoinsPopup>([scene](BuyCoinsPopup* shop) {
        if (!shop) return;
        // Runs when the shop closes, whether or not coins were bought. The new popup is given its
        // scene again through SetGameScene and reads the current balance in Start.
        shop->onClose.AddListener([scene] {
            if (!scene) return;
            scene->OpenPopup<NoMovesOrTimePopup>([scene](NoMovesOrTimePopup* p) {
                if (p && scene) p->SetGameScene(scene.get());
            });
        });
    });
}

void NoMovesOrTimePopup::OnExitButtonPressed() {
    // Same order as a paid continue: keep the scene, close, then go on.
    Ref<Scenes::GameScene> scene = gameScene;
    Close();
    if (scene) scene->OpenLosePopup();
}

namespace {
using namespace ui;

void BuildNoMovesOrTimePopup(GameObject& root) {
    Body(root, {940, 1040}, "UI/PanelMedium");
    auto* popup = root.AddComponent<NoMovesOrTimePopup>();
    popup->title1Text = Ribbon(&root, "Out of moves!", 900);

    // The coin balance, in a pill on the page.
    GameObject* pill = ui::Node("Coins", &root, {0.5f, 0.5f}, {0, 360}, {330, 92});
    ui::AddImage(pill, "UI/CounterBar")->raycastTarget = false;
    Picture(pill, "CoinIcon", "UI/Coin", {-150, 0}, {104, 104});
    popup->numCoinsText = Number(pill, "NumCoinsText", "0", {22, 2}, {230, 70}, 48);

    GameObject* moves = ui::Node("MovesGroup", &root, {0.5f, 0.5f}, {0, 140}, {320, 320});
    GameObject* medal = ui::Node("Medallion", moves, {0.5f, 0.5f}, {0, 0}, {300, 300});
    ui::AddImage(medal, "UI/HudMoves")->raycastTarget = false;
    Number(medal, "Title", "Moves", {0, 52}, {220, 56}, 42);
    popup->numExtraMovesText = Number(medal, "NumExtraMovesText", "+5", {0, -26}, {240, 120}, 104);
    popup->movesGroup = Ref<GameObject>(moves);

    // Same place and size as MovesGroup, so the two would cover each other if both stayed active.
    GameObject* time = ui::Node("TimeGroup", &root, {0.5f, 0.5f}, {0, 140}, {320, 320});
    GameObject* clock = ui::Node("Medallion", time, {0.5f, 0.5f}, {0, 0}, {300, 300});
    ui::AddImage(clock, "UI/HudMoves")->raycastTarget = false;
    Number(clock, "Title", "Seconds", {0, 52}, {220, 56}, 40);
    popup->numExtraTimeText = Number(clock, "NumExtraTimeText", "+15", {0, -26}, {240, 120}, 100);
    popup->timeGroup = Ref<GameObject>(time);

    popup->title2Text =
        Label(&root, "Title2Text", "Add +5 extra moves to continue.", {0, -68}, {780, 70}, 44);

    // The caption is empty because the face below is put together from a text, a coin picture and
    // the cost.
    auto* play = Button(&root, "PlayButton", "Green", "Large", {0, -206}, "",
                        Bind(root, &NoMovesOrTimePopup::OnPlayButtonPressed));
    play->clickSound = ""; // the press plays the coin sound or "Button" itself
    GameObject* face = ui::Node("Face", play->gameObject(), {0.5f, 0.5f}, {0, 8}, {480, 120});
    auto* go = Number(face, "Continue", "Play on", {-86, 2}, {260, 90}, 58);
    go->outlineColor = theme::kOutlineLeaf;
    Picture(face, "CoinIcon", "UI/Coin", {90, 0}, {88, 88});
    popup->costText = Number(face, "CostText", "250", {190, 2}, {120, 90}, 56);
    popup->costText->outlineColor = theme::kOutlineLeaf;

    Button(&root, "ExitButton", "Red", "Medium", {0, -370}, {340, 122}, "Give up",
           Bind(root, &NoMovesOrTimePopup::OnExitButtonPressed), 54);

    UI::UiParticles::Settings coins;
    coins.count = 16;
    coins.sizeMin = 44;
    coins.sizeMax = 70;
    coins.angleMin = 20;
    coins.angleMax = 160;
    coins.speedMin = 500;
    coins.speedMax = 1000;
    coins.gravity = 1800;
    coins.spinMin = -90;
    coins.spinMax = 90;
    coins.endSize = 0.8f;
    // Sits on the play button and is started by OnPlayButtonPressed once the coins are spent.
    popup->coinParticles = UI::AddUiParticles(play->gameObject(), "CoinParticles", "UI/Coin", coins);
}
} // namespace

void RegisterNoMovesOrTimePopupTemplate() {
    Resources::RegisterTemplate(NoMovesOrTimePopup::kTemplatePath, BuildNoMovesOrTimePopup);
}

} // namespace Vorlane::Game::Popups
