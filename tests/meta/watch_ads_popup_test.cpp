// The map's offer of coins for an advert, on the real level map and game manager over a recording
// ad network: the button as the map is made, Yes with and without an advert, the pay on real time,
// and a pay that outlives its popup.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/player_data.h"
#include "core/puzzle_match_manager.h"
#include "framework/alert_popup.h"
#include "framework/applovin_manager.h"
#include "host/core/scene.h"
#include "host/resources/resources.h"
#include "host/ui/graphic.h"
#include "meta/facts_rewards_registry.h"
#include "meta/level_scene.h"
#include "meta/map_registry.h"
#include "meta/meta_registry.h"
#include "meta/save_fixture.h"
#include "meta/watch_ads_popup.h"
#include "support/recording_ad_network.h"

namespace {

using host::GameObject;
using host::ads::AdKind;
using Vorlane::Game::Popups::AlertPopup;
using Vorlane::Game::Scenes::LevelScene;

class WatchAds : public SaveFolderTest {
protected:
    void SetUp() override {
        SaveFolderTest::SetUp();
        previousSearch_ = host::Resources::SearchPaths();
        const std::string assets = dir + "/assets";
        std::filesystem::create_directories(assets);
        std::ofstream(assets + "/game_configuration.json")
            << R"({"maxLives": 5, "initialCoins": 300, "rewardedAdCoins": 50})";
        host::Resources::SetSearchPaths({assets, MASKFALL_BUILT_DATA_DIR});
        RegisterMetaTemplates();
        RegisterMapScenes();
        RegisterFactsAndRewardTemplates();
        auto owned = std::make_unique<RecordingAdNetwork>();
        net = owned.get();
        host::ads::AdNetwork::Install(std::move(owned));
        MakeStore();
        GameObject::Instantiate(PuzzleMatchManager::kTemplatePath);
        ads = GameObject::Instantiate(ApplovinManager::kTemplatePath)->GetComponent<ApplovinManager>();
        // No fact today, so the map opens with no popup of its own.
        PlayerData::SetString("lastShowedFactTime", "2026-03-05T14:00:00");
        Frames(2);
    }
    void TearDown() override {
        host::Time::SetTimeScale(1);
        SaveFolderTest::TearDown();
        host::ads::AdNetwork::Install(nullptr);
        host::Resources::SetSearchPaths(previousSearch_);
        host::Fonts::Shutdown(); // the alert measures its text with the game's fonts
    }

    LevelScene* OpenMap() {
        host::SceneManager::LoadScene(LevelScene::kSceneName);
        Frames(3);
        LevelScene* scene = LevelScene::Active();
        for (auto& popup : scene ? scene->currentPopups : decltype(scene->currentPopups){})
            if (popup) GameObject::DestroyImmediate(popup.get());
        if (scene) scene->currentPopups.clear();
        return scene;
    }
    WatchAdsPopup* OpenOffer(LevelScene* scene) {
        scene->adButton->GetComponent<RewardedAdsButton>()->ShowAd();
        Seconds(1);
        GameObject* obj = GameObject::Find("WatchAdsPopup");
        return obj ? obj->GetComponent<WatchAdsPopup>() : nullptr;
    }
    void Reward() {
        net->Raise([this] { net->rewarded.rewardReceived.Invoke(ads->RewardedAdUnitId, {}); });
        Frames(1);
    }
    static int Coins() { return PlayerData::GetInt("num_coins"); }
    static AlertPopup* Alert() {
        GameObject* obj = GameObject::Find("AlertPopup");
        return obj ? obj->GetComponent<AlertPopup>() : nullptr;
    }

