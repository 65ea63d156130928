/*
 * Keeps the active and the persistent scene and drives the hooks of their components. A registered
 * component joins `live`, is woken while its object is active, and is then started and updated by
 * passes that read index lists rebuilt when the epoch moves. Destroying runs the hooks, sets flags
 * and unlinks, while the memory waits in the graveyards, since a hook or pass further up the call
 * stack may still hold pointers to it. ProcessDestroyQueue and then CollectGarbage therefore
 * belong at the end of a step, outside the passes.
 */
#include "host/core/scene.h"

#include <algorithm>
#include <typeinfo>

#include "host/core/log.h"

namespace host {
namespace {

struct SceneState {
    std::map<std::string, SceneManager::Builder> builders;
    std::unique_ptr<Scene> active;
    std::unique_ptr<Scene> persistent;
    int loads = 0;
};
SceneState& SState() {
    static SceneState s;
    return s;
}

struct LifeState {
    std::vector<Component*> live;  // creation order = update order
    std::vector<Component*> pendingWake;
    int buildDepth = 0;
    std::vector<Ref<GameObject>> destroyQueue;
    std::vector<Ref<Component>> componentDestroyQueue;
    std::vector<std::unique_ptr<GameObject>> graveyard;
    std::vector<std::unique_ptr<Component>> componentGraveyard;
    std::vector<std::unique_ptr<Scene>> sceneGraveyard;
    uint64_t nextOrder = 1;
    // Bumped whenever a component may have become able or unable to run (added, woken, enabled,
    // activated, destroyed) or `live` was compacted. While it stands still, each pass's list
    // (indices into `live`) names every component that pass can run, so an idle frame skips the
    // dormant ones (pools) and those that never start again or have no such hook.
    uint64_t epoch = 0;
    // The epoch the pass lists were built for; the all-ones start differs from epoch 0, so the
    // first pass builds them.
    uint64_t runnableEpoch = ~0ull;
    std::vector<uint32_t> passes[3]; // Lifecycle::Pass
    // Lets CollectGarbage skip its scan of `live` when nothing was destroyed.
    bool destroyedSinceCollect = false;
};
LifeState& LState() {
    static LifeState s;
    return s;
}

// Walks the objects' own lists, so `f` must not add or remove components or children;
// DestroyObjectNow only collects references here and calls the hooks afterwards.
template <class F>
void ForEachComponentIn(GameObject* o, F&& f) {
    for (auto& c : o->components()) f(c.get());
    for (auto& ch : o->children()) ForEachComponentIn(ch.get(), f);
}

// `fn` may change the children of the object it is given, as their loop starts after the call, but
// not a child list already being walked, such as the one holding that object.
void Visit(GameObject* o, const std::function<void(GameObject*)>& fn) {
    fn(o);
    for (auto& ch : o->children()) Visit(ch.get(), fn);
}

void VisitActive(GameObject* o, const std::function<void(GameObject*)>& fn) {
    if (!o->activeInHierarchy() || o->isDestroyed()) return;
    fn(o);
    for (auto& ch : o->children()) VisitActive(ch.get(), fn);
}

} // namespace

// Visits the components a pass may run, in update order, with the same outcome as visiting every
// component of `live` up to its size at the start: `visit` checks each one's state itself. A list
// leaves out only what its pass would pass over until the epoch moves (the flags it reads are never
// cleared). When a visited hook changes what can run, the rest of the pass falls back to every
// component.
template <class F> void Lifecycle::ForEachRunnable(Pass pass, F&& visit) {
    auto& l = LState();
    // Components registered during the pass land at n or beyond and wait for a later pass.
    const size_t n = l.live.size();
    if (l.runnableEpoch != l.epoch) {
        for (auto& list : l.passes)
            list.clear();
        for (size_t i = 0; i < n; ++i) {
            const Component* c = l.live[i];
            if (!c->awoken_ || !c->isActiveAndEnabled()) continue;
            const auto at = static_cast<uint32_t>(i);
            if (!c->started_) l.passes[kStarts].push_back(at);
            // Starting a component doesn't move the epoch, so the lists must stay right across it:
            // an unstarted one is listed here even without an Update, because RunUpdates may have
            // to start it.
            if (!c->started_ || !c->withoutUpdate_) l.passes[kUpdates].push_back(at);
            if (!c->withoutLateUpdate_) l.passes[kLateUpdates].push_back(at);
        }
        l.runnableEpoch = l.epoch;
    }
    const uint64_t epoch = l.epoch;
    const auto& list = l.passes[pass];
    for (size_t k = 0; k < list.size(); ++k) {
        const size_t i = list[k];
        visit(l.live[i]);
        if (l.epoch == epoch) continue;
        // With n = 10 and a list of 2, 5, 9, a hook of component 2 that enables component 4 moves
        // the epoch; 3 to 9 are then visited in order, so 4 gets its turn in this pass and none is
        // visited twice.
        for (size_t j = i + 1; j < n; ++j)
            visit(l.live[j]);
        return;
    }
}

// ---- SceneManager ------------------------------------------------------------------------------

void SceneManager::Register(const std::string& name, Builder builder) { SState().builders[name] = std::move(builder); }
bool SceneManager::IsRegistered(const std::string& name) { return SState().builders.count(name) > 0; }

// Never returns null: before the first LoadScene, or after UnloadAll, an empty scene is made on
// demand, which doesn't count as a load.
Scene* SceneManager::GetActiveScene() {
    auto& s = SState();
    if (!s.active) s.active = std::make_unique<Scene>("Untitled");
    return s.active.get();
}

Scene* SceneManager::Persistent() {
    auto& s = SState();
    if (!s.persistent) s.persistent = std::make_unique<Scene>("DontDestroyOnLoad");
    return s.persistent.get();
}

int SceneManager::loadCount() { return SState().loads; }

void SceneManager::LoadScene(const std::string& name) {
    auto& s = SState();
    auto it = s.builders.find(name);
    if (it == s.builders.end()) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered");
        return;
    }
    if (s.active) {
        // Copied first, because destroying a root detaches it from the list being read.
        std::vector<GameObject*> roots;
        for (auto& r : s.active->roots()) roots.push_back(r.get());
        for (auto* r : roots) Lifecycle::DestroyObjectNow(r);
        // The caller may be a hook of an object in this scene, so the scene is freed only by
        // CollectGarbage.
        LState().sceneGraveyard.push_back(std::move(s.active));
    }
    // In place before the builder runs, so that GetActiveScene gives the new scene during the
    // build.
    s.active = std::make_unique<Scene>(name);
    ++s.loads;
    Builder builder = it->second; // the builder may register scenes
    // Closes after the catch below: what was built before an exception is still woken, unless an
    // outer scope is open.
    BuildScope scope;
    try {
        builder();
    } catch (const std::exception& e) {
        Log::Error("Building scene '" + name + "' failed: " + e.what());
    }
}

