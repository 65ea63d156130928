#pragma once
#include <SDL_rect.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/core/math.h"
#include "host/render/texture.h"

struct SDL_Window;
struct SDL_Renderer;

namespace host {

// The size of the game's view in pixels (the letterboxed portrait area of the window).
class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    static void Set(int w, int h) { width_ = w, height_ = h; }

private:
    static inline int width_ = 540, height_ = 960;
};

// Draws textured quads through SDL_Renderer: into a window (accelerated when available, software
// otherwise) or, headless, into a surface in memory with SDL's software rasteriser.
class Renderer {
public:
    struct Options {
        bool headless = false;
        int width = 540, height = 960;   // window size (headless: the surface size)
        bool fullscreen = false;
        bool vsync = true;
        std::string title = "Maskfall";
        // On the software renderer, draw and show only the parts of a recorded frame that differ
        // from the frame last sent (the window keeps the rest).
        bool repaintChanges = false;
    };

    static bool Init(const Options& options);
    static void Shutdown();
    static bool active();
    static bool headless();
    static SDL_Window* window();
    static SDL_Renderer* native();
    static int generation(); // changes whenever the native renderer is recreated
    static bool software();  // SDL's software rasteriser draws (in a window or headless)

    // Recomputes the letterboxed game view after a window resize.
    static void UpdateViewport();
    static Rect viewport(); // in window pixels
    static void BeginFrame(Color letterbox);
    // Art for the bars beside (or above and below) the game's view when the window's shape differs
    // from it: scaled to cover each bar, the second bar mirrored so the two frame the view alike,
    // and darkened by `tint`. Null: plain bars in the letterbox colour.
    static void SetBarArt(std::shared_ptr<Texture> art, Color tint = Color(0.5f, 0.5f, 0.5f, 1));
    // How much the popups darken the view (0 to 1); the bars' art darkens with it. SetBarArt resets it.
    static void SetBarDim(float dim);
    static void Present();

    // Screen pixels of the game view, y down. `rotation` in degrees counter-clockwise about the
    // destination's centre. Tint multiplies the texture.
    static void Draw(Texture* tex, const Rect& src, const Rect& dst, float rotation, Color tint,
                     bool flipX = false, bool flipY = false);
    // A nine-slice draw: borders in source pixels (left, bottom, right, top), `scale` maps them to
    // destination pixels.
    static void DrawSliced(Texture* tex, const Rect& src, const float border[4], const Rect& dst, float scale,
                           Color tint);
    static void FillRect(const Rect& dst, Color color);
    static void SetClip(const Rect* clip); // null: no clip
    static int drawCalls();                // since BeginFrame (culled draws are not counted)
    static int culledDraws();              // since BeginFrame: wholly outside the view, never sent
    // Since BeginFrame: draws of art whose pixels are still being decoded (they show nothing yet).
    static int drawsWaitingForArt();

    // Recording: between BeginFrame and Submit the draws are kept in a list instead of being sent,
    // so the frame loop can compare a frame with the one on screen and skip it when they match.
    // Off (the default) every draw goes to the renderer at once.
    static void SetRecording(bool recording);
    static bool recording();
    // While set, the draws that follow belong to ambient looks (a shine, a bob): their changes alone
    // may be shown at a lower rate.
    static void SetAmbient(bool ambient);
    // Hashes of the recorded frame: of everything but the ambient draws, and of the ambient draws.
    struct Signature {
        uint64_t main = 0, ambient = 0;
        friend bool operator==(const Signature&, const Signature&) = default;
    };
    static Signature signature();
    // Sends the recorded frame to the renderer (a no-op when not recording). On SDL's software
    // renderer a recorded frame takes shortcuts to the same pixels: one-colour sprites become fills,
    // a picture drawn at one size again and again is scaled once, a long run of opaque fills is
    // drawn once into a picture of its own, the leading draws that stood still since the frame
    // before come from a picture of the window, and small turned pictures from copies turned to
    // the nearest of 64 angle steps (the one shortcut that may move a pixel).
    static void Submit();
    static size_t keptPictureBytes(); // the pictures those shortcuts keep
    static void DropKeptPictures();   // and lets them go (a scene was left: they are of its draws)
    // Of the frame last sent, how many leading draws came from the software renderer's picture of
    // the draws that stood still since the frame before.
    static size_t drawsFromBackdrop();
    // The window's pixels may have been lost (exposed, resized): the next frame is drawn whole.
    static void RepaintAll();
    static void SetRepaintChanges(bool on);
    // Of the frame last sent: whether it was drawn whole, else the window rectangles drawn (none
    // when it looked like the frame before).
    static bool drewWhole();
    static const std::vector<SDL_Rect>& drawnRects();

    // The current frame's pixels as PNG: the whole window, bars included.
    static bool SaveScreenshot(const std::string& path);
};

} // namespace host