    RecordingAdNetwork* net = nullptr;
    ApplovinManager* ads = nullptr;

private:
    std::vector<std::filesystem::path> previousSearch_;
};

TEST_F(WatchAds, TheMapShowsItsButtonOnlyWhenAnAdvertIsReadyAsItIsMade) {
    LevelScene* scene = OpenMap();
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(scene->adButton->activeSelf());
    net->ready.insert(AdKind::Rewarded);
    Seconds(2);
    EXPECT_FALSE(scene->adButton->activeSelf()) << "an advert loaded later waits for the next map";
    scene = OpenMap();
    EXPECT_TRUE(scene->adButton->activeSelf());
}

TEST_F(WatchAds, YesWithoutAnAdvertOnlyLogsAndNoOrCloseShowNothing) {
    LevelScene* scene = OpenMap();
    WatchAdsPopup* popup = OpenOffer(scene);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->offerText->text, "Watch a short video and earn 50 coins!");
    popup->OnYesButtonPressed();
    Seconds(1);
    EXPECT_TRUE(Logged("Ad not loaded yet."));
    EXPECT_TRUE(GameObject::Find("WatchAdsPopup")) << "the offer stays";
    EXPECT_EQ(net->Count("show " + ads->RewardedAdUnitId), 0u);
    EXPECT_EQ(Coins(), 300);

    net->ready.insert(AdKind::Rewarded);
    for (auto press : {&WatchAdsPopup::OnNoButtonPressed, &WatchAdsPopup::OnCloseButtonPressed}) {
        popup = GameObject::Find("WatchAdsPopup") ? popup : OpenOffer(scene);
        ASSERT_NE(popup, nullptr);
        (popup->*press)();
        Seconds(1);
        EXPECT_FALSE(GameObject::Find("WatchAdsPopup"));
        popup = nullptr;
    }
    EXPECT_EQ(net->Count("show " + ads->RewardedAdUnitId), 0u);
}

// The game may be paused or slowed while the advert plays; the half second is real time all the
// same, and the coins come once, with the popup closed and the alert naming them.
TEST_F(WatchAds, AWatchedAdvertPaysOnceAfterHalfASecondOfRealTime) {
    net->ready.insert(AdKind::Rewarded);
    LevelScene* scene = OpenMap();
    WatchAdsPopup* popup = OpenOffer(scene);
    ASSERT_NE(popup, nullptr);
    popup->OnYesButtonPressed();
    EXPECT_EQ(net->Count("show " + ads->RewardedAdUnitId), 1u);
    host::Time::SetTimeScale(0);
    Reward();
    Frames(25); // 0.42 s
    EXPECT_EQ(Coins(), 300) << "paid before half a second";
    Frames(10);
    EXPECT_EQ(Coins(), 350);
    EXPECT_TRUE(Logged("Rewarded Ad Showed"));
    host::Time::SetTimeScale(1);
    Seconds(1.5);
    EXPECT_FALSE(GameObject::Find("WatchAdsPopup"));
    ASSERT_NE(Alert(), nullptr);
    EXPECT_EQ(Alert()->titleText->text, "Reward");
    EXPECT_EQ(Alert()->bodyText->text, "You earned 50 coins!");
    Seconds(3);
    EXPECT_EQ(Coins(), 350) << "paid once";
}

// A watched advert is never lost: its popup gone before the reward arrives, or while the reward
// waits its half second, the coins still come, once.
TEST_F(WatchAds, ThePayOutlivesItsPopup) {
    for (bool duringTheWait : {false, true}) {
        SCOPED_TRACE(duringTheWait ? "during the wait" : "before the reward");
        const int before = Coins();
        net->ready.insert(AdKind::Rewarded);
        LevelScene* scene = OpenMap();
        WatchAdsPopup* popup = OpenOffer(scene);
        ASSERT_NE(popup, nullptr);
        popup->OnYesButtonPressed();
        if (duringTheWait) Reward();
        Frames(5);
        GameObject::DestroyImmediate(popup->gameObject());
        Frames(1);
        if (!duringTheWait) Reward();
        Seconds(2);
        EXPECT_EQ(Coins(), before + 50);
        ASSERT_NE(Alert(), nullptr) << "the map still shows the alert";
        EXPECT_EQ(Alert()->bodyText->text, "You earned 50 coins!");
    }
}

} // namespace
