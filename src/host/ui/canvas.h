#pragma once
#include <vector>

#include "host/core/math.h"
#include "host/core/object.h"

namespace host {

class Graphic;
class RectTransform;

// Scales a canvas from the reference resolution: a blend, in log space, between matching the
// screen's width (0) and its height (1).
class CanvasScaler : public Component {
public:
    Vector2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0.5f;
    float ScaleFactor() const;
};

// A screen-space canvas: its rectangle is the screen in canvas units; canvases with a higher
// sorting order draw on top and receive pointer events first.
class Canvas : public Component {
public:
    int sortingOrder = 0;

    float scaleFactor() const;
    Vector2 size() const; // canvas units
    // Screen pixels (origin bottom-left) to canvas units and back.
    Vector2 ScreenToCanvas(Vector2 screen) const;
    Vector2 CanvasToScreen(Vector2 canvas) const;

    void Awake() override;
};

// Fades and gates a UI subtree: alpha multiplies every graphic below; with blocksRaycasts false the
// subtree ignores the pointer, with interactable false its controls do.
class CanvasGroup : public Component {
public:
    CanvasGroup() { kind_ = kKindCanvasGroup; }
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// Limits drawing (and pointer hits) of the subtree to the object's rectangle.
class RectMask : public Component {
public:
    RectMask() { kind_ = kKindRectMask; }
};

// Lays out, draws and hit-tests every root canvas.
class UiSystem {
public:
    static std::vector<Canvas*> RootCanvases(); // bottom to top
    static void LayoutAll();
    static void DrawAll();
    struct Hit {
        Graphic* graphic = nullptr;
        Canvas* canvas = nullptr;
        explicit operator bool() const { return graphic != nullptr; }
    };
    // The front-most raycast target under a screen point.
    static Hit Raycast(Vector2 screen);
    // Whether a control on `obj` may take input (all CanvasGroups above allow it).
    static bool Interactable(const GameObject* obj);
};

} // namespace host