void SceneManager::ForEachObject(const std::function<void(GameObject*)>& fn) {
    auto& s = SState();
    for (Scene* sc : {s.active.get(), s.persistent.get()}) {
        if (!sc) continue;
        std::vector<GameObject*> roots;
        for (auto& r : sc->roots()) roots.push_back(r.get());
        for (auto* r : roots) Visit(r, fn);
    }
}

void SceneManager::ForEachActiveObject(const std::function<void(GameObject*)>& fn) {
    auto& s = SState();
    for (Scene* sc : {s.active.get(), s.persistent.get()}) {
        if (!sc) continue;
        std::vector<GameObject*> roots;
        for (auto& r : sc->roots()) roots.push_back(r.get());
        for (auto* r : roots) VisitActive(r, fn);
    }
}

// Frees memory before it returns, unlike LoadScene, so it must not be called from a component's
// hook or from within a pass.
void SceneManager::UnloadAll() {
    auto& s = SState();
    for (Scene* sc : {s.active.get(), s.persistent.get()}) {
        if (!sc) continue;
        std::vector<GameObject*> roots;
        for (auto& r : sc->roots()) roots.push_back(r.get());
        for (auto* r : roots) Lifecycle::DestroyObjectNow(r);
    }
    if (s.active) LState().sceneGraveyard.push_back(std::move(s.active));
    if (s.persistent) LState().sceneGraveyard.push_back(std::move(s.persistent));
    Lifecycle::CollectGarbage();
}

