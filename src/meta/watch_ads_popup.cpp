/*
 * Offers coins for watching a rewarded advert and pays them once the ad reports its reward. The
 * map's button opens the popup, Yes starts the ad, and the ad's callback either starts the Reward
 * routine or, if the popup has gone, pays directly. A pending flag shared by Reward and OnDestroy
 * makes sure the pay isn't lost or given twice when the popup is destroyed during the routine's
 * wait.
 */
#include "meta/watch_ads_popup.h"

#include "core/coins_system.h"
#include "core/game_configuration.h"
#include "core/puzzle_match_manager.h"
#include "framework/alert_popup.h"
#include "framework/animated_button.h"
#include "framework/applovin_manager.h"
#include "framework/popup_manager.h"
#include "framework/ui_kit.h"
#include "host/core/log.h"
#include "host/resources/resources.h"
#include "meta/level_scene.h"

using namespace host;
using Vorlane::Game::Scenes::LevelScene;

namespace {
// Gives 0 when there is no manager or configuration. The offer text and the payment each read it
// anew.
int RewardedAdCoins() {
    auto* manager = PuzzleMatchManager::instance;
    return manager && manager->gameConfig ? manager->gameConfig->rewardedAdCoins : 0;
}

// Looks the scene up by its object's name, so the result is null whenever another scene is
// showing.
LevelScene* FindLevelScene() {
    GameObject* obj = GameObject::Find(LevelScene::kSceneName);
    return obj ? obj->GetComponent<LevelScene>() : nullptr;
}

// Adds the coins; false when there is no game manager to hold them.
bool AddCoins(int amount) {
    auto* manager = PuzzleMatchManager::instance;
    if (!manager || !manager->coinsSystem) {
        Log::Error("Didn't start from HomeScene");
        return false;
    }
    manager->coinsSystem->BuyCoins(amount);
    return true;
}

// Off the level scene there is nowhere to open the alert, so it is skipped without an error.
void ShowRewardAlert(int amount) {
    LevelScene* scene = FindLevelScene();
    if (!scene) return;
    scene->OpenPopup<Vorlane::Game::Popups::AlertPopup>(
        Vorlane::Game::Popups::AlertPopup::kTemplatePath,
        [amount](Vorlane::Game::Popups::AlertPopup* alert) {
            if (!alert) return;
            alert->SetTitle("Reward");
            alert->SetText("You earned " + std::to_string(amount) + " coins!");
        },
        false);
}
} // namespace

void WatchAdsPopup::Start() {
    Popup::Start();
    if (offerText)
        offerText->text = "Watch a short video and earn " + std::to_string(RewardedAdCoins()) + " coins!";
}

// When no ad is ready the player gets a message and this popup stays open, so Yes can be pressed
// again.
void WatchAdsPopup::OnYesButtonPressed() {
    ApplovinManager* ads = ApplovinManager::Instance;
    if (!ads || !ads->IsRewardedAdReady()) {
        PopupManager::ShowPopup("Ad not loaded yet.", "Popup", true);
        return;
    }
    // The ad may outlast the popup, so the callback holds a reference it can test instead of a
    // bare pointer.
    Ref<WatchAdsPopup> self(this);
    ads->ShowRewardedAd([self] {
        if (self)
            self->StartRoutine(self->Reward());
        else
            PayRewardedAdCoins();
    });
}

void WatchAdsPopup::OnNoButtonPressed() {
    Close();
}

void WatchAdsPopup::OnCloseButtonPressed() {
    Close();
}

// The flag covers just the half-second wait. It is cleared before the coins are added and before
// Close, so the popup's destruction afterwards doesn't pay a second time.
host::Routine WatchAdsPopup::Reward() {
    rewardPending_ = true;
    co_await WaitRealSeconds(0.5);
    rewardPending_ = false;
    PopupManager::ShowPopup("Rewarded Ad Showed", "Popup", true);
    const int amount = RewardedAdCoins();
    AddCoins(amount);
    if (FindLevelScene()) Close();
    ShowRewardAlert(amount);
}

// If the popup is destroyed 0.2 seconds into the wait, the flag is still set and the coins are
// paid here; after the wait it is clear and nothing happens.
void WatchAdsPopup::OnDestroy() {
    if (!rewardPending_) return;
    rewardPending_ = false;
    PayRewardedAdCoins();
}

// Pays at once, without the wait, and shows the alert only if the coins were really added.
void PayRewardedAdCoins() {
    PopupManager::ShowPopup("Rewarded Ad Showed", "Popup", true);
    const int amount = RewardedAdCoins();
    if (AddCoins(amount)) ShowRewardAlert(amount);
}

// Does nothing outside the level scene.
void RewardedAdsButton::ShowAd() {
    if (LevelScene* scene = FindLevelScene())
        scene->OpenPopup<WatchAdsPopup>(WatchAdsPopup::kTemplatePath, {}, false);
}

namespace {
using namespace ui;

// The offer text is left empty here because Start writes it, with the configured amount, once the
// popup opens.
void BuildWatchAdsPopup(GameObject& root) {
    Body(root, {900, 980}, "UI/PanelMedium");
    auto* popup = root.AddComponent<WatchAdsPopup>();
    Ribbon(&root, "Free coins", 840);
    // The camera is white art made for a round face; on its own disc, as on the map's button.
    Image* disc = Picture(&root, "Video", "UI/ButtonRoundOrange", {-110, 230}, {200, 200});
    disc->raycastTarget = false;
    Picture(disc->gameObject(), "Icon", "UI/IconVideo", {0, 6}, {144, 144})->raycastTarget = false;
    Picture(&root, "Coin", "UI/Coin", {130, 230}, {170, 170});
    GameObject* box = Inset(&root, "OfferBox", {0, -70}, {760, 260});
    popup->offerText = Label(box, "OfferText", "", {0, 0}, {680, 220}, 48);
    popup->offerText->wrap = true;
    popup->offerText->balanceLines = true;
    Button(&root, "YesButton", "Green", "Medium", {-190, -330}, {340, 128}, "Watch",
           Bind(root, &WatchAdsPopup::OnYesButtonPressed), 52);
    Button(&root, "NoButton", "Red", "Medium", {190, -330}, {340, 128}, "No, thanks",
           Bind(root, &WatchAdsPopup::OnNoButtonPressed), 46);
    CloseButton(&root, Bind(root, &WatchAdsPopup::OnCloseButtonPressed));
}
} // namespace

void RegisterWatchAdsPopupTemplate() {
    Resources::RegisterTemplate(WatchAdsPopup::kTemplatePath, BuildWatchAdsPopup);
}
