// The VAST back end end to end against the local ad server: load, play in the frame loop, and the
// events and trackers a viewer's choices cause, each once and in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "host/core/scene.h"
#include "host/core/time.h"
#include "host/engine.h"
#include "host/input/input.h"
#include "host/platform/ad_player.h"
#include "host/platform/vast_ad_network.h"
#include "host/routine/routine.h"
#include "host/tween/tween.h"
#include "host/ui/event_system.h"
#include "served/served_fixture.h"

namespace {

using host::ads::AdKind;

// Drives a real VastAdNetwork against the local server and checks what it reports, shows and
// tracks. Make builds a network whose event handlers append short strings to one shared list, and
// each test then loads, shows and steps frames before comparing that list as a whole. Frame
// advances the engine first and polls the network after it, so waiting, playing and closing all go
// through the same loop. CleanEngine runs before and after each test because scenes, routines,
// tweens, input, UI events and time are static state that would otherwise carry over from one test
// to the next.
void CleanEngine() {
    host::SceneManager::UnloadAll();
    host::Routines::Clear();
    host::Tween::Clear();
    host::Input::Reset();
    host::EventSystem::Reset();
    host::Time::Reset();
}

// Tests must call Make before anything else that uses the network, since the pointer is null until
// then.
class VastNetworkServed : public served::ServedTest {
protected:
    // The base goes first: it clears the server's record and the cache folder. If one of its
    // assertions fails, only the base SetUp returns early. CleanEngine still runs, GoogleTest
    // skips the test body and TearDown follows.
    void SetUp() override {
        served::ServedTest::SetUp();
        CleanEngine();
    }
    void TearDown() override {
        // The handlers write to `events`, which is declared after `network` and would be destroyed
        // before it. Dropping the network here means no handler can outlive the list, and the
        // network is gone before the base deletes its cache folder. Resetting a null pointer is
        // harmless when Make never ran.
        network.reset();
        CleanEngine();
        served::ServedTest::TearDown();
    }

    // Rewarded and interstitial units share one scenario, while the banner has its own, so a test
    // can break the banner's answer alone.
    void Make(const std::string& rewardedScenario, const std::string& bannerScenario = "inline") {
        host::ads::VastSettings s;
        s.units = {{AdKind::Rewarded, "rewarded-unit", served::Tag(rewardedScenario)},
                   {AdKind::Interstitial, "inter-unit", served::Tag(rewardedScenario)},
                   {AdKind::Banner, "banner-unit", served::Tag(bannerScenario)}};
        s.cacheDir = cacheDir;
        // The interstitial test confirms a click, so opening a browser is switched off for all
        // tests.
        s.openBrowser = false;
        network = std::make_unique<host::ads::VastAdNetwork>(s);
        for (AdKind kind : {AdKind::Rewarded, AdKind::Interstitial, AdKind::Banner}) {
            auto& e = network->events(kind);
            // The prefix keeps the kinds apart in one list: a rewarded load logs "loaded", an
            // interstitial "inter loaded", a banner "banner loaded". It is captured by value
            // because `k` ends with each pass of the loop.
            const std::string k = kind == AdKind::Banner     ? "banner "
                                  : kind == AdKind::Rewarded ? ""
                                                             : "inter ";
            e.loaded +=
                [this, k](const std::string&, const host::ads::AdInfo&) { events.push_back(k + "loaded"); };
            // The error's name becomes part of the entry, as in "banner loadFailed
            // NoSupportedMedia", so a test that expects the wrong reason fails on the text.
            e.loadFailed += [this, k](const std::string&, const host::ads::ErrorInfo& err) {
                events.push_back(k + "loadFailed " + std::string(host::ads::ErrorCodeName(err.code)));
            };
            e.displayed += [this, k](const std::string&, const host::ads::AdInfo&) {
                events.push_back(k + "displayed");
            };
            e.displayFailed +=
                [this, k](const std::string&, const host::ads::ErrorInfo& err, const host::ads::AdInfo&) {
                    events.push_back(k + "displayFailed " + std::string(host::ads::ErrorCodeName(err.code)));
                };
            e.hidden +=
                [this, k](const std::string&, const host::ads::AdInfo&) { events.push_back(k + "hidden"); };
            e.clicked +=
                [this, k](const std::string&, const host::ads::AdInfo&) { events.push_back(k + "clicked"); };
            e.rewardReceived +=
                [this, k](const std::string&, const host::ads::AdInfo&) { events.push_back(k + "reward"); };
        }
    }
    // One frame of the game, with the back end polled as the frame loop does.
    void Frame() {
        host::Engine::Frame(false);
        network->Poll();
    }
    // Matches whole entries, so "loaded" is not satisfied by "banner loaded". It searches from the
    // start of the list, so an entry from an earlier step counts as well. At least one frame runs
    // even if the event is already there.
    bool WaitFor(const std::string& event) {
        return served::PollUntil(
            [&] { return std::find(events.begin(), events.end(), event) != events.end(); }, [&] { Frame(); });
    }
    // Counts 60 frames to the second and drops any fraction: 1.5 s is 90 frames. No real time is
    // waited for, so the test runs as fast as the frames do.
    void FramesFor(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i)
            Frame();
    }
    // The tracker names the ad fired ("inline-start", ...) in the order it fired them, once they
    // have all arrived. Trackers fired in the same frame travel side by side and may reach the
    // server in either order, so the order is the sender's; the server must hold the same names.
    std::vector<std::string> Trackers() {
        // Only the network is polled here, not the engine, so sending the trackers does not move
        // the ad on. A timeout is not reported at this point; a tracker still missing shows up in
        // the comparison below.
        served::PollUntil([&] { return network->beacons().inFlight() == 0; }, [&] { network->Poll(); });
        // Cuts a name out of a URL or path: from ".../track/inline-start?x=1" it takes
        // "inline-start". Without a '?' find gives npos and the whole rest is kept.
        const auto name = [](const std::string& s, std::size_t at) {
            const std::string rest = s.substr(at);
            return rest.substr(0, rest.find('?'));
        };
        std::vector<std::string> fired;
        for (const std::string& url : network->beacons().history())
            if (const auto at = url.find("/track/"); at != std::string::npos)
                fired.push_back(name(url, at + 7));
        std::vector<std::string> arrived;
        for (const std::string& p : served::RequestPaths())
            if (p.starts_with("/track/")) arrived.push_back(name(p, 7));
        std::vector<std::string> sortedFired = fired;
        std::sort(sortedFired.begin(), sortedFired.end());
        std::sort(arrived.begin(), arrived.end());
        // Both lists keep their duplicates, so a tracker sent twice but received once fails here.
        // The check is not fatal, and the caller still gets the unsorted order.
        EXPECT_EQ(sortedFired, arrived) << "every tracker fired reaches the server, once";
        return fired;
    }

