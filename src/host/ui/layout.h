#pragma once
#include "host/core/math.h"
#include "host/core/object.h"

namespace host {

class RectTransform;

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// Places the active children in a row or column, before they are laid out themselves.
class LayoutGroup : public Component {
public:
    LayoutGroup() { kind_ = kKindLayoutGroup; }
    enum class Axis { Horizontal, Vertical };
    Axis axis = Axis::Horizontal;
    float spacing = 0;
    float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    TextAnchor childAlignment = TextAnchor::MiddleCenter;
    bool controlChildWidth = false, controlChildHeight = false; // stretch children across the cross axis

    void Arrange(RectTransform& self);
};

class HorizontalLayoutGroup : public LayoutGroup {
public:
    HorizontalLayoutGroup() { axis = Axis::Horizontal; }
};
class VerticalLayoutGroup : public LayoutGroup {
public:
    VerticalLayoutGroup() { axis = Axis::Vertical; }
};

} // namespace host
