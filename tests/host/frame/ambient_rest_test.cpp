// While the player rests, ambient objects hold still: their own components skip Update and their
// tweens wait where they are; everything else, children of ambient objects included, runs on.
#include <gtest/gtest.h>

#include "../../support/engine_fixture.h"
#include "host/render/animator.h"

using namespace host;

namespace {

struct Counter : Component {
    int updates = 0;
    void Update() override { ++updates; }
};

class AmbientRestTest : public EngineTest {
protected:
    // Both switches are static and would stay on for the next test, so they are put back before
    // the base class tears down.
    void TearDown() override {
        Lifecycle::SetAmbientPaused(false);
        Tween::SetAmbientPaused(false);
        EngineTest::TearDown();
    }
};

TEST_F(AmbientRestTest, RestingHoldsAmbientObjectsAndNothingElse) {
    GameObject* shine = GameObject::Create("Shine");
    shine->ambient = true;
    // The child's own ambient flag is left alone; it is ambient only through its parent.
    GameObject* child = GameObject::Create("Button", shine);
    GameObject* plain = GameObject::Create("Board");
    auto* onShine = shine->AddComponent<Counter>();
    auto* onChild = child->AddComponent<Counter>();
    auto* onPlain = plain->AddComponent<Counter>();
    Tween::Rotate(shine, 360, 1.0f);
    Tween::Rotate(plain, 360, 1.0f);
    Frames(6);
    const float shineAngle = shine->transform.localRotation;
    ASSERT_GT(shineAngle, 0.0f);

    // Two separate switches: the first holds the Update of components, the second holds tweens.
    // Setting one does not hold the other's part.
    Lifecycle::SetAmbientPaused(true);
    Tween::SetAmbientPaused(true);
    Frames(6);
    EXPECT_EQ(onShine->updates, 6) << "held";
    EXPECT_EQ(onChild->updates, 12) << "a child's own logic runs on (a button under a pulse)";
    EXPECT_EQ(onPlain->updates, 12);
    EXPECT_FLOAT_EQ(shine->transform.localRotation, shineAngle);
    EXPECT_GT(plain->transform.localRotation, shineAngle);

    Lifecycle::SetAmbientPaused(false);
    Tween::SetAmbientPaused(false);
    Frames(6);
    // 6 before the rest, none during it, 6 after: 12. The held frames are not made up for.
    EXPECT_EQ(onShine->updates, 12) << "goes on from where it was";
    EXPECT_GT(shine->transform.localRotation, shineAngle);
    // inAmbient also looks at the parents, so it is true here although the child's Update was not
    // held.
    EXPECT_TRUE(child->inAmbient());
    EXPECT_FALSE(plain->inAmbient());
}

TEST_F(AmbientRestTest, AnAmbientClipMakesItsObjectAmbientWhileItPlays) {
    GameObject* block = GameObject::Create("Block");
    block->ambient = false;
    auto* anim = block->AddComponent<Animator>();
    AnimationClip hint;
    hint.loop = true;
    hint.ambient = true;
    AnimationClip fall;
    anim->AddState("Idle", {});
    anim->AddState("SuggestedMatch", hint);
    anim->AddState("Falling", fall);
    anim->Play("SuggestedMatch");
    EXPECT_TRUE(block->ambient);
    // The mark came from the previous clip, so changing to a clip that is not ambient takes it
    // away again.
    anim->Play("Falling");
    EXPECT_FALSE(block->ambient) << "a fall is no idle look";

    GameObject* marked = GameObject::Create("Pulse");
    // Here the mark is set by hand before a clip plays, so it belongs to the object and not to the
    // Animator.
    marked->ambient = true;
    auto* other = marked->AddComponent<Animator>();
    other->AddState("Pressed", fall);
    other->Play("Pressed");
    EXPECT_TRUE(marked->ambient) << "a clip that is not ambient leaves the object's own mark alone";
}

} // namespace