    std::unique_ptr<host::ads::VastAdNetwork> network;
    std::vector<std::string> events;
};

// The exact event list also proves that the reward comes before the ad is hidden and is paid once.
TEST_F(VastNetworkServed, AWatchedRewardedAdPaysAtItsEndAndFiresEachTrackerOnceInOrder) {
    Make("inline");
    network->Load(AdKind::Rewarded, "rewarded-unit");
    ASSERT_TRUE(WaitFor("loaded")) << ::testing::PrintToString(events);
    ASSERT_TRUE(network->IsReady(AdKind::Rewarded, "rewarded-unit"));
    network->Show(AdKind::Rewarded, "rewarded-unit");
    EXPECT_FALSE(network->IsReady(AdKind::Rewarded, "rewarded-unit")) << "a shown ad is used up";
    ASSERT_NE(host::AdPlayer::current(), nullptr);
    // After 90 frames about 1.5 s of the 3 s video remain, which the countdown shows as 2. The
    // further 120 frames bring the total to 3.5 s, past the end.
    FramesFor(1.5);
    EXPECT_EQ(host::AdPlayer::current()->countdownText(), "Reward in 2 s");
    EXPECT_EQ(std::count(events.begin(), events.end(), "reward"), 0) << "no reward half-way";
    FramesFor(2);
    ASSERT_TRUE(host::AdPlayer::current()->completed());
    EXPECT_EQ(host::AdPlayer::current()->countdownText(), "Reward earned");
    host::AdPlayer::current()->PressClose();
    Frame();
    Frame();
    EXPECT_EQ(host::AdPlayer::current(), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "displayed", "reward", "hidden"}));
    EXPECT_EQ(Trackers(),
              (std::vector<std::string>{"inline-impression", "inline-creativeView", "inline-start",
                                        "inline-firstQuartile", "inline-midpoint", "inline-thirdQuartile",
                                        "inline-complete", "inline-closeLinear", "inline-close"}));
}

// One second is 60 frames, well inside the 3 s video. The missing "reward" entry and the missing
// complete tracker together show that leaving early counts as a skip.
TEST_F(VastNetworkServed, ARewardedAdClosedEarlyPaysNothing) {
    Make("inline");
    network->Load(AdKind::Rewarded, "rewarded-unit");
    ASSERT_TRUE(WaitFor("loaded"));
    network->Show(AdKind::Rewarded, "rewarded-unit");
    FramesFor(1);
    ASSERT_TRUE(host::AdPlayer::current()->closable()) << "a viewer may always leave a rewarded ad";
    host::Input::KeyDown(host::Key::Escape); // the back key closes it too
    Frame();
    Frame();
    EXPECT_EQ(host::AdPlayer::current(), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "displayed", "hidden"}));
    const auto trackers = Trackers();
    EXPECT_EQ(std::count(trackers.begin(), trackers.end(), "inline-complete"), 0);
    EXPECT_EQ(std::count(trackers.begin(), trackers.end(), "inline-skip"), 1);
    EXPECT_EQ(std::count(trackers.begin(), trackers.end(), "inline-close"), 1);
}

