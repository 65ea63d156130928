#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "host/core/math.h"

namespace host {

class GameObject;
class Component;
class Scene;
class Routine;
struct RoutineHandle;

// Lets a weak reference see that its target is gone. Every GameObject and Component owns one.
class Lifetime {
public:
    Lifetime() : token_(std::make_shared<char>(0)) {}
    Lifetime(const Lifetime&) : token_(std::make_shared<char>(0)) {}
    // An assigned object keeps its own lifetime: nothing is copied, so self-assignment is harmless.
    Lifetime& operator=(const Lifetime&) { return *this; } // NOLINT(bugprone-unhandled-self-assignment)
    std::weak_ptr<char> Token() const { return token_; }
    void End() { token_.reset(); }
    bool Alive() const { return static_cast<bool>(token_); }

private:
    std::shared_ptr<char> token_;
};

// A non-owning reference into the scene graph that turns null when its target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) token_ = p->lifetime().Token();
    }
    T* get() const { return token_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { ptr_ = nullptr, token_.reset(); }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<char> token_;
};

// The kinds of component the engine's per-frame passes (layout, drawing, hit tests) look for: each
// such class marks itself, so those passes find them without a dynamic_cast.
enum ComponentKind : uint8_t {
    kKindRect = 1,
    kKindGraphic = 2,
    kKindCanvasGroup = 4,
    kKindRectMask = 8,
    kKindLayoutGroup = 16,
    kKindWorldDrawable = 32,
};

// Position, rotation (degrees about z) and scale, local to the parent object.
class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}

    Vector3 localPosition{};
    float localRotation = 0; // degrees, counter-clockwise
    Vector3 localScale{1, 1, 1};

    GameObject* gameObject() const { return owner_; }
    Transform* parent() const;
    Vector3 position() const;
    void SetPosition(Vector3 world);
    Vector3 lossyScale() const;
    float rotation() const;
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

private:
    GameObject* owner_;
};

// Objects of the scene graph. Parents own their children; scenes own their root objects.
class GameObject {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    std::string tag = "Untagged";
    Transform transform{this};
    // Its look loops by itself (a shine, a bob, a pulse): the frame loop shows its changes (and its
    // children's) at a rate of their own and, after a minute without input, holds it still (its own
    // components' Update and its tweens wait) until the next input.
    bool ambient = false;
    bool inAmbient() const; // this object or one above it is ambient

    // Creates an object in the active scene (or under `parent`). Components added in a build scope
    // are woken up when the scope ends; outside one, at once.
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    // Builds an object from a registered template (see Resources).
    static GameObject* Instantiate(std::string_view templatePath, GameObject* parent = nullptr);
    // Removes the object and its children at the end of the frame.
    static void Destroy(GameObject* obj);
    static void Destroy(Component* component);
    // Removes at once: hooks run now; the memory lives until the end of the frame so callers on the
    // stack stay valid.
    static void DestroyImmediate(GameObject* obj);
    static void DontDestroyOnLoad(GameObject* obj);
    // By name, or by path ("Canvas/BackButton": a chain of names, matched from the end; a leading
    // "/" anchors the first name at a root). Only active objects are found.
    static GameObject* Find(std::string_view nameOrPath);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent<T>: T must derive from host::Component");
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && IsLive(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && IsLive(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Which ComponentKinds were ever added here (a hint: the component may be destroyed since).
    uint8_t kinds() const { return kinds_; }
    Component* FirstOfKind(uint8_t kind) const; // the first live component of the kind

    void SetActive(bool active);
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    bool CompareTag(std::string_view t) const { return tag == t; }

    GameObject* parent() const { return parent_; }
    // worldPositionStays keeps the world position; otherwise the local position is kept.
    void SetParent(GameObject* newParent, bool worldPositionStays = true);
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    GameObject* GetChild(int index) const { return children_.at(static_cast<size_t>(index)).get(); }
    GameObject* FindChild(std::string_view nameOrPath) const; // direct path below this object
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    std::string Path() const;

    Scene* scene() const { return scene_; }
    bool isDestroyed() const { return destroyed_; }
    const Lifetime& lifetime() const { return lifetime_; }
    uint64_t id() const { return id_; }

private:
    friend class Scene;
    friend class SceneManager;
    friend class Component;
    friend class Engine;
    friend class Lifecycle;

    static bool IsLive(const Component* c);
    void Attach(std::unique_ptr<Component> c);
    void UpdateActiveInHierarchy(bool parentActive);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && IsLive(c.get())) out.push_back(t);
        for (auto& ch : children_) ch->CollectInChildren<T>(out, includeInactive);
    }
    void SetSceneRecursive(Scene* s);
    std::unique_ptr<GameObject> Detach();

    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    bool destroyQueued_ = false;
    uint8_t kinds_ = 0;
    uint64_t id_;
    Lifetime lifetime_;
};

// Behaviour attached to a GameObject. The hooks run in the host's order: Awake when created (or when
// first activated), OnEnable, Start before the first Update, Update once per frame, LateUpdate,
// OnDisable, OnDestroy; OnApplicationQuit and OnApplicationPause(paused) for app events.
class Component {
public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject* gameObject() const { return owner_; }
    Transform& transform() const { return owner_->transform; }
    template <class T>
    T* GetComponent() const {
        return owner_->GetComponent<T>();
    }
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and on an active object.
    bool isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy() && !destroyed_; }
    bool isDestroyed() const { return destroyed_; }
    const Lifetime& lifetime() const { return lifetime_; }
    uint8_t kind() const { return kind_; } // a ComponentKind, or 0

    // Timed routines owned by this component (see host/routine/routine.h).
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle); // also clears the handle
    void StopAllRoutines();
    RoutineHandle Invoke(std::function<void()> fn, double seconds);

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // Left as they are, these two mark the component as having none: the loop stops calling them.
    virtual void Update() { withoutUpdate_ = true; }
    virtual void LateUpdate() { withoutLateUpdate_ = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    virtual void OnApplicationPause(bool /*paused*/) {}

protected:
    uint8_t kind_ = 0; // set by the constructors of the ComponentKind classes

private:
    friend class GameObject;
    friend class Lifecycle;
    friend class Engine;

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false; // OnEnable ran and OnDisable has not yet
    bool destroyed_ = false;
    bool withoutUpdate_ = false, withoutLateUpdate_ = false; // set by the hooks left as they are
    uint64_t order_ = 0; // creation order: the update order
    Lifetime lifetime_;
};

inline bool GameObject::IsLive(const Component* c) { return !c->isDestroyed(); }

} // namespace host
