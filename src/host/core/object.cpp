/*
 * Implements the scene graph: world transforms computed from local ones, ownership and moves of
 * objects in the tree, lookup by name, and the hand-over to Lifecycle and Routines for hooks and
 * timed work. An object is owned by one list, either its parent's children_ or its scene's roots_,
 * and a move takes it out with Detach and pushes it into another. World values are not cached, so
 * each query walks up the parents. Active state is cached in activeInHierarchy_ and pushed down
 * the tree whenever it changes.
 */
#include "host/core/object.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "host/core/log.h"
#include "host/core/scene.h"
#include "host/resources/resources.h"
#include "host/routine/routine.h"

namespace host {
namespace {
// Ids start at 1 and only go up, so an id is not given to a second object.
uint64_t g_nextObjectId = 1;

// Turns counter-clockwise about z and leaves z alone: (1, 0) by 90 degrees becomes (0, 1), up to
// rounding. Zero degrees returns the input exactly and skips the trigonometry.
Vector3 Rotate(Vector3 v, float degrees) {
    if (degrees == 0) return v;
    float r = degrees * kPi / 180.0f;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
} // namespace

// ---- Transform ---------------------------------------------------------------------------------

Transform* Transform::parent() const { return owner_->parent() ? &owner_->parent()->transform : nullptr; }

// Scales, then rotates, then moves, then lets the parent do the same. With scale 2, rotation 90
// and position (10, 0), the local point (1, 0) goes to (2, 0), (0, 2) and finally (10, 2). Another
// order would give another point.
Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 p{local.x * localScale.x, local.y * localScale.y, local.z * localScale.z};
    p = Rotate(p, localRotation) + localPosition;
    if (auto* par = parent()) return par->TransformPoint(p);
    return p;
}

// Undoes TransformPoint in reverse: the outermost parent first, then this object's move, rotation
// and scale. In the example above, (10, 2) goes back through (0, 2) and (2, 0) to (1, 0).
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Vector3 p = world;
    if (auto* par = parent()) p = par->InverseTransformPoint(world);
    p = Rotate(p - localPosition, -localRotation);
    // A zero scale has no inverse; the tiny divisor avoids dividing by zero, at the price of very
    // large results for non-zero input.
    auto safe = [](float s) { return s == 0 ? 1e-9f : s; };
    return {p.x / safe(localScale.x), p.y / safe(localScale.y), p.z / safe(localScale.z)};
}

// localPosition is already in the parent's space, so this object's own rotation and scale play no
// part.
Vector3 Transform::position() const {
    if (auto* par = parent()) return par->TransformPoint(localPosition);
    return localPosition;
}

void Transform::SetPosition(Vector3 world) {
    if (auto* par = parent()) localPosition = par->InverseTransformPoint(world);
    else localPosition = world;
}

// Multiplies the scales axis by axis and ignores rotation, so it is only approximate when a turned
// object sits below an unevenly scaled one.
Vector3 Transform::lossyScale() const {
    Vector3 s = localScale;
    for (auto* p = parent(); p; p = p->parent()) s = {s.x * p->localScale.x, s.y * p->localScale.y, s.z * p->localScale.z};
    return s;
}

// Sums the angles without wrapping: 200 under 200 reads 400.
float Transform::rotation() const {
    float r = localRotation;
    for (auto* p = parent(); p; p = p->parent()) r += p->localRotation;
    return r;
}

// ---- GameObject --------------------------------------------------------------------------------

GameObject::GameObject(std::string n) : name(std::move(n)), id_(g_nextObjectId++) {}

GameObject::~GameObject() = default;

Component* GameObject::FirstOfKind(uint8_t kind) const {
    // Cheap rejection for the common miss. Bits in kinds_ stay set after a component is destroyed,
    // so a hit still needs the loop.
    if (!(kinds_ & kind)) return nullptr;
    for (auto& c : components_)
        if ((c->kind() & kind) && IsLive(c.get())) return c.get();
    return nullptr;
}

