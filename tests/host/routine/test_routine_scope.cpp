// Routine scopes (routines that end together) and routines awaiting routines.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/core/object.h"
#include "host/routine/routine.h"
#include "support/engine_fixture.h"

using namespace host;

namespace {
// Adds nothing to Component; the tests need an owner to start routines on.
class Host : public Component {};

// Ticks once when started and once in each frame after, so n frames give n + 1 ticks.
Routine Ticks(int* ticks) {
    while (true) {
        ++*ticks;
        co_await NextFrame();
    }
}

// Logs its name at the start and after `frames` frames.
Routine Step(std::vector<std::string>* trace, std::string name, int frames) {
    trace->push_back(name + ">" + std::to_string(Time::frameCount()));
    for (int i = 0; i < frames; ++i)
        co_await NextFrame();
    trace->push_back(name + "<" + std::to_string(Time::frameCount()));
}

Routine Sequence(std::vector<std::string>* trace) {
    co_await Await(Step(trace, "a", 2));
    co_await Await(Step(trace, "b", 0)); // ends at once: no wait at all
    co_await Await(Step(trace, "c", 1));
    trace->push_back("done:" + std::to_string(Time::frameCount()));
}

// Ticks doesn't return, so `after` would turn true only if ending the awaited routine let this one
// go on.
Routine AwaitsForever(int* ticks, bool* after) {
    co_await Await(Ticks(ticks));
    *after = true;
}
} // namespace

class RoutineScopeTest : public EngineTest {
protected:
    Host* MakeHost() { return GameObject::Create("Host")->AddComponent<Host>(); }
};

TEST_F(RoutineScopeTest, EndingAScopeEndsItsRoutinesAndDelayedCallsOnly) {
    Host* h = MakeHost();
    RoutineScope attempt;
    int inScope = 0, outside = 0, calls = 0;
    attempt.Start(h, Ticks(&inScope));
    // 0.1 s is 6 frames of 1/60 s, so the call is still waiting when the scope ends after 2.
    attempt.Invoke(
        h, [&] { ++calls; }, 0.1);
    h->StartRoutine(Ticks(&outside));
    // The delayed call counts as one of the scope's routines.
    EXPECT_EQ(attempt.count(), 2u);
    Frames(2);
    attempt.End();
    EXPECT_EQ(attempt.count(), 0u);
    Frames(10);
    EXPECT_EQ(inScope, 3) << "started, then two frames";
    EXPECT_EQ(calls, 0) << "the delayed call belonged to the scope";
    // One tick at the start, then 2 + 10 frames: ending the scope left this routine alone.
    EXPECT_EQ(outside, 13);

    // The scope takes new routines after it ended, and its destruction ends them.
    int again = 0;
    {
        RoutineScope second;
        second.Start(h, Ticks(&again));
        Frames(1);
    }
    Frames(3);
    // One at the start and one in the single frame before `second` was destroyed; the 3 frames
    // after add none.
    EXPECT_EQ(again, 2);
    attempt.Start(h, Ticks(&again));
    Frames(1);
    EXPECT_EQ(attempt.count(), 1u);
}

TEST_F(RoutineScopeTest, ScopedRoutinesStillEndWithTheirOwner) {
    Host* h = MakeHost();
    RoutineScope scope;
    int ticks = 0;
    scope.Start(h, Ticks(&ticks));
    h->gameObject()->SetActive(false);
    Frames(3);
    EXPECT_EQ(ticks, 1);
    // The scope drops a routine that ended with its owner, without a call to End.
    EXPECT_EQ(scope.count(), 0u);
}

TEST_F(RoutineScopeTest, AnAwaitedRoutineRunsToItsEndAndTheAwaiterGoesOnInTheSameStep) {
    Host* h = MakeHost();
    std::vector<std::string> trace;
    h->StartRoutine(Sequence(&trace));
    EXPECT_EQ(trace, (std::vector<std::string>{"a>0"}));
    Frames(3);
    // `a` waits 2 frames. In frame 2 it ends, `b` starts and ends, and `c` starts, all in one
    // step; `c` waits one more frame, so the sequence is done in frame 3.
    EXPECT_EQ(trace, (std::vector<std::string>{"a>0", "a<2", "b>2", "b<2", "c>2", "c<3", "done:3"}));
    EXPECT_EQ(Routines::count(), 0u);
}

TEST_F(RoutineScopeTest, StoppingOrEndingTheAwaiterEndsWhatItAwaits) {
    Host* h = MakeHost();
    int ticks = 0;
    bool after = false;
    RoutineHandle awaiter = h->StartRoutine(AwaitsForever(&ticks, &after));
    Frames(2);
    h->StopRoutine(awaiter);
    Frames(3);
    // One at the start and 2 in the frames before the stop. Stopping the awaiter ended the routine
    // that was ticking.
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(after);
    EXPECT_EQ(Routines::count(), 0u);

    // An awaited routine joins its awaiter's scope.
    RoutineScope scope;
    ticks = 0;
    scope.Start(h, AwaitsForever(&ticks, &after));
    // The awaiter and the routine it awaits.
    EXPECT_EQ(scope.count(), 2u);
    scope.End();
    Frames(3);
    // End came before any frame passed, so only the tick at the start was counted.
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(after);
}