TEST_F(VastNetworkServed, AnInterstitialClosesOnlyFromItsSkipPointAndAClickAsksFirst) {
    Make("skippable");
    network->Load(AdKind::Interstitial, "inter-unit");
    ASSERT_TRUE(WaitFor("inter loaded"));
    network->Show(AdKind::Interstitial, "inter-unit");
    Frame();
    host::AdPlayer* player = host::AdPlayer::current();
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(player->closable());
    EXPECT_EQ(player->countdownText(), "Close in 1 s");
    // This press must have no effect: the same player is still current a frame later, and "inter
    // hidden" appears once in the final list, from the later press.
    player->PressClose();
    Frame();
    EXPECT_EQ(host::AdPlayer::current(), player) << "closed before its skip point";

    player->PressPicture();
    EXPECT_TRUE(player->askingToOpen());
    // The position is compared exactly after 30 frames, so even one frame of playback behind the
    // question would fail. Confirming lets the video run on, and the next second carries it past
    // the skip point.
    const double at = player->position();
    FramesFor(0.5);
    EXPECT_DOUBLE_EQ(player->position(), at) << "the video waits while the viewer decides";
    player->ConfirmClick(true);
    FramesFor(1);
    EXPECT_TRUE(player->closable());
    player->PressClose();
    Frame();
    Frame();
    EXPECT_EQ(events,
              (std::vector<std::string>{"inter loaded", "inter displayed", "inter clicked", "inter hidden"}));
    const auto trackers = Trackers();
    EXPECT_EQ(std::count(trackers.begin(), trackers.end(), "skip-click"), 1);
}

TEST_F(VastNetworkServed, AVideoThatBreaksReportsADisplayFailure) {
    Make("inline");
    network->Load(AdKind::Rewarded, "rewarded-unit");
    ASSERT_TRUE(WaitFor("loaded"));
    // The cached file is damaged between load and show (a full disk, a cleaner).
    for (const auto& entry : std::filesystem::directory_iterator(cacheDir)) {
        // Overwrites each file in place, so its path stays valid and only the content is bad. The
        // load has already been reported, which leaves the failure to appear at show time, with no
        // "displayed" entry before it.
        std::ofstream out(entry.path(), std::ios::trunc | std::ios::binary);
        out << "not a video";
    }
    network->Show(AdKind::Rewarded, "rewarded-unit");
    Frame();
    EXPECT_EQ(host::AdPlayer::current(), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "displayFailed MediaDecode"}));
    EXPECT_FALSE(network->IsShowing());
}

TEST_F(VastNetworkServed, PlaysWebmToo) {
    Make("webm");
    network->Load(AdKind::Rewarded, "rewarded-unit");
    ASSERT_TRUE(WaitFor("loaded")) << ::testing::PrintToString(events);
    network->Show(AdKind::Rewarded, "rewarded-unit");
    // 192 frames run just past the end of the clip. The player is still current and there is no
    // "hidden" entry, because a finished ad stays up until it is closed.
    FramesFor(3.2);
    ASSERT_NE(host::AdPlayer::current(), nullptr);
    EXPECT_TRUE(host::AdPlayer::current()->completed());
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "displayed", "reward"}));
}

// Showing, hiding and showing again must give one view tracker, not two.
TEST_F(VastNetworkServed, TheBannerShowsTheCompanionOrFailsHonestly) {
    Make("inline");
    network->CreateBanner("banner-unit", host::ads::BannerPosition::BottomCenter);
    ASSERT_TRUE(WaitFor("banner loaded")) << ::testing::PrintToString(events);
    EXPECT_FALSE(network->bannerVisible()) << "created hidden";
    network->ShowBanner("banner-unit");
    EXPECT_TRUE(network->bannerVisible());
    network->HideBanner("banner-unit");
    EXPECT_FALSE(network->bannerVisible());
    network->ShowBanner("banner-unit");
    const auto trackers = Trackers();
    EXPECT_EQ(std::count(trackers.begin(), trackers.end(), "inline-bannerView"), 1) << "viewed once";

    // Make constructs the new network before its assignment would destroy the old one, so the old
    // one is dropped first. Clearing the list keeps the first half's entries out of the second
    // half's failure message.
    network.reset();
    events.clear();
    Make("inline", "nocompanion");
    network->CreateBanner("banner-unit", host::ads::BannerPosition::BottomCenter);
    ASSERT_TRUE(WaitFor("banner loadFailed NoSupportedMedia")) << ::testing::PrintToString(events);
    network->ShowBanner("banner-unit");
    EXPECT_FALSE(network->bannerVisible());
}

// "nobody" is not among the units that Make configures. The failure arrives as an ordinary event
// within one frame, and the empty request record shows that no tag was fetched for it.
TEST_F(VastNetworkServed, AnUnknownUnitFailsItsLoad) {
    Make("inline");
    network->Load(AdKind::Rewarded, "nobody");
    Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"loadFailed Unspecified"}));
    EXPECT_TRUE(served::Requests().empty());
}

} // namespace
