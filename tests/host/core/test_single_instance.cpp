/*
 * Checks the two ways a component can hold a static instance pointer: Service keeps the first
 * copy, SceneRoot moves on to the newest. Both claim in Awake and release in OnDestroy, so
 * AddComponent alone sets the pointer and destroying the object gives it back. A release has to
 * leave the pointer alone when another copy holds it, since the losing copy's OnDestroy calls it
 * too.
 */
#include <gtest/gtest.h>

#include "host/core/object.h"
#include "host/core/single_instance.h"
#include "support/engine_fixture.h"

using namespace host;

namespace {
// A service that keeps its first instance, and counts how far each copy's Awake got.
class Service : public Component, public SingleInstance<Service> {
public:
    using SingleInstance<Service>::instance;
    void Awake() override {
        // The claim fails for a later copy, and the early return keeps that copy from doing the
        // work meant for the real instance.
        if (!ClaimFirstInstance()) return;
        ++wokenAsInstance;
    }
    void OnDestroy() override { ReleaseInstance(); }
    int wokenAsInstance = 0;
};

// A scene object that hands over to the newest copy.
class SceneRoot : public Component, public SingleInstance<SceneRoot> {
public:
    static SceneRoot* Active() { return instance; }
    void Awake() override { ClaimNewestInstance(); }
    void OnDestroy() override { ReleaseInstance(); }
};
} // namespace

class SingleInstanceTest : public EngineTest {};

TEST_F(SingleInstanceTest, ASecondServiceRemovesItselfAndTheFirstStays) {
    GameObject* first = GameObject::Create("First");
    auto* service = first->AddComponent<Service>();
    // Held by Ref because the object destroys itself during the test; a raw pointer could not be
    // asked afterwards.
    Ref<GameObject> second(GameObject::Create("Second"));
    auto* copy = second->AddComponent<Service>();
    EXPECT_EQ(Service::instance, service);
    EXPECT_EQ(service->wokenAsInstance, 1);
    EXPECT_EQ(copy->wokenAsInstance, 0) << "the copy's Awake stops after the claim";
    Frames(1);
    EXPECT_FALSE(second) << "the copy's object is gone";
    EXPECT_FALSE(first->isDestroyed());
    EXPECT_EQ(Service::instance, service) << "the copy's OnDestroy leaves the first one in place";
}

TEST_F(SingleInstanceTest, TheInstanceClearsWhenItsObjectIsDestroyed) {
    GameObject* obj = GameObject::Create("Service");
    obj->AddComponent<Service>();
    ASSERT_NE(Service::instance, nullptr);
    GameObject::Destroy(obj);
    Frames(1);
    EXPECT_EQ(Service::instance, nullptr);
    // And a new one can take the place.
    auto* next = GameObject::Create("Again")->AddComponent<Service>();
    EXPECT_EQ(Service::instance, next);
}

TEST_F(SingleInstanceTest, TheNewestSceneObjectTakesOverAndKeepsItWhenTheOldOneGoes) {
    GameObject* old = GameObject::Create("Old");
    auto* oldRoot = old->AddComponent<SceneRoot>();
    EXPECT_EQ(SceneRoot::Active(), oldRoot);
    auto* newRoot = GameObject::Create("New")->AddComponent<SceneRoot>();
    EXPECT_EQ(SceneRoot::Active(), newRoot);
    GameObject::Destroy(old);
    Frames(1);
    // The old root's OnDestroy ran after the new one had claimed, and its release must not clear
    // the newer pointer.
    EXPECT_EQ(SceneRoot::Active(), newRoot);
}

TEST_F(SingleInstanceTest, UnloadingEverythingLeavesNoInstanceBehind) {
    GameObject::Create("Service")->AddComponent<Service>();
    GameObject::Create("Root")->AddComponent<SceneRoot>();
    Clean();
    // The pointers are static and outlive the objects, so one left set would reach into the next
    // test.
    EXPECT_EQ(Service::instance, nullptr);
    EXPECT_EQ(SceneRoot::Active(), nullptr);
}
