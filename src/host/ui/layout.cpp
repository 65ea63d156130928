/*
 * Lines up a parent's active children along one axis by overwriting their anchors, anchored
 * positions and, on request, their size across it. RectTransform::Layout calls Arrange once the
 * parent's own rectangle is set and before it lays out the children, so the values written here
 * count in the same pass. Sizes come from sizeDelta, because the children's own rectangles are not
 * yet updated at that moment.
 */
#include "host/ui/layout.h"

#include <vector>

#include "host/ui/rect_transform.h"

namespace host {

void LayoutGroup::Arrange(RectTransform& self) {
    std::vector<RectTransform*> kids;
    for (auto& ch : gameObject()->children())
        if (ch->activeSelf() && !ch->isDestroyed())
            if (auto* r = static_cast<RectTransform*>(ch->FirstOfKind(kKindRect))) kids.push_back(r);
    // With an empty list the unsigned kids.size() - 1 below would wrap around.
    if (kids.empty()) return;
    Rect area = self.rect();
    area.x += paddingLeft;
    area.y += paddingBottom;
    area.width -= paddingLeft + paddingRight;
    area.height -= paddingBottom + paddingTop;
    bool horizontal = axis == Axis::Horizontal;
    float total = 0;
    for (auto* k : kids) total += horizontal ? k->sizeDelta.x * k->transform().localScale.x : k->sizeDelta.y;
    total += spacing * static_cast<float>(kids.size() - 1);
    int a = static_cast<int>(childAlignment);
    const int alignColumn = a % 3, alignRow = a / 3; // the alignments make a 3x3 grid, upper left first
    // MiddleRight is 5, so column 2 and row 1: a horizontal group gets alignMain 1 (right end) and
    // alignCross 0.5 (middle).
    float alignMain = horizontal ? alignColumn * 0.5f : 1.0f - alignRow * 0.5f; // 0 = start, 1 = end (y up)
    float alignCross = horizontal ? 1.0f - alignRow * 0.5f : alignColumn * 0.5f;
    // A row runs right from its left edge, a column runs down from its top. With height 300, total
    // 200 and alignMain 0.5 a column starts 50 below the top.
    float cursor = horizontal ? area.x + (area.width - total) * alignMain
                              : area.y + area.height - (area.height - total) * (1 - alignMain);
    for (auto* k : kids) {
        // Children are positioned in the parent's pivot space: anchor them at the parent's pivot.
        Vector2 parentPivot{self.pivot.x, self.pivot.y};
        k->anchorMin = k->anchorMax = parentPivot;
        if (horizontal) {
            float w = k->sizeDelta.x * k->transform().localScale.x;
            if (controlChildHeight) k->sizeDelta.y = area.height;
            float y = area.y + (area.height - k->sizeDelta.y) * alignCross + k->sizeDelta.y * k->pivot.y;
            k->anchoredPosition = {cursor + w * k->pivot.x, y};
            cursor += w + spacing;
        } else {
            float h = k->sizeDelta.y;
            if (controlChildWidth) k->sizeDelta.x = area.width;
            float x = area.x + (area.width - k->sizeDelta.x) * alignCross + k->sizeDelta.x * k->pivot.x;
            k->anchoredPosition = {x, cursor - h * (1 - k->pivot.y)};
            cursor -= h + spacing;
        }
    }
}

} // namespace host
