/*
 * Steps the engine frame by frame while tweens run on real objects, then reads back transforms,
 * callback flags and the active count. The callbacks capture test locals by reference, so the
 * frames must be run before those locals go out of scope. The last test needs no engine and calls
 * the easing curves directly.
 */
#include <gtest/gtest.h>

#include "host/core/object.h"
#include "host/tween/tween.h"
#include "support/engine_fixture.h"

using namespace host;

class TweenTest : public EngineTest {};

TEST_F(TweenTest, MoveReachesTheTargetWithEasingAndCompletes) {
    GameObject* o = GameObject::Create("O");
    bool done = false;
    Tween::Move(o, {0, -6, 0}, 0.5f).SetEase(Ease::InQuad).OnComplete([&] { done = true; });
    Frames(15); // half way in time: InQuad covers a quarter of the distance
    // Halfway, InQuad gives 0.5 * 0.5 = 0.25, and a quarter of -6 is -1.5. One frame more would
    // already give about -1.71, outside the tolerance.
    EXPECT_NEAR(o->transform.position().y, -1.5f, 0.05f);
    Frames(15);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(o->transform.position().y, -6);
}

TEST_F(TweenTest, TweensDieWithTheirTargetWithoutCompleting) {
    GameObject* o = GameObject::Create("O");
    bool done = false;
    Tween::Scale(o, {2, 2, 2}, 1.0f).OnComplete([&] { done = true; });
    Frames(5);
    GameObject::Destroy(o);
    // Runs past the 60 frames that one second takes, so a tween that outlived its object would
    // have completed by now.
    Frames(100);
    EXPECT_FALSE(done);
    EXPECT_EQ(Tween::ActiveCount(), 0u);
}

TEST_F(TweenTest, CancelByIdAndByTarget) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    int completes = 0;
    Tween t1 = Tween::Move(a, {5, 0, 0}, 0.2f).SetId(77).OnComplete([&] { ++completes; });
    Tween::Rotate(b, 90, 0.2f).OnComplete([&] { ++completes; });
    // A value tween moves no object by itself; passing b as its target is what lets CancelAll(b)
    // reach it.
    Tween::Value(0, 1, 0.2f, [](float) {}, b).OnComplete([&] { ++completes; });
    Tween::Cancel(77);
    Tween::CancelAll(b);
    Frames(30);
    EXPECT_EQ(completes, 0);
    EXPECT_FALSE(t1.IsActive());
    EXPECT_FLOAT_EQ(a->transform.position().x, 0);
}

TEST_F(TweenTest, SequencesRunStepsInOrderWithCallbacks) {
    GameObject* o = GameObject::Create("O");
    std::vector<std::string> trace;
    Tween seq = Tween::Sequence(o);
    seq.Append(Tween::MoveLocal(o, {1, 0, 0}, 0.1f))
        .AppendInterval(0.1f)
        .AppendCallback([&] { trace.push_back("callback@" + std::to_string(Time::frameCount())); })
        .Append(Tween::MoveLocal(o, {1, 1, 0}, 0.1f))
        .OnStepStart([&](int i) { trace.push_back("start" + std::to_string(i)); })
        .OnStepComplete([&](int i) { trace.push_back("done" + std::to_string(i)); })
        .OnComplete([&] { trace.push_back("complete"); });
    Frames(30);
    // Each 0.1 s step takes 6 frames, so the callback falls on frame 6 + 6 = 12. The interval and
    // callback take no step number, which makes the second move step 1.
    EXPECT_EQ(trace, (std::vector<std::string>{"start0", "done0", "callback@12", "start1", "done1", "complete"}));
    EXPECT_FLOAT_EQ(o->transform.localPosition.y, 1);
}

TEST_F(TweenTest, YoyoLoopsReturnToTheStart) {
    float last = -1;
    Tween::Value(0, 10, 0.1f, [&](float v) { last = v; }).SetEase(Ease::Linear).Loops(2).Yoyo();
    Frames(3);
    EXPECT_NEAR(last, 5, 0.01f);
    Frames(20);
    // Two passes of 6 frames are over by now, and the second ran from 10 back to 0.
    EXPECT_FLOAT_EQ(last, 0);
}

TEST(Easing, EndpointsAndShapes) {
    for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
        EXPECT_NEAR(Evaluate(static_cast<Ease>(e), 0), 0, 1e-4) << e;
        EXPECT_NEAR(Evaluate(static_cast<Ease>(e), 1), 1, 1e-4) << e;
    }
    EXPECT_LT(Evaluate(Ease::InQuad, 0.5f), 0.5f);
    EXPECT_GT(Evaluate(Ease::OutQuad, 0.5f), 0.5f);
    EXPECT_GT(Evaluate(Ease::OutBack, 0.8f), 1.0f) << "overshoots";
}
