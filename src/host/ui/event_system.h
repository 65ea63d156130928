#pragma once
#include <functional>
#include <vector>

#include "host/core/math.h"
#include "host/core/object.h"

namespace host {

struct PointerEvent {
    Vector2 position;      // screen pixels, origin bottom-left
    Vector2 delta;         // since the last event (drags)
    int button = 0;        // 0 = primary (left / touch)
};

// Implemented by components that take pointer input; the event system looks for them on the hit
// object and its parents.
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEvent& e) = 0;
};
class PointerPressHandler {
public:
    virtual ~PointerPressHandler() = default;
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
};
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent& e) = 0;
    virtual void OnEndDrag(const PointerEvent&) {}
};

// A list of listeners without arguments, as buttons and popups bind them.
class Event {
public:
    int AddListener(std::function<void()> fn);
    void RemoveListener(int id);
    void RemoveAllListeners();
    void Invoke() const;
    size_t size() const { return listeners_.size(); }

private:
    std::vector<std::pair<int, std::function<void()>>> listeners_;
    int next_ = 1;
};

// Turns the primary pointer into UI events: press, click (release on the pressed control),
// drags (after a few pixels of movement, to the nearest drag handler; a drag cancels the click).
class EventSystem {
public:
    static void Process();
    // Whether the pointer went down on a UI raycast target in this frame (the board ignores it).
    static bool pointerDownOnUi();
    static bool IsPointerOverUi(Vector2 screen);
    // As if the UI toolkit reported a click on `obj` (the script runner's `click`). False when no
    // click handler is on the object or above it.
    static bool SimulateClick(GameObject* obj);
    static void Reset();
    static inline float dragThreshold = 10.0f; // screen pixels
};

} // namespace host
