// The windowed loop's choice of which frames to show, and the frame-time summary --frame-stats
// prints.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/frame/frame_pacer.h"
#include "host/frame/frame_stats.h"

using host::FramePacer;
using host::FrameStats;

namespace {

struct Step {
    double now;
    // Stand for the hashes of the two pictures. Only whether a value differs from the one before
    // matters, not its size.
    uint64_t main, ambient;
    bool input; // an input arrives just before this step
    bool drawn; // expected
    const char* why;
};

void Play(FramePacer& pacer, const std::vector<Step>& steps) {
    for (const Step& s : steps) {
        // The input is given the same time as the step and comes first, so the decision already
        // takes it into account.
        if (s.input) pacer.Input(s.now);
        EXPECT_EQ(pacer.Decide({s.main, s.ambient}, s.now), s.drawn) << "at " << s.now << " s: " << s.why;
    }
}

TEST(FramePacer, ShowsChangesOfTheMainPictureAtOnceAndSkipsRepeats) {
    FramePacer pacer;
    Play(pacer, {
                    {0.000, 1, 0, false, true, "the first frame is always shown"},
                    {0.016, 1, 0, false, false, "the same picture again"},
                    {0.033, 2, 0, false, true, "a change"},
                    {0.050, 3, 0, false, true, "a change in the very next frame too"},
                    {0.066, 3, 0, false, false, "unchanged"},
                    {100.0, 4, 0, false, true, "long after the last input a real change still shows"},
                });
    // Both values equal those of the last step, so only the forced repaint can make this frame
    // show.
    pacer.ForceNext();
    EXPECT_TRUE(pacer.Decide({4, 0}, 100.1)) << "an exposed window is painted again";
}

TEST(FramePacer, PacesAmbientLooksAndHoldsThemAfterTheRestTime) {
    FramePacer::Settings s;
    s.ambientFps = 10;
    s.fullRateSeconds = 1;
    s.restAfterSeconds = 5;
    FramePacer pacer(s);
    // At 10 fps ambient changes are 0.1 s apart: after the frame shown at 2.00, 2.05 is held and
    // 2.10 is shown. The only input so far was at 0.00, so from 5 s on the player rests, and at
    // 6.00 the ambient change is held.
    Play(pacer, {
                    {0.00, 1, 1, true, true, "first frame"},
                    {0.50, 1, 2, false, true, "within a second of an input ambient moves at the full rate"},
                    {0.52, 1, 3, false, true, "full rate"},
                    {2.00, 1, 4, false, true, "later: the first ambient change after a pause"},
                    {2.05, 1, 5, false, false, "a twentieth of a second later is too soon at 10 fps"},
                    {2.10, 1, 6, false, true, "a tenth of a second after the last shown frame"},
                    {2.12, 2, 6, false, true, "a main change is never held back"},
                    {6.00, 2, 7, false, false, "five seconds without input: the player rests"},
                    {6.50, 3, 8, false, true, "the main picture still shows while resting"},
                    {7.00, 3, 9, true, true, "an input ends the rest"},
                });
    EXPECT_FALSE(pacer.resting(7.0));
    // The last input was at 7.0 and the rest time is 5 s, so 12.0 is exactly the limit, and the
    // limit itself counts as resting.
    EXPECT_TRUE(pacer.resting(12.0));
}

TEST(FramePacer, CountsAsIdleAfterARunOfUnchangedFramesUntilTheNextInputOrChange) {
    FramePacer::Settings s;
    s.idleAfterSkips = 3;
    FramePacer pacer(s);
    // The first frame is shown, so it does not count towards the run of unchanged ones.
    pacer.Decide({1, 0}, 0);
    for (int i = 1; i <= 3; ++i) {
        // Asked before each repeat, so after 0, 1 and 2 unchanged frames the pacer is not idle
        // yet; the third makes it so.
        EXPECT_FALSE(pacer.idle()) << i;
        pacer.Decide({1, 0}, i * 0.016);
    }
    EXPECT_TRUE(pacer.idle());
    pacer.Input(0.1);
    EXPECT_FALSE(pacer.idle()) << "input wakes the loop up";
    // The time stands still here: the run is counted in frames, not in seconds, and it began again
    // at the input.
    for (int i = 0; i < 3; ++i)
        pacer.Decide({1, 0}, 0.2);
    EXPECT_TRUE(pacer.idle());
    pacer.Decide({2, 0}, 0.3);
    EXPECT_FALSE(pacer.idle()) << "a frame that changed";
}

TEST(FramePacer, WakesLessOftenTheLongerOnlyAmbientLooksOrNothingMove) {
    FramePacer::Settings s;
    s.idleAfterSkips = 3;
    s.ambientFps = 20;
    s.fullRateSeconds = 1;
    s.restAfterSeconds = 10;
    s.restingStepsPerWake = 15;
    FramePacer pacer(s);
    pacer.Input(0);
    pacer.Decide({1, 0}, 0);
    // stepsPerWake says how many 60 Hz steps the loop may take in one go before it has to wake
    // again.
    EXPECT_EQ(pacer.stepsPerWake(0.1), 1) << "busy: every step";
    // Only the ambient hash moves: that is quiet too.
    for (int i = 1; i <= 3; ++i)
        pacer.Decide({1, static_cast<uint64_t>(i)}, 0.1 * i);
    EXPECT_TRUE(pacer.idle());
    EXPECT_EQ(pacer.stepsPerWake(0.5), 1) << "shortly after an input ambient looks move at the full rate";
    // 60 steps a second / 20 ambient frames a second = 3 steps a wake.
    EXPECT_EQ(pacer.stepsPerWake(2), 3) << "then at their own 20 frames a second";
    // Last input at 0 and a rest time of 10 s, so at 11 the resting value applies: 60 / 15 = 4
    // wakes a second.
    EXPECT_EQ(pacer.stepsPerWake(11), 15) << "resting: four wakes a second";
    pacer.ForceNext();
    EXPECT_EQ(pacer.stepsPerWake(11), 1) << "a window to paint again is painted at once";
    // This frame uses up the forced repaint, so the single step asked for next comes from the main
    // change alone.
    pacer.Decide({1, 3}, 11);
    pacer.Decide({2, 3}, 11.1);
    EXPECT_EQ(pacer.stepsPerWake(11.2), 1) << "a main change, resting or not";
    pacer.Input(12);
    EXPECT_EQ(pacer.stepsPerWake(12), 1) << "an input";
}

TEST(FrameStats, ReportsCountsPercentilesAndTheWorstFrame) {
    // The numbers are static and shared by the whole test program, so each test starts and ends
    // with Reset.
    FrameStats::Reset();
    EXPECT_EQ(FrameStats::percentile(0.5), 0.0);
    EXPECT_NE(FrameStats::Summary().find("no frame shown"), std::string::npos);
    // 98 quick frames, one of 10 ms, one stall of 750 ms (beyond the last bucket: kept exactly).
    for (int i = 0; i < 98; ++i)
        FrameStats::Record(1.02, i % 2 == 0);
    FrameStats::Record(10.02, true);
    FrameStats::Record(750.0, false);
    EXPECT_EQ(FrameStats::drawn(), 50);
    EXPECT_EQ(FrameStats::skipped(), 50);
    // Percentiles come from buckets, not from the samples themselves: 1.02 is reported as 1.05,
    // hence the tolerance.
    EXPECT_NEAR(FrameStats::percentile(0.5), 1.05, 0.051);
    // The 99th of 100 sorted samples is the one after the 98 quick ones, the 10.02 ms frame.
    EXPECT_NEAR(FrameStats::percentile(0.99), 10.05, 0.051);
    EXPECT_DOUBLE_EQ(FrameStats::worst(), 750.0);
    EXPECT_EQ(FrameStats::percentile(1.0), 750.0);
    EXPECT_GE(FrameStats::firstFrameMs(), 0.0);
    const std::string s = FrameStats::Summary();
    // rfind with position 0 asks whether the text starts this way. The first frame's time follows
    // and differs from run to run, so it is left out.
    EXPECT_EQ(s.rfind("frames: 50 drawn, 50 skipped; frame time p50 1.05 ms, p99 10.05 ms, worst 750.00 ms; "
                      "first frame ",
                      0),
              0u)
        << s;
    FrameStats::Reset();
}

TEST(FrameStats, CountsTheFramesLongerThanA60HzFrame) {
    FrameStats::Reset();
    // A 60 Hz frame lasts 1000 / 60 = 16.667 ms, so 16.66 is within it and 16.67 is over. With
    // 16.8, 40 and 900 that makes 4.
    for (double ms : {1.0, 16.6, 16.66, 16.67, 16.8, 40.0, 900.0})
        FrameStats::Record(ms, true);
    EXPECT_EQ(FrameStats::overBudget(), 4);
    const std::string s = FrameStats::Summary();
    EXPECT_NE(s.find(" after start; 4 over 16.7 ms"), std::string::npos) << s;
    // Frames that redrew only what changed are told among those drawn.
    FrameStats::CountDrawnInPart();
    FrameStats::CountDrawnInPart();
    EXPECT_EQ(FrameStats::Summary().rfind("frames: 7 drawn (2 in part), 0 skipped; ", 0), 0u)
        << FrameStats::Summary();
    FrameStats::Reset();
    EXPECT_EQ(FrameStats::overBudget(), 0);
    EXPECT_EQ(FrameStats::drawnInPart(), 0);
}

TEST(FrameStats, KeepsTheWorstFrameOfEachSceneChange) {
    FrameStats::Reset();
    FrameStats::Record(80.0, true); // the start-up: no scene change
    // The returned number names this change, and EndSceneChange needs it to tell an old change
    // from the one now open.
    const uint64_t toMap = FrameStats::BeginSceneChange("LevelScene");
    FrameStats::Record(12.0, true);
    FrameStats::Record(41.5, true);
    FrameStats::EndSceneChange(toMap);
    FrameStats::Record(300.0, true); // after the change: its own business
    const uint64_t toBoard = FrameStats::BeginSceneChange("GameScene");
    FrameStats::Record(20.0, true);
    // A change begun during another's fade-in: the older one's end leaves the newer one open.
    const uint64_t toMapAgain = FrameStats::BeginSceneChange("LevelScene");
    FrameStats::EndSceneChange(toBoard);
    // Goes to the newest change only: GameScene keeps its 20.0 although 33.0 was recorded later.
    FrameStats::Record(33.0, false);
    FrameStats::EndSceneChange(toMapAgain);
    FrameStats::Record(90.0, true);

    const auto& changes = FrameStats::sceneChanges();
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].to, "LevelScene");
    // The worst of 12.0 and 41.5; the 80 ms before the change and the 300 ms after it are left
    // out.
    EXPECT_DOUBLE_EQ(changes[0].worstMs, 41.5);
    EXPECT_EQ(changes[0].frames, 2);
    EXPECT_DOUBLE_EQ(changes[1].worstMs, 20.0);
    EXPECT_DOUBLE_EQ(changes[2].worstMs, 33.0);
    const std::string s = FrameStats::Summary();
    EXPECT_NE(
        s.find("; scene changes (worst frame): LevelScene 41.5 ms, GameScene 20.0 ms, LevelScene 33.0 ms"),
        std::string::npos)
        << s;
    FrameStats::Reset();
    EXPECT_TRUE(FrameStats::sceneChanges().empty());
}

} // namespace