// ---- BuildScope --------------------------------------------------------------------------------

BuildScope::BuildScope() { ++LState().buildDepth; }

BuildScope::~BuildScope() {
    auto& l = LState();
    if (--l.buildDepth > 0) return;
    // Waking may create more objects (outside any scope now): take the list first.
    while (!l.pendingWake.empty()) {
        std::vector<Component*> wake;
        wake.swap(l.pendingWake);
        // A component on an inactive object isn't woken here, though it leaves the list;
        // OnActiveChanged wakes it when the object is first activated outside a scope.
        for (Component* c : wake)
            if (!c->isDestroyed()) Lifecycle::Wake(c);
    }
}

// ---- Lifecycle ---------------------------------------------------------------------------------

bool Lifecycle::inBuildScope() { return LState().buildDepth > 0; }

// Accepts a null component and prints "?" for what it can't name. typeid gives the derived class,
// in the platform's own spelling.
void Lifecycle::LogHookException(const char* hook, Component* c, const char* what) {
    std::string who = c && c->gameObject() ? c->gameObject()->name : std::string("?");
    Log::Error(std::string("Exception in ") + hook + " of " + (c ? typeid(*c).name() : "?") + " on '" + who +
               "': " + what);
}

// Only records the component. Inside a build scope the closing scope wakes it; outside one, waking
// is left to the caller.
void Lifecycle::Register(Component* c) {
    auto& l = LState();
    ++l.epoch;
    c->order_ = l.nextOrder++;
    l.live.push_back(c);
    if (l.buildDepth > 0) l.pendingWake.push_back(c);
}

void Lifecycle::Wake(Component* c) {
    if (c->awoken_ || c->destroyed_ || !c->owner_->activeInHierarchy()) return;
    // Set before the hook, so that an Awake which leads back here can't run a second time.
    c->awoken_ = true;
    ++LState().epoch;
    Guard("Awake", c, [&] { c->Awake(); });
    // Awake may have destroyed or disabled the component, switched its object off, or already
    // caused OnEnable through EnableChanged, hence the fresh look at every flag.
    if (!c->destroyed_ && c->enabled_ && c->owner_->activeInHierarchy() && !c->enableCalled_) {
        c->enableCalled_ = true;
        Guard("OnEnable", c, [&] { c->OnEnable(); });
    }
}

// Handles the components of `obj` alone; children need calls of their own. References are
// collected first because a hook may destroy or add components during the loop.
void Lifecycle::OnActiveChanged(GameObject* obj, bool nowActive) {
    ++LState().epoch;
    std::vector<Ref<Component>> comps;
    for (auto& c : obj->components()) comps.emplace_back(c.get());
    for (auto& r : comps) {
        Component* c = r.get();
        if (!c || c->destroyed_) continue;
        if (nowActive) {
            if (!c->awoken_) {
                if (!inBuildScope()) Wake(c);
            } else if (c->enabled_ && !c->enableCalled_) {
                c->enableCalled_ = true;
                Guard("OnEnable", c, [&] { c->OnEnable(); });
            }
        } else if (c->enableCalled_) {
            // `enableCalled_` pairs the hooks: OnDisable runs only after an OnEnable, and clearing
            // the flag first keeps a nested call from repeating it.
            c->enableCalled_ = false;
            Guard("OnDisable", c, [&] { c->OnDisable(); });
        }
    }
}

