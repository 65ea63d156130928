#pragma once
#include <functional>
#include <vector>

#include "host/core/object.h"
#include "host/ui/event_system.h"

namespace host {

class Image;
class RectTransform;

// A plain button: fires onClick on a primary click while interactable.
class Button : public Component, public PointerClickHandler {
public:
    bool interactable = true;
    Event onClick;
    void OnPointerClick(const PointerEvent& e) override;
};

class ToggleGroup;

// An on/off switch; `graphic` is shown while on. onValueChanged gets the new state.
class Toggle : public Component, public PointerClickHandler {
public:
    bool interactable = true;
    GameObject* graphic = nullptr;
    ToggleGroup* group = nullptr;
    std::vector<std::function<void(bool)>> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on, bool notify = true);
    void OnPointerClick(const PointerEvent& e) override;
    void Start() override;
    void OnDestroy() override;

private:
    bool isOn_ = false;
};

// At most one toggle of the group is on (exactly one unless allowSwitchOff).
class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;
    void Register(Toggle* t);
    void Unregister(Toggle* t);
    void NotifyOn(Toggle* t);
    bool AnyOn() const;

private:
    std::vector<Toggle*> toggles_;
};

// A horizontal slider: dragging or clicking on the track sets `value` between min and max.
class Slider : public Component, public DragHandler, public PointerPressHandler {
public:
    float minValue = 0, maxValue = 1;
    bool interactable = true;
    RectTransform* fillRect = nullptr;   // stretched from the left to the value
    RectTransform* handleRect = nullptr; // placed at the value
    std::vector<std::function<void(float)>> onValueChanged;

    float value() const { return value_; }
    void SetValue(float v, bool notify = true);
    float normalizedValue() const;

    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void LateUpdate() override;

private:
    void SetFromScreen(float screenX);
    float value_ = 0;
};

// A vertically scrolling view: drag with inertia, clamped to the content, can be locked.
class ScrollRect : public Component, public DragHandler {
public:
    RectTransform* content = nullptr;
    RectTransform* viewport = nullptr; // defaults to this object's rectangle
    bool vertical = true;              // false locks scrolling
    float decelerationRate = 0.135f;   // velocity kept per second
    float elasticity = 0.1f;

    // 0 = bottom, 1 = top.
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float v);
    float velocity() const { return velocity_; }
    void StopMovement() { velocity_ = 0; }

    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;
    void LateUpdate() override;

private:
    float ScrollRange() const; // content height beyond the viewport, canvas units
    float scale() const;
    bool dragging_ = false;
    float velocity_ = 0; // canvas units per second
};

} // namespace host
