/*
 * Turns pointer events into state for buttons, toggles, sliders and scroll areas. Click handlers,
 * and the slider's press and drag, first check the control's own flag and the CanvasGroups above
 * it. Toggle and Slider then go through a setter that updates the value and calls the listeners.
 * Slider and ScrollRect finish their work in LateUpdate, which writes anchors or the content
 * position each frame.
 */
#include "host/ui/controls.h"

#include <algorithm>
#include <cmath>

#include "host/core/time.h"
#include "host/ui/canvas.h"
#include "host/ui/rect_transform.h"

namespace host {

void Button::OnPointerClick(const PointerEvent& e) {
    if (e.button != 0 || !interactable || !UiSystem::Interactable(gameObject())) return;
    onClick.Invoke();
}

// ---- Toggle ------------------------------------------------------------------------------------

void Toggle::SetIsOn(bool on, bool notify) {
    // The other toggles go off first, so their listeners run while this one still has its old
    // state. They are set to false, which skips this branch and ends the recursion.
    if (group && on) group->NotifyOn(this);
    if (isOn_ == on) {
        // Listeners stay silent when nothing changed, but the graphic is still brought in line.
        if (graphic) graphic->SetActive(on);
        return;
    }
    isOn_ = on;
    if (graphic) graphic->SetActive(on);
    if (notify) {
        // Iterates over a copy, so a listener may add or remove handlers during the call.
        auto listeners = onValueChanged;
        for (auto& fn : listeners) fn(on);
    }
}

void Toggle::OnPointerClick(const PointerEvent& e) {
    if (e.button != 0 || !interactable || !UiSystem::Interactable(gameObject())) return;
    // Without allowSwitchOff, clicking the toggle that is on does nothing, so a click can't leave
    // the group empty.
    if (group && isOn_ && !group->allowSwitchOff) return;
    SetIsOn(!isOn_);
}

void Toggle::Start() {
    // From here on the group can switch this toggle off.
    if (group) group->Register(this);
    if (graphic) graphic->SetActive(isOn_);
}

void Toggle::OnDestroy() {
    // The group keeps plain pointers, so a destroyed toggle has to leave its list.
    if (group) group->Unregister(this);
}

void ToggleGroup::Register(Toggle* t) {
    if (std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end()) toggles_.push_back(t);
}
void ToggleGroup::Unregister(Toggle* t) { std::erase(toggles_, t); }
void ToggleGroup::NotifyOn(Toggle* on) {
    for (Toggle* t : toggles_)
        if (t != on && t->isOn()) t->SetIsOn(false);
}
bool ToggleGroup::AnyOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](Toggle* t) { return t->isOn(); });
}

// ---- Slider ------------------------------------------------------------------------------------

float Slider::normalizedValue() const {
    // An empty range gives 0 instead of a division by zero; 20 in 10 to 50 gives 0.25.
    return maxValue > minValue ? (value_ - minValue) / (maxValue - minValue) : 0.0f;
}

void Slider::SetValue(float v, bool notify) {
    // Clamped before the comparison, so dragging on past an end does not notify again.
    v = std::clamp(v, minValue, maxValue);
    if (v == value_) return;
    value_ = v;
    if (notify) {
        auto listeners = onValueChanged;
        for (auto& fn : listeners) fn(v);
    }
}

void Slider::SetFromScreen(float screenX) {
    auto* rt = GetComponent<RectTransform>();
    auto* canvas = gameObject()->GetComponentInParent<Canvas>();
    if (!rt || !canvas) return;
    // Maps the pointer into the slider's own space. With r.x -100 and width 200, a local x of 50
    // gives t 0.75, or value 7.5 in a range of 0 to 10.
    Vector2 local = rt->localToCanvas().Inverse().Apply(canvas->ScreenToCanvas({screenX, 0}));
    Rect r = rt->rect();
    float t = r.width > 0 ? (local.x - r.x) / r.width : 0;
    SetValue(minValue + Clamp01(t) * (maxValue - minValue));
}

