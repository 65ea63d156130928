/*
 * Lays out, draws and hit-tests the UI trees under the root canvases. Each pass starts from
 * RootCanvases, which sorts them bottom to top, and then walks the object tree. Drawing goes
 * parent first and children in order, while Raycast walks canvases and children backwards, so the
 * thing drawn last is hit first. Layout works in canvas units; the scale factor converts to screen
 * pixels for clipping and back for pointer positions.
 */
#include "host/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "host/core/scene.h"
#include "host/render/renderer.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"

namespace host {

// Blending logarithms lets opposite ratios cancel: a screen twice as wide and half as high as the
// reference gives 1 and -1, so a match of 0.5 yields factor 1, where a plain average would give
// 1.25.
float CanvasScaler::ScaleFactor() const {
    float lw = std::log2(static_cast<float>(Screen::width()) / referenceResolution.x);
    float lh = std::log2(static_cast<float>(Screen::height()) / referenceResolution.y);
    return std::exp2(Lerp(lw, lh, Clamp01(matchWidthOrHeight)));
}

float Canvas::scaleFactor() const {
    auto* scaler = GetComponent<CanvasScaler>();
    return scaler ? scaler->ScaleFactor() : 1.0f;
}

// A 2160x3840 screen at factor 2 measures 1080x1920 canvas units.
Vector2 Canvas::size() const {
    float s = scaleFactor();
    return {static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
}

Vector2 Canvas::ScreenToCanvas(Vector2 p) const { return p / scaleFactor(); }
Vector2 Canvas::CanvasToScreen(Vector2 p) const { return p * scaleFactor(); }

void Canvas::Awake() {
    auto* rt = Rt(gameObject());
    rt->Stretch();
}

namespace {
// State for drawing one canvas. Each clip is already cut by those outside it, so the last entry
// alone is the effective one.
struct DrawContext {
    float scale;
    std::vector<Rect> clips; // screen pixels, y down
};

Rect ScreenRect(const RectTransform& rt, float scale) {
    const Affine2& m = rt.localToCanvas();
    Rect r = rt.rect();
    Vector2 a = m.Apply({r.x, r.y}), b = m.Apply({r.x + r.width, r.y + r.height});
    // Min and max keep the size positive when a negative scale swaps the corners.
    float x0 = std::min(a.x, b.x) * scale, x1 = std::max(a.x, b.x) * scale;
    float y0 = std::min(a.y, b.y) * scale, y1 = std::max(a.y, b.y) * scale;
    float h = static_cast<float>(Screen::height());
    // Flips y to count from the top: on a screen 1000 high, a rectangle from y 100 to 300 gets its
    // top at 700.
    return {x0, h - y1, x1 - x0, y1 - y0};
}

Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that don't overlap give size 0 rather than a negative one.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

RectTransform* RectOf(const GameObject* o) {
    return static_cast<RectTransform*>(o->FirstOfKind(kKindRect));
}
CanvasGroup* GroupOf(const GameObject* o) {
    return static_cast<CanvasGroup*>(o->FirstOfKind(kKindCanvasGroup));
}

// `alpha` and `ambient` are passed by value, so what a node changes reaches its descendants but
// not its siblings. An object without a RectTransform ends the walk for its whole branch.
void DrawNode(GameObject* o, float alpha, DrawContext& ctx, bool ambient) {
    if (!o->activeInHierarchy() || o->isDestroyed()) return;
    auto* rt = RectOf(o);
    if (!rt) return;
    if (auto* g = GroupOf(o); g && g->enabled()) alpha *= g->alpha;
    if (alpha <= 0.002f) return;
    // Only the outermost ambient object switches the renderer's flag; a nested one would otherwise
    // turn it off too early.
    bool enteredAmbient = o->ambient && !ambient;
    ambient = ambient || o->ambient;
    if (enteredAmbient) Renderer::SetAmbient(true);
    if (o->kinds() & kKindGraphic)
        for (auto& c : o->components())
            if (c->kind() & kKindGraphic)
                if (auto* gr = static_cast<Graphic*>(c.get()); gr->enabled() && !gr->isDestroyed())
                    gr->DrawUi(*rt, alpha, ctx.scale);
    // The clip is set after the object's own graphics are drawn, so in this walk it applies to the
    // children.
    bool masked = o->FirstOfKind(kKindRectMask) != nullptr;
    if (masked) {
        Rect clip = ScreenRect(*rt, ctx.scale);
        if (!ctx.clips.empty()) clip = Intersect(clip, ctx.clips.back());
        ctx.clips.push_back(clip);
        Renderer::SetClip(&ctx.clips.back());
    }
    for (auto& ch : o->children()) DrawNode(ch.get(), alpha, ctx, ambient);
    if (masked) {
        // Back to the enclosing mask's clip, or to none at the outermost level.
        ctx.clips.pop_back();
        Renderer::SetClip(ctx.clips.empty() ? nullptr : &ctx.clips.back());
    }
    if (enteredAmbient) Renderer::SetAmbient(false);
}

// Children are tried before the object's own graphics and the last child first, the reverse of
// DrawNode.
bool HitNode(GameObject* o, Vector2 canvasPoint, UiSystem::Hit& hit) {
    if (!o->activeInHierarchy() || o->isDestroyed()) return false;
    auto* rt = RectOf(o);
    if (!rt) return false;
    if (auto* g = GroupOf(o); g && g->enabled() && !g->blocksRaycasts) return false;
    // A point outside the mask rules out the whole subtree, even children that reach beyond it.
    if (o->FirstOfKind(kKindRectMask) && !rt->ContainsCanvasPoint(canvasPoint)) return false;
    auto& kids = o->children();
    for (size_t i = kids.size(); i-- > 0;)
        if (HitNode(kids[i].get(), canvasPoint, hit)) return true;
    if (o->kinds() & kKindGraphic)
        for (auto& c : o->components())
            if (c->kind() & kKindGraphic)
                if (auto* gr = static_cast<Graphic*>(c.get()); gr->enabled() && gr->raycastTarget &&
                                                               !gr->isDestroyed() && rt->ContainsCanvasPoint(canvasPoint)) {
                    hit.graphic = gr;
                    return true;
                }
    return false;
}
} // namespace

std::vector<Canvas*> UiSystem::RootCanvases() {
    std::vector<Canvas*> out;
    for (Scene* s : {SceneManager::GetActiveScene(), SceneManager::Persistent()})
        for (auto& r : s->roots())
            if (r->activeInHierarchy() && !r->isDestroyed())
                if (auto* c = r->GetComponent<Canvas>(); c && c->enabled()) out.push_back(c);
    // The stable sort keeps collection order on ties, so a persistent canvas lands above an
    // active-scene canvas of equal order.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

void UiSystem::LayoutAll() {
    for (Canvas* c : RootCanvases()) {
        Vector2 size = c->size();
        Rt(c->gameObject())->Layout({0, 0, size.x, size.y}, Affine2{});
    }
}

void UiSystem::DrawAll() {
    for (Canvas* c : RootCanvases()) {
        DrawContext ctx{c->scaleFactor(), {}};
        DrawNode(c->gameObject(), 1.0f, ctx, false);
        Renderer::SetClip(nullptr);
    }
}

UiSystem::Hit UiSystem::Raycast(Vector2 screen) {
    auto canvases = RootCanvases();
    for (size_t i = canvases.size(); i-- > 0;) {
        // A fresh Hit per canvas; if none matches, the empty one returned below tests false.
        Hit hit;
        hit.canvas = canvases[i];
        if (HitNode(canvases[i]->gameObject(), canvases[i]->ScreenToCanvas(screen), hit)) return hit;
    }
    return {};
}

bool UiSystem::Interactable(const GameObject* obj) {
    // Starts at the object itself, so a group on the control counts too; disabled groups are
    // ignored.
    for (const GameObject* o = obj; o; o = o->parent())
        if (auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled() && !g->interactable) return false;
    return true;
}

} // namespace host
