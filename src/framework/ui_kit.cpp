/*
 * Builds UI objects in layers, so screens compose ready pieces instead of setting up components.
 * Node and Fill create a child with a placed or stretched rectangle, the Add functions put an
 * image or text on an existing object, and MakeButton joins these with a press animation. The
 * popup pieces rest on them: Body turns a root into the panel, and the ribbon, buttons, labels and
 * pictures become children of the object passed in. ReparentKeepingScreenPosition stands apart and
 * moves an existing object between parents, even across canvases.
 */
#include "framework/ui_kit.h"

#include "framework/adjust_canvas_to_resolution.h"
#include "framework/animated_button.h"
#include "framework/base_scene.h"
#include "framework/theme.h"
#include "host/render/texture.h"
#include "host/ui/canvas.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"

namespace ui {
using namespace host;

GameObject* MakeCanvas(const std::string& name, int sortingOrder, float match) {
    GameObject* obj = GameObject::Create(name);
    obj->AddComponent<RectTransform>();
    auto* scaler = obj->AddComponent<CanvasScaler>();
    scaler->matchWidthOrHeight = match;
    auto* canvas = obj->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    return obj;
}

GameObject* MakeSceneCanvas(const std::string& name) {
    GameObject* obj = MakeCanvas(name);
    obj->AddComponent<Vorlane::Game::UI::AdjustCanvasToResolution>();
    return obj;
}

GameObject* Node(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
    GameObject* obj = GameObject::Create(name, parent);
    obj->AddComponent<RectTransform>()->Place(anchor, pos, size, anchor);
    return obj;
}

GameObject* Fill(const std::string& name, GameObject* parent, float inset) {
    GameObject* obj = GameObject::Create(name, parent);
    obj->AddComponent<RectTransform>()->Stretch(inset, inset, inset, inset);
    return obj;
}

Image* AddImage(GameObject* obj, const std::string& spritePath, Color color) {
    auto* img = obj->AddComponent<Image>();
    // An empty path leaves the sprite unset, so the image has only its colour.
    if (!spritePath.empty()) img->sprite = Sprite::Load(spritePath);
    img->color = color;
    return img;
}

Image* AddSlicedImage(GameObject* obj, const std::string& spritePath, float border, Color color) {
    auto* img = obj->AddComponent<Image>();
    img->sprite = Sprite::LoadSliced(spritePath, border, border, border, border);
    img->type = Image::Type::Sliced;
    img->color = color;
    return img;
}

Text* AddText(GameObject* obj, const std::string& text, float size, Color color, const char* font) {
    auto* t = obj->AddComponent<Text>(text, size);
    t->color = color;
    t->font = font;
    return t;
}

Text* AddTitle(GameObject* obj, const std::string& text, float size, Color color) {
    auto* t = AddText(obj, text, size, color, theme::kDisplayFont);
    // Outline and shadow scale with the text: size 50 gives an outline of 4 and a shadow 3 units
    // down.
    t->outlineWidth = size * 0.08f;
    t->outlineColor = theme::kOutlineTitle;
    t->shadowOffset = {0, -size * 0.06f};
    return t;
}

Vorlane::Core::AnimatedButton* MakeButton(GameObject* parent, const std::string& name,
                                          const std::string& spritePath, Vector2 anchor, Vector2 pos,
                                          Vector2 size, const std::string& label, float labelSize) {
    GameObject* obj = Node(name, parent, anchor, pos, size);
    auto* img = AddImage(obj, spritePath);
    // The tint replaces the default colour only when no sprite was loaded, so the button can still
    // be seen and pressed.
    if (!img->sprite) img->color = theme::kButtonFallback;
    img->preserveAspect = false;
    auto* button = obj->AddComponent<Vorlane::Core::AnimatedButton>();
    Vorlane::Core::AnimatedButton::AddPressAnimation(*obj);
    if (!label.empty()) {
        GameObject* l = Fill("Label", obj, 8);
        // Lifts the label by 4 % of the button's height, 6.8 units on a button 170 high. An empty
        // label creates no "Label" child at all.
        Rt(l)->anchoredPosition = {0, size.y * 0.04f};
        AddTitle(l, label, labelSize);
    }
    return button;
}

// ---- popup pieces ----

GameObject* Body(GameObject& root, Vector2 size, const std::string& panel) {
    // The root itself becomes the centred panel, and the pointer returned is that same object,
    // ready to be the parent of the other pieces.
    Rt(&root)->Place({0.5f, 0.5f}, {0, 0}, size);
    auto* img = AddSlicedImage(&root, panel, 110);
    img->raycastTarget = true; // a popup swallows presses that miss its buttons
    Vorlane::Core::Popup::AddPopupAnimations(root);
    return &root;
}

Text* Ribbon(GameObject* body, const std::string& title, float width) {
    // Everything follows from the width at a fixed 900 : 200 shape. A width of 900 gives a height
    // of 200, an upward offset of 90 from the body's top edge, a title box of 594 by 100 and text
    // of size 68.
    float height = width * 200.0f / 900.0f;
    GameObject* ribbon = Node("Ribbon", body, {0.5f, 1.0f}, {0, height * 0.45f}, {width, height});
    AddImage(ribbon, "UI/Ribbon")->raycastTarget = false;
    GameObject* label =
        Node("Title", ribbon, {0.5f, 0.5f}, {0, height * 0.04f}, {width * 0.66f, height * 0.5f});
    return AddTitle(label, title, height * 0.34f, Color::white());
}

Vorlane::Core::AnimatedButton* CloseButton(GameObject* body, std::function<void()> onClick) {
    // Anchored to the top right corner; the negative offsets pull it 34 units left and 40 down,
    // into the body.
    auto* b = MakeButton(body, "CloseButton", "UI/ButtonClose", {1.0f, 1.0f}, {-34, -40}, {118, 118});
    b->onClick.AddListener(std::move(onClick));
    return b;
}

Text* Label(GameObject* parent, const std::string& name, const std::string& text, Vector2 pos, Vector2 size,
            float fontSize, bool display, Color color) {
    GameObject* o = Node(name, parent, {0.5f, 0.5f}, pos, size);
    Text* t = AddText(o, text, fontSize, color, display ? theme::kDisplayFont : theme::kBodyFont);
    return t;
}

Text* Number(GameObject* parent, const std::string& name, const std::string& text, Vector2 pos, Vector2 size,
             float fontSize, Color color) {
    GameObject* o = Node(name, parent, {0.5f, 0.5f}, pos, size);
    Text* t = AddTitle(o, text, fontSize, color);
    // Must follow AddTitle, which sets the brown title outline that this replaces.
    t->outlineColor = theme::kOutlineJade;
    return t;
}

Vorlane::Core::AnimatedButton* Button(GameObject* parent, const std::string& name, const std::string& colour,
                                      const std::string& sizeName, Vector2 pos, const std::string& label,
                                      std::function<void()> onClick, float labelSize) {
    // Any name other than "Large" or "Medium" gets the smallest size, yet the name still goes into
    // the sprite path as given: "Green" and "Large" load "UI/ButtonGreenLarge".
    Vector2 size = sizeName == "Large"    ? Vector2{560, 170}
                   : sizeName == "Medium" ? Vector2{400, 140}
                                          : Vector2{280, 120};
    auto* b = MakeButton(parent, name, "UI/Button" + colour + sizeName, {0.5f, 0.5f}, pos, size, label,
                             labelSize);
    if (onClick) b->onClick.AddListener(std::move(onClick));
    return b;
}

Vorlane::Core::AnimatedButton* Button(GameObject* parent, const std::string& name, const std::string& colour,
                                      const std::string& sizeName, Vector2 pos, Vector2 size,
                                      const std::string& label, std::function<void()> onClick,
                                      float labelSize) {
    // Here sizeName only picks the art. The rectangle comes from the caller, and the sprite
    // stretches to it because MakeButton turns preserveAspect off.
    auto* b = MakeButton(parent, name, "UI/Button" + colour + sizeName, {0.5f, 0.5f}, pos, size, label,
                             labelSize);
    if (onClick) b->onClick.AddListener(std::move(onClick));
    return b;
}

Vorlane::Core::AnimatedButton* RoundButton(GameObject* parent, const std::string& name,
                                           const std::string& colour, const std::string& icon, Vector2 pos,
                                           float size, std::function<void()> onClick) {
    auto* b = MakeButton(parent, name, "UI/ButtonRound" + colour, {0.5f, 0.5f}, pos, {size, size});
    // MakeButton got no label text and so made no "Label" child; this empty one gives round
    // buttons a child of that name too.
    GameObject* slot = Fill("Label", b->gameObject());
    (void)slot;
    GameObject* iconObj =
        Node("Icon", b->gameObject(), {0.5f, 0.5f}, {0, size * 0.03f}, {size * 0.75f, size * 0.75f});
    // The icon lies over the button, so it must not take the presses meant for it.
    AddImage(iconObj, "UI/Icon" + icon)->raycastTarget = false;
    if (onClick) b->onClick.AddListener(std::move(onClick));
    return b;
}

GameObject* Inset(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size) {
    GameObject* o = Node(name, parent, {0.5f, 0.5f}, pos, size);
    // Decoration only: with raycasts off, presses go on to what lies behind.
    AddSlicedImage(o, "UI/PanelInner", 40)->raycastTarget = false;
    return o;
}

Image* Picture(GameObject* parent, const std::string& name, const std::string& sprite, Vector2 pos,
               Vector2 size) {
    GameObject* o = Node(name, parent, {0.5f, 0.5f}, pos, size);
    Image* img = AddImage(o, sprite);
    // Fits the sprite inside the given box without distortion, unlike a button's art.
    img->preserveAspect = true;
    img->raycastTarget = false;
    return img;
}


// Only the position is carried over: size and scale are not adjusted if the two canvases scale
// differently. A null object or parent leaves everything as it was.
void ReparentKeepingScreenPosition(GameObject* obj, GameObject* newParent) {
    if (!obj || !newParent) return;
    auto* rt = Rt(obj);
    Canvas* oldCanvas = obj->parent() ? obj->parent()->GetComponentInParent<Canvas>() : nullptr;
    // Read before SetParent, because the position depends on the old parent. Screen space is the
    // common ground between the canvases; where there is no canvas, the point passes through
    // unconverted.
    Vector2 screen = rt->CanvasPosition();
    if (oldCanvas) screen = oldCanvas->CanvasToScreen(screen);
    obj->SetParent(newParent, false);
    obj->SetAsLastSibling();
    Canvas* newCanvas = newParent->GetComponentInParent<Canvas>();
    Vector2 canvasPoint = newCanvas ? newCanvas->ScreenToCanvas(screen) : screen;
    auto* prt = Rt(newParent);
    Vector2 local = prt->localToCanvas().Inverse().Apply(canvasPoint);
    Rect pr = prt->rect();
    // The point in the new parent from which anchoredPosition is measured: the anchors' span,
    // taken at the pivot. In a parent with x from -200 to 200, anchors at 1 give a reference of
    // 200, so a local x of 150 becomes -50; centred anchors give 0 and keep 150.
    Vector2 ref{pr.x + pr.width * (rt->anchorMin.x + (rt->anchorMax.x - rt->anchorMin.x) * rt->pivot.x),
                pr.y + pr.height * (rt->anchorMin.y + (rt->anchorMax.y - rt->anchorMin.y) * rt->pivot.y)};
    rt->anchoredPosition = local - ref;
}

} // namespace ui
