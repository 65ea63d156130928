// The ad manager's rules over a back end that records what it is asked and raises the events a
// test chooses: the back-off series, the banner's calls, the stored reward, and the deployment file.
#include <gtest/gtest.h>

#include "framework/applovin_manager.h"
#include "host/core/object.h"
#include "support/engine_fixture.h"
#include "support/recording_ad_network.h"

namespace {

using host::ads::AdKind;
using host::ads::ErrorCode;

using RecordingNetwork = RecordingAdNetwork;

// Puts a recording network in place and starts one manager on it. The tests then raise ad events
// on the network, run frames or seconds of engine time, and look at the recorded calls, the log
// and the manager's own counters. Rewarded and banner ads get short ids; the other two kinds keep
// the manager's default ids, which is why those appear in the expected calls.
class ApplovinManagerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto owned = std::make_unique<RecordingNetwork>();
        // The pointer is taken before ownership moves to Install, and it is good only while this
        // network stays installed. A test that installs another one has to point net at it.
        net = owned.get();
        host::ads::AdNetwork::Install(std::move(owned));
        obj = host::GameObject::Create("ApplovinManager");
        manager = obj->AddComponent<ApplovinManager>();
        // The key and the ids are set before the first frame, because Start runs then and passes
        // them to the network.
        manager->adSdkKey = "key";
        manager->RewardedAdUnitId = "rew";
        manager->BannerAdUnitId = "ban";
        Frames(2); // Start, then the initialised event
    }
    void TearDown() override {
        // The engine goes down first, while a network is still installed for the manager to reach.
        // Taking the network out afterwards keeps it from leaking into the next test.
        EngineTest::TearDown();
        host::ads::AdNetwork::Install(nullptr);
    }
    void FailRewardedLoad() {
        net->Raise([this] { net->rewarded.loadFailed.Invoke("rew", {ErrorCode::NoFill, ""}); });
        // The event needs a frame to reach the manager, so its log line and its counter can be
        // checked as soon as this returns.
        Frames(1);
    }
    RecordingNetwork* net = nullptr;
    host::GameObject* obj = nullptr;
    ApplovinManager* manager = nullptr;
};

TEST_F(ApplovinManagerTest, StartsTheSdkAndSetsUpEveryKindInOrder) {
    ASSERT_EQ(net->calls.size(), 6u) << "no debugger unless asked for";
    EXPECT_EQ(net->calls[0], "init key");
    // The range covers calls 1 to 5, as call 0 is the start of the SDK. The order is fixed:
    // interstitial, rewarded and rewarded interstitial are loaded, then the banner is created and
    // coloured.
    EXPECT_EQ(std::vector<std::string>(net->calls.begin() + 1, net->calls.begin() + 6),
              (std::vector<std::string>{"load ENTER_ANDROID_INTERSTITIAL_AD_UNIT_ID_HERE", "load rew",
                                        "load ENTER_ANDROID_REWARD_INTER_AD_UNIT_ID_HERE", "create ban",
                                        "colour ban black"}));
    EXPECT_EQ(net->Count("showBanner ban"), 0u) << "the banner stays hidden until asked for";
    EXPECT_TRUE(Logged("RewardedAd Loading..."));
}

TEST_F(ApplovinManagerTest, RetriesFailedLoadsAfterACappedDoublingDelayThatASuccessResets) {
    // The delay is 2 to the power of the failure count, with the power capped at 6. The first
    // failure waits 2 s, the third 8 s and the sixth 64 s, and the seventh waits 64 s again.
    const int expected[] = {2, 4, 8, 16, 32, 64, 64};
    for (int delay : expected) {
        // Counted anew for each failure, so the checks below see the retry of this round alone.
        const std::size_t loads = net->Count("load rew");
        FailRewardedLoad();
        EXPECT_TRUE(Logged("RewardedAd Load failed: NoFill\nRetrying in " + std::to_string(delay) + "s..."));
        // The two waits bracket the due time. For a delay of 4, nothing may load by 3.9 s, and
        // exactly one load must have happened by 4.1 s.
        Seconds(delay - 0.1);
        EXPECT_EQ(net->Count("load rew"), loads) << "retried before " << delay << " s";
        Seconds(0.2);
        EXPECT_EQ(net->Count("load rew"), loads + 1) << "no retry after " << delay << " s";
    }
    // A successful load sets the counter back to 0, so the failure that follows counts as the
    // first again and waits 2 s, not 64.
    net->Raise([this] { net->rewarded.loaded.Invoke("rew", {}); });
    Frames(1);
    EXPECT_EQ(manager->_rewardedRetryAttempt, 0);
    FailRewardedLoad();
    EXPECT_EQ(manager->rewardedRetryDelays.back(), 2) << "a success restarts the series";
    EXPECT_EQ(manager->_interstitialRetryAttempt, 0) << "each kind counts its own failures";
}

