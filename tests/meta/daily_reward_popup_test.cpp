// The daily reward popup on the real game manager (coins, internet time) with the internet time set
// by hand: which panel shows, the offer, the countdown, collecting.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "host/audio/audio.h"
#include "host/core/random.h"
#include "host/resources/resources.h"
#include "host/ui/graphic.h"
#include "meta/daily_reward_popup.h"
#include "meta/meta_registry.h"
#include "core/player_data.h"
#include "meta/save_fixture.h"
#include "core/world_time_api.h"
#include "core/coins_system.h"
#include "core/puzzle_match_manager.h"
#include "framework/ui_effects.h"

namespace {

using host::GameObject;

class DailyReward : public SaveFolderTest {
protected:
    void SetUp() override {
        SaveFolderTest::SetUp();
        previousSearch_ = host::Resources::SearchPaths();
        const std::string assets = dir + "/assets";
        std::filesystem::create_directories(assets);
        std::ofstream(assets + "/game_configuration.json") << R"({"maxLives": 5, "initialCoins": 300})";
        // Our own configuration, the shipped art and sounds.
        host::Resources::SetSearchPaths({assets, MASKFALL_BUILT_DATA_DIR});
        RegisterMetaTemplates();
        RegisterDailyRewardPopupTemplate();
        WorldTimeAPI::source = {};
        DailyRewardPopup::templateSettings = {100, 500, 20};
        MakeStore();
        manager =
            GameObject::Instantiate(PuzzleMatchManager::kTemplatePath)->GetComponent<PuzzleMatchManager>();
        ASSERT_NE(manager->worldTimeAPI, nullptr);
        ASSERT_NE(manager->coinsSystem, nullptr);
        Frames(1);
    }
    void TearDown() override {
        DailyRewardPopup::templateSettings = {};
        SaveFolderTest::TearDown();
        host::Resources::SetSearchPaths(previousSearch_);
    }
    void InternetTimeIs(const char* localTime) {
        manager->worldTimeAPI->SetFetchedTime(*host::DateTime::Parse(localTime));
    }
    DailyRewardPopup* Open() {
        Close();
        popup = GameObject::Instantiate(DailyRewardPopup::kTemplatePath)->GetComponent<DailyRewardPopup>();
        Frames(1);
        return popup;
    }
    void Close() {
        if (popup) GameObject::DestroyImmediate(popup->gameObject());
        popup = nullptr;
    }
    std::string Countdown() const { return popup->waitingTimeText->text; }
    static int Coins() { return PlayerData::GetInt("num_coins"); }
    static std::string LastReward() { return PlayerData::GetString("LastRewardTime", "<none>"); }

    PuzzleMatchManager* manager = nullptr;
    DailyRewardPopup* popup = nullptr;

private:
    std::vector<std::filesystem::path> previousSearch_;
};

TEST_F(DailyReward, WithoutInternetTimeNothingIsOfferedOrStored) {
    Open();
    EXPECT_EQ(popup->ShownPanel(), "noInternet");
    EXPECT_FALSE(popup->isTimeLoaded);
    popup->OnCollectButtonPressed();
    Seconds(1);
    EXPECT_EQ(Coins(), 300);
    EXPECT_FALSE(PlayerData::HasKey("LastRewardTime"));
    EXPECT_EQ(popup->ShownPanel(), "noInternet");
}

// A fetch that lands while the popup is open offers the reward there and then.
TEST_F(DailyReward, TheTimeArrivingWhileOpenBringsTheReward) {
    Open();
    ASSERT_EQ(popup->ShownPanel(), "noInternet");
    InternetTimeIs("2026-06-01T09:00:00");
    Frames(1);
    EXPECT_EQ(popup->ShownPanel(), "reward");
}

TEST_F(DailyReward, TheFirstOpeningOffersARewardAndStartsTheClock) {
    InternetTimeIs("2026-06-01T09:00:00");
    Seconds(2);
    Open();
    EXPECT_EQ(popup->ShownPanel(), "reward");
    EXPECT_EQ(LastReward(), "2026-06-01T09:00:02");
    EXPECT_GE(popup->reward, 100);
    EXPECT_LT(popup->reward, 500);
    EXPECT_EQ(popup->rewardText->text, "+" + std::to_string(popup->reward));
    EXPECT_EQ(Coins(), 300) << "nothing is paid before the collect";
}

// The offer is drawn from MIN up to but not including MAX, anew at every opening.
TEST_F(DailyReward, TheOfferLiesInItsRangeAndIsDrawnAtEveryOpening) {
    InternetTimeIs("2026-06-01T09:00:00");
    struct Case {
        int min, max;
        std::set<int> all;
    };
    const Case cases[] = {{100, 103, {100, 101, 102}}, {7, 8, {7}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.min);
        DailyRewardPopup::templateSettings = {c.min, c.max, 20};
        std::set<int> seen;
        for (int i = 0; i < 60; ++i)
            seen.insert(Open()->reward);
        EXPECT_EQ(seen, c.all);
    }
    DailyRewardPopup::templateSettings = {100, 500, 20};
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        const int r = Open()->reward;
        ASSERT_GE(r, 100);
        ASSERT_LE(r, 499);
        seen.insert(r);
    }
    EXPECT_GT(seen.size(), 100u) << "each opening draws a new amount";
}