// On an inactive object no hook runs now; Wake or OnActiveChanged reads `enabled_` once the object
// becomes active. The epoch moves even then.
void Lifecycle::EnableChanged(Component* c, bool enabled) {
    ++LState().epoch;
    if (c->destroyed_ || !c->awoken_ || !c->owner_->activeInHierarchy()) return;
    if (enabled && !c->enableCalled_) {
        c->enableCalled_ = true;
        Guard("OnEnable", c, [&] { c->OnEnable(); });
    } else if (!enabled && c->enableCalled_) {
        c->enableCalled_ = false;
        Guard("OnDisable", c, [&] { c->OnDisable(); });
    }
}

void Lifecycle::RunStarts() {
    ForEachRunnable(kStarts, [](Component* c) {
        if (c->started_ || !c->awoken_ || !c->isActiveAndEnabled()) return;
        c->started_ = true;
        Guard("Start", c, [&] { c->Start(); });
    });
}

namespace {
// Read at each visit and not when the lists are built, so changing it needs no new epoch.
bool g_ambientPaused = false;
} // namespace

void Lifecycle::SetAmbientPaused(bool paused) { g_ambientPaused = paused; }

void Lifecycle::RunUpdates() {
    ForEachRunnable(kUpdates, [](Component* c) {
        // A component without an Update is passed over only once started, since this pass also
        // starts those that RunStarts didn't reach.
        if (!c->awoken_ || !c->isActiveAndEnabled() || (c->started_ && c->withoutUpdate_)) return;
        // An unstarted ambient component still gets its Start and one Update during the pause.
        if (g_ambientPaused && c->started_ && c->gameObject()->ambient) return;
        if (!c->started_) {
            c->started_ = true;
            Guard("Start", c, [&] { c->Start(); });
            // Start may have switched off its own component or object; then Update must not
            // follow.
            if (!c->isActiveAndEnabled()) return;
        }
        Guard("Update", c, [&] { c->Update(); });
    });
}

void Lifecycle::RunLateUpdates() {
    ForEachRunnable(kLateUpdates, [](Component* c) {
        // `started_` implies `awoken_`, as both places that set it check that first.
        if (c->started_ && !c->withoutLateUpdate_ && c->isActiveAndEnabled())
            Guard("LateUpdate", c, [&] { c->LateUpdate(); });
    });
}

void Lifecycle::DestroyComponentNow(Component* c) {
    if (!c || c->destroyed_) return;
    ++LState().epoch;
    LState().destroyedSinceCollect = true;
    if (c->enableCalled_) {
        c->enableCalled_ = false;
        Guard("OnDisable", c, [&] { c->OnDisable(); });
    }
    // A component that never woke gets no OnDestroy.
    if (c->awoken_) Guard("OnDestroy", c, [&] { c->OnDestroy(); });
    c->destroyed_ = true;
    c->lifetime_.End();
    GameObject* o = c->owner_;
    if (o->destroyed_) return; // the object's memory goes with the object
    auto& list = o->components_;
    auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
    if (it != list.end()) {
        // Kept alive because this may be running inside one of its own hooks, and `live` still
        // points to it until CollectGarbage.
        LState().componentGraveyard.push_back(std::move(*it));
        list.erase(it);
    }
}

