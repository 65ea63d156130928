/*
 * Checks when routines resume and what ends them. Small coroutines write frame numbers or tick
 * counts through pointers to the test's locals, and the tests step frames of 1/60 s and compare. A
 * routine runs inside StartRoutine up to its first wait, so its counts are one ahead of the frames
 * stepped. Waits on game time, real time, the next frame and the end of a frame are covered, then
 * endings by owner, by handle and by exception.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "host/core/object.h"
#include "host/routine/routine.h"
#include "support/engine_fixture.h"

using namespace host;

namespace {
class Host : public Component {};

// Stores the number of the frame in which the wait ended; -1 in a test's variable means it is
// still waiting.
Routine WaitThenMark(double seconds, int* out, bool real = false) {
    if (real) co_await WaitRealSeconds(seconds);
    else co_await WaitSeconds(seconds);
    *out = static_cast<int>(Time::frameCount());
}

Routine Steps(std::vector<std::string>* trace) {
    trace->push_back("start");
    co_await NextFrame();
    trace->push_back("next:" + std::to_string(Time::frameCount()));
    co_await EndOfFrame();
    trace->push_back("end:" + std::to_string(Time::frameCount()));
    co_await EndOfFrame();
    trace->push_back("end:" + std::to_string(Time::frameCount()));
}

Routine Forever(int* ticks) {
    while (true) {
        ++*ticks;
        co_await NextFrame();
    }
}

// Throws on its first resume, inside the frame step and not inside StartRoutine, so the exception
// has to be caught where routines are resumed.
Routine Explodes(int* after) {
    co_await NextFrame();
    throw std::runtime_error("routine failed");
    *after = 1;
}
} // namespace

class RoutineTest : public EngineTest {
protected:
    Host* MakeHost() { return GameObject::Create("Host")->AddComponent<Host>(); }
};

TEST_F(RoutineTest, GameTimeWaitResumesOnTheFrameItElapses) {
    Host* h = MakeHost();
    int frame = -1;
    h->StartRoutine(WaitThenMark(0.1, &frame)); // 6 frames of 1/60 s
    Frames(5);
    EXPECT_EQ(frame, -1);
    Frames(1);
    EXPECT_EQ(frame, 6);
}

TEST_F(RoutineTest, PausedGameTimeHoldsGameWaitsButNotRealWaits) {
    Host* h = MakeHost();
    int game = -1, real = -1;
    h->StartRoutine(WaitThenMark(0.5, &game));
    h->StartRoutine(WaitThenMark(0.5, &real, true));
    // Set after both routines have begun to wait, so the pause has to hold a wait already under
    // way.
    Time::SetTimeScale(0);
    Frames(60);
    EXPECT_EQ(game, -1);
    EXPECT_EQ(real, 30);
    Time::SetTimeScale(1);
    Frames(30);
    // 60 paused frames add nothing to the game wait, then 30 frames of 1/60 s make up its 0.5 s:
    // 60 + 30 = 90.
    EXPECT_EQ(game, 90);
}

TEST_F(RoutineTest, RunsAtOnceUpToTheFirstWaitThenNextFrameAndEndOfFrame) {
    Host* h = MakeHost();
    std::vector<std::string> trace;
    h->StartRoutine(Steps(&trace));
    EXPECT_EQ(trace, (std::vector<std::string>{"start"}));
    Frames(1);
    // Resumed in frame 1's routine step, then at the end of that same frame.
    EXPECT_EQ(trace, (std::vector<std::string>{"start", "next:1", "end:1"}));
    Frames(1);
    EXPECT_EQ(trace.back(), "end:2") << "an end-of-frame wait asked for at the end of a frame is the next one";
}

TEST_F(RoutineTest, RoutinesEndWithTheirOwner) {
    int destroyedTicks = 0, deactivatedTicks = 0;
    Host* a = MakeHost();
    Host* b = MakeHost();
    a->StartRoutine(Forever(&destroyedTicks));
    b->StartRoutine(Forever(&deactivatedTicks));
    Frames(3);
    GameObject::Destroy(a->gameObject());
    b->gameObject()->SetActive(false);
    Frames(5);
    // Destroy takes effect at the end of the next frame, deactivation at once.
    EXPECT_EQ(destroyedTicks, 5);
    EXPECT_EQ(deactivatedTicks, 4) << "started once, resumed in 3 frames, none after the deactivation";
    EXPECT_EQ(Routines::count(), 0u);
}

TEST_F(RoutineTest, StopAndExceptionsEndOneRoutine) {
    Host* h = MakeHost();
    int ticks = 0, after = 0;
    RoutineHandle handle = h->StartRoutine(Forever(&ticks));
    h->StartRoutine(Explodes(&after));
    // The throw comes in the first frame; the second shows that the other routine still runs.
    Frames(2);
    EXPECT_TRUE(Logged("routine failed"));
    EXPECT_EQ(after, 0);
    EXPECT_TRUE(Routines::IsRunning(handle));
    h->StopRoutine(handle);
    // StopRoutine also clears the handle passed to it.
    EXPECT_FALSE(handle);
    int before = ticks;
    Frames(3);
    EXPECT_EQ(ticks, before);
}

TEST_F(RoutineTest, InvokeIsADelayedCallThatDiesWithItsOwner) {
    Host* h = MakeHost();
    Host* gone = MakeHost();
    int calls = 0;
    h->Invoke([&] { ++calls; }, 0.25);
    // Adds 100, so a call that outlived its owner would show as 101 and not pass for the expected
    // one.
    gone->Invoke([&] { calls += 100; }, 0.25);
    GameObject::Destroy(gone->gameObject());
    // 0.3 s is past the 0.25 s delay, so both calls would have come due.
    Seconds(0.3);
    EXPECT_EQ(calls, 1);
}