TEST_F(ApplovinManagerTest, PaysThroughTheLastStoredCallbackAndReloadsAfterEveryClose) {
    // The callbacks add different amounts so that the sum tells which of them ran: 1 means the
    // first, 10 the second and 11 both.
    int paid = 0;
    // No ad is ready yet, so this call logs the fact and shows nothing. Its callback must not be
    // paid later, when the second call has stored another.
    manager->ShowRewardedAd([&] { ++paid; });
    EXPECT_TRUE(Logged("RewardedAd not ready"));
    EXPECT_EQ(net->Count("show rew"), 0u);

    net->ready.insert(AdKind::Rewarded);
    manager->ShowRewardedAd([&] { paid += 10; });
    EXPECT_EQ(net->Count("show rew"), 1u);
    // Taken once, before the first close; both load checks below count from here.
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
    // The stored callback runs on the reward event and not on the close, so a second close adds
    // nothing to the sum.
    EXPECT_EQ(paid, 10);
    // Three loads since the count was taken: one for the first close, one for the second close and
    // one for the display failure. The failure loads again at once, without the back-off that a
    // failed load gets.
    EXPECT_EQ(net->Count("load rew"), loads + 3);
    EXPECT_TRUE(Logged("Rewarded ad failed to display with error code: MediaDecode"));
}

// The counts add up over the whole test. The two toggles start from a hidden banner and give one
// show and one hide; the two Show calls then add a single show and the two Hide calls a single
// hide, which makes 2 and 2.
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
    // The whole object goes, not just its component. Being marked as destroyed and no longer being
    // found by name both count as removed. The first manager must remain the Instance, since other
    // code reaches the ads through it.
    EXPECT_TRUE(second->isDestroyed() || !host::GameObject::Find("Second"));
}

