// The ad manager's rules over a back end that records what it is asked and raises the events a
// test chooses: the back-off series, the banner's calls, the stored reward, and the deployment file.
#include <gtest/gtest.h>

#include "framework/applovin_manager.h"
#include "host/core/object.h"
#include "support/engine_fixture.h"

namespace {

using host::ads::AdKind;
using host::ads::ErrorCode;

// Records every call; loads and shows succeed or fail only when the test says so.
class RecordingNetwork : public host::ads::AdNetwork {
public:
    std::vector<std::string> calls;
    std::set<AdKind> ready;

    void InitializeSdk() override {
        calls.push_back("init " + sdkKey());
        Post([this] { initialised.Invoke(host::ads::SdkConfiguration{"test", true}); });
    }
    bool IsInitialized() const override { return true; }
    void Load(AdKind kind, const std::string& id) override { calls.push_back("load " + id), (void)kind; }
    bool IsReady(AdKind kind, const std::string&) const override { return ready.count(kind) > 0; }
    void Show(AdKind kind, const std::string& id) override {
        calls.push_back("show " + id);
        ready.erase(kind);
    }
    bool IsShowing() const override { return false; }
    void CreateBanner(const std::string& id, host::ads::BannerPosition) override {
        calls.push_back("create " + id);
    }
    void SetBannerBackgroundColor(const std::string& id, host::Color c) override {
        calls.push_back("colour " + id +
                        (c.r == 0 && c.g == 0 && c.b == 0 && c.a == 1 ? " black" : " other"));
    }
    void ShowBanner(const std::string& id) override { calls.push_back("showBanner " + id); }
    void HideBanner(const std::string& id) override { calls.push_back("hideBanner " + id); }
    void ShowMediationDebugger() override { calls.push_back("debugger"); }
    std::string_view backEndName() const override { return "test"; }
    std::string Describe() const override { return "test"; }

    void Raise(std::function<void()> event) { Post(std::move(event)); }
    std::size_t Count(const std::string& call) const { return std::count(calls.begin(), calls.end(), call); }
};

class ApplovinManagerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto owned = std::make_unique<RecordingNetwork>();
        net = owned.get();
        host::ads::AdNetwork::Install(std::move(owned));
        obj = host::GameObject::Create("ApplovinManager");
        manager = obj->AddComponent<ApplovinManager>();
        manager->adSdkKey = "key";
        manager->RewardedAdUnitId = "rew";
        manager->BannerAdUnitId = "ban";
        Frames(2); // Start, then the initialised event
    }
    void TearDown() override {
        EngineTest::TearDown();
        host::ads::AdNetwork::Install(nullptr);
    }
    void FailRewardedLoad() {
        net->Raise([this] { net->rewarded.loadFailed.Invoke("rew", {ErrorCode::NoFill, ""}); });
        Frames(1);
    }
    RecordingNetwork* net = nullptr;
    host::GameObject* obj = nullptr;
    ApplovinManager* manager = nullptr;
};

TEST_F(ApplovinManagerTest, StartsTheSdkAndSetsUpEveryKindInOrder) {
    ASSERT_EQ(net->calls.size(), 6u) << "no debugger unless asked for";
    EXPECT_EQ(net->calls[0], "init key");
    EXPECT_EQ(std::vector<std::string>(net->calls.begin() + 1, net->calls.begin() + 6),
              (std::vector<std::string>{"load ENTER_ANDROID_INTERSTITIAL_AD_UNIT_ID_HERE", "load rew",
                                        "load ENTER_ANDROID_REWARD_INTER_AD_UNIT_ID_HERE", "create ban",
                                        "colour ban black"}));
    EXPECT_EQ(net->Count("showBanner ban"), 0u) << "the banner stays hidden until asked for";
    EXPECT_TRUE(Logged("RewardedAd Loading..."));
}

TEST_F(ApplovinManagerTest, RetriesFailedLoadsAfterACappedDoublingDelayThatASuccessResets) {
    const int expected[] = {2, 4, 8, 16, 32, 64, 64};
    for (int delay : expected) {
        const std::size_t loads = net->Count("load rew");
        FailRewardedLoad();
        EXPECT_TRUE(Logged("RewardedAd Load failed: NoFill\nRetrying in " + std::to_string(delay) + "s..."));
        Seconds(delay - 0.1);
        EXPECT_EQ(net->Count("load rew"), loads) << "retried before " << delay << " s";
        Seconds(0.2);
        EXPECT_EQ(net->Count("load rew"), loads + 1) << "no retry after " << delay << " s";
    }
    net->Raise([this] { net->rewarded.loaded.Invoke("rew", {}); });
    Frames(1);
    EXPECT_EQ(manager->_rewardedRetryAttempt, 0);
    FailRewardedLoad();
    EXPECT_EQ(manager->rewardedRetryDelays.back(), 2) << "a success restarts the series";
    EXPECT_EQ(manager->_interstitialRetryAttempt, 0) << "each kind counts its own failures";
}

