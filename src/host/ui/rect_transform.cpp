/*
 * Turns anchors, pivot, offset and size into a rectangle and a map to canvas units, from a parent
 * down to its children. Layout stores both, lets a layout group on the object move the children,
 * then recurses with its own rectangle and map in the parent's role. The point test and
 * SetCanvasPosition work from these stored results, so they need a layout pass first and reflect
 * the last one.
 */
#include "host/ui/rect_transform.h"

#include <cmath>

#include "host/ui/layout.h"

namespace host {

Affine2 Affine2::Inverse() const {
    float det = a * d - b * c;
    // A map with a zero scale has no inverse; the identity comes back instead, so a point put
    // through it stays unchanged.
    if (std::fabs(det) < 1e-12f) return {};
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}
float Affine2::scaleX() const { return std::sqrt(a * a + b * b); }
float Affine2::scaleY() const { return std::sqrt(c * c + d * d); }
float Affine2::rotationDegrees() const { return std::atan2(b, a) * 180.0f / kPi; }
Affine2 Affine2::RotateScale(float deg, Vector2 s) {
    float r = deg * kPi / 180.0f, co = std::cos(r), si = std::sin(r);
    return {co * s.x, si * s.x, -si * s.y, co * s.y, 0, 0};
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    // Left 10 and right 20 in a parent 100 wide give a width of 70 and a pivot at 50 - 5 = 45, so
    // the rectangle spans 10 to 80.
    anchoredPosition = {(left - right) / 2, (bottom - top) / 2};
    sizeDelta = {-(left + right), -(bottom + top)};
}

void RectTransform::Place(Vector2 anchor, Vector2 position, Vector2 size, Vector2 pivotPoint) {
    anchorMin = anchorMax = anchor;
    anchoredPosition = position;
    sizeDelta = size;
    pivot = pivotPoint;
}

Vector2 RectTransform::CanvasPosition() const { return toCanvas_.Apply({0, 0}); }

bool RectTransform::ContainsCanvasPoint(Vector2 p) const {
    Vector2 local = toCanvas_.Inverse().Apply(p);
    return rect_.Contains(local);
}

void RectTransform::SetCanvasPosition(Vector2 p) {
    Vector2 local = parentToCanvas_.Inverse().Apply(p);
    // local is in the parent's pivot space; the anchor reference point sits inside the parent rect.
    Vector2 ref{parentRect_.x + parentRect_.width * (anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x),
                parentRect_.y + parentRect_.height * (anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y)};
    // The stored map keeps the old place until the next Layout.
    anchoredPosition = local - ref;
}

void RectTransform::Layout(const Rect& pr, const Affine2& parentToCanvas) {
    parentRect_ = pr;
    parentToCanvas_ = parentToCanvas;
    float w = (anchorMax.x - anchorMin.x) * pr.width + sizeDelta.x;
    float h = (anchorMax.y - anchorMin.y) * pr.height + sizeDelta.y;
    Vector2 pivotPos{pr.x + pr.width * (anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x) + anchoredPosition.x,
                     pr.y + pr.height * (anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y) + anchoredPosition.y};
    // The local origin is the pivot, which is why the scale and rotation below turn about it.
    rect_ = {-pivot.x * w, -pivot.y * h, w, h};
    const Transform& t = transform();
    toCanvas_ = parentToCanvas * Affine2::Translate(pivotPos) *
                Affine2::RotateScale(t.localRotation, {t.localScale.x, t.localScale.y});
    // Arrange reads rect_ and rewrites the children's fields, so it has to run after rect_ is set
    // and before the loop below.
    if (auto* group = static_cast<LayoutGroup*>(gameObject()->FirstOfKind(kKindLayoutGroup)); group && group->enabled())
        group->Arrange(*this);
    for (auto& ch : gameObject()->children()) {
        if (!ch->activeSelf() || ch->isDestroyed()) continue;
        if (auto* crt = static_cast<RectTransform*>(ch->FirstOfKind(kKindRect))) crt->Layout(rect_, toCanvas_);
    }
}

RectTransform* Rt(GameObject* obj) {
    if (auto* r = static_cast<RectTransform*>(obj->FirstOfKind(kKindRect))) return r;
    return obj->AddComponent<RectTransform>();
}

} // namespace host
