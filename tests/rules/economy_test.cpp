/*
 * Pins down the arithmetic and text forms of the game's economy: grouped balances, mm:ss
 * countdowns and the lives credited for time away, plus the listener list's behaviour while it is
 * being called. The formatting and crediting functions are tested as plain input-to-output tables,
 * with no scene or configuration behind them.
 */
#include <gtest/gtest.h>

#include "core/coins_system.h"
#include "core/listener_list.h"
#include "core/lives_system.h"
#include "core/time_format.h"

// Groups are counted from the right and the sign stays outside them, so -1234 becomes "-1,234" and
// 999 gets no separator.
TEST(BalanceFormatTest, GroupsDigitsInThrees) {
    struct Case {
        long long value;
        const char* comma;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {12345, "12,345"},
        {123456, "123,456"},
        {1234567, "1,234,567"},
        {-1234, "-1,234"},
        {2147483647, "2,147,483,647"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatBalance(c.value, ","), c.comma) << c.value;
    EXPECT_EQ(FormatBalance(1234567, "."), "1.234.567");
    EXPECT_EQ(FormatBalance(12345, "\u202f"), "12\u202f345"); // a multi-byte separator stays whole
    // The separator depends on the device, so only its presence is checked.
    EXPECT_FALSE(DeviceGroupSeparator().empty());
}

TEST(TimeFormatTest, MinutesAndSecondsParts) {
    EXPECT_EQ(FormatMinutesSeconds(0), "00:00");
    EXPECT_EQ(FormatMinutesSeconds(59), "00:59");
    EXPECT_EQ(FormatMinutesSeconds(75), "01:15");
    EXPECT_EQ(FormatMinutesSeconds(1800), "30:00");
    EXPECT_EQ(FormatMinutesSeconds(3675), "01:15"); // hours are not shown
}

// The elapsed time counts from the moment the next life was due, which is why one life is added on
// top of the whole intervals. With 1 life and 4000 s, 4000 / 1800 is 2, plus 1 makes 3, giving 4
// lives; 400 s of the next interval have passed, leaving 1400.
TEST(LivesCreditTest, CreditsTimeAwayAndRestartsTheInterval) {
    struct Case {
        int lives, max, interval;
        long long elapsed;
        int expectLives;
        bool countdown;
        long long seconds;
    } cases[] = {
        {2, 5, 1800, 4000, 5, false, 0},   // 4000 / 1800 + 1 = 3 lives: full, no countdown
        {1, 5, 1800, 4000, 4, true, 1400}, // 1800 - 4000 mod 1800
        {4, 5, 1800, 0, 5, false, 0},      // due exactly now counts as passed
        {3, 5, 1800, 0, 4, true, 1800},    // ... and a full interval starts
        {0, 5, 1800, 1799, 1, true, 1},     {0, 5, 1800, 1800, 2, true, 1800},
        {0, 5, 1800, 1000000, 5, false, 0}, // a clock set far forward fills up, never beyond
    };
    for (const auto& c : cases) {
        LivesCredit r = CreditRegeneratedLives(c.lives, c.max, c.interval, c.elapsed);
        EXPECT_EQ(r.lives, c.expectLives) << c.lives << " lives, " << c.elapsed << " s";
        EXPECT_EQ(r.startCountdown, c.countdown) << c.lives << " lives, " << c.elapsed << " s";
        if (c.countdown) {
            EXPECT_EQ(r.countdown, c.seconds) << c.lives << " lives, " << c.elapsed << " s";
        }
    }
}

TEST(ListenerListTest, CallsInOrderAndSurvivesUnsubscribeDuringTheCall) {
    ListenerList<int> list;
    std::vector<std::string> calls;
    // Captured by reference because the first listener is subscribed before the second one has an
    // id; the id is filled in before the first Invoke.
    int second = 0;
    list.Subscribe([&](int v) {
        calls.push_back("a" + std::to_string(v));
        list.Unsubscribe(second);
    });
    second = list.Subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
    // The second listener is removed during this round but still gets its call, hence "b1". In the
    // next round it is gone, and unsubscribing the same id again must do no harm.
    list.Invoke(1);
    list.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "a2"}));
}