bool GameObject::inAmbient() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (o->ambient) return true;
    return false;
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    auto obj = std::make_unique<GameObject>(std::move(name));
    GameObject* raw = obj.get();
    if (parent) {
        raw->parent_ = parent;
        raw->scene_ = parent->scene_;
        // A new object has activeSelf_ true, so its effective state is simply the parent's.
        raw->activeInHierarchy_ = parent->activeInHierarchy_;
        parent->children_.push_back(std::move(obj));
    } else {
        Scene* s = SceneManager::GetActiveScene();
        raw->scene_ = s;
        s->roots_.push_back(std::move(obj));
    }
    return raw;
}

GameObject* GameObject::Instantiate(std::string_view templatePath, GameObject* parent) {
    return Resources::Instantiate(templatePath, parent);
}

void GameObject::Destroy(GameObject* obj) {
    if (obj) Lifecycle::QueueDestroy(obj);
}
void GameObject::Destroy(Component* c) {
    if (c) Lifecycle::QueueDestroy(c);
}
void GameObject::DestroyImmediate(GameObject* obj) {
    if (obj) Lifecycle::DestroyObjectNow(obj);
}

void GameObject::DontDestroyOnLoad(GameObject* obj) {
    // Climbs to the root first, because scenes own whole trees: everything under that root moves
    // along.
    if (!obj || obj->destroyed_) return;
    while (obj->parent_) obj = obj->parent_;
    Scene* p = SceneManager::Persistent();
    if (obj->scene_ == p) return;
    // Detach must come before the scene change, as it finds a root's list through scene_.
    auto owned = obj->Detach();
    obj->SetSceneRecursive(p);
    p->roots_.push_back(std::move(owned));
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // Owner, kind bits and list entry are in place before Register and Wake, so hooks can already
    // use gameObject() and find the component.
    raw->owner_ = this;
    kinds_ |= raw->kind();
    components_.push_back(std::move(c));
    Lifecycle::Register(raw);
    if (!Lifecycle::inBuildScope()) Lifecycle::Wake(raw);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || destroyed_) return;
    activeSelf_ = active;
    // Under an inactive parent only activeSelf_ changes; the setting takes effect once the parent
    // becomes active.
    UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // The children depend only on this value, so if it is unchanged the subtree can be left alone.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    Lifecycle::OnActiveChanged(this, now);
    // Children may be removed by hooks: walk a snapshot of live references.
    std::vector<Ref<GameObject>> kids;
    kids.reserve(children_.size());
    for (auto& ch : children_) kids.emplace_back(ch.get());
    // Reads activeInHierarchy_ afresh rather than using now, since a hook may have switched this
    // object again. Children that were destroyed or moved elsewhere are skipped.
    for (auto& k : kids)
        if (k && k->parent_ == this) k->UpdateActiveInHierarchy(activeInHierarchy_);
}

// Takes the object out of its owner's list and returns the ownership; dropping the result would
// delete the object. scene_ keeps its old value, so callers set it when they place the object. The
// object must be in the list.
std::unique_ptr<GameObject> GameObject::Detach() {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(list.begin(), list.end(), [this](auto& p) { return p.get() == this; });
    std::unique_ptr<GameObject> owned = std::move(*it);
    list.erase(it);
    parent_ = nullptr;
    return owned;
}

void GameObject::SetSceneRecursive(Scene* s) {
    scene_ = s;
    for (auto& ch : children_) ch->SetSceneRecursive(s);
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_ || destroyed_) return;
    // Starts at newParent itself, so parenting an object to itself is caught too. It runs before
    // anything changes, so the throw leaves the tree as it was.
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) throw std::invalid_argument("SetParent: an object cannot become its own descendant");
    // World values must be read before Detach clears parent_, or the old parents would no longer
    // count.
    Vector3 worldPos = transform.position();
    Vector3 worldScale = transform.lossyScale();
    float worldRot = transform.rotation();
    auto owned = Detach();
    if (newParent) {
        parent_ = newParent;
        SetSceneRecursive(newParent->scene_);
        newParent->children_.push_back(std::move(owned));
    } else {
        // A persistent object stays persistent when it becomes a root; others go to the active
        // scene.
        Scene* s = scene_ == SceneManager::Persistent() ? scene_ : SceneManager::GetActiveScene();
        SetSceneRecursive(s);
        s->roots_.push_back(std::move(owned));
    }
    if (worldPositionStays) {
        transform.SetPosition(worldPos);
        Vector3 ps = parent_ ? parent_->transform.lossyScale() : Vector3::one();
        // Divides the new parent's scale out: world scale 6 under a parent of 2 gives local 3.
        // Under a zero scale no local value could restore it, so the world value is stored as is.
        auto div = [](float a, float b) { return b == 0 ? a : a / b; };
        transform.localScale = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
        transform.localRotation = worldRot - (parent_ ? parent_->transform.rotation() : 0.0f);
    }
    // Comes last, so hooks fired by the change see the final parent, scene and transform.
    UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