void Slider::OnPointerDown(const PointerEvent& e) {
    if (interactable && UiSystem::Interactable(gameObject())) SetFromScreen(e.position.x);
}

void Slider::OnDrag(const PointerEvent& e) {
    if (interactable && UiSystem::Interactable(gameObject())) SetFromScreen(e.position.x);
}

// Fill and handle are placed by anchors as a fraction of their parent, so they follow its size;
// values set on these fields elsewhere are overwritten each frame.
void Slider::LateUpdate() {
    float t = normalizedValue();
    if (fillRect) {
        fillRect->anchorMin = {0, 0};
        fillRect->anchorMax = {t, 1};
        fillRect->sizeDelta = {0, 0};
        fillRect->anchoredPosition = {0, 0};
    }
    if (handleRect) {
        handleRect->anchorMin = handleRect->anchorMax = {t, 0.5f};
        handleRect->anchoredPosition = {0, 0};
    }
}

// ---- ScrollRect --------------------------------------------------------------------------------

float ScrollRect::scale() const {
    auto* canvas = gameObject()->GetComponentInParent<Canvas>();
    return canvas ? canvas->scaleFactor() : 1.0f;
}

float ScrollRect::ScrollRange() const {
    if (!content) return 0;
    RectTransform* vp = viewport ? viewport : GetComponent<RectTransform>();
    float viewH = vp ? vp->rect().height : 0;
    // Content 1000 high in a 600 view can scroll 400; content that fits gives 0.
    return std::max(0.0f, content->sizeDelta.y - viewH);
}

float ScrollRect::verticalNormalizedPosition() const {
    float range = ScrollRange();
    if (!content || range <= 0) return 1.0f;
    // 1 is the unscrolled position: an offset of 100 in a range of 400 gives 0.75.
    return 1.0f - Clamp01(content->anchoredPosition.y / range);
}

void ScrollRect::SetVerticalNormalizedPosition(float v) {
    if (!content) return;
    content->anchoredPosition.y = (1.0f - Clamp01(v)) * ScrollRange();
    // Stops any remaining glide from carrying the content off the new position.
    velocity_ = 0;
}

void ScrollRect::OnBeginDrag(const PointerEvent&) {
    dragging_ = true;
    velocity_ = 0;
}

void ScrollRect::OnDrag(const PointerEvent& e) {
    if (!vertical || !content) return;
    float dy = e.delta.y / scale();
    content->anchoredPosition.y += dy;
    // The 1 ms floor keeps a zero-length frame from dividing by zero.
    float dt = std::max(Time::unscaledDeltaTime(), 1e-3f);
    // Averages with the previous speed to smooth jitter: a steady 600 from rest reads 300, then
    // 450.
    velocity_ = Lerp(velocity_, dy / dt, 0.5f);
}

void ScrollRect::OnEndDrag(const PointerEvent&) { dragging_ = false; }

void ScrollRect::LateUpdate() {
    if (!content) return;
    float range = ScrollRange();
    float dt = Time::unscaledDeltaTime();
    float& y = content->anchoredPosition.y;
    if (!vertical) {
        velocity_ = 0;
    } else if (!dragging_) {
        y += velocity_ * dt;
        // Raising to `dt` makes the decay independent of frame rate: a rate of 0.25 keeps a
        // quarter of the speed after one second, half after 0.5 s.
        velocity_ *= std::pow(decelerationRate, dt);
        if (std::fabs(velocity_) < 1.0f) velocity_ = 0;
    }
    // Out of range: spring back (only while not held).
    if (!dragging_) {
        float target = std::clamp(y, 0.0f, range);
        if (y != target) {
            velocity_ = 0;
            // The share of the distance covered this frame: dt 0.02 with elasticity 0.1 gives 0.2.
            // Zero elasticity snaps at once.
            float k = elasticity > 0 ? std::min(1.0f, dt / elasticity) : 1.0f;
            // Interpolation alone would only creep closer, so the last half unit is snapped.
            y = std::fabs(y - target) < 0.5f ? target : Lerp(y, target, k);
        }
    }
}

} // namespace host
