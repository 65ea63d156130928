/*
 * Assembles the common pieces of a popup from the lower-level UI helpers and hands back the
 * created object or component so callers can adjust it further. Pieces are placed relative to an
 * anchor on their parent, and decorative images give up their raycast target so that presses reach
 * what lies under them. The last function works on existing objects instead, converting a position
 * through screen space to carry an object from one parent, and possibly one canvas, to another.
 */
#include "framework/popup_kit.h"

#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"
#include "framework/animated_button.h"
#include "framework/base_scene.h"
#include "framework/ui_kit.h"

namespace popup_kit {
using namespace host;

GameObject* Body(GameObject& root, Vector2 size, const std::string& panel) {
    Rt(&root)->Place({0.5f, 0.5f}, {0, 0}, size);
    auto* img = ui::AddSlicedImage(&root, panel, 110);
    img->raycastTarget = true; // a popup swallows presses that miss its buttons
    Vorlane::Core::Popup::AddPopupAnimations(root);
    return &root;
}

Text* Ribbon(GameObject* body, const std::string& title, float width) {
    // Everything else on the ribbon scales from this height, so one width sets the whole look. The
    // default 820 gives about 182 high, a centre 82 above the body's top edge and a title size of
    // about 62.
    float height = width * 200.0f / 900.0f;
    GameObject* ribbon = ui::Node("Ribbon", body, {0.5f, 1.0f}, {0, height * 0.45f}, {width, height});
    ui::AddImage(ribbon, "UI/Ribbon")->raycastTarget = false;
    GameObject* label =
        ui::Node("Title", ribbon, {0.5f, 0.5f}, {0, height * 0.04f}, {width * 0.66f, height * 0.5f});
    return ui::AddTitle(label, title, height * 0.34f, Color::white());
}

Vorlane::Core::AnimatedButton* CloseButton(GameObject* body, std::function<void()> onClick) {
    // Offsets run from the corner to the button's centre. With a half size of 59, the button
    // sticks out 25 past the right edge and 19 above the top.
    auto* b = ui::MakeButton(body, "CloseButton", "UI/ButtonClose", {1.0f, 1.0f}, {-34, -40}, {118, 118});
    b->onClick.AddListener(std::move(onClick));
    return b;
}

Text* Label(GameObject* parent, const std::string& name, const std::string& text, Vector2 pos, Vector2 size,
            float fontSize, bool display, Color color) {
    GameObject* o = ui::Node(name, parent, {0.5f, 0.5f}, pos, size);
    Text* t = ui::AddText(o, text, fontSize, color, display ? ui::kDisplayFont : ui::kBodyFont);
    return t;
}

Text* Number(GameObject* parent, const std::string& name, const std::string& text, Vector2 pos, Vector2 size,
             float fontSize, Color color) {
    GameObject* o = ui::Node(name, parent, {0.5f, 0.5f}, pos, size);
    Text* t = ui::AddTitle(o, text, fontSize, color);
    // Set after AddTitle so that this ink is the outline that stays.
    t->outlineColor = kDarkInk;
    return t;
}

Vorlane::Core::AnimatedButton* Button(GameObject* parent, const std::string& name, const std::string& colour,
                                      const std::string& sizeName, Vector2 pos, const std::string& label,
                                      std::function<void()> onClick, float labelSize) {
    // Any name other than Large or Medium gets the smallest size, yet the name still goes into the
    // sprite path unchanged.
    Vector2 size = sizeName == "Large"    ? Vector2{560, 170}
                   : sizeName == "Medium" ? Vector2{400, 140}
                                          : Vector2{280, 120};
    auto* b = ui::MakeButton(parent, name, "UI/Button" + colour + sizeName, {0.5f, 0.5f}, pos, size, label,
                             labelSize);
    // Invoking an empty std::function throws, so a button built without a handler gets no
    // listener; the caller can add one to the returned button.
    if (onClick) b->onClick.AddListener(std::move(onClick));
    return b;
}

Vorlane::Core::AnimatedButton* Button(GameObject* parent, const std::string& name, const std::string& colour,
                                      const std::string& sizeName, Vector2 pos, Vector2 size,
                                      const std::string& label, std::function<void()> onClick,
                                      float labelSize) {
    // Here sizeName only selects the sprite; the dimensions come from the size argument.
    auto* b = ui::MakeButton(parent, name, "UI/Button" + colour + sizeName, {0.5f, 0.5f}, pos, size, label,
                             labelSize);
    if (onClick) b->onClick.AddListener(std::move(onClick));
    return b;
}

Vorlane::Core::AnimatedButton* RoundButton(GameObject* parent, const std::string& name,
                                           const std::string& colour, const std::string& icon, Vector2 pos,
                                           float size, std::function<void()> onClick) {
    auto* b = ui::MakeButton(parent, name, "UI/ButtonRound" + colour, {0.5f, 0.5f}, pos, {size, size});
    // Must be created before the icon, whose child index would shift if this slot were dropped or
    // moved below it.
    GameObject* slot = ui::Fill("Label", b->gameObject());
    (void)slot;
    GameObject* iconObj =
        ui::Node("Icon", b->gameObject(), {0.5f, 0.5f}, {0, size * 0.03f}, {size * 0.75f, size * 0.75f});
    ui::AddImage(iconObj, "UI/Icon" + icon)->raycastTarget = false;
    if (onClick) b->onClick.AddListener(std::move(onClick));
    return b;
}

GameObject* Inset(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size) {
    GameObject* o = ui::Node(name, parent, {0.5f, 0.5f}, pos, size);
    ui::AddSlicedImage(o, "UI/PanelInner", 40)->raycastTarget = false;
    return o;
}

Image* Picture(GameObject* parent, const std::string& name, const std::string& sprite, Vector2 pos,
               Vector2 size) {
    GameObject* o = ui::Node(name, parent, {0.5f, 0.5f}, pos, size);
    Image* img = ui::AddImage(o, sprite);
    // The size acts as a box to fit the sprite into, not as its exact dimensions.
    img->preserveAspect = true;
    img->raycastTarget = false;
    return img;
}

} // namespace popup_kit