// Takes one path segment per level and looks only at direct children, inactive ones included. It
// commits to the first child with a matching name: if two are called "a" and only the second holds
// "b", "a/b" returns null. An empty path returns this object.
GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view head = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto& ch : cur->children_)
            if (!ch->destroyed_ && ch->name == head) {
                next = ch.get();
                break;
            }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(cur);
}

int GameObject::GetSiblingIndex() const {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

void GameObject::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    int cur = GetSiblingIndex();
    if (cur < 0) return;
    auto owned = std::move(list[static_cast<size_t>(cur)]);
    list.erase(list.begin() + cur);
    // Clamped after the removal, so the index counts the remaining siblings. With four siblings,
    // three remain and 1 << 30 becomes 3, the end of the list.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, std::move(owned));
}

std::string GameObject::Path() const {
    return parent_ ? parent_->Path() + "/" + name : name;
}

namespace {
// Compares the last part with the object and earlier parts with its parents in turn. For "/A/B"
// the object must be B and its parent A, and then o must be null, meaning A is a root.
bool MatchesPath(const GameObject* o, const std::vector<std::string_view>& parts, bool anchored) {
    for (size_t i = parts.size(); i-- > 0;) {
        if (!o || o->name != parts[i]) return false;
        o = o->parent();
    }
    return !anchored || o == nullptr;
}

// Depth first, an object before its children. An inactive object ends the search of its branch,
// since nothing below it can be active.
GameObject* FindIn(GameObject* o, const std::vector<std::string_view>& parts, bool anchored) {
    if (o->isDestroyed() || !o->activeInHierarchy()) return nullptr;
    if (MatchesPath(o, parts, anchored)) return o;
    for (auto& ch : o->children())
        if (auto* f = FindIn(ch.get(), parts, anchored)) return f;
    return nullptr;
}
} // namespace

GameObject* GameObject::Find(std::string_view nameOrPath) {
    bool anchored = !nameOrPath.empty() && nameOrPath[0] == '/';
    if (anchored) nameOrPath.remove_prefix(1);
    std::vector<std::string_view> parts;
    while (true) {
        size_t slash = nameOrPath.find('/');
        parts.push_back(nameOrPath.substr(0, slash));
        if (slash == std::string_view::npos) break;
        nameOrPath.remove_prefix(slash + 1);
    }
    // The active scene is searched first, so it wins when both scenes hold a match.
    for (Scene* s : {SceneManager::GetActiveScene(), SceneManager::Persistent()})
        for (auto& r : s->roots())
            if (auto* f = FindIn(r.get(), parts, anchored)) return f;
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view t) {
    std::vector<GameObject*> out;
    SceneManager::ForEachObject([&](GameObject* o) {
        if (o->activeInHierarchy() && !o->isDestroyed() && o->tag == t) out.push_back(o);
    });
    return out;
}

// ---- Component ---------------------------------------------------------------------------------

Component::~Component() = default;

RoutineHandle Component::StartRoutine(Routine routine) { return Routines::Start(this, std::move(routine)); }
void Component::StopRoutine(RoutineHandle& handle) {
    Routines::Stop(handle);
    // Clearing the caller's handle keeps it from referring to the stopped routine.
    handle = {};
}
void Component::StopAllRoutines() { Routines::StopAll(this); }
RoutineHandle Component::Invoke(std::function<void()> fn, double seconds) {
    // The host:: prefix is needed: a plain Invoke would find this member, not the free function.
    return host::Invoke(this, std::move(fn), seconds);
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // Stored before the call, so code run by EnableChanged reads the new state.
    enabled_ = enabled;
    Lifecycle::EnableChanged(this, enabled);
}

} // namespace host
