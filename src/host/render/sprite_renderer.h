#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/math.h"
#include "host/core/object.h"
#include "host/render/texture.h"

namespace host {

class Camera;

// Named drawing layers, drawn in the order they were added ("Default" is always first).
class SortingLayers {
public:
    static int Id(std::string_view name); // adds the layer when new
    static void Define(std::initializer_list<const char*> namesInOrder);
};

// Anything drawn in the world: sorted by layer, then order, then scene order.
class WorldDrawable : public Component {
public:
    WorldDrawable() { kind_ = kKindWorldDrawable; }
    int sortingLayer = 0;
    int sortingOrder = 0;
    void SetSortingLayer(std::string_view name) { sortingLayer = SortingLayers::Id(name); }
    virtual void Draw(const Camera& camera) = 0;
};

class SpriteRenderer : public WorldDrawable {
public:
    SpriteRef sprite;
    Color color = Color::white();
    bool flipX = false, flipY = false;
    // Drawn size in world units before scaling; by default the sprite's own size.
    std::optional<Vector2> size;

    SpriteRenderer() = default;
    explicit SpriteRenderer(SpriteRef s) : sprite(std::move(s)) {}

    // The drawn size in world units, scale included (the sprite's bounds).
    Vector2 drawnSize() const;
    void Draw(const Camera& camera) override;
};

// Draws every enabled WorldDrawable of the loaded scenes through the main camera.
class WorldRenderer {
public:
    static void DrawAll();
};

} // namespace host