#include "host/ui/canvas.h"

namespace popup_kit {
using namespace host;

void ReparentKeepingScreenPosition(GameObject* obj, GameObject* newParent) {
    if (!obj || !newParent) return;
    auto* rt = Rt(obj);
    // The old canvas and position have to be read before SetParent, because afterwards the
    // object's ancestors are the new ones.
    Canvas* oldCanvas = obj->parent() ? obj->parent()->GetComponentInParent<Canvas>() : nullptr;
    Vector2 screen = rt->CanvasPosition();
    // Two canvases can scale differently, so screen space is the common ground between them. An
    // object outside a canvas has its position used as it is.
    if (oldCanvas) screen = oldCanvas->CanvasToScreen(screen);
    obj->SetParent(newParent, false);
    obj->SetAsLastSibling();
    Canvas* newCanvas = newParent->GetComponentInParent<Canvas>();
    Vector2 canvasPoint = newCanvas ? newCanvas->ScreenToCanvas(screen) : screen;
    auto* prt = Rt(newParent);
    // The inverse transform turns the canvas point into the new parent's own coordinates, the
    // space its rect is given in.
    Vector2 local = prt->localToCanvas().Inverse().Apply(canvasPoint);
    Rect pr = prt->rect();
    // The point that anchoredPosition is measured from: the anchors' span, taken at the pivot's
    // fraction. For a parent rect with x -200 and width 400, anchors 0 and 1 and pivot 0.25 give
    // -100, so a local x of 30 becomes an anchored x of 130.
    Vector2 ref{pr.x + pr.width * (rt->anchorMin.x + (rt->anchorMax.x - rt->anchorMin.x) * rt->pivot.x),
                pr.y + pr.height * (rt->anchorMin.y + (rt->anchorMax.y - rt->anchorMin.y) * rt->pivot.y)};
    rt->anchoredPosition = local - ref;
}

} // namespace popup_kit
