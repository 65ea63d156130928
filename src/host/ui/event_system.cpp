/*
 * Polls the mouse on each Process call and turns what it finds into handler calls on UI objects,
 * keeping the state of one press in a static between calls. A press raycasts and remembers the hit
 * object and its click target; holding may turn the press into a drag; the release ends the drag
 * or delivers the click, then forgets everything. Handlers are looked up anew at each step, since
 * a component may be disabled in between.
 */
#include "host/ui/event_system.h"

#include <algorithm>

#include "host/core/scene.h"
#include "host/input/input.h"
#include "host/ui/canvas.h"
#include "host/ui/graphic.h"

namespace host {

int Event::AddListener(std::function<void()> fn) {
    // Ids count up from 1 and are not reused, even after RemoveAllListeners, so an old id cannot
    // remove a newer listener.
    listeners_.emplace_back(next_, std::move(fn));
    return next_++;
}
void Event::RemoveListener(int id) {
    std::erase_if(listeners_, [id](auto& p) { return p.first == id; });
}
void Event::RemoveAllListeners() { listeners_.clear(); }
void Event::Invoke() const {
    auto copy = listeners_; // a listener may change the list
    for (auto& [id, fn] : copy)
        if (fn) fn();
}

namespace {
struct EsState {
    Ref<GameObject> pressed;   // object with the click handler under the press
    Ref<GameObject> pressHit;  // the graphic's object
    Ref<GameObject> dragging;
    Vector2 pressPos, lastPos;
    bool downOnUi = false;
};
EsState& ES() {
    static EsState s;
    return s;
}

// Climbs from `o` itself to the root and returns the first active handler of type T with its
// object, or two nulls. A disabled handler does not stop the search; a parent may answer instead.
template <class T>
std::pair<GameObject*, T*> FindHandler(GameObject* o) {
    for (; o; o = o->parent()) {
        for (auto& c : o->components())
            if (auto* h = dynamic_cast<T*>(c.get()); h && c->isActiveAndEnabled()) return {o, h};
    }
    return {nullptr, nullptr};
}
} // namespace

bool EventSystem::pointerDownOnUi() { return ES().downOnUi; }

bool EventSystem::IsPointerOverUi(Vector2 screen) { return static_cast<bool>(UiSystem::Raycast(screen)); }

void EventSystem::Reset() { ES() = EsState{}; }

bool EventSystem::SimulateClick(GameObject* obj) {
    auto [target, handler] = FindHandler<PointerClickHandler>(obj);
    if (!handler) return false;
    PointerEvent e;
    handler->OnPointerClick(e);
    return true;
}

void EventSystem::Process() {
    auto& s = ES();
    s.downOnUi = false;
    Vector2 pos = Input::mousePosition();
    PointerEvent e{pos, pos - s.lastPos, 0};
    if (Input::GetMouseButtonDown(0)) {
        s.pressPos = s.lastPos = pos;
        e.delta = {};
        s.pressed.reset();
        s.pressHit.reset();
        s.dragging.reset();
        if (auto hit = UiSystem::Raycast(pos)) {
            s.downOnUi = true;
            GameObject* o = hit.graphic->gameObject();
            s.pressHit = Ref<GameObject>(o);
            if (auto [target, h] = FindHandler<PointerPressHandler>(o); h) h->OnPointerDown(e);
            if (auto [target, h] = FindHandler<PointerClickHandler>(o); h) s.pressed = Ref<GameObject>(target);
        }
    } else if (Input::GetMouseButton(0)) {
        // The search starts at the hit graphic, not the click target, so a drag begun on a button
        // can go to a scroll view around it. With a threshold of 10, a move of (6, 8) has length
        // 10 and starts the drag.
        if (!s.dragging && s.pressHit && (pos - s.pressPos).Length() >= dragThreshold) {
            if (auto [target, h] = FindHandler<DragHandler>(s.pressHit.get()); h) {
                s.dragging = Ref<GameObject>(target);
                s.pressed.reset(); // a drag is not a click
                PointerEvent begin{pos, pos - s.pressPos, 0};
                h->OnBeginDrag(begin);
            }
        }
        // If the dragged object's handler was disabled meanwhile, the search may end at a parent;
        // comparing the objects keeps the drag from jumping there.
        if (s.dragging && e.delta.Length() > 0)
            if (auto [t, h] = FindHandler<DragHandler>(s.dragging.get()); h && t == s.dragging.get()) h->OnDrag(e);
    }
    if (Input::GetMouseButtonUp(0)) {
        if (s.pressHit)
            if (auto [target, h] = FindHandler<PointerPressHandler>(s.pressHit.get()); h) h->OnPointerUp(e);
        if (s.dragging) {
            if (auto [t, h] = FindHandler<DragHandler>(s.dragging.get()); h) h->OnEndDrag(e);
        } else if (s.pressed) {
            // Compares click targets rather than graphics, so releasing over another child of the
            // same button still clicks.
            auto hit = UiSystem::Raycast(pos);
            GameObject* under = hit ? FindHandler<PointerClickHandler>(hit.graphic->gameObject()).first : nullptr;
            if (under == s.pressed.get())
                if (auto [t, h] = FindHandler<PointerClickHandler>(under); h) h->OnPointerClick(e);
        }
        s.pressed.reset();
        s.pressHit.reset();
        s.dragging.reset();
    }
    s.lastPos = pos;
    float wheel = Input::scrollDelta();
    if (wheel != 0)
        if (auto hit = UiSystem::Raycast(pos))
            if (auto [t, h] = FindHandler<DragHandler>(hit.graphic->gameObject()); h) {
                // A wheel step is played as a complete drag within one call: a scroll of 1 becomes
                // a delta of -60 pixels in y.
                PointerEvent w{pos, {0, -wheel * 60.0f}, 0};
                h->OnBeginDrag(w);
                h->OnDrag(w);
                h->OnEndDrag(w);
            }
}

} // namespace host
