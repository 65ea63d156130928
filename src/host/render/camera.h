#pragma once
#include "host/core/math.h"
#include "host/core/object.h"

namespace host {

// An orthographic camera looking down -z. Screen points are pixels of the game view with the origin
// at the bottom-left (y up); viewport points run from 0 to 1 on each axis, also y up.
class Camera : public Component {
public:
    float orthographicSize = 5.0f; // half the visible height in world units
    Color backgroundColor = Color::Hex(0x1b2a1f);

    static Camera* main();

    void Awake() override;
    void OnDestroy() override;

    float pixelsPerUnit() const; // screen pixels per world unit
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    float aspect() const;

private:
    static inline Camera* main_ = nullptr;
};

} // namespace host