TEST_F(ApplovinManagerTest, PaysThroughTheLastStoredCallbackAndReloadsAfterEveryClose) {
    int paid = 0;
    manager->ShowRewardedAd([&] { ++paid; });
    EXPECT_TRUE(Logged("RewardedAd not ready"));
    EXPECT_EQ(net->Count("show rew"), 0u);

    net->ready.insert(AdKind::Rewarded);
    manager->ShowRewardedAd([&] { paid += 10; });
    EXPECT_EQ(net->Count("show rew"), 1u);
    const std::size_t loads = net->Count("load rew");
    net->Raise([this] {
        net->rewarded.rewardReceived.Invoke("rew", {});
        net->rewarded.hidden.Invoke("rew", {});
    });
    Frames(1);
    EXPECT_EQ(paid, 10);
    EXPECT_EQ(net->Count("load rew"), loads + 1) << "a closed ad loads the next";

    // A close without a reward pays nothing; a display failure reloads at once too.
    net->Raise([this] {
        net->rewarded.hidden.Invoke("rew", {});
        net->rewarded.displayFailed.Invoke("rew", {ErrorCode::MediaDecode, ""}, {});
    });
    Frames(1);
    EXPECT_EQ(paid, 10);
    EXPECT_EQ(net->Count("load rew"), loads + 3);
    EXPECT_TRUE(Logged("Rewarded ad failed to display with error code: MediaDecode"));
}

TEST_F(ApplovinManagerTest, TheBannerCallsTheNetworkOnlyWhenItsStateChanges) {
    manager->ToggleBannerVisibility();
    manager->ToggleBannerVisibility();
    EXPECT_FALSE(manager->_isBannerShowing);
    EXPECT_EQ(net->Count("showBanner ban"), 1u);
    EXPECT_EQ(net->Count("hideBanner ban"), 1u);
    manager->ShowBannerAd();
    manager->ShowBannerAd();
    EXPECT_EQ(net->Count("showBanner ban"), 2u) << "showing a shown banner calls nothing";
    manager->HideBannerAd();
    manager->HideBannerAd();
    EXPECT_EQ(net->Count("hideBanner ban"), 2u);
}

TEST_F(ApplovinManagerTest, ASecondManagerRemovesItself) {
    host::GameObject* second = host::GameObject::Create("Second");
    second->AddComponent<ApplovinManager>();
    EXPECT_EQ(ApplovinManager::Instance, manager);
    EXPECT_TRUE(second->isDestroyed() || !host::GameObject::Find("Second"));
}

TEST(AdDeployment, ReadsTheFileAndRefusesWhatItCannotUse) {
    const AdDeployment shipped;
    EXPECT_FALSE(shipped.configured());
    const std::string full = R"({"adSdkKey":"k","InterstitialAdUnitId":"i","RewardedAdUnitId":"r",
        "RewardedInterstitialAdUnitId":"ri","BannerAdUnitId":"b","vastTags":{"rewarded":"https://a.example/t"}})";
    const AdDeployment d = AdDeployment::Parse(full);
    EXPECT_TRUE(d.configured()) << d.whyNotConfigured();
    EXPECT_EQ(d.rewardedTag, "https://a.example/t");
    EXPECT_EQ(AdDeployment::Parse(R"({"vastTags":{"rewarded":"https://a.example/t"}})").whyNotConfigured(),
              "its ad identifiers are not configured");
    EXPECT_EQ(AdDeployment::Parse(R"({"adSdkKey":"k","InterstitialAdUnitId":"i","RewardedAdUnitId":"r",
        "RewardedInterstitialAdUnitId":"ri","BannerAdUnitId":"b"})")
                  .whyNotConfigured(),
              "no ad server is configured");
    for (const char* bad : {"[]", R"({"adSdkKey":5})", R"({"vastTags":{"rewarded":"http://plain.example/"}})",
                            R"({"mediationDebuggerOn":"yes"})", "{"})
        EXPECT_ANY_THROW(AdDeployment::Parse(bad)) << bad;

    // The choice of back end: the VAST one only when configured, allowed and not forbidden.
    EXPECT_EQ(MakeAdNetwork(d, true, {})->backEndName(), "VAST");
    EXPECT_EQ(MakeAdNetwork(d, false, {})->backEndName(), "no ads");
    EXPECT_EQ(MakeAdNetwork(d, true, {true, "", false})->backEndName(), "no ads");
    EXPECT_EQ(MakeAdNetwork(shipped, true, {})->backEndName(), "no ads");
}

} // namespace
