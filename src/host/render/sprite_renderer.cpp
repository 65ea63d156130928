/*
 * Draws the scene's world drawables back to front and turns a sprite's world placement into a
 * screen rectangle. Each pass collects enabled drawables from the active objects, sorts them by
 * layer and then order, and has each draw itself through the main camera into Renderer. Layers
 * compare as positions in one shared name list that grows as names are first looked up, so the
 * back layers must be registered first.
 */
#include "host/render/sprite_renderer.h"

#include <algorithm>
#include <cmath>

#include "host/core/scene.h"
#include "host/render/camera.h"
#include "host/render/renderer.h"

namespace host {
namespace {
std::vector<std::string>& Layers() {
    static std::vector<std::string> layers{"Default"};
    return layers;
}
} // namespace

int SortingLayers::Id(std::string_view name) {
    auto& l = Layers();
    for (size_t i = 0; i < l.size(); ++i)
        if (l[i] == name) return static_cast<int>(i);
    // An unknown name goes on top of the existing layers; earlier ids never shift, so stored ones
    // stay valid.
    l.emplace_back(name);
    return static_cast<int>(l.size() - 1);
}

void SortingLayers::Define(std::initializer_list<const char*> names) {
    for (const char* n : names) Id(n);
}

Vector2 SpriteRenderer::drawnSize() const {
    Vector2 base = size ? *size : (sprite ? sprite->sizeInUnits() : Vector2{});
    Vector3 s = transform().lossyScale();
    return {base.x * std::fabs(s.x), base.y * std::fabs(s.y)};
}

void SpriteRenderer::Draw(const Camera& cam) {
    if (!sprite || !sprite->texture) return;
    Vector3 s = transform().lossyScale();
    Vector2 base = size ? *size : sprite->sizeInUnits();
    float ppu = cam.pixelsPerUnit();
    float w = base.x * std::fabs(s.x) * ppu, h = base.y * std::fabs(s.y) * ppu;
    Vector3 p = cam.WorldToScreenPoint(transform().position());
    // The pivot sits at the transform's position; rotation is about the quad's centre, which is
    // exact for the centred pivots every board sprite uses.
    float left = p.x - sprite->pivot.x * w;
    // World screen points run y up, Renderer's y down: with height 960, p.y 480, a centred pivot
    // and h 100, top is 960 - 530 = 430.
    float top = static_cast<float>(Screen::height()) - (p.y + (1 - sprite->pivot.y) * h);
    // A negative scale mirrors too, so together with the flip flag it cancels out. The sliced path
    // takes neither flips nor rotation.
    bool fx = flipX != (s.x < 0), fy = flipY != (s.y < 0);
    Rect dst{left, top, w, h};
    if (sprite->border[0] + sprite->border[1] + sprite->border[2] + sprite->border[3] > 0 && size)
        Renderer::DrawSliced(sprite->texture.get(), sprite->region, sprite->border, dst,
                             ppu / sprite->pixelsPerUnit, color);
    else
        Renderer::Draw(sprite->texture.get(), sprite->region, dst, transform().rotation(), color, fx, fy);
}

void WorldRenderer::DrawAll() {
    Camera* cam = Camera::main();
    if (!cam || !cam->isActiveAndEnabled()) return;
    struct Item {
        WorldDrawable* d;
        size_t index;
    };
    std::vector<Item> items;
    size_t index = 0;
    SceneManager::ForEachActiveObject([&](GameObject* o) {
        if (o->kinds() & kKindWorldDrawable)
            for (auto& c : o->components())
                if (c->kind() & kKindWorldDrawable)
                    if (auto* d = static_cast<WorldDrawable*>(c.get()); d->enabled() && !d->isDestroyed())
                        items.push_back({d, index++});
    });
    // Stable, so drawables equal in layer and order keep the order they were visited in and don't
    // swap between frames.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.d->sortingLayer != b.d->sortingLayer) return a.d->sortingLayer < b.d->sortingLayer;
        return a.d->sortingOrder < b.d->sortingOrder;
    });
    for (auto& it : items) {
        bool ambient = it.d->gameObject()->inAmbient();
        if (ambient) Renderer::SetAmbient(true);
        it.d->Draw(*cam);
        if (ambient) Renderer::SetAmbient(false);
    }
}

} // namespace host
