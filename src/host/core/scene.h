#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/core/object.h"

namespace host {

// A loaded scene: a named set of root objects.
class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

private:
    friend class GameObject;
    friend class SceneManager;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

// Scenes are registered builder functions by name; loading one replaces the current scene at once.
// Objects marked DontDestroyOnLoad live in a scene of their own that is never unloaded.
class SceneManager {
public:
    using Builder = std::function<void()>;

    static void Register(const std::string& name, Builder builder);
    static bool IsRegistered(const std::string& name);
    // Unloads the current scene (its objects' hooks run now) and builds the named one.
    static void LoadScene(const std::string& name);
    static Scene* GetActiveScene();
    static Scene* Persistent();
    static int loadCount(); // how many scenes have been loaded: lets waiters see a load happened
    // Every object of every loaded scene, depth first (active and inactive).
    static void ForEachObject(const std::function<void(GameObject*)>& fn);
    // Only objects active in the hierarchy; inactive subtrees (pooled copies) are skipped whole.
    static void ForEachActiveObject(const std::function<void(GameObject*)>& fn);
    // Unloads everything, the persistent objects too (shutdown and tests).
    static void UnloadAll();
};

// While a build scope is open, components added to objects are woken (Awake, OnEnable) only when the
// outermost scope closes, in the order they were added: a template or scene is complete before its
// first hook runs.
class BuildScope {
public:
    BuildScope();
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
};

// The host's list of live components and the hook calls; used by the engine loop.
class Lifecycle {
public:
    static void Register(Component* c);
    static void Wake(Component* c);                       // Awake (+ OnEnable) if its object is active
    static void OnActiveChanged(GameObject* obj, bool nowActive);
    static void EnableChanged(Component* c, bool enabled);
    static void RunStarts();
    static void RunUpdates();
    // While set, components on ambient objects skip Update (the player has been away a while).
    static void SetAmbientPaused(bool paused);
    static void RunLateUpdates();
    static void DestroyComponentNow(Component* c);
    static void DestroyObjectNow(GameObject* obj);        // hooks + unlink; memory kept until Collect
    static void QueueDestroy(GameObject* obj);
    static void QueueDestroy(Component* c);
    static void ProcessDestroyQueue();                    // end of frame
    static void CollectGarbage();                         // frees what DestroyObjectNow unlinked
    static void BroadcastQuit();
    static void BroadcastPause(bool paused);
    static bool inBuildScope();

    // Calls a hook and logs an exception that escapes it; the hook ends there, the game goes on.
    template <class F>
    static void Guard(const char* hook, Component* c, F&& f);
    static void LogHookException(const char* hook, Component* c, const char* what);

private:
    enum Pass { kStarts, kUpdates, kLateUpdates };
    template <class F> static void ForEachRunnable(Pass pass, F&& visit);
};

template <class F>
void Lifecycle::Guard(const char* hook, Component* c, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        LogHookException(hook, c, e.what());
    } catch (...) {
        LogHookException(hook, c, "unknown exception");
    }
}

} // namespace host
