#include "framework/ui_kit.h"

#include "host/render/texture.h"
#include "host/ui/canvas.h"
#include "framework/adjust_canvas_to_resolution.h"
#include "framework/animated_button.h"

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
    auto* t = AddText(obj, text, size, color, kDisplayFont);
    t->outlineWidth = size * 0.08f;
    t->outlineColor = Color::Hex(0x3b1f0e, 0.95f);
    t->shadowOffset = {0, -size * 0.06f};
    return t;
}

Vorlane::Core::AnimatedButton* MakeButton(GameObject* parent, const std::string& name,
                                          const std::string& spritePath, Vector2 anchor, Vector2 pos,
                                          Vector2 size, const std::string& label, float labelSize) {
    GameObject* obj = Node(name, parent, anchor, pos, size);
    auto* img = AddImage(obj, spritePath);
    if (!img->sprite) img->color = Color::Hex(0x3f8f4a);
    img->preserveAspect = false;
    auto* button = obj->AddComponent<Vorlane::Core::AnimatedButton>();
    Vorlane::Core::AnimatedButton::AddPressAnimation(*obj);
    if (!label.empty()) {
        GameObject* l = Fill("Label", obj, 8);
        Rt(l)->anchoredPosition = {0, size.y * 0.04f};
        AddTitle(l, label, labelSize);
    }
    return button;
}

} // namespace ui