TEST_F(DailyReward, CollectingPaysOnceStoresTheTimeAndStartsTheCountdown) {
    PlayerData::SetInt("sound_enabled", 1);
    InternetTimeIs("2026-06-01T09:00:00");
    Open();
    Seconds(3);
    const int reward = popup->reward;
    popup->OnCollectButtonPressed();
    EXPECT_EQ(Coins(), 300 + reward);
    EXPECT_EQ(LastReward(), "2026-06-01T09:00:03") << "the internet time of the collect";
    EXPECT_EQ(popup->ShownPanel(), "waiting");
    EXPECT_TRUE(popup->isWaitingPanelActive);
    EXPECT_EQ(Countdown(), "00:00:20");
    EXPECT_TRUE(popup->coinsParticles->isPlaying());
    EXPECT_TRUE(popup->audioSource->isPlaying());
    EXPECT_EQ(popup->audioSource->clip ? popup->audioSource->clip->name() : "", "CoinsPopButton");

    popup->OnCollectButtonPressed(); // a second press, as from a double tap
    EXPECT_EQ(Coins(), 300 + reward);
    Seconds(1.5);
    EXPECT_EQ(popup->balanceText->text, FormatBalance(300 + reward)) << "the balance counted up";
}

// Collect, close, reopen 5 s later with the 20 s period: the countdown starts at 00:00:15, runs
// down and turns into the reward panel without reopening.
TEST_F(DailyReward, TheCountdownRunsDownToTheNextReward) {
    InternetTimeIs("2026-06-01T09:00:00");
    Open()->OnCollectButtonPressed();
    Close();
    Seconds(5);
    Open();
    EXPECT_EQ(popup->ShownPanel(), "waiting");
    EXPECT_DOUBLE_EQ(popup->timeDifference, 5);
    EXPECT_EQ(Countdown(), "00:00:15");
    Seconds(0.5);
    EXPECT_EQ(Countdown(), "00:00:15");
    Seconds(1);
    EXPECT_EQ(Countdown(), "00:00:14");
    Seconds(13.4);
    EXPECT_EQ(Countdown(), "00:00:01");
    Seconds(0.2);
    EXPECT_EQ(popup->ShownPanel(), "reward");
    EXPECT_FALSE(popup->isWaitingPanelActive);
    const int before = Coins();
    popup->OnCollectButtonPressed();
    EXPECT_EQ(Coins(), before + popup->reward);
}

TEST_F(DailyReward, TheDevicesClockDoesNotShortenTheWait) {
    InternetTimeIs("2026-06-01T09:00:00");
    Open()->OnCollectButtonPressed();
    Close();
    host::Clock::AdvanceVirtual(3 * 24 * 3600);
    Open();
    EXPECT_EQ(popup->ShownPanel(), "waiting");
    EXPECT_EQ(Countdown(), "00:00:20");
}

