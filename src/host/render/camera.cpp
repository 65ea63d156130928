/*
 * Converts points between world, screen and viewport space through one scale, pixelsPerUnit, and
 * the camera's position. The viewport conversions go through the screen ones. It also keeps the
 * shared main camera, set on Awake and cleared on destroy.
 */
#include "host/render/camera.h"

#include "host/render/renderer.h"

namespace host {

Camera* Camera::main() { return main_; }

void Camera::Awake() {
    // The first camera to wake becomes the main one; a tagged camera waking later takes its place.
    if (!main_ || gameObject()->CompareTag("MainCamera")) main_ = this;
}

void Camera::OnDestroy() {
    if (main_ == this) main_ = nullptr;
}

float Camera::aspect() const { return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()); }

float Camera::pixelsPerUnit() const {
    // The floor keeps the division below finite. A view 1000 pixels high with size 5 gives 100
    // pixels per unit.
    float size = orthographicSize <= 1e-6f ? 1e-6f : orthographicSize;
    return static_cast<float>(Screen::height()) / (2 * size);
}

Vector3 Camera::WorldToScreenPoint(Vector3 w) const {
    Vector3 c = transform().position();
    float ppu = pixelsPerUnit();
    return {(w.x - c.x) * ppu + Screen::width() * 0.5f, (w.y - c.y) * ppu + Screen::height() * 0.5f, w.z - c.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
    Vector3 c = transform().position();
    float ppu = pixelsPerUnit();
    return {(s.x - Screen::width() * 0.5f) / ppu + c.x, (s.y - Screen::height() * 0.5f) / ppu + c.y, c.z + s.z};
}

Vector3 Camera::WorldToViewportPoint(Vector3 w) const {
    Vector3 s = WorldToScreenPoint(w);
    return {s.x / Screen::width(), s.y / Screen::height(), s.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    return ScreenToWorldPoint({v.x * Screen::width(), v.y * Screen::height(), v.z});
}

} // namespace host