void Lifecycle::DestroyObjectNow(GameObject* obj) {
    if (!obj || obj->destroyed_) return;
    ++LState().epoch;
    LState().destroyedSinceCollect = true;
    // Disable first, then destroy: every OnDestroy sees the whole subtree still linked.
    std::vector<Ref<Component>> comps;
    ForEachComponentIn(obj, [&](Component* c) { comps.emplace_back(c); });
    for (auto& r : comps)
        if (Component* c = r.get(); c && c->enableCalled_) {
            c->enableCalled_ = false;
            Guard("OnDisable", c, [&] { c->OnDisable(); });
        }
    for (auto& r : comps)
        if (Component* c = r.get(); c && !c->destroyed_) {
            if (c->awoken_) Guard("OnDestroy", c, [&] { c->OnDestroy(); });
            c->destroyed_ = true;
            c->lifetime_.End();
        }
    if (obj->destroyed_) return; // a hook destroyed it already
    // Walks the tree again instead of using `comps`: components or children added by the hooks
    // above are flagged too, without hooks of their own, so that CollectGarbage drops them from
    // `live` before their memory goes.
    std::function<void(GameObject*)> mark = [&](GameObject* o) {
        o->destroyed_ = true;
        o->lifetime_.End();
        for (auto& c : o->components_) {
            c->destroyed_ = true;
            c->lifetime_.End();
        }
        for (auto& ch : o->children_) mark(ch.get());
    };
    mark(obj);
    // Children stay linked to `obj`, so the whole subtree is freed with this one entry.
    LState().graveyard.push_back(obj->Detach());
}

void Lifecycle::QueueDestroy(GameObject* obj) {
    if (obj->destroyQueued_ || obj->destroyed_) return;
    obj->destroyQueued_ = true;
    LState().destroyQueue.emplace_back(obj);
}

// Needs no queued flag: a second entry for the same component does nothing, as DestroyComponentNow
// returns early on a destroyed one.
void Lifecycle::QueueDestroy(Component* c) { LState().componentDestroyQueue.emplace_back(c); }

void Lifecycle::ProcessDestroyQueue() {
    auto& l = LState();
    // Hooks may queue more while a batch runs, so this repeats until both queues are empty. Each
    // batch is moved out first, because adding to a vector being walked would invalidate the loop.
    while (!l.destroyQueue.empty() || !l.componentDestroyQueue.empty()) {
        auto objs = std::move(l.destroyQueue);
        l.destroyQueue.clear();
        for (auto& r : objs)
            if (r) DestroyObjectNow(r.get());
        auto comps = std::move(l.componentDestroyQueue);
        l.componentDestroyQueue.clear();
        for (auto& r : comps)
            if (r) DestroyComponentNow(r.get());
    }
}

void Lifecycle::CollectGarbage() {
    auto& l = LState();
    if (l.destroyedSinceCollect) {
        l.destroyedSinceCollect = false;
        ++l.epoch; // indices into `live` move
        // Must come before the graveyards are emptied, since the test reads each component's flag.
        // remove_if keeps the order of the rest, and with it the update order.
        l.live.erase(std::remove_if(l.live.begin(), l.live.end(), [](Component* c) { return c->destroyed_; }),
                     l.live.end());
        l.pendingWake.erase(std::remove_if(l.pendingWake.begin(), l.pendingWake.end(),
                                           [](Component* c) { return c->destroyed_; }),
                            l.pendingWake.end());
    }
    // Freeing may run destructors that queue nothing further; move out first all the same.
    auto objs = std::move(l.graveyard);
    // The locals free their contents on return, when the members are already empty and ready for
    // new entries.
    auto comps = std::move(l.componentGraveyard);
    auto scenes = std::move(l.sceneGraveyard);
    l.graveyard.clear();
    l.componentGraveyard.clear();
    l.sceneGraveyard.clear();
}

void Lifecycle::BroadcastQuit() {
    auto& l = LState();
    // Goes by index up to a fixed count, since a hook may register components and make `live`
    // reallocate. Disabled and inactive components are told too, provided they have woken.
    for (size_t i = 0, n = l.live.size(); i < n; ++i) {
        Component* c = l.live[i];
        if (c->awoken_ && !c->destroyed_) Guard("OnApplicationQuit", c, [&] { c->OnApplicationQuit(); });
    }
}

void Lifecycle::BroadcastPause(bool paused) {
    auto& l = LState();
    for (size_t i = 0, n = l.live.size(); i < n; ++i) {
        Component* c = l.live[i];
        if (c->awoken_ && !c->destroyed_) Guard("OnApplicationPause", c, [&] { c->OnApplicationPause(paused); });
    }
}

} // namespace host
