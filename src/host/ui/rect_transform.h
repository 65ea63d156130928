#pragma once
#include "host/core/math.h"
#include "host/core/object.h"

namespace host {

// A 2D affine map (canvas units): [a c tx; b d ty].
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Affine2 Inverse() const;
    float scaleX() const;
    float scaleY() const;
    float rotationDegrees() const;
    static Affine2 Translate(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine2 RotateScale(float degrees, Vector2 s);
};

// The layout rectangle of a UI object inside its parent's rectangle, in canvas units with y up.
// The object's Transform scale and rotation apply about the pivot, to it and its children.
class RectTransform : public Component {
public:
    RectTransform() { kind_ = kKindRect; }
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};

    // Convenience setups.
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0); // fill the parent
    void Place(Vector2 anchor, Vector2 position, Vector2 size, Vector2 pivotPoint = {0.5f, 0.5f});

    // Results of the last layout pass.
    Rect rect() const { return rect_; }               // local: relative to the pivot
    const Affine2& localToCanvas() const { return toCanvas_; }
    Vector2 size() const { return {rect_.width, rect_.height}; }
    Vector2 CanvasPosition() const;                   // the pivot in canvas units
    bool ContainsCanvasPoint(Vector2 canvasPoint) const;
    void SetCanvasPosition(Vector2 canvasPoint);      // moves anchoredPosition so the pivot lands there

    // Lays out this object and every active child (parent rect in parent space, parent map).
    void Layout(const Rect& parentRect, const Affine2& parentToCanvas);

private:
    Rect rect_{};
    Affine2 toCanvas_{};
    Affine2 parentToCanvas_{};
    Rect parentRect_{};
};

// A RectTransform on `obj`, added when missing.
RectTransform* Rt(GameObject* obj);

} // namespace host