// Every event of every kind, with the log line it must print; the kinds that pay no reward ignore
// the rewarded-only events.
TEST_F(ApplovinManagerTest, EveryEventLogsItsKindsText) {
    struct Case {
        // Pointers to members let one loop run over the three kinds: the first picks the kind's
        // event set on the network and the second picks its id on the manager.
        host::ads::AdEvents RecordingNetwork::*events;
        std::string ApplovinManager::*unit;
        const char* loaded;
        const char* failedPrefix;
        const char* displayFailedPrefix;
        const char* hidden;
        const char* displayed; // "" = the kind has no such event
        const char* clicked;
        const char* reward;
        const char* revenue;
    } cases[] = {
        {&RecordingNetwork::interstitial, &ApplovinManager::InterstitialAdUnitId, "Interstitial loaded",
         "Interstitial Load failed: ", "Interstitial failed to display with error code: ",
         "Interstitial dismissed", "", "", "", "Interstitial revenue paid"},
        {&RecordingNetwork::rewarded, &ApplovinManager::RewardedAdUnitId, "Rewarded ad loaded",
         "RewardedAd Load failed: ", "Rewarded ad failed to display with error code: ",
         "Rewarded ad dismissed", "Rewarded ad displayed", "Rewarded ad clicked",
         "Rewarded ad received reward", "Rewarded ad revenue paid"},
        {&RecordingNetwork::rewardedInterstitial, &ApplovinManager::RewardedInterstitialAdUnitId,
         "Rewarded interstitial ad loaded", "Rewarded Interstitial Load failed: ",
         "Rewarded interstitial ad failed to display with error code: ", "Rewarded interstitial ad dismissed",
         "Rewarded interstitial ad displayed", "Rewarded interstitial ad clicked",
         "Rewarded interstitial ad received reward", "Rewarded interstitial ad revenue paid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loaded);
        // Clears what the start and the previous kind logged, so the comparison below sees this
        // kind's lines alone.
        log.clear();
        const std::string id = (*manager).*c.unit;
        host::ads::AdEvents& e = (*net).*c.events;
        // Raises all eight events for one kind together, including those an interstitial has no
        // text for. They arrive in the order raised, and the expected list below follows that
        // order.
        net->Raise([&] {
            e.loaded.Invoke(id, {});
            e.loadFailed.Invoke(id, {ErrorCode::NetworkTimeout, ""});
            e.displayFailed.Invoke(id, {ErrorCode::NoSupportedMedia, ""}, {});
            e.hidden.Invoke(id, {});
            e.displayed.Invoke(id, {});
            e.clicked.Invoke(id, {});
            e.rewardReceived.Invoke(id, {});
            e.revenuePaid.Invoke(id, {});
        });
        Frames(1);
        // The failed load follows a successful one, which has just reset the counter, so the delay
        // in the text is 2 s for each kind.
        const std::vector<std::string> expected = {
            c.loaded,
            std::string(c.failedPrefix) + "NetworkTimeout\nRetrying in 2s...",
            std::string(c.displayFailedPrefix) + "NoSupportedMedia",
            c.hidden,
            c.displayed,
            c.clicked,
            c.reward,
            c.revenue,
        };
        // Leaves out the loading lines: a display failure and a close each start a new load at
        // once, and those lines would land among the event texts.
        std::vector<std::string> shown;
        for (const std::string& line : log)
            if (line != "Interstitial Loading..." && line != "RewardedAd Loading..." &&
                line != "Rewarded Interstitial Loading...")
                shown.push_back(line);
        // Drops the empty entries, which stand for events the kind ignores. An interstitial is
        // left with five lines out of eight, so a text printed for one of the other three would
        // show up as an extra line.
        std::vector<std::string> wanted;
        for (const std::string& line : expected)
            if (!line.empty()) wanted.push_back(line);
        EXPECT_EQ(shown, wanted);
    }

    // The banner: its own texts, and a failed banner is not loaded again.
    log.clear();
    net->Raise([this] {
        net->banner.loaded.Invoke("ban", {});
        net->banner.loadFailed.Invoke("ban", {ErrorCode::NoFill, ""});
        net->banner.clicked.Invoke("ban", {});
        net->banner.revenuePaid.Invoke("ban", {});
    });
    Frames(1);
    // Longer than the largest back-off delay of 64 s, so a retry of the banner would have happened
    // by now at any stage of the series.
    Seconds(70);
    // Keeps the banner's lines alone, because the load failures raised in the loop above also
    // retry and log during these 70 seconds.
    std::vector<std::string> banner;
    for (const std::string& line : log)
        if (line.starts_with("Banner")) banner.push_back(line);
    EXPECT_EQ(banner, (std::vector<std::string>{"Banner ad loaded",
                                                "Banner ad failed to load with error code: NoFill",
                                                "Banner ad clicked", "Banner ad revenue paid"}));
    EXPECT_EQ(net->Count("create ban"), 1u) << "a failed banner is not made again";
    // Loading a banner must not show it; that takes a call from the game.
    EXPECT_EQ(net->Count("showBanner ban"), 0u);
}

TEST_F(ApplovinManagerTest, EachRewardedKindRunsItsOwnStoredCallbackBeforeItLogs) {
    int rewarded = 0, rewardedInterstitial = 0;
    net->ready = {AdKind::Rewarded, AdKind::RewardedInterstitial};
    manager->ShowRewardedAd([&] {
        // Runs inside the callback, at the moment of payment, when the log line must not be there
        // yet. The same line is looked for again after the frame.
        EXPECT_FALSE(Logged("Rewarded ad received reward")) << "the callback runs first";
        ++rewarded;
    });
    manager->ShowRewardedInterstitialAd([&] { ++rewardedInterstitial; });
    EXPECT_TRUE(Logged("RewardedAd Showing"));
    EXPECT_TRUE(Logged("Rewarded Interstitial Showing"));
    // The id given here is not the one the manager holds for this kind, and the callback still
    // runs: what selects it is the set of events that fired.
    net->Raise([this] { net->rewardedInterstitial.rewardReceived.Invoke("ri", {}); });
    Frames(1);
    EXPECT_EQ(rewardedInterstitial, 1);
    EXPECT_EQ(rewarded, 0) << "one kind's reward never pays through the other's callback";
    net->Raise([this] { net->rewarded.rewardReceived.Invoke("rew", {}); });
    Frames(1);
    EXPECT_EQ(rewarded, 1);
    EXPECT_TRUE(Logged("Rewarded ad received reward"));

    // The ad shown above used up the ready state and no new one has been marked ready, so a second
    // show of the same kind is turned down with a log line.
    manager->ShowRewardedInterstitialAd([&] { rewardedInterstitial += 10; });
    EXPECT_TRUE(Logged("Rewarded Interstitial not ready"));
    manager->ShowInterstitial();
    EXPECT_TRUE(Logged("Interstitial Ad not ready"));
    // An interstitial that is not ready must not reach the network at all. Once the kind is marked
    // ready below, the same call goes through.
    EXPECT_EQ(net->Count("show ENTER_ANDROID_INTERSTITIAL_AD_UNIT_ID_HERE"), 0u);
    net->ready.insert(AdKind::Interstitial);
    manager->ShowInterstitial();
    EXPECT_TRUE(Logged("Interstitial Showing"));
    EXPECT_EQ(net->Count("show ENTER_ANDROID_INTERSTITIAL_AD_UNIT_ID_HERE"), 1u);
}

TEST_F(ApplovinManagerTest, KindsBackOffEachOnItsOwnCounterAtTheSameTime) {
    const std::string inter = manager->InterstitialAdUnitId;
    // Both kinds fail in the same frame, so a shared counter would put one of them at the second
    // step with a delay of 4 s.
    net->Raise([&] {
        net->interstitial.loadFailed.Invoke(inter, {ErrorCode::NoFill, ""});
        net->rewarded.loadFailed.Invoke("rew", {ErrorCode::NoFill, ""});
    });
    Frames(1);
    Seconds(2.1);
    // Two loads each: the one made at the start and the retry after 2 s.
    EXPECT_EQ(net->Count("load " + inter), 2u);
    EXPECT_EQ(net->Count("load rew"), 2u);
    // From here the kinds part. The interstitial fails a second time and moves on to 4 s, while
    // the rewarded ad loads and goes back to 0.
    net->Raise([&] {
        net->interstitial.loadFailed.Invoke(inter, {ErrorCode::NoFill, ""});
        net->rewarded.loaded.Invoke("rew", {});
    });
    Frames(1);
    EXPECT_TRUE(Logged("Interstitial Load failed: NoFill\nRetrying in 4s..."));
    EXPECT_EQ(manager->_interstitialRetryAttempt, 2);
    EXPECT_EQ(manager->_rewardedRetryAttempt, 0);
    Seconds(4.1);
    EXPECT_EQ(net->Count("load " + inter), 3u);
    EXPECT_EQ(net->Count("load rew"), 2u) << "a loaded kind waits for its next use";
}

TEST_F(ApplovinManagerTest, OpensTheMediationDebuggerLastWhenAskedTo) {
    // The fixture's manager has to be gone before another is added, because a second manager
    // beside a living one removes itself.
    host::GameObject::DestroyImmediate(obj);
    auto owned = std::make_unique<RecordingNetwork>();
    net = owned.get();
    host::ads::AdNetwork::Install(std::move(owned));
    obj = host::GameObject::Create("ApplovinManager");
    manager = obj->AddComponent<ApplovinManager>();
    // Set before the first frame, in time for Start. The new manager keeps the default ids, which
    // does not matter here as only the number of calls and the last one are checked.
    manager->mediationDebuggerOn = true;
    Frames(2);
    // The six calls of a normal start and then the debugger.
    ASSERT_EQ(net->calls.size(), 7u);
    EXPECT_EQ(net->calls.back(), "debugger");
}

// The player switches adverts off and on while a retry waits: the retry belongs to the network that
// failed, so the new one is asked for each unit once, by its own start.
TEST_F(ApplovinManagerTest, ARetryLeftOnAReplacedNetworkLoadsNothing) {
    // Leaves a retry waiting, due 2 s from now, before the network is replaced.
    FailRewardedLoad();
    auto owned = std::make_unique<RecordingNetwork>();
    RecordingNetwork* fresh = owned.get();
    host::ads::AdNetwork::Install(std::move(owned));
    net = fresh;
    // Makes the running manager start over on the new network without being created again. Its
    // loads are the ones counted below.
    manager->ConnectToNetwork();
    Frames(1);
    EXPECT_EQ(fresh->Count("load rew"), 1u);
    // Goes past the 2 s at which the old retry was due, so it would have shown up as a second load
    // of the unit.
    Seconds(3);
    EXPECT_EQ(fresh->Count("load rew"), 1u) << "the old network's retry loaded again";
    net->Raise([this] { net->rewarded.loadFailed.Invoke("rew", {ErrorCode::NoFill, ""}); });
    Frames(1);
    // Long enough whether this failure counts as the first of a series, with 2 s, or as the
    // second, with 4 s. Either way one retry falls inside the wait.
    Seconds(4.1);
    EXPECT_EQ(fresh->Count("load rew"), 2u) << "the new network's own failures still retry";
}

TEST(AdDeployment, ReadsTheFileAndRefusesWhatItCannotUse) {
    // A deployment with nothing filled in counts as not configured, which is the state of a build
    // without the file's values.
    const AdDeployment shipped;
    EXPECT_FALSE(shipped.configured());
    const std::string full = R"({"adSdkKey":"k","InterstitialAdUnitId":"i","RewardedAdUnitId":"r",
        "RewardedInterstitialAdUnitId":"ri","BannerAdUnitId":"b","vastTags":{"rewarded":"https://a.example/t"}})";
    const AdDeployment d = AdDeployment::Parse(full);
    EXPECT_TRUE(d.configured()) << d.whyNotConfigured();
    EXPECT_EQ(d.rewardedTag, "https://a.example/t");
    // A file is usable only with both the identifiers and an ad server. This one has a server but
    // no identifiers and the next has the reverse, and each must name the part that is absent.
    EXPECT_EQ(AdDeployment::Parse(R"({"vastTags":{"rewarded":"https://a.example/t"}})").whyNotConfigured(),
              "its ad identifiers are not configured");
    EXPECT_EQ(AdDeployment::Parse(R"({"adSdkKey":"k","InterstitialAdUnitId":"i","RewardedAdUnitId":"r",
        "RewardedInterstitialAdUnitId":"ri","BannerAdUnitId":"b"})")
                  .whyNotConfigured(),
              "no ad server is configured");
    // In order: an array where an object is expected, a number where a text is, an ad server
    // address without TLS, a text where a yes or no value is, and JSON that breaks off. Each must
    // throw, so that a mistake in the file is not taken for a missing value.
    for (const char* bad : {"[]", R"({"adSdkKey":5})", R"({"vastTags":{"rewarded":"http://plain.example/"}})",
                            R"({"mediationDebuggerOn":"yes"})", "{"})
        EXPECT_ANY_THROW(AdDeployment::Parse(bad)) << bad;

    // The choice of back end: the VAST one only when configured, allowed and not forbidden.
    EXPECT_EQ(MakeAdNetwork(d, true, {})->backEndName(), "VAST");
    // Turning off the setting, passing the command-line switch or lacking a configuration is each
    // enough to get the back end without ads.
    EXPECT_EQ(MakeAdNetwork(d, false, {})->backEndName(), "no ads");
    EXPECT_EQ(MakeAdNetwork(d, true, {true, "", false})->backEndName(), "no ads");
    EXPECT_EQ(MakeAdNetwork(shipped, true, {})->backEndName(), "no ads");

    // What the About text says of each.
    EXPECT_EQ(MakeAdNetwork(d, true, {})->Describe(), "Adverts come from the VAST ad server at a.example.");
    EXPECT_EQ(MakeAdNetwork(d, false, {})->Describe(),
              "This build shows no adverts (switched off in the settings).");
    EXPECT_EQ(MakeAdNetwork(d, true, {true, "", false})->Describe(),
              "This build shows no adverts (--no-ads).");
    EXPECT_EQ(MakeAdNetwork(shipped, true, {})->Describe(),
              "This build shows no adverts (its ad identifiers are not configured).");
}

} // namespace
