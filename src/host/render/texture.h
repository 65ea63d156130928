#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/math.h"
#include "host/resources/asset_loader.h"

struct SDL_Surface;
struct SDL_Texture;

namespace host {

// An image in memory. The pixels are uploaded to the renderer on first draw, so textures can be
// loaded (and measured) before a renderer exists, as the board does in tests.
class Texture {
public:
    Texture(SDL_Surface* surface, std::string name);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // The size on the reference canvas. A texture loaded from the double-size art set holds twice as
    // many pixels, one loaded at its drawn size on a small view fewer; draws scale their source
    // rectangles by the density.
    int width() const { return width_; }
    int height() const { return height_; }
    float densityX() const;
    float densityY() const;
    const std::string& name() const { return name_; }
    SDL_Texture* Native(); // uploads when needed; null without a renderer
    // The decoded pixels: an art texture frees them once uploaded (the renderer keeps its copy) and
    // decodes its file again if the renderer is replaced.
    // Large art is decoded when first drawn (or asked for here), so a scene's art that never comes
    // into view costs nothing.
    SDL_Surface* surface();
    // False for art whose file has not been decoded yet. With the asset loader's workers on, a draw
    // of such art starts its decode off the main thread and draws nothing until the pixels arrive.
    bool decoded() const { return decoded_; }
    void RequestPixels();
    bool decoding() const { return decodeJob_ != nullptr; } // a worker is at it
    // The surface's pixels were written (a video frame): upload them again at the next draw
    // (and count as a new picture).
    void PixelsChanged();
    // Changes whenever the pixels do (a reload): two draws of equal versions show the same picture.
    uint64_t version() const { return version_; }
    bool opaque() const { return opaque_; } // no pixel lets what is below show through
    // A texture made by Solid: one colour, so a draw of it is a filled rectangle.
    bool solid() const { return solid_; }
    Color solidColor() const { return solidColor_; }
    size_t memoryBytes() const;             // decoded pixels plus the renderer's copy

    // By resource path without extension ("Game/Block3"); cached. Null when missing (logged once).
    static std::shared_ptr<Texture> Load(std::string_view path);
    // A 1 x 1 texture of one colour, made at run time.
    static std::shared_ptr<Texture> Solid(Color color);
    // A texture from text rendered by the font system.
    static std::shared_ptr<Texture> FromSurface(SDL_Surface* surface, std::string name);
    static void DropNativeTextures(); // the renderer is going away
    // Which art set loaded textures come from: 1 (reference size) or 2 (the "@2x/" copies, for views
    // larger than the reference canvas). Changing it reloads every loaded texture in place, so sprites
    // keep their sizes and regions.
    static void SetArtDensity(int density);
    static int artDensity();
    // Screen pixels per reference pixel of the view. Below 1 large art (backgrounds, map tiles,
    // comic panels) is kept at about the size it is drawn at instead of its file's; a change reloads
    // what was loaded that way.
    static void SetViewScale(float pixelsPerReferencePixel);
    static void ClearCache();
    // The paths asked for that no art answered, sorted (each is logged once when first asked).
    static std::vector<std::string> MissingPaths();
    // After a scene change: frees the loaded art that neither this scene nor the one before uses
    // (the way back stays warm).
    static void TrimCache();
    // The windowed loop remembers which large art a scene drew in its first second; a scene change
    // calls this as its fade-out starts, so that art decodes on the workers while the old scene fades.
    static void PrefetchSceneArt(const std::string& scene);
    // Starts decoding large art on the workers now (with workers on), ahead of its first draw.
    static void Prefetch(std::string_view path);
    static void SceneShown(const std::string& scene); // the engine, after each scene load
    static size_t totalMemoryBytes(); // every live texture
    static size_t liveCount();        // textures holding pixels
    // Changes whenever any texture's memory may have: a cheap test before adding it all up.
    static uint64_t memoryChanges();
    static size_t cachedCount();      // art textures in the cache

private:
    bool Reload();
    void SetPixels(SDL_Surface* surface, int opaque = -1); // opaque: -1 find out, 0 or 1 known
    void StartDecode();
    bool SizeFromFile(); // the sizes of art not decoded yet, from its file's header

    SDL_Surface* surface_ = nullptr;
    SDL_Texture* native_ = nullptr;
    int nativeGeneration_ = -1;
    int width_ = 0, height_ = 0;           // reference pixels
    int pixelWidth_ = 0, pixelHeight_ = 0; // of the pixels held (or uploaded)
    uint64_t version_ = 0;
    bool opaque_ = false;
    bool fromFile_ = false;
    bool decoded_ = true; // false: large art whose file has not been decoded yet
    bool solid_ = false;
    bool broken_ = false; // its file would not decode: not tried again until the art set changes
    AssetLoader::JobRef decodeJob_;
    Color solidColor_{};
    int unusedTrims_ = 0;
    std::string name_;
};

// A region of a texture with a pivot; 100 pixels make one world unit unless set otherwise.
// `border` (left, bottom, right, top, in pixels) marks the fixed edges of a nine-slice sprite.
struct Sprite {
    std::shared_ptr<Texture> texture;
    Rect region;               // pixels within the texture, y down from the top-left
    Vector2 pivot{0.5f, 0.5f}; // normalised, y up: (0.5, 0.5) is the centre
    float pixelsPerUnit = 100.0f;
    float border[4] = {0, 0, 0, 0};
    std::string name;

    Vector2 sizeInUnits() const { return {region.width / pixelsPerUnit, region.height / pixelsPerUnit}; }
    Vector2 sizeInPixels() const { return {region.width, region.height}; }
    bool valid() const { return texture != nullptr; }

    // Whole texture at `path`; a nine-slice border can be given. Cached by path.
    static std::shared_ptr<Sprite> Load(std::string_view path);
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> tex, std::string name = "");
    static std::shared_ptr<Sprite> Solid(Color color); // a 1 x 1 sprite (fades, panels)
    // A sprite whose nine-slice border is set from the file's sidecar or given here.
    static std::shared_ptr<Sprite> LoadSliced(std::string_view path, float left, float bottom, float right,
                                              float top);
};

using SpriteRef = std::shared_ptr<Sprite>;

} // namespace host
