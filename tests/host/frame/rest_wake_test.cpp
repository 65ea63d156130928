// Resting, the windowed loop sleeps until the next timed thing is due: the routines' and delayed
// calls' time waits and the tweens still in their delay say when; anything that looks every frame
// keeps the loop's few wakes a second.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "host/frame/frame_pacer.h"
#include "support/engine_fixture.h"

using namespace host;

namespace {
// Has no hooks of its own; routines, delayed calls and tweens need a component or its object to
// belong to.
struct Owner : Component {};

Routine WaitGame(double s) {
    co_await WaitSeconds(s);
}
Routine WaitReal(double s) {
    co_await WaitRealSeconds(s);
}
// Never finishes by itself; it ends with its owner.
Routine EveryFrame() {
    for (;;)
        co_await NextFrame();
}
// Keeps the pointer, not the value, so the flag must outlive the routine.
Routine WaitFlag(const bool* flag) {
    co_await WaitUntil([flag] { return *flag; });
}
Routine AwaitsChild(double s) {
    co_await Await(WaitGame(s));
}

class RestWakeTest : public EngineTest {
protected:
    // The time scale and the ambient pause are global and would change the waits of the next test.
    void TearDown() override {
        Time::SetTimeScale(1);
        Tween::SetAmbientPaused(false);
        EngineTest::TearDown();
    }
    // The sooner of the two sources. A source with nothing waiting answers infinity, so min picks
    // the other one, and infinity remains only when both are quiet.
    double Due() const { return std::min(Routines::SecondsUntilDue(), Tween::SecondsUntilDue()); }
};

TEST_F(RestWakeTest, TheNextDueTimeComesFromEveryKindOfWait) {
    const bool never = false;
    struct Case {
        const char* what;
        std::function<void(Owner*)> start;
        double due; // unscaled seconds from now
        float timeScale = 1;
    };
    // The due time is in real seconds, so game time is divided by the scale: 2 s at half speed is
    // 4, and at scale 0 it is never. Zero means something has to be looked at in the next frame.
    const std::vector<Case> cases = {
        {"nothing waits", [](Owner*) {}, INFINITY},
        {"a routine waits 2 s of game time", [](Owner* o) { o->StartRoutine(WaitGame(2)); }, 2},
        {"at half speed game time comes due later", [](Owner* o) { o->StartRoutine(WaitGame(2)); }, 4, 0.5f},
        {"stopped game time never comes due", [](Owner* o) { o->StartRoutine(WaitGame(2)); }, INFINITY, 0},
        {"a real-time wait ignores the time scale", [](Owner* o) { o->StartRoutine(WaitReal(1)); }, 1, 0.5f},
        {"the soonest of several",
         [](Owner* o) {
             o->StartRoutine(WaitGame(3));
             o->Invoke([] {}, 1.5);
             o->StartRoutine(WaitReal(2));
         },
         1.5},
        {"a routine awaiting another is due when the awaited one is",
         [](Owner* o) { o->StartRoutine(AwaitsChild(2.5)); }, 2.5},
        {"a frame wait looks every frame", [](Owner* o) { o->StartRoutine(EveryFrame()); }, 0},
        {"a predicate looks every frame", [&never](Owner* o) { o->StartRoutine(WaitFlag(&never)); }, 0},
        {"a tween in its delay", [](Owner* o) { Tween::Rotate(o->gameObject(), 90, 1).Delay(2); }, 2},
        {"an unscaled tween's delay ignores the time scale",
         [](Owner* o) { Tween::Rotate(o->gameObject(), 90, 1).Delay(1).Unscaled(); }, 1, 0.5f},
        {"a tween under way", [](Owner* o) { Tween::Rotate(o->gameObject(), 90, 1); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Ends the routines and tweens of the case before, which would otherwise be due first.
        Clean();
        Time::SetTimeScale(c.timeScale);
        auto* owner = GameObject::Create("Owner")->AddComponent<Owner>();
        Frames(1);
        c.start(owner);
        Frames(1); // a tween takes its first step here
        const double due = Due();
        // Infinity is checked apart, since infinity minus infinity is not a number and has no
        // distance to compare. The finite cases expect one fixed step less than the wait, because
        // the frame above has already used it; a due time of 0 stays 0.
        if (std::isinf(c.due))
            EXPECT_TRUE(std::isinf(due)) << due;
        else
            EXPECT_NEAR(due, c.due - (c.due > 0 ? Time::kFixedStep : 0), 1e-6);
    }
}

TEST_F(RestWakeTest, HeldAndEndedThingsAreNeverDue) {
    GameObject* shine = GameObject::Create("Shine");
    shine->ambient = true;
    auto* owner = GameObject::Create("Owner")->AddComponent<Owner>();
    // Under way, this tween alone would make the due time 0; the pause below takes it out of the
    // count.
    Tween::Rotate(shine, 360, 1).Loops(-1);
    owner->StartRoutine(WaitGame(1));
    Tween::SetAmbientPaused(true);
    Frames(1);
    EXPECT_NEAR(Due(), 1 - Time::kFixedStep, 1e-6) << "the resting shine does not keep the loop awake";
    Seconds(1);
    EXPECT_TRUE(std::isinf(Due())) << "the routine has ended";
    auto* gone = GameObject::Create("Gone")->AddComponent<Owner>();
    gone->StartRoutine(EveryFrame());
    // The routine waits for the next frame and would answer 0 while its owner is active.
    gone->gameObject()->SetActive(false);
    EXPECT_TRUE(std::isinf(Due())) << "a routine whose owner is inactive waits for nothing";
}

TEST(FramePacerRest, ARestingLoopSleepsUntilTheNextDueStep) {
    FramePacer::Settings s;
    s.idleAfterSkips = 30;
    s.restingIdleAfterSkips = 6;
    s.restAfterSeconds = 10;
    FramePacer pacer(s);
    pacer.Input(0);
    // 31 calls: the first shows the picture and the other 30 repeat it, just enough for
    // idleAfterSkips.
    for (int i = 0; i <= 30; ++i)
        pacer.Decide({1, 0}, 0.1 * i);
    struct Case {
        double due;
        int steps;
        const char* what;
    };
    // The due time is turned into 60 Hz steps and rounded up: 0.5 s gives 30, 0.001 s gives 1 and
    // a hair under 0.1 s gives 6. More than a second is cut to 60, and a due time of 0 falls back
    // to the 15 steps of the resting rate.
    for (const Case& c :
         {Case{0, 15, "something looks every frame: four wakes a second"},
          Case{INFINITY, 60, "nothing due: once a second at least"}, Case{5, 60, "due later than a second"},
          Case{0.5, 30, "due in half a second: the due step ends the batch"},
          Case{1.0 / 60, 1, "due in the next step"}, Case{0.001, 1, "due within a step"},
          Case{0.1 - 1e-9, 6, "a due time a hair short of a step boundary"}})
        EXPECT_EQ(pacer.stepsPerWake(20, c.due), c.steps) << c.what;
    // The last input was at 0 and the rest begins at 10 s, so at 5 s the due time of 2 s plays no
    // part.
    EXPECT_EQ(pacer.stepsPerWake(5, 2), 3) << "not resting yet: the ambient rate, whatever is due";

    // Resting, a single change (a clock's second) is followed by only a few full-rate steps.
    pacer.Decide({2, 0}, 20);
    // restingIdleAfterSkips is 6, so the loop takes single steps until six unchanged frames have
    // followed the change.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(pacer.stepsPerWake(20, 1), 1) << i;
        pacer.Decide({2, 0}, 20 + i / 60.0);
    }
    // The quiet run is complete, so the due time counts again: 0.8 s * 60 = 48 steps.
    EXPECT_EQ(pacer.stepsPerWake(20.2, 0.8), 48);
    // Six unchanged frames are enough while resting, but idle() asks for the 30 of idleAfterSkips.
    EXPECT_FALSE(pacer.idle()) << "an awake player's loop still waits for the longer quiet run";
}
} // namespace