// A day-long period counts down at the true rate: a float countdown would lose a sixtieth of a
// second per frame to rounding and run visibly slow.
TEST_F(DailyReward, ADayLongCountdownKeepsTime) {
    DailyRewardPopup::templateSettings = {100, 500, 86400};
    InternetTimeIs("2026-06-01T09:00:00");
    Open()->OnCollectButtonPressed();
    EXPECT_EQ(Countdown(), "24:00:00");
    Seconds(60);
    EXPECT_EQ(Countdown(), "23:59:00");
}

TEST_F(DailyReward, AStoredTimeOfTheFutureOrNoTimeAtAll) {
    InternetTimeIs("2026-06-01T09:00:00");
    // Ahead of the internet time: the wait is longer than the period.
    PlayerData::SetString("LastRewardTime", "2026-06-01T10:00:00");
    Open();
    EXPECT_EQ(popup->ShownPanel(), "waiting");
    EXPECT_EQ(Countdown(), "01:00:20");
    // Unreadable: the clock starts again now, with a full period to wait (a reward at once would be
    // paid at every opening while the value stays unreadable).
    for (const char* stored : {"soon", "", "10000-01-01T00:00:00", "2026-02-30T10:00:00"}) {
        SCOPED_TRACE(stored);
        InternetTimeIs("2026-06-01T09:00:00");
        PlayerData::SetString("LastRewardTime", stored);
        Open();
        EXPECT_EQ(popup->ShownPanel(), "waiting");
        EXPECT_EQ(Countdown(), "00:00:20");
        EXPECT_EQ(LastReward(), "2026-06-01T09:00:00");
        EXPECT_EQ(Coins(), 300);
        Open();
        EXPECT_EQ(popup->ShownPanel(), "waiting") << "readable now: the wait goes on";
    }
    EXPECT_TRUE(Logged("The time of the last daily reward 'soon' could not be read"));
}

// The reward's clock runs in UTC: moving the device from UTC-12 to UTC+14 between two runs (26 hours
// of wall clock in an instant) does not pay again.
TEST_F(DailyReward, ChangingTheTimeZoneDoesNotPayTwice) {
    const char* tz = std::getenv("TZ");
    const std::string oldTz = tz ? tz : "";
    auto zone = [](const char* name) {
        ::setenv("TZ", name, 1);
        ::tzset();
    };
    zone("WEST+12"); // UTC-12
    InternetTimeIs("2026-06-01T09:00:00");
    Open();
    popup->OnCollectButtonPressed();
    const int paid = Coins();
    EXPECT_GT(paid, 300);
    EXPECT_EQ(LastReward(), "2026-06-01T21:00:00") << "stored in UTC";
    zone("EAST-14"); // UTC+14: the same instant is the next day's 11:00
    InternetTimeIs("2026-06-02T11:00:05");
    Open();
    EXPECT_EQ(popup->ShownPanel(), "waiting");
    EXPECT_EQ(Countdown(), "00:00:15");
    popup->OnCollectButtonPressed();
    EXPECT_EQ(Coins(), paid);
    EXPECT_FALSE(IsDailyRewardReady());
    if (tz)
        ::setenv("TZ", oldTz.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

TEST(DailyRewardCountdown, RoundsUpAndNeverWrapsHours) {
    struct Case {
        double seconds;
        const char* shown;
    };
    const Case cases[] = {
        {-3, "00:00:00"},    {0, "00:00:00"},       {0.01, "00:00:01"},  {14.98, "00:00:15"},
        {15, "00:00:15"},    {59.5, "00:01:00"},    {60, "00:01:00"},    {3599.2, "01:00:00"},
        {86400, "24:00:00"}, {90060.5, "25:01:01"}, {90061, "25:01:01"}, {360000, "100:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(DailyRewardPopup::FormatWaitTime(c.seconds), c.shown);
    }
}

} // namespace
