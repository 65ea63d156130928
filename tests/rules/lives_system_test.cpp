/*
 * Checks how the stored lives and coins change as time passes and as the player acts. A test seeds
 * PlayerData first, then creates the lives system, whose start hook reads that state at once, and
 * afterwards moves time by running frames or by advancing the virtual clock. Results are read back
 * from the stored keys, from the countdown fields and from the text events that the fixture
 * collects. The configuration override and the store are set up before the system exists, because
 * its start already depends on both. The coin tests use no fixture, so they empty the scene
 * themselves before and after.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "host/core/scene.h"
#include "host/core/time.h"
#include "core/player_data.h"
#include "core/save_game_manager.h"
#include "core/coins_system.h"
#include "core/game_configuration.h"
#include "core/lives_system.h"
#include "support/engine_fixture.h"

using namespace host;

namespace {
// The lives rules on a store in memory, a configuration of 5 lives, 1800 s each, refill 900, and a
// virtual clock at 2026-01-01T12:00:00.
class LivesSystemTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        config.maxLives = 5;
        config.timeToNextLife = 1800;
        config.livesRefillCost = 900;
        // A static pointer to a member of this fixture: every lives system made in a test reads
        // these numbers instead of a loaded configuration.
        LivesSystem::configOverride = &config;
        Clock::UseVirtual(*DateTime::Parse("2026-01-01T12:00:00"));
        GameObject::Create("Store")->AddComponent<SaveGameManager>(true);
    }
    void TearDown() override {
        // Cleared while config still exists; left set, the pointer would dangle as soon as the
        // fixture is destroyed.
        LivesSystem::configOverride = nullptr;
        EngineTest::TearDown();
    }
    // The lives system, with its start hook run (which credits lives at once).
    LivesSystem* MakeLives() {
        // Seed PlayerData before calling this. The single frame runs the start hook, which
        // corrects the count, credits lives and may start the countdown.
        auto* lives = GameObject::Create("Manager")->AddComponent<LivesSystem>();
        Frames(1);
        return lives;
    }
    // Records every notification as text: "u:SECONDS:LIVES" or "f:LIVES".
    void Listen(LivesSystem* lives) {
        // Subscribing delivers the current state at once, so events already holds an entry before
        // the first tick. Tests that care only about later events clear the list afterwards.
        lives->Subscribe(
            [this](std::int64_t s, int l) {
                events.push_back("u:" + std::to_string(s) + ":" + std::to_string(l));
            },
            [this](int l) { events.push_back("f:" + std::to_string(l)); });
    }
    Vorlane::Game::Common::GameConfiguration config;
    std::vector<std::string> events;
};
} // namespace

// The due time passed 4000 s ago. That moment gives one life, and the 4000 s since then hold two
// whole intervals of 1800 s, so 1 + 1 + 2 = 4 lives. The 400 s left over count towards the next
// life: 1800 - 400 = 1400 s remain, and noon plus 1400 s is the new due time, 12:23:20.
TEST_F(LivesSystemTest, StartCreditsTheLivesRegeneratedWhileAway) {
    PlayerData::SetInt("num_lives", 1);
    PlayerData::SetString("next_life_time", "2026-01-01T10:53:20"); // 4000 s ago
    LivesSystem* lives = MakeLives();
    EXPECT_EQ(PlayerData::GetInt("num_lives", 0), 4);
    EXPECT_TRUE(lives->runningCountdown);
    EXPECT_EQ(lives->timeSpan, 1400);
    EXPECT_EQ(PlayerData::GetString("next_life_time", ""), "2026-01-01T12:23:20");
}

// At the maximum an old due time is ignored. It must not shorten the next interval either: the
// life lost below starts a full 1800 s, not a remainder worked out from 10:53:20.
TEST_F(LivesSystemTest, StartWithFullLivesChangesNothing) {
    PlayerData::SetInt("num_lives", 5);
    PlayerData::SetString("next_life_time", "2026-01-01T10:53:20");
    LivesSystem* lives = MakeLives();
    EXPECT_EQ(PlayerData::GetInt("num_lives", 0), 5);
    EXPECT_FALSE(lives->runningCountdown);
    lives->RemoveLife();
    EXPECT_EQ(PlayerData::GetInt("num_lives", 0), 4);
    EXPECT_TRUE(lives->runningCountdown);
    EXPECT_EQ(lives->timeSpan, 1800);
}

// Below the maximum, a due time that is missing or unreadable would leave the lives where they are
// for ever (at 0 no level can be lost to start the clock): the next interval starts now. A count
// outside 0..max is brought back in range first.
TEST_F(LivesSystemTest, AMissingOrUnreadableDueTimeStartsTheNextIntervalNow) {
    // The count is clamped before the due time is applied: -3 becomes 0, and 9 becomes 5, which
    // needs no countdown. For -1 the order shows in the result: 0 first, then one life for the due
    // time 1200 s ago, giving 1. Applied the other way round, it would end at 0.
    const struct {
        int stored;
        const char* due; // nullptr: no key
        int lives;
        bool countdown;
    } cases[] = {
        {0, nullptr, 0, true},  {2, nullptr, 2, true},
        {-3, nullptr, 0, true}, {0, "soon", 0, true},
        {1, "", 1, true},       {4, "2026-13-45T99:00:00", 4, true},
        {9, nullptr, 5, false}, {-1, "2026-01-01T11:40:00", 1, true}, // 20 minutes ago: one life
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " lives, due " + (c.due ? c.due : "(none)"));
        // Each case gets a new scene, clock and store, so a case without a key cannot find the due
        // time written by the case before it.
        SceneManager::UnloadAll();
        Clock::UseVirtual(*DateTime::Parse("2026-01-01T12:00:00"));
        GameObject::Create("Store")->AddComponent<SaveGameManager>(true);
        PlayerData::SetInt("num_lives", c.stored);
        if (c.due) PlayerData::SetString("next_life_time", c.due);
        LivesSystem* lives = MakeLives();
        EXPECT_EQ(PlayerData::GetInt("num_lives", -99), c.lives);
        EXPECT_EQ(lives->runningCountdown, c.countdown);
        // The case stored as -1 has a valid due time and is already 1200 s into its next interval,
        // so the full 1800 s expected here does not apply to it.
        if (c.countdown && c.stored != -1) {
            EXPECT_EQ(lives->timeSpan, 1800);
            // The due time is readable again, and the life does come.
            EXPECT_TRUE(DateTime::Parse(PlayerData::GetString("next_life_time", "")));
            Seconds(1900); // each tick waits a full second of frames and drops the excess
            EXPECT_EQ(PlayerData::GetInt("num_lives", -99), c.lives + 1);
        }
    }
}

TEST_F(LivesSystemTest, TicksOncePerSecondAndStoresTheDueTime) {
    PlayerData::SetInt("num_lives", 3);
    LivesSystem* lives = MakeLives();
    // Without a due time the start hook has already begun an interval of 1800 s; this call
    // replaces it with a short one that a test can run out.
    lives->StartCountdown(10);
    Listen(lives);
    // The extra tenth of a second lets the third tick happen although ticks fall on frame
    // boundaries, and is too short for a fourth.
    Seconds(3.1);
    EXPECT_EQ(lives->timeSpan, 7);
    // Each tick stores now + remaining.
    const auto due = DateTime::Parse(PlayerData::GetString("next_life_time", ""));
    ASSERT_TRUE(due);
    EXPECT_EQ(due->ToEpochSeconds() - Clock::Now().ToEpochSeconds(), 7);
    // The first entry comes from subscribing, the other three from the ticks.
    EXPECT_EQ(events, (std::vector<std::string>{"u:10:3", "u:9:3", "u:8:3", "u:7:3"}));
}

// When the countdown reaches 0, listeners get the update with 0 seconds, then a finish with the
// count before the credit (4), then a finish with the new count (5). A listener that keeps the
// last value it was given therefore ends up right.
TEST_F(LivesSystemTest, TheLastLifeReportsTheFinishTwiceOldCountFirst) {
    PlayerData::SetInt("num_lives", 4);
    LivesSystem* lives = MakeLives();
    lives->StartCountdown(2);
    Listen(lives);
    Seconds(2.2);
    EXPECT_EQ(PlayerData::GetInt("num_lives", 0), 5);
    EXPECT_FALSE(lives->runningCountdown);
    EXPECT_EQ(events, (std::vector<std::string>{"u:2:4", "u:1:4", "u:0:4", "f:4", "f:5"}));
}

// The credit from 2 to 3 leaves the count under the maximum of 5, so the countdown restarts by
// itself with the configured 1800 s, not with the 1 s passed to StartCountdown.
TEST_F(LivesSystemTest, ALifeBelowTheMaximumStartsTheNextInterval) {
    PlayerData::SetInt("num_lives", 2);
    LivesSystem* lives = MakeLives();
    lives->StartCountdown(1);
    Seconds(1.1);
    EXPECT_EQ(PlayerData::GetInt("num_lives", 0), 3);
    EXPECT_TRUE(lives->runningCountdown);
    EXPECT_EQ(lives->timeSpan, 1800);
}

TEST_F(LivesSystemTest, LosingALifeLeavesARunningCountdownAlone) {
    PlayerData::SetInt("num_lives", 3);
    LivesSystem* lives = MakeLives();
    lives->StartCountdown(100);
    Seconds(5.2);
    // Taken after some ticks, so a restart of the countdown by RemoveLife would show as a
    // different value.
    const auto left = lives->timeSpan;
    lives->RemoveLife();
    EXPECT_EQ(PlayerData::GetInt("num_lives", 0), 2);
    EXPECT_EQ(lives->timeSpan, left);

    PlayerData::SetInt("num_lives", 0);
    lives->RemoveLife();
    EXPECT_EQ(PlayerData::GetInt("num_lives", 0), 0); // never below 0
}

TEST_F(LivesSystemTest, RefillPaysAndStops) {
    PlayerData::SetInt("num_lives", 1);
    PlayerData::SetInt("num_coins", 1000);
    LivesSystem* lives = MakeLives();
    lives->StartCountdown(500);
    Listen(lives);
    // Drops the report made on subscribing, so that only what the refill announces is compared.
    // The price of 900 leaves 100 of the 1000 coins.
    events.clear();
    lives->RefillLives();
    EXPECT_EQ(PlayerData::GetInt("num_lives", 0), 5);
    EXPECT_EQ(PlayerData::GetInt("num_coins", 0), 100);
    EXPECT_FALSE(lives->runningCountdown);
    EXPECT_EQ(events, (std::vector<std::string>{"f:5"}));
}

TEST_F(LivesSystemTest, SubscribeReportsTheStateToEveryListener) {
    PlayerData::SetInt("num_lives", 5);
    LivesSystem* lives = MakeLives();
    Listen(lives);
    // The first call gives one event. This one reports to both registered pairs, which adds two
    // more and makes three.
    Listen(lives);
    // The second subscription reports to the first listener pair too.
    EXPECT_EQ(events, (std::vector<std::string>{"f:5", "f:5", "f:5"}));
}

TEST_F(LivesSystemTest, QuittingDuringALevelCostsALife) {
    PlayerData::SetInt("num_lives", 5);
    MakeLives();
    Lifecycle::BroadcastQuit();
    EXPECT_EQ(PlayerData::GetInt("num_lives", 0), 5);
    // An object of this name is what marks a level as being played; the same quit without it, just
    // above, cost nothing.
    GameObject::Create("GameScene");
    Lifecycle::BroadcastQuit();
    EXPECT_EQ(PlayerData::GetInt("num_lives", 0), 4);
}

TEST_F(LivesSystemTest, ReturningFromTheBackgroundCreditsTheTimeAway) {
    PlayerData::SetInt("num_lives", 3);
    LivesSystem* lives = MakeLives();
    lives->StartCountdown(60);
    Lifecycle::BroadcastPause(true);
    // The 1890 s away are used up in order: 60 s finish the running countdown (4 lives), 1800 s
    // give the fifth, and the last 30 s are dropped because the maximum is reached and the
    // countdown stops.
    Clock::AdvanceVirtual(60 + 1800 + 30);
    EXPECT_EQ(PlayerData::GetInt("num_lives", 0), 3); // going away changes nothing
    Lifecycle::BroadcastPause(false);
    EXPECT_EQ(PlayerData::GetInt("num_lives", 0), 5);
    EXPECT_FALSE(lives->runningCountdown);
}

TEST(CoinsSystemTest, SpendingNeverGoesBelowZeroAndEveryChangeIsAnnounced) {
    SceneManager::UnloadAll();
    GameObject::Create("Store")->AddComponent<SaveGameManager>(true);
    auto* coins = GameObject::Create("Manager")->AddComponent<CoinsSystem>();
    std::vector<int> seen;
    // Unlike the lives system, subscribing here reports nothing, and neither does writing the key
    // directly. The second listener records negated values, so the list shows who was called and
    // in which order.
    int first = coins->Subscribe([&](int b) { seen.push_back(b); });
    coins->Subscribe([&](int b) { seen.push_back(-b); });
    PlayerData::SetInt("num_coins", 30);
    coins->SpendCoins(100);
    EXPECT_EQ(PlayerData::GetInt("num_coins", -1), 0);
    coins->BuyCoins(1200);
    coins->Unsubscribe(first);
    coins->SpendCoins(200);
    EXPECT_EQ(PlayerData::GetInt("num_coins", -1), 1000);
    // Spending 100 of 30 gives 0 to both listeners (-0 is 0), buying gives 1200 and -1200, and
    // after the first has left only -1000 follows.
    EXPECT_EQ(seen, (std::vector<int>{0, 0, 1200, -1200, -1000}));
    SceneManager::UnloadAll();
}

// Rewards near the top of the balance stop there; a price cannot wrap a balance either.
TEST(CoinsSystemTest, BalancesStopAtTheEdgesInsteadOfWrapping) {
    constexpr int kTop = std::numeric_limits<int>::max();
    // A balance that lands exactly on the top needs no clamping. Spending the smallest int is
    // spending a negative amount, so it adds 2147483648 to 5; the difference has to be worked out
    // in a wider type or checked beforehand, as it does not fit an int.
    const struct {
        int balance;
        bool buy;
        int amount, expected;
    } cases[] = {
        {kTop - 10, true, 100, kTop},
        {kTop, true, kTop, kTop},
        {kTop - 100, true, 100, kTop},
        {0, false, kTop, 0},
        {5, false, std::numeric_limits<int>::min(), kTop},
        {100, true, 250, 350},
    };
    SceneManager::UnloadAll();
    GameObject::Create("Store")->AddComponent<SaveGameManager>(true);
    auto* coins = GameObject::Create("Manager")->AddComponent<CoinsSystem>();
    for (const auto& c : cases) {
        PlayerData::SetInt("num_coins", c.balance);
        // No case expects -1, so a change that was not announced shows up, also where the balance
        // stays the same, as in 0 minus kTop.
        int announced = -1;
        const int listener = coins->Subscribe([&](int b) { announced = b; });
        if (c.buy)
            coins->BuyCoins(c.amount);
        else
            coins->SpendCoins(c.amount);
        coins->Unsubscribe(listener);
        EXPECT_EQ(PlayerData::GetInt("num_coins", -1), c.expected)
            << c.balance << (c.buy ? " + " : " - ") << c.amount;
        EXPECT_EQ(announced, c.expected);
    }
    SceneManager::UnloadAll();
}
