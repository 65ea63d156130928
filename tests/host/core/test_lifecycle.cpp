/*
 * Drives GameObjects frame by frame and checks which component hooks run, in what order and in
 * which frame. Small components defined here leave a record, either as strings in the list behind
 * g_events or as plain counters. A test builds its objects, advances time with Frames and compares
 * the record with what it expects. LifecycleTest points g_events at its own list in SetUp, so the
 * components that write there need that fixture. Name lookup, Ref, scene loading and reparenting
 * are checked on the same objects.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <utility>

#include "host/core/object.h"
#include "host/core/scene.h"
#include "support/engine_fixture.h"

using namespace host;

namespace {
// Borrowed from the running fixture, which owns the list. Components are built by AddComponent and
// have no other way to reach it. It is used without a null check, so SetUp has to run before a
// component writes a note.
std::vector<std::string>* g_events = nullptr;

class Recorder : public Component {
public:
    explicit Recorder(std::string id) : id_(std::move(id)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        // Only the first Update is noted, so a test can run several frames without filling the
        // list; the counter still goes up each time.
        if (updates++ == 0) Note("Update");
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    int updates = 0;

private:
    void Note(const char* hook) { g_events->push_back(id_ + "." + hook); }
    std::string id_;
};

class Thrower : public Component {
public:
    void Update() override {
        // Counted before the throw, otherwise the call would leave no trace.
        ++calls;
        throw std::runtime_error("boom");
    }
    int calls = 0;
};

class Counter : public Component {
public:
    void Update() override { ++calls; }
    int calls = 0;
};

class SiblingFinder : public Component {
public:
    // Records whether a Counter was already attached at the moment Awake ran, which shows how late
    // Awake was called.
    void Awake() override { found = GetComponent<Counter>() != nullptr; }
    bool found = false;
};
} // namespace

class LifecycleTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_events = &events;
    }
    std::vector<std::string> events;
};

TEST_F(LifecycleTest, HooksRunInHostOrder) {
    GameObject* o = GameObject::Create("A");
    o->AddComponent<Recorder>("a");
    // Outside a BuildScope, Awake and OnEnable have run by the time AddComponent returns. Start is
    // still missing: it waits for the frame below, where it comes just before the first Update.
    EXPECT_EQ(events, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update"}));
    GameObject::Destroy(o);
    EXPECT_FALSE(o->isDestroyed()) << "Destroy waits for the end of the frame";
    Frames(1);
    // Read from the end of the list: OnDestroy is last and OnDisable comes right before it.
    EXPECT_EQ(events.back(), "a.OnDestroy");
    EXPECT_EQ(events[events.size() - 2], "a.OnDisable");
}

TEST_F(LifecycleTest, BuildScopeWakesAfterTheWholeTemplateExists) {
    {
        // While the scope is open, Awake is held back; the closing brace lets it run. Without it
        // the finder would wake inside its own AddComponent, before the Counter exists, and found
        // would stay false for good.
        BuildScope scope;
        GameObject* o = GameObject::Create("T");
        auto* finder = o->AddComponent<SiblingFinder>();
        o->AddComponent<Counter>();
        EXPECT_FALSE(finder->found);
        EXPECT_TRUE(events.empty());
    }
    // The pointers above ended with the block, so the object is looked up again by name.
    auto* finder = GameObject::Find("T")->GetComponent<SiblingFinder>();
    EXPECT_TRUE(finder->found) << "Awake ran after the later sibling was added";
}

TEST_F(LifecycleTest, InactiveObjectsWakeOnFirstActivation) {
    GameObject* parent = GameObject::Create("P");
    // Switched off before the child exists, so the child is inactive from its first moment
    // although its own flag is never touched.
    parent->SetActive(false);
    GameObject* child = GameObject::Create("C", parent);
    child->AddComponent<Recorder>("c");
    Frames(2);
    EXPECT_TRUE(events.empty());
    parent->SetActive(true);
    // SetActive wakes the child before it returns; no frame is needed in between.
    EXPECT_EQ(events, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    parent->SetActive(false);
    EXPECT_EQ(events.back(), "c.OnDisable");
    parent->SetActive(true);
    EXPECT_EQ(events.back(), "c.OnEnable");
    Frames(1);
    // The child was switched on twice but woke once. Start had not run yet, because no frame
    // passed while the child was active, so this frame brings Start and then Update.
    EXPECT_EQ(std::count(events.begin(), events.end(), "c.Awake"), 1);
    EXPECT_EQ(events.back(), "c.Update");
}

TEST_F(LifecycleTest, AnExceptionEndsOnlyThatHook) {
    GameObject* o = GameObject::Create("O");
    auto* thrower = o->AddComponent<Thrower>();
    auto* counter = o->AddComponent<Counter>();
    // The thrower is added first, so the counter's Update comes after the exception. Three calls
    // on both sides show that the exception neither stops the rest of the pass nor switches the
    // thrower off for later frames.
    Frames(3);
    EXPECT_EQ(thrower->calls, 3);
    EXPECT_EQ(counter->calls, 3);
    EXPECT_TRUE(Logged("boom"));
}

TEST_F(LifecycleTest, FindByNameAndPathSeesOnlyActiveObjects) {
    GameObject* canvas = GameObject::Create("Canvas");
    GameObject* back = GameObject::Create("BackButton", canvas);
    GameObject* other = GameObject::Create("Panel");
    // A second object of the same name under another parent, so a path lookup that ignored the
    // parent could return the wrong one.
    GameObject::Create("BackButton", other);
    EXPECT_EQ(GameObject::Find("Canvas/BackButton"), back);
    EXPECT_EQ(GameObject::Find("/Canvas/BackButton"), back);
    EXPECT_EQ(GameObject::Find("Nope/BackButton"), nullptr);
    canvas->SetActive(false);
    // Only the canvas was switched off; the button under it is hidden from Find through its
    // parent.
    EXPECT_EQ(GameObject::Find("Canvas/BackButton"), nullptr);
    EXPECT_NE(GameObject::Find("BackButton"), nullptr) << "the other one is still active";
}

TEST_F(LifecycleTest, RefsTurnNullWhenTheTargetIsDestroyed) {
    GameObject* o = GameObject::Create("O");
    auto* c = o->AddComponent<Counter>();
    Ref<GameObject> ro(o);
    Ref<Counter> rc(c);
    // Takes effect before it returns, so the refs are checked without running a frame. From here
    // on only the refs are asked, not the raw pointers.
    GameObject::DestroyImmediate(o);
    EXPECT_FALSE(ro);
    EXPECT_FALSE(rc);
    EXPECT_EQ(GameObject::Find("O"), nullptr);
}

TEST_F(LifecycleTest, SceneLoadKeepsPersistentObjects) {
    // The callback builds the scene's content when the scene is loaded, not when it is registered.
    SceneManager::Register("One", [] { GameObject::Create("InOne"); });
    SceneManager::Register("Two", [] { GameObject::Create("InTwo"); });
    SceneManager::LoadScene("One");
    GameObject* keep = GameObject::Create("Keeper");
    keep->AddComponent<Recorder>("k");
    GameObject::DontDestroyOnLoad(keep);
    SceneManager::LoadScene("Two");
    // No frame is run after LoadScene: the old scene's objects are gone and the new ones can be
    // found as soon as it returns.
    EXPECT_EQ(GameObject::Find("InOne"), nullptr);
    EXPECT_NE(GameObject::Find("InTwo"), nullptr);
    EXPECT_EQ(GameObject::Find("Keeper"), keep);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Two");
    EXPECT_EQ(std::count(events.begin(), events.end(), "k.OnDestroy"), 0);
}

TEST_F(LifecycleTest, ReparentingKeepsTheWorldPosition) {
    GameObject* a = GameObject::Create("A");
    a->transform.localPosition = {2, 3, 0};
    a->transform.localScale = {2, 2, 1};
    GameObject* b = GameObject::Create("B");
    b->transform.localPosition = {4, 5, 0};
    // With true the world position is kept and the local values are worked out again. Along x that
    // is (4 - 2) / 2 = 1, along y (5 - 3) / 2 = 1, and the scale becomes 1 / 2 = 0.5.
    b->SetParent(a, true);
    EXPECT_FLOAT_EQ(b->transform.position().x, 4);
    EXPECT_FLOAT_EQ(b->transform.position().y, 5);
    EXPECT_FLOAT_EQ(b->transform.localPosition.x, 1);
    EXPECT_FLOAT_EQ(b->transform.localScale.x, 0.5f);
    // b is already a child of a, so this would close a loop in the hierarchy; it has to be
    // refused.
    EXPECT_THROW(a->SetParent(b), std::invalid_argument);
}

namespace {
// Notes each Update and LateUpdate as "id.U" / "id.L"; an Update may run an action first.
class Actor : public Component {
public:
    explicit Actor(std::string id) : id_(std::move(id)) {}
    void Update() override {
        g_events->push_back(id_ + ".U");
        // The action is taken out of onUpdate before it is called, so it runs once, and it lives
        // in a temporary that does not depend on the member while it runs.
        if (onUpdate) std::exchange(onUpdate, nullptr)();
    }
    void LateUpdate() override { g_events->push_back(id_ + ".L"); }
    std::function<void()> onUpdate;

private:
    std::string id_;
};
} // namespace

// A pass visits only the components that can run while nothing changes; these cases check that a
// hook changing what can run mid-pass still gives the order a pass over every component would.
TEST_F(LifecycleTest, AHookThatChangesWhatRunsMidFrameKeepsTheUpdateOrder) {
    struct Case {
        const char* what;
        std::function<void(GameObject* early, GameObject* late, Actor* lateActor)> act; // run by "m"
        std::vector<std::string> frame; // the frame the action runs in
        std::vector<std::string> next;  // the frame after
    };
    // The order follows creation: early, m, late. When m wakes early, the Update pass is already
    // beyond early's place, so there is no early.U; the LateUpdate pass has not begun, so early.L
    // comes first in it. The frame after has both.
    const std::vector<Case> cases = {
        {"nothing changes", [](GameObject*, GameObject*, Actor*) {}, {"m.U", "m.L"}, {"m.U", "m.L"}},
        {"waking a later object runs it this frame",
         [](GameObject*, GameObject* late, Actor*) { late->SetActive(true); },
         {"m.U", "late.U", "m.L", "late.L"},
         {"m.U", "late.U", "m.L", "late.L"}},
        {"waking an earlier object waits for the next frame",
         [](GameObject* early, GameObject*, Actor*) { early->SetActive(true); },
         {"m.U", "early.L", "m.L"},
         {"early.U", "m.U", "early.L", "m.L"}},
        {"a later component woken and disabled again does not run",
         [](GameObject*, GameObject* late, Actor* lateActor) {
             late->SetActive(true);
             lateActor->SetEnabled(false);
         },
         {"m.U", "m.L"},
         {"m.U", "m.L"}},
        {"a later object woken and destroyed at once does not run",
         [](GameObject*, GameObject* late, Actor*) {
             late->SetActive(true);
             GameObject::DestroyImmediate(late);
         },
         {"m.U", "m.L"},
         {"m.U", "m.L"}},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty world, so objects left by the one before cannot add
        // events.
        SceneManager::UnloadAll();
        // Dormant objects around them, as a pool keeps.
        for (int i = 0; i < 50; ++i) {
            GameObject* pooled = GameObject::Create("Pooled");
            pooled->AddComponent<Counter>();
            pooled->SetActive(false);
        }
        GameObject* early = GameObject::Create("Early");
        early->AddComponent<Actor>("early");
        GameObject* mid = GameObject::Create("Mid");
        auto* m = mid->AddComponent<Actor>("m");
        GameObject* late = GameObject::Create("Late");
        auto* lateActor = late->AddComponent<Actor>("late");
        // "early" and "late" have run before: they start again without a Start of their own.
        Frames(1);
        early->SetActive(false);
        late->SetActive(false);
        // Both neighbours stay off for two whole frames, so the action meets passes that have run
        // without them.
        Frames(2);
        events.clear();
        // Captures by reference, which holds because the action runs in the next Frames call,
        // inside this round of the loop.
        m->onUpdate = [&] { c.act(early, late, lateActor); };
        Frames(1);
        EXPECT_EQ(events, c.frame) << c.what;
        events.clear();
        Frames(1);
        EXPECT_EQ(events, c.next) << c.what;
    }
}

namespace {
// Components with only some of the hooks; the loop stops calling the ones left as they are.
struct StartOnly : Component {
    void Start() override { ++starts; }
    int starts = 0;
};
struct LateOnly : Component {
    void LateUpdate() override { ++lates; }
    int lates = 0;
};
struct Quiet : Component {}; // no hooks at all
struct Moving : Quiet {      // a subclass that has one
    void Update() override { ++updates; }
    int updates = 0;
};
} // namespace

TEST_F(LifecycleTest, EachHookRunsOnEveryComponentThatHasItWhateverItsNeighboursLack) {
    GameObject* o = GameObject::Create("Mixed");
    // Both types share the base class Quiet, so what is learned about the hooks of one must be
    // kept by exact type.
    o->AddComponent<Quiet>(); // met first: its lack of Update must not pass to the subclass
    auto* moving = o->AddComponent<Moving>();
    auto* late = o->AddComponent<LateOnly>();
    Frames(3);
    EXPECT_EQ(moving->updates, 3);
    EXPECT_EQ(late->lates, 3);

    // Added later, without an Update: still started, once, whether or not the pass lists move.
    auto* started = GameObject::Create("Later")->AddComponent<StartOnly>();
    Frames(2);
    EXPECT_EQ(started->starts, 1);

    // Disabled and enabled again: back in every pass it has a hook for.
    moving->SetEnabled(false);
    late->SetEnabled(false);
    Frames(2);
    moving->SetEnabled(true);
    late->SetEnabled(true);
    Frames(2);
    // 3 frames, then 2, none while disabled, then 2 again: 7.
    EXPECT_EQ(moving->updates, 7);
    EXPECT_EQ(late->lates, 7);
    // A new instance of a type already met, which must still get its Update in its first frame.
    auto* second = GameObject::Create("Second")->AddComponent<Moving>();
    Frames(1);
    EXPECT_EQ(second->updates, 1);
    EXPECT_EQ(moving->updates, 8);
}
