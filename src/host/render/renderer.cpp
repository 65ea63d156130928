#include "host/render/renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/core/log.h"
#include "host/render/changed_area.h"
#include "host/render/picture_turn.h"
#include "host/render/pixel_blend.h"
#include "host/resources/asset_loader.h"

namespace host {
namespace {
// One call to the renderer, kept while recording. Everything that decides the pixels is here.
struct DrawCommand {
    enum class Kind : uint8_t { Copy, Fill, Clip, NoClip };
    Kind kind = Kind::Copy;
    bool ambient = false;
    uint8_t flip = 0;
    uint8_t rgba[4] = {0, 0, 0, 0};
    Texture* texture = nullptr;
    uint64_t textureVersion = 0;
    SDL_Rect src{};
    SDL_FRect dst{};
    float rotation = 0;
};

// The most the software renderer's kept pictures (scaled copies, fill runs) may hold.
constexpr size_t kKeptPictureBudget = 32u << 20;

// Small pictures drawn turned (effects' fragments, sparks) are kept turned to one of this many
// angles at their own size. The turn is within half a step of the asked one (2.8 degrees: under a
// pixel at the corners of a 30 px fragment).
constexpr int kTurnSteps = 64;
constexpr int kMaxTurnedSource = 128; // source pixels, either side
constexpr int kMaxQuarterTurnedSource = 1024;
constexpr float kMaxTurnedDraw = 128; // window pixels, either side
constexpr int kTurnSizeStep = 16;     // window pixels
// Larger turned pictures (a flash's rays) are turned at the size they are drawn and kept for as long
// as a frame draws them: a chain sets off a dozen flashes in step, all at one size and angle.
constexpr int kMaxSizedTurn = 720; // window pixels, either side
constexpr size_t kSizedTurnBudget = 6u << 20;
constexpr size_t kTurnedBudget = 8u << 20; // past it, the copy asked for longest ago goes
constexpr uint64_t kTurnedKeptFor = 600; // frames sent without a use

// A picture scaled to the size it is drawn at, for the software renderer.
struct ScaledCopy {
    const Texture* texture = nullptr;
    uint64_t version = 0;
    SDL_Rect src{};
    int w = 0, h = 0;
    SDL_Texture* native = nullptr;
    uint64_t lastUsed = 0; // the Submit that last asked
    int uses = 0;          // in this Submit and the one before
};

// The window as the leading draws of the frames shown left it: cleared, the bars drawn and those
// draws done. `draws` of them are in it; `header` is the hash of what the clear drew.
struct Backdrop {
    SDL_Texture* native = nullptr;
    int w = 0, h = 0;
    Uint32 format = 0;
    uint64_t header = 0;
    bool cleared = false;
    size_t draws = 0;
    std::vector<DrawFootprint> footprints; // of those draws, when frames are drawn in part
};

// A picture turned (and flipped) at its own size, with clear pixels round it.
struct TurnedCopy {
    SDL_Texture* native = nullptr;
    int w = 0, h = 0;
    uint64_t lastUsed = 0;
};

// A run of opaque fills drawn into a picture, at `origin` in the view.
struct FillRun {
    SDL_Texture* native = nullptr;
    int w = 0, h = 0;
    uint64_t lastUsed = 0;
};

struct RenderState {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* target = nullptr; // headless
    bool headless = false;
    int generation = 0;
    Rect viewport{0, 0, 540, 960};
    int drawCalls = 0;
    int culled = 0;
    int waitingForArt = 0;
    // Recording.
    bool recording = false;
    bool ambient = false;
    Color letterbox{};
    std::vector<DrawCommand> commands;
    std::shared_ptr<Texture> barArt; // drawn into the bars round the view
    Color barTint{};
    float barDim = 0;
    // SDL's software renderer scales a picture anew at every draw, through a temporary surface:
    // while recording, a picture drawn at the same size frame after frame (a background, a board's
    // cells) is scaled once and then copied pixel for pixel.
    bool software = false;
    std::unordered_map<uint64_t, ScaledCopy> scaledCopies;
    // Long runs of opaque fills (the board's frame: a few squares behind every cell), drawn once
    // into a picture of their own and copied while they stay the same.
    std::unordered_map<uint64_t, FillRun> fillRuns;
    // It also turns a picture anew at every draw, through three temporary surfaces: small pictures
    // are turned once per angle step and then drawn scaled.
    std::unordered_map<uint64_t, TurnedCopy> turnedCopies;
    size_t turnedBytes = 0;
    std::unordered_map<uint64_t, TurnedCopy> sizedTurns; // turned at the size drawn, for a frame
    size_t sizedTurnBytes = 0;
    size_t scaledBytes = 0;
    uint64_t submits = 0;
    // The software renderer redraws the whole window each frame. Most of a frame's first draws (the
    // backdrop, the board's frame and cells) are the same as in the frame before: while they stay,
    // they are drawn once into a picture of the window and each frame starts from a copy of it.
    Backdrop backdrop;
    std::vector<DrawCommand> shown; // the draws of the frame last sent
    uint64_t shownClear = 0;        // and the hash of its clear
    size_t fromBackdrop = 0;        // of the frame last sent
    // The clip in force, to set again after drawing into a picture of the window.
    bool clipped = false;
    SDL_Rect clip{};
    // Scaled tinted draws' pictures, stretched to their size before they are blended (as SDL does,
    // into a surface it makes and frees each time), kept for the frame: a chain's flashes go off in
    // step, a dozen draws of one picture at one size.
    struct Stretched {
        SDL_Texture* texture = nullptr;
        SDL_Rect src{};
        int w = 0, h = 0;
        uint64_t submit = 0;
        std::vector<Uint32> pixels;
    };
    std::vector<Stretched> stretched;
    Stretched oneStretch; // a picture too large to keep, for its draw
    // On the software renderer the window keeps the frame last sent: a frame that differs from it
    // in a few places is drawn and shown in those places alone.
    bool repaintChanges = false;
    bool screenHoldsShown = false;  // the output's pixels are the frame `shown`
    SDL_Surface* shownOn = nullptr; // on this surface (a resized window gets a new one)
    int shownW = 0, shownH = 0;
    std::vector<DrawFootprint> footprints, shownFootprints; // one a command, of the frame and of `shown`
    bool presentWhole = true;                               // the last Submit drew the whole window
    std::vector<SDL_Rect> presentRects;                     // else the window rectangles it drew
};
RenderState& R() {
    static RenderState s;
    return s;
}

void DropBackdrop(RenderState& s) {
    Backdrop& b = s.backdrop;
    if (b.native) {
        SDL_DestroyTexture(b.native);
        s.scaledBytes -= static_cast<size_t>(b.w) * static_cast<size_t>(b.h) * 4;
    }
    b = {};
}

// The game view is portrait; wider or taller windows get bars.
constexpr float kMaxAspect = 3.0f / 4.0f;
constexpr float kMinAspect = 9.0f / 21.0f;
constexpr float kDoubleArtAbove = 1920.0f * 1.1f;

Uint8 ToByte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
} // namespace

namespace {
// Whether the machine has a graphics device to draw with. Without one an OpenGL renderer runs on a
// software rasteriser (Mesa's llvmpipe) that costs far more, in threads and memory, than SDL's own
// software renderer for the same picture.
bool HasGpu() {
#if defined(__linux__) && !defined(__ANDROID__)
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
        if (e.path().filename().string().rfind("renderD", 0) == 0) return true;
    return std::filesystem::exists("/dev/nvidia0", ec);
#else
    return true;
#endif
}

// Whether an OpenGL renderer's driver rasterises in software.
bool RasterisesInSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
    if (!name) return false;
    std::string n(reinterpret_cast<const char*>(name));
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SwiftShader", "swrast"})
        if (n.find(soft) != std::string::npos) return true;
    return false;
}

// The renderer that fits the machine: the GPU's where there is one, SDL's software renderer
// otherwise. SDL_RENDER_DRIVER still picks one by hand.
SDL_Renderer* CreateWindowRenderer(SDL_Window* window, bool vsync) {
    const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    bool software = chosen && *chosen ? std::strcmp(chosen, "software") == 0 : !HasGpu();
    SDL_Renderer* r = nullptr;
    if (!software) {
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
        if (!r) Log::Warning(std::string("No accelerated renderer, using software: ") + SDL_GetError());
        if (r && !(chosen && *chosen) && RasterisesInSoftware(r)) {
            SDL_DestroyRenderer(r);
            r = nullptr;
        }
    }
    if (!r) {
        // SDL would put the software renderer's window surface on an OpenGL texture again: keep it
        // in memory and copy it to the window directly.
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    SDL_RendererInfo info{};
    if (r && SDL_GetRendererInfo(r, &info) == 0 && info.name)
        Log::Info(std::string("Drawing with the ") + info.name + " renderer");
    return r;
}
} // namespace

bool Renderer::Init(const Options& o) {
    auto& s = R();
    Shutdown();
    s.headless = o.headless;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (o.headless) {
        s.target = SDL_CreateRGBSurfaceWithFormat(0, o.width, o.height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!s.target) {
            Log::Error(std::string("Couldn't create the headless frame: ") + SDL_GetError());
            return false;
        }
        s.renderer = SDL_CreateSoftwareRenderer(s.target);
    } else {
        if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            Log::Error(std::string("Couldn't start video: ") + SDL_GetError());
            return false;
        }
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        s.window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                    o.height, flags);
        if (!s.window) {
            Log::Error(std::string("Couldn't open the window: ") + SDL_GetError());
            return false;
        }
        SDL_SetWindowMinimumSize(s.window, 270, 480);
        s.renderer = CreateWindowRenderer(s.window, o.vsync);
    }
    if (!s.renderer) {
        Log::Error(std::string("Couldn't create a renderer: ") + SDL_GetError());
        return false;
    }
    SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    s.software = SDL_GetRendererInfo(s.renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    s.repaintChanges = o.repaintChanges;
    ++s.generation;
    UpdateViewport();
    return true;
}

void Renderer::DropKeptPictures() {
    auto& s = R();
    for (auto& [key, copy] : s.scaledCopies)
        if (copy.native) SDL_DestroyTexture(copy.native);
    s.scaledCopies.clear();
    for (auto& [key, run] : s.fillRuns)
        if (run.native) SDL_DestroyTexture(run.native);
    s.fillRuns.clear();
    for (auto& [key, turned] : s.turnedCopies)
        if (turned.native) SDL_DestroyTexture(turned.native);
    s.turnedCopies.clear();
    s.turnedBytes = 0;
    for (auto& [key, turned] : s.sizedTurns)
        if (turned.native) SDL_DestroyTexture(turned.native);
    s.sizedTurns.clear();
    s.sizedTurnBytes = 0;
    DropBackdrop(s);
    s.scaledBytes = 0;
    s.stretched.clear();
    s.stretched.shrink_to_fit();
    s.oneStretch = {};
}

void Renderer::Shutdown() {
    auto& s = R();
    Texture::DropNativeTextures();
    DropKeptPictures();
    s.shown.clear();
    s.screenHoldsShown = false;
    if (s.renderer) SDL_DestroyRenderer(s.renderer);
    if (s.window) SDL_DestroyWindow(s.window);
    if (s.target) SDL_FreeSurface(s.target);
    s.renderer = nullptr, s.window = nullptr, s.target = nullptr;
    ++s.generation;
}

bool Renderer::software() {
    return R().software;
}
bool Renderer::active() {
    return R().renderer != nullptr;
}
bool Renderer::headless() {
    return R().headless;
}
SDL_Window* Renderer::window() {
    return R().window;
}
SDL_Renderer* Renderer::native() {
    return R().renderer;
}
int Renderer::generation() {
    return R().generation;
}
Rect Renderer::viewport() {
    return R().viewport;
}
int Renderer::drawCalls() {
    return R().drawCalls;
}

void Renderer::UpdateViewport() {
    auto& s = R();
    int w = 540, h = 960;
    if (s.target)
        w = s.target->w, h = s.target->h;
    else if (s.renderer)
        SDL_GetRendererOutputSize(s.renderer, &w, &h);
    float vw = static_cast<float>(w), vh = static_cast<float>(h);
    float aspect = vw / std::max(vh, 1.0f);
    if (aspect > kMaxAspect) vw = std::floor(vh * kMaxAspect);
    if (aspect < kMinAspect) vh = std::floor(vw / kMinAspect);
    s.viewport = {std::floor((static_cast<float>(w) - vw) / 2), std::floor((static_cast<float>(h) - vh) / 2),
                  vw, vh};
    Screen::Set(static_cast<int>(vw), static_cast<int>(vh));
    s.screenHoldsShown = false;
    // Views taller than the reference canvas (1920 px) would blur the reference art: use the 2x set.
    Texture::SetArtDensity(vh > kDoubleArtAbove ? 2 : 1);
    // Screen pixels per reference pixel, by the larger of the two axes (never below the drawn size).
    Texture::SetViewScale(std::max(vw / 1080.0f, vh / 1920.0f));
}

size_t Renderer::keptPictureBytes() {
    return R().scaledBytes + R().turnedBytes + R().sizedTurnBytes;
}

int Renderer::culledDraws() {
    return R().culled;
}

int Renderer::drawsWaitingForArt() {
    return R().waitingForArt;
}

namespace {
void OutputSize(RenderState& s, int& w, int& h) {
    w = 540, h = 960;
    if (s.target)
        w = s.target->w, h = s.target->h;
    else if (s.renderer)
        SDL_GetRendererOutputSize(s.renderer, &w, &h);
}

// The bars' art: each bar covered by the whole picture, centred, the right (or lower) one mirrored.
void DrawBarArt(RenderState& s) {
    SDL_Texture* t = s.barArt ? s.barArt->Native() : nullptr;
    if (!t) return;
    int w = 0, h = 0;
    OutputSize(s, w, h);
    const Rect& v = s.viewport;
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    const Rect bars[4] = {{0, 0, v.x, fh},
                          {v.x + v.width, 0, fw - v.x - v.width, fh},
                          {0, 0, fw, v.y},
                          {0, v.y + v.height, fw, fh - v.y - v.height}};
    const float aw = static_cast<float>(std::max(1, s.barArt->width()));
    const float ah = static_cast<float>(std::max(1, s.barArt->height()));
    const float light = 1 - s.barDim;
    SDL_SetTextureColorMod(t, ToByte(s.barTint.r * light), ToByte(s.barTint.g * light),
                           ToByte(s.barTint.b * light));
    SDL_SetTextureAlphaMod(t, 255);
    // Over the letterbox colour, so the art's soft edges never leave the window see-through.
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    for (int i = 0; i < 4; ++i) {
        const Rect& b = bars[i];
        if (b.width < 1 || b.height < 1) continue;
        const float k = std::max(b.width / aw, b.height / ah);
        const SDL_FRect dst{b.x + (b.width - aw * k) / 2, b.y + (b.height - ah * k) / 2, aw * k, ah * k};
        const SDL_Rect clip{static_cast<int>(b.x), static_cast<int>(b.y),
                            static_cast<int>(std::ceil(b.width)), static_cast<int>(std::ceil(b.height))};
        SDL_RenderSetClipRect(s.renderer, &clip);
        const int flip = i == 1 ? SDL_FLIP_HORIZONTAL : i == 3 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
        SDL_RenderCopyExF(s.renderer, t, nullptr, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    }
    SDL_RenderSetClipRect(s.renderer, nullptr);
}

void ClearFrame(RenderState& s, Color letterbox) {
    SDL_RenderSetViewport(s.renderer, nullptr);
    SDL_RenderSetClipRect(s.renderer, nullptr);
    SDL_SetRenderDrawColor(s.renderer, ToByte(letterbox.r), ToByte(letterbox.g), ToByte(letterbox.b), 255);
    SDL_RenderClear(s.renderer);
    DrawBarArt(s);
    SDL_Rect vp{static_cast<int>(s.viewport.x), static_cast<int>(s.viewport.y),
                static_cast<int>(s.viewport.width), static_cast<int>(s.viewport.height)};
    SDL_RenderSetViewport(s.renderer, &vp);
    // Opaque black replaces what is below: no blending, the same pixels far cheaper.
    SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    SDL_RenderFillRect(s.renderer, nullptr);
    SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_BLEND);
    s.clipped = false;
}

SDL_Rect ViewportRect(const RenderState& s) {
    return {static_cast<int>(s.viewport.x), static_cast<int>(s.viewport.y),
            static_cast<int>(s.viewport.width), static_cast<int>(s.viewport.height)};
}

// Back to drawing into `target` after a picture was made. SDL gives a picture target its whole
// area and no clip: the view's viewport and the clip in force go back with it.
void RestoreTarget(RenderState& s, SDL_Texture* target) {
    SDL_SetRenderTarget(s.renderer, target);
    if (!target) return;
    const SDL_Rect vp = ViewportRect(s);
    SDL_RenderSetViewport(s.renderer, &vp);
    SDL_RenderSetClipRect(s.renderer, s.clipped ? &s.clip : nullptr);
}

uint64_t Mix(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i)
        h = (h ^ p[i]) * 1099511628211ull; // FNV-1a
    return h;
}

// The start of a cache key for a copy made from a draw's picture: which picture, its version
// and the part of it drawn.
uint64_t PictureKey(const DrawCommand& c) {
    uint64_t key = 1469598103934665603ull;
    const auto picture = reinterpret_cast<uintptr_t>(c.texture);
    key = Mix(key, &picture, sizeof picture);
    key = Mix(key, &c.textureVersion, sizeof c.textureVersion);
    return Mix(key, &c.src, sizeof c.src);
}

// The rectangle of a clip command, in whole view pixels.
SDL_Rect ClipRect(const DrawCommand& c) {
    return {static_cast<int>(c.dst.x), static_cast<int>(c.dst.y), static_cast<int>(c.dst.w),
            static_cast<int>(c.dst.h)};
}

// Hashes the fields of a draw that decide its pixels, one by one: the struct's padding bytes are
// not part of the picture.
uint64_t MixDraw(uint64_t h, const DrawCommand& c) {
    h = Mix(h, &c.kind, sizeof c.kind);
    h = Mix(h, &c.flip, sizeof c.flip);
    h = Mix(h, c.rgba, sizeof c.rgba);
    h = Mix(h, &c.textureVersion, sizeof c.textureVersion);
    h = Mix(h, &c.src, sizeof c.src);
    h = Mix(h, &c.dst, sizeof c.dst);
    return Mix(h, &c.rotation, sizeof c.rotation);
}

// Copies `part` of a picture the size of the output (the backdrop) to the same place, as it is;
// null: all of it.
void CopyAsItIs(RenderState& s, SDL_Texture* picture, const SDL_Rect* part) {
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(picture, 255, 255, 255);
    SDL_SetTextureAlphaMod(picture, 255);
    SDL_RenderCopy(s.renderer, picture, part, part);
}

// The picture drawn into `target` (the render target now) as a streaming texture with its pixels,
// which DrawBlended can read; `target` goes. Null: no copy (`target` stays).
SDL_Texture* ReadableCopy(RenderState& s, SDL_Texture* target, int w, int h) {
    SDL_Texture* copy =
        SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    void* pixels = nullptr;
    int pitch = 0;
    if (!copy || SDL_LockTexture(copy, nullptr, &pixels, &pitch) != 0) {
        if (copy) SDL_DestroyTexture(copy);
        return nullptr;
    }
    const bool ok = SDL_RenderReadPixels(s.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels, pitch) == 0;
    SDL_UnlockTexture(copy);
    if (!ok) {
        SDL_DestroyTexture(copy);
        return nullptr;
    }
    SDL_DestroyTexture(target);
    return copy;
}

// The draw's picture already scaled to the size the software renderer draws it at (whole pixels),
// made once the same picture at the same size is asked for a second time; null: scale as usual.
uint64_t ScaledCopyKey(const DrawCommand& c, int w, int h) {
    uint64_t key = PictureKey(c);
    key = Mix(key, &w, sizeof w);
    return Mix(key, &h, sizeof h);
}

bool IsCopyOf(const ScaledCopy& e, const DrawCommand& c, int w, int h) {
    return e.texture == c.texture && e.version == c.textureVersion && e.w == w && e.h == h &&
           std::memcmp(&e.src, &c.src, sizeof e.src) == 0;
}

// Whether a draw's picture is kept scaled to the size it is drawn at; the copy counts as used.
bool KeptScaled(RenderState& s, const DrawCommand& c) {
    const int w = static_cast<int>(c.dst.w), h = static_cast<int>(c.dst.h);
    auto it = s.scaledCopies.find(ScaledCopyKey(c, w, h));
    if (it == s.scaledCopies.end() || !it->second.native || !IsCopyOf(it->second, c, w, h)) return false;
    it->second.lastUsed = s.submits;
    return true;
}

SDL_Texture* ScaledCopyOf(RenderState& s, const DrawCommand& c, SDL_Texture* source) {
    const int w = static_cast<int>(c.dst.w), h = static_cast<int>(c.dst.h);
    if (w <= 0 || h <= 0 || (w == c.src.w && h == c.src.h)) return nullptr;
    ScaledCopy& e = s.scaledCopies[ScaledCopyKey(c, w, h)];
    if (!IsCopyOf(e, c, w, h)) {
        if (e.native) {
            SDL_DestroyTexture(e.native);
            s.scaledBytes -= static_cast<size_t>(e.w) * static_cast<size_t>(e.h) * 4;
        }
        e = {c.texture, c.textureVersion, c.src, w, h, nullptr, s.submits, 0};
    }
    e.uses = e.lastUsed + 1 >= s.submits ? e.uses + 1 : 1;
    e.lastUsed = s.submits;
    const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    if (!e.native && e.uses >= 2 && s.scaledBytes + bytes <= kKeptPictureBudget) {
        e.native = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!e.native) return nullptr;
        // The same stretch the renderer would make on the way to the screen, kept.
        SDL_Texture* target = SDL_GetRenderTarget(s.renderer);
        SDL_SetRenderTarget(s.renderer, e.native);
        SDL_SetTextureColorMod(source, 255, 255, 255);
        SDL_SetTextureAlphaMod(source, 255);
        SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(s.renderer, source, &c.src, nullptr);
        if (SDL_Texture* readable = ReadableCopy(s, e.native, w, h)) e.native = readable;
        RestoreTarget(s, target);
        s.scaledBytes += bytes;
    }
    return e.native;
}

bool IsOpaqueFill(const DrawCommand& c) {
    return c.kind == DrawCommand::Kind::Fill && c.rgba[3] == 255;
}

// Draws a run of opaque fills through a picture of the run, made when first needed: the same
// pixels (an opaque fill replaces what is below; around the fills the picture is clear), one copy
// instead of many fills that mostly cover each other. False: not worth it, or no picture.
bool DrawFillRun(RenderState& s, const DrawCommand* run, size_t n) {
    constexpr size_t kMinFills = 8;
    if (n < kMinFills) return false;
    // The whole pixels the software renderer fills for each (it truncates in window pixels).
    const int vx = static_cast<int>(s.viewport.x), vy = static_cast<int>(s.viewport.y);
    std::vector<SDL_Rect> rects(n);
    SDL_Rect box{};
    for (size_t i = 0; i < n; ++i) {
        const SDL_FRect& d = run[i].dst;
        rects[i] = {static_cast<int>(static_cast<float>(vx) + d.x) - vx,
                    static_cast<int>(static_cast<float>(vy) + d.y) - vy, std::max(static_cast<int>(d.w), 1),
                    std::max(static_cast<int>(d.h), 1)};
        if (i == 0)
            box = rects[i];
        else
            SDL_UnionRect(&box, &rects[i], &box);
    }
    uint64_t key = 1469598103934665603ull;
    key = Mix(key, &box.w, sizeof box.w);
    key = Mix(key, &box.h, sizeof box.h);
    for (size_t i = 0; i < n; ++i) {
        const int rel[4] = {rects[i].x - box.x, rects[i].y - box.y, rects[i].w, rects[i].h};
        key = Mix(key, rel, sizeof rel);
        key = Mix(key, run[i].rgba, 3);
    }
    FillRun& f = s.fillRuns[key];
    f.lastUsed = s.submits;
    if (!f.native) {
        const size_t bytes = static_cast<size_t>(box.w) * static_cast<size_t>(box.h) * 4;
        if (s.scaledBytes + bytes > kKeptPictureBudget) return false;
        f.native =
            SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, box.w, box.h);
        if (!f.native) return false;
        f.w = box.w, f.h = box.h;
        s.scaledBytes += bytes;
        SDL_Texture* target = SDL_GetRenderTarget(s.renderer);
        SDL_SetRenderTarget(s.renderer, f.native);
        SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 0);
        SDL_RenderClear(s.renderer);
        for (size_t i = 0; i < n; ++i) {
            SDL_SetRenderDrawColor(s.renderer, run[i].rgba[0], run[i].rgba[1], run[i].rgba[2], 255);
            SDL_Rect r{rects[i].x - box.x, rects[i].y - box.y, rects[i].w, rects[i].h};
            SDL_RenderFillRect(s.renderer, &r);
        }
        SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_BLEND);
        RestoreTarget(s, target);
        SDL_SetTextureBlendMode(f.native, SDL_BLENDMODE_BLEND);
    }
    SDL_SetTextureColorMod(f.native, 255, 255, 255);
    SDL_SetTextureAlphaMod(f.native, 255);
    SDL_RenderCopy(s.renderer, f.native, nullptr, &box);
    return true;
}

// The picture whose pixels are `pixels` (the whole texture `t`), its part `from` stretched to
// `w` x `h` as SDL stretches it; kept for the frame. Null: SDL would not stretch it.
const std::vector<Uint32>* StretchedPicture(RenderState& s, SDL_Texture* t, void* pixels, int pitch,
                                            const SDL_Rect& from, int w, int h) {
    constexpr size_t kKept = 16;
    constexpr size_t kMostKeptPixels = size_t{512} * 512; // a larger one is stretched for its draw alone
    RenderState::Stretched* slot = nullptr;
    for (RenderState::Stretched& e : s.stretched) {
        if (e.texture == t && e.submit == s.submits && e.w == w && e.h == h && SDL_RectEquals(&e.src, &from))
            return &e.pixels;
        if (!slot || e.submit < slot->submit) slot = &e; // the oldest makes room
    }
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
    if (n > kMostKeptPixels)
        slot = &s.oneStretch;
    else if (s.stretched.size() < kKept)
        slot = &s.stretched.emplace_back();
    int tw = 0, th = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
    slot->texture = nullptr;
    slot->pixels.resize(n);
    SDL_Surface* whole =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels, tw, th, 32, pitch, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* stretched =
        SDL_CreateRGBSurfaceWithFormatFrom(slot->pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Rect part = from;
    const bool ok = whole && stretched && SDL_SoftStretchLinear(whole, &part, stretched, nullptr) == 0;
    SDL_FreeSurface(whole);
    SDL_FreeSurface(stretched);
    if (!ok) return nullptr;
    slot->texture = t, slot->src = from, slot->w = w, slot->h = h, slot->submit = s.submits;
    return &slot->pixels;
}

// A see-through draw, tinted or not, blended straight into the window's pixels (or the headless
// frame's) by BlendTinted or BlendPlain: where the software renderer would put it and what it would
// put there, through the same steps (a scaled picture is stretched to its size first, as SDL does),
// but four or eight pixels at a time where SDL's blits take one. False: not a draw it takes (a
// picture target, a picture it cannot read, a scaled draw that a clip cuts, a plain one on an SDL
// whose blend BlendPlain does not give).
bool DrawBlended(RenderState& s, SDL_Texture* t, const SDL_Rect& src, const SDL_FRect& dst,
                 const uint8_t rgba[4]) {
    if (!s.software || SDL_GetRenderTarget(s.renderer)) return false;
    const bool plain = (rgba[0] & rgba[1] & rgba[2] & rgba[3]) == 255;
    if (plain && !BlendPlainMatchesSdl()) return false;
    SDL_Surface* out = s.target ? s.target : s.window ? SDL_GetWindowSurface(s.window) : nullptr;
    if (!out || SDL_MUSTLOCK(out)) return false;
    const Uint32 outFormat = out->format->format;
    if (outFormat != SDL_PIXELFORMAT_ARGB8888 && outFormat != SDL_PIXELFORMAT_RGB888) return false;
    Uint32 format = 0;
    int access = 0, tw = 0, th = 0;
    if (SDL_QueryTexture(t, &format, &access, &tw, &th) != 0 || format != SDL_PIXELFORMAT_ARGB8888 ||
        access != SDL_TEXTUREACCESS_STREAMING)
        return false;
    SDL_Rect from{};
    const SDL_Rect whole{0, 0, tw, th};
    if (!SDL_IntersectRect(&src, &whole, &from) || !SDL_RectEquals(&from, &src)) return false;
    // Whole window pixels, truncated, as the software renderer places a copy.
    const SDL_Rect vp = ViewportRect(s);
    SDL_Rect to{static_cast<int>(static_cast<float>(vp.x) + dst.x),
                static_cast<int>(static_cast<float>(vp.y) + dst.y), static_cast<int>(dst.w),
                static_cast<int>(dst.h)};
    if (to.w <= 0 || to.h <= 0) return true;
    // What it may draw on: the view, within the clip in force, within the window.
    SDL_Rect area = vp;
    if (s.clipped) {
        const SDL_Rect clip{s.clip.x + vp.x, s.clip.y + vp.y, s.clip.w, s.clip.h};
        if (!SDL_IntersectRect(&area, &clip, &area)) return true;
    }
    const SDL_Rect bounds{0, 0, out->w, out->h};
    if (!SDL_IntersectRect(&area, &bounds, &area)) return true;
    const bool scaled = from.w != to.w || from.h != to.h;
    // SDL cuts a scaled draw's source to the part the clip leaves, in fractions: not a case for here.
    if (scaled &&
        (to.x < area.x || to.y < area.y || to.x + to.w > area.x + area.w || to.y + to.h > area.y + area.h))
        return false;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(t, nullptr, &pixels, &pitch) != 0) return false;
    SDL_RenderFlush(s.renderer); // the draws before this one land first
    const Uint32* picture =
        static_cast<const Uint32*>(pixels) + static_cast<ptrdiff_t>(from.y) * (pitch / 4) + from.x;
    int picturePitch = pitch;
    if (scaled) {
        const std::vector<Uint32>* kept = StretchedPicture(s, t, pixels, pitch, from, to.w, to.h);
        if (!kept) {
            SDL_UnlockTexture(t);
            return false;
        }
        picture = kept->data();
        picturePitch = to.w * 4;
    }
    // Cut to the area, source and destination alike.
    SDL_Rect cut{};
    if (SDL_IntersectRect(&to, &area, &cut)) {
        picture += static_cast<ptrdiff_t>(cut.y - to.y) * (picturePitch / 4) + (cut.x - to.x);
        auto* target = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) +
                                                 static_cast<ptrdiff_t>(cut.y) * out->pitch) +
                       cut.x;
        if (plain)
            BlendPlain(picture, picturePitch, target, out->pitch, cut.w, cut.h);
        else
            BlendTinted(picture, picturePitch, target, out->pitch, cut.w, cut.h, rgba,
                        outFormat == SDL_PIXELFORMAT_ARGB8888);
    }
    SDL_UnlockTexture(t);
    return true;
}

// Makes `e` the draw's picture at `size` (its source's or its own), turned by `angle` degrees about
// its centre and flipped as the draw asks, in clear pixels `w` x `h`. False: no picture.
bool MakeTurned(RenderState& s, const DrawCommand& c, SDL_Texture* source, SDL_Point size, double angle,
                int w, int h, TurnedCopy& e) {
    // A picture whose pixels can be read is turned here, straight into a picture of its own (SDL
    // turns through a mask and temporary pictures, and the result must be read back).
    Uint32 format = 0;
    int access = 0, tw = 0, th = 0;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_QueryTexture(source, &format, &access, &tw, &th) == 0 && format == SDL_PIXELFORMAT_ARGB8888 &&
        access == SDL_TEXTUREACCESS_STREAMING && c.src.x >= 0 && c.src.y >= 0 && c.src.x + c.src.w <= tw &&
        c.src.y + c.src.h <= th) {
        SDL_Texture* turned =
            SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        void* into = nullptr;
        int intoPitch = 0;
        if (turned && SDL_LockTexture(source, nullptr, &pixels, &pitch) == 0) {
            if (SDL_LockTexture(turned, nullptr, &into, &intoPitch) == 0 && intoPitch == w * 4) {
                TurnPicture(static_cast<const Uint32*>(pixels), pitch, c.src.x, c.src.y, c.src.w, c.src.h,
                            size.x, size.y, angle, (c.flip & SDL_FLIP_HORIZONTAL) != 0,
                            (c.flip & SDL_FLIP_VERTICAL) != 0, static_cast<Uint32*>(into), w, h);
                SDL_UnlockTexture(turned);
                SDL_UnlockTexture(source);
                SDL_SetTextureBlendMode(turned, SDL_BLENDMODE_BLEND);
                e.native = turned, e.w = w, e.h = h;
                return true;
            }
            SDL_UnlockTexture(source);
        }
        if (turned) SDL_DestroyTexture(turned);
    }
    e.native = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!e.native) return false;
    e.w = w, e.h = h;
    // Turned without blending into clear pixels: the picture's own colours and alpha.
    SDL_Texture* target = SDL_GetRenderTarget(s.renderer);
    SDL_SetRenderTarget(s.renderer, e.native);
    SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 0);
    SDL_RenderClear(s.renderer);
    SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(source, 255, 255, 255);
    SDL_SetTextureAlphaMod(source, 255);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    const SDL_Rect at{(w - size.x) / 2, (h - size.y) / 2, size.x, size.y};
    SDL_RenderCopyEx(s.renderer, source, &c.src, &at, angle, nullptr, static_cast<SDL_RendererFlip>(c.flip));
    if (SDL_Texture* readable = ReadableCopy(s, e.native, w, h)) e.native = readable;
    RestoreTarget(s, target);
    SDL_SetTextureBlendMode(e.native, SDL_BLENDMODE_BLEND);
    return true;
}

// The box a picture of `size` takes turned by `angle` degrees, with a pixel to spare each side for a
// slant's smoothing, by even margins so the picture stays centred in it.
SDL_Point TurnedBox(SDL_Point size, double angle) {
    const double radians = angle * 3.14159265358979323846 / 180.0;
    const double cs = std::fabs(std::cos(radians)), sn = std::fabs(std::sin(radians));
    int w = static_cast<int>(std::ceil(size.x * cs + size.y * sn)) + 2;
    int h = static_cast<int>(std::ceil(size.x * sn + size.y * cs)) + 2;
    w += std::abs(w - size.x) % 2, h += std::abs(h - size.y) % 2;
    return {w, h};
}

// Draws a turned copy `e` (whole pixels) centred where SDL turns the draw about, scaled by kx, ky.
void DrawTurnedCopy(RenderState& s, const DrawCommand& c, const TurnedCopy& e, float kx, float ky) {
    // Scaled about the centre SDL turns about: the draw's size from its whole-pixel corner.
    const float cx = std::trunc(c.dst.x) + c.dst.w / 2, cy = std::trunc(c.dst.y) + c.dst.h / 2;
    const float w = std::round(static_cast<float>(e.w) * kx), h = std::round(static_cast<float>(e.h) * ky);
    const SDL_FRect dst{std::round(cx - w / 2), std::round(cy - h / 2), w, h};
    if (DrawBlended(s, e.native, {0, 0, e.w, e.h}, dst, c.rgba)) return;
    SDL_SetTextureColorMod(e.native, c.rgba[0], c.rgba[1], c.rgba[2]);
    SDL_SetTextureAlphaMod(e.native, c.rgba[3]);
    SDL_RenderCopyF(s.renderer, e.native, nullptr, &dst);
}

// Draws a large turned picture from a copy SDL turned at the draw's own whole-pixel size, as it
// turns the draw itself; the frame's other draws alike use it too. False: too large to keep.
bool DrawTurnedAtSize(RenderState& s, const DrawCommand& c, SDL_Texture* source) {
    const SDL_Point size{static_cast<int>(c.dst.w), static_cast<int>(c.dst.h)};
    if (size.x <= 0 || size.y <= 0 || size.x > kMaxSizedTurn || size.y > kMaxSizedTurn) return false;
    uint64_t key = PictureKey(c);
    key = Mix(key, &size, sizeof size);
    key = Mix(key, &c.rotation, sizeof c.rotation);
    key = Mix(key, &c.flip, sizeof c.flip);
    TurnedCopy& e = s.sizedTurns[key];
    e.lastUsed = s.submits;
    if (!e.native) {
        const SDL_Point box = TurnedBox(size, c.rotation);
        const size_t bytes = static_cast<size_t>(box.x) * static_cast<size_t>(box.y) * 4;
        if (s.sizedTurnBytes + bytes > kSizedTurnBudget ||
            !MakeTurned(s, c, source, size, c.rotation, box.x, box.y, e)) {
            s.sizedTurns.erase(key);
            return false;
        }
        s.sizedTurnBytes += bytes;
    }
    DrawTurnedCopy(s, c, e, 1, 1);
    return true;
}

// Frees the turned copy asked for longest ago, unless every one was drawn in this frame. False:
// nothing to free.
bool DropLeastRecentTurn(RenderState& s) {
    auto oldest = s.turnedCopies.end();
    for (auto it = s.turnedCopies.begin(); it != s.turnedCopies.end(); ++it)
        if (it->second.native && it->second.lastUsed < s.submits &&
            (oldest == s.turnedCopies.end() || it->second.lastUsed < oldest->second.lastUsed))
            oldest = it;
    if (oldest == s.turnedCopies.end()) return false;
    SDL_DestroyTexture(oldest->second.native);
    s.turnedBytes -= static_cast<size_t>(oldest->second.w) * static_cast<size_t>(oldest->second.h) * 4;
    s.turnedCopies.erase(oldest);
    return true;
}

// Draws a small turned picture from a copy turned to the nearest angle step, made when first
// needed: SDL turns it the same way, after scaling it. Larger ones: DrawTurnedAtSize. False: not a
// draw for these shortcuts.
bool DrawTurned(RenderState& s, const DrawCommand& c, SDL_Texture* source) {
    // A quarter turn (a bomb's beam) loses nothing: any picture, any size, scaled evenly or not.
    const float quarters = c.rotation / 90.0f;
    const bool quarterTurn = std::fabs(quarters - std::round(quarters)) < 1e-4f;
    if (quarterTurn ? c.src.w > kMaxQuarterTurnedSource || c.src.h > kMaxQuarterTurnedSource
                    : c.src.w > kMaxTurnedSource || c.src.h > kMaxTurnedSource || c.dst.w > kMaxTurnedDraw ||
                          c.dst.h > kMaxTurnedDraw)
        return !quarterTurn && DrawTurnedAtSize(s, c, source);
    float kx = c.dst.w / static_cast<float>(c.src.w), ky = c.dst.h / static_cast<float>(c.src.h);
    // Scaled unevenly, a picture turned at a slant is not the turned scaled one.
    if (!quarterTurn && std::fabs(kx - ky) > 0.01f * std::max(kx, ky)) return DrawTurnedAtSize(s, c, source);
    const float step = 360.0f / kTurnSteps;
    int turn = static_cast<int>(std::lround(c.rotation / step) % kTurnSteps);
    if (turn < 0) turn += kTurnSteps;
    // Drawn well below its own size (a fragment flying off), a picture is turned at the next size
    // up in steps of kTurnSizeStep: a copy a fraction of the size, and less to scale at each draw.
    SDL_Point size{c.src.w, c.src.h};
    if (!quarterTurn) {
        const int largest = std::max(c.src.w, c.src.h);
        const int drawn = static_cast<int>(std::ceil(std::max(c.dst.w, c.dst.h)));
        const int turnedAt = (drawn + kTurnSizeStep - 1) / kTurnSizeStep * kTurnSizeStep;
        if (turnedAt < largest) {
            const float k = static_cast<float>(turnedAt) / static_cast<float>(largest);
            size = {std::max(1, static_cast<int>(std::lround(static_cast<float>(c.src.w) * k))),
                    std::max(1, static_cast<int>(std::lround(static_cast<float>(c.src.h) * k)))};
            kx = c.dst.w / static_cast<float>(size.x), ky = c.dst.h / static_cast<float>(size.y);
        }
    }
    // A picture on its side scales across by the draw's height and up by its width.
    if (quarterTurn && (turn / (kTurnSteps / 4)) % 2 == 1) std::swap(kx, ky);
    uint64_t key = PictureKey(c);
    key = Mix(key, &turn, sizeof turn);
    key = Mix(key, &c.flip, sizeof c.flip);
    key = Mix(key, &size, sizeof size);
    TurnedCopy& e = s.turnedCopies[key];
    e.lastUsed = s.submits;
    if (!e.native) {
        const double angle = turn * static_cast<double>(step);
        SDL_Point box = size;
        if (quarterTurn && (turn / (kTurnSteps / 4)) % 2 == 1) {
            std::swap(box.x, box.y);
            box.x += std::abs(box.x - size.x) % 2, box.y += std::abs(box.y - size.y) % 2;
        }
        if (!quarterTurn) box = TurnedBox(size, angle);
        const size_t bytes = static_cast<size_t>(box.x) * static_cast<size_t>(box.y) * 4;
        while (s.turnedBytes + bytes > kTurnedBudget && DropLeastRecentTurn(s)) {
        }
        if (s.turnedBytes + bytes > kTurnedBudget ||
            !MakeTurned(s, c, source, size, angle, box.x, box.y, e)) {
            s.turnedCopies.erase(key);
            return false;
        }
        s.turnedBytes += bytes;
    }
    DrawTurnedCopy(s, c, e, kx, ky);
    return true;
}

// Frees the entries of one cache of pictures that no draw asked for in its last `keptFor` frames.
template <typename Cache> void DropStale(Cache& cache, uint64_t submits, uint64_t keptFor, size_t& bytes) {
    for (auto it = cache.begin(); it != cache.end();) {
        if (it->second.lastUsed + keptFor >= submits) {
            ++it;
            continue;
        }
        if (it->second.native) {
            SDL_DestroyTexture(it->second.native);
            bytes -= static_cast<size_t>(it->second.w) * static_cast<size_t>(it->second.h) * 4;
        }
        it = cache.erase(it);
    }
}

// Frees the pictures (scaled copies, fill runs) no draw asked for in the last few frames, and
// the turned copies none asked for in a while.
void DropUnusedScaledCopies(RenderState& s) {
    DropStale(s.turnedCopies, s.submits, kTurnedKeptFor, s.turnedBytes);
    DropStale(s.fillRuns, s.submits, 3, s.scaledBytes);
    DropStale(s.scaledCopies, s.submits, 3, s.scaledBytes);
}

// Sends one draw; false when its picture is not there to draw (yet).
bool Execute(RenderState& s, const DrawCommand& c) {
    switch (c.kind) {
    case DrawCommand::Kind::Copy: {
        SDL_Texture* t = c.texture->Native();
        if (!t) return false;
        if (s.recording && s.software && (c.rotation != 0 || c.flip != 0) && DrawTurned(s, c, t)) return true;
        SDL_Rect src = c.src;
        if (s.recording && s.software && c.rotation == 0 && c.flip == 0)
            if (SDL_Texture* scaled = ScaledCopyOf(s, c, t)) {
                t = scaled;
                src = {0, 0, static_cast<int>(c.dst.w), static_cast<int>(c.dst.h)};
            }
        // An opaque picture drawn unrotated at full alpha covers what is below: copying it is the
        // same picture as blending it, and far cheaper for a software rasteriser.
        bool copy = c.texture->opaque() && c.rgba[3] == 255 && c.rotation == 0;
        if (s.recording && !copy && c.rotation == 0 && c.flip == 0 && DrawBlended(s, t, src, c.dst, c.rgba))
            return true;
        SDL_SetTextureColorMod(t, c.rgba[0], c.rgba[1], c.rgba[2]);
        SDL_SetTextureAlphaMod(t, c.rgba[3]);
        SDL_SetTextureBlendMode(t, copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        if (c.rotation == 0 && c.flip == 0)
            SDL_RenderCopyF(s.renderer, t, &src, &c.dst);
        else
            SDL_RenderCopyExF(s.renderer, t, &src, &c.dst, c.rotation, nullptr,
                              static_cast<SDL_RendererFlip>(c.flip));
        break;
    }
    case DrawCommand::Kind::Fill:
        SDL_SetRenderDrawColor(s.renderer, c.rgba[0], c.rgba[1], c.rgba[2], c.rgba[3]);
        // An opaque fill covers what is below: the same pixels without blending, far cheaper for a
        // software rasteriser.
        SDL_SetRenderDrawBlendMode(s.renderer, c.rgba[3] == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderFillRectF(s.renderer, &c.dst);
        SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_BLEND);
        break;
    case DrawCommand::Kind::Clip:
        s.clipped = true;
        s.clip = ClipRect(c);
        SDL_RenderSetClipRect(s.renderer, &s.clip);
        break;
    case DrawCommand::Kind::NoClip:
        s.clipped = false;
        SDL_RenderSetClipRect(s.renderer, nullptr);
        break;
    }
    return true;
}

void Issue(RenderState& s, DrawCommand c) {
    c.ambient = s.ambient;
    if (s.recording) s.commands.push_back(c);
    else
        (void)Execute(s, c);
}

// Whether a destination rectangle, turned by `degrees` about its centre, misses the view.
bool OutsideView(const SDL_FRect& d, float degrees) {
    float w = d.w, h = d.h;
    if (degrees != 0) w = h = std::sqrt(d.w * d.w + d.h * d.h); // the turned quad's widest extent
    float cx = d.x + d.w / 2, cy = d.y + d.h / 2;
    return cx + w / 2 < 0 || cy + h / 2 < 0 || cx - w / 2 > static_cast<float>(Screen::width()) ||
           cy - h / 2 > static_cast<float>(Screen::height());
}

} // namespace

void Renderer::SetRecording(bool recording) {
    auto& s = R();
    s.recording = recording;
    s.commands.clear();
    s.screenHoldsShown = false;
    // Frames drawn directly leave the window as the backdrop does not know it.
    s.shown.clear();
    s.backdrop.cleared = false;
}
bool Renderer::recording() {
    return R().recording;
}
void Renderer::SetAmbient(bool ambient) {
    R().ambient = ambient;
}

namespace {
// The hash of what a frame's clear draws: the letterbox colour, the view's place and the bars.
uint64_t ClearHash(const RenderState& s) {
    uint64_t h = 1469598103934665603ull;
    h = Mix(h, &s.letterbox, sizeof s.letterbox);
    h = Mix(h, &s.viewport, sizeof s.viewport);
    const uint64_t barVersion = s.barArt ? s.barArt->version() : 0;
    h = Mix(h, &barVersion, sizeof barVersion);
    h = Mix(h, &s.barTint, sizeof s.barTint);
    return Mix(h, &s.barDim, sizeof s.barDim);
}
} // namespace

Renderer::Signature Renderer::signature() {
    auto& s = R();
    // The bars round the view are part of the picture too.
    Signature sig{ClearHash(s), 1469598103934665603ull};
    for (const DrawCommand& c : s.commands) {
        uint64_t& h = c.ambient ? sig.ambient : sig.main;
        h = MixDraw(h, c);
        // An ambient draw's place among the others matters to the picture too.
        if (c.ambient) sig.main = Mix(sig.main, "a", 1);
    }
    return sig;
}

namespace {
// Draws the recorded commands [begin, end). With `stopAtMissing`, stops before the first whose
// picture is not there; returns where it stopped.
size_t DrawRange(RenderState& s, size_t begin, size_t end, bool stopAtMissing) {
    for (size_t i = begin; i < end;) {
        if (s.software && IsOpaqueFill(s.commands[i])) {
            size_t runEnd = i;
            while (runEnd < end && IsOpaqueFill(s.commands[runEnd]))
                ++runEnd;
            if (DrawFillRun(s, &s.commands[i], runEnd - i)) {
                i = runEnd;
                continue;
            }
        }
        if (!Execute(s, s.commands[i]) && stopAtMissing) return i;
        ++i;
    }
    return end;
}

// Whether two draws put the same pixels down.
bool SamePicture(const DrawCommand& a, const DrawCommand& b) {
    return a.kind == b.kind && a.flip == b.flip && std::memcmp(a.rgba, b.rgba, sizeof a.rgba) == 0 &&
           a.texture == b.texture && a.textureVersion == b.textureVersion &&
           std::memcmp(&a.src, &b.src, sizeof a.src) == 0 && a.dst.x == b.dst.x && a.dst.y == b.dst.y &&
           a.dst.w == b.dst.w && a.dst.h == b.dst.h && a.rotation == b.rotation;
}

// The clip that draws [0, count) leave in force.
void SetClipAfter(RenderState& s, size_t count) {
    for (size_t i = count; i-- > 0;) {
        const DrawCommand& c = s.commands[i];
        if (c.kind == DrawCommand::Kind::Clip || c.kind == DrawCommand::Kind::NoClip) {
            (void)Execute(s, c);
            return;
        }
    }
    s.clipped = false;
    SDL_RenderSetClipRect(s.renderer, nullptr);
}

Uint32 OutputFormat(const RenderState& s) {
    if (s.target) return s.target->format->format;
    SDL_Surface* window = s.window ? SDL_GetWindowSurface(s.window) : nullptr;
    return window ? window->format->format : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888);
}

// The backdrop's picture, made (or made again) at the window's size and pixel format; false: none.
bool BackdropPicture(RenderState& s) {
    Backdrop& b = s.backdrop;
    int w = 0, h = 0;
    OutputSize(s, w, h);
    const Uint32 format = OutputFormat(s);
    if (b.native && (b.w != w || b.h != h || b.format != format)) DropBackdrop(s);
    if (b.native) return true;
    b.native = SDL_CreateTexture(s.renderer, format, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!b.native) return false;
    b.w = w, b.h = h, b.format = format;
    s.scaledBytes += static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    return true;
}

// Draws the frame's draws up to `still` into the backdrop: on from those it holds, or from a clear.
void ExtendBackdrop(RenderState& s, size_t still) {
    Backdrop& b = s.backdrop;
    SDL_Texture* window = SDL_GetRenderTarget(s.renderer);
    SDL_SetRenderTarget(s.renderer, b.native);
    if (!b.cleared) {
        ClearFrame(s, s.letterbox);
        b.cleared = true, b.header = ClearHash(s), b.draws = 0;
    } else {
        const SDL_Rect vp = ViewportRect(s);
        SDL_RenderSetViewport(s.renderer, &vp);
        SetClipAfter(s, b.draws);
    }
    b.draws = DrawRange(s, b.draws, still, true);
    SDL_SetRenderTarget(s.renderer, window);
}

// How many of the frame's leading draws are as in the frame last shown (none when its clear differs).
size_t StillDraws(const RenderState& s) {
    const size_t n = std::min(s.commands.size(), s.shown.size());
    size_t still = 0;
    if (ClearHash(s) == s.shownClear)
        while (still < n && SamePicture(s.commands[still], s.shown[still]))
            ++still;
    return still;
}

// Clears the window and draws the frame's leading draws that are as in the frame last shown, from
// the backdrop picture (extended or redrawn when they changed). Returns how many draws that was.
// The picture has the window's own pixel format and is drawn with the same viewport and clips, so
// every draw in it puts down the pixels it would put on the window.
size_t DrawBackdrop(RenderState& s) {
    Backdrop& b = s.backdrop;
    const size_t still = StillDraws(s);
    // Everything moves (a scroll, a shake): straight to the window.
    if (still == 0) {
        b.cleared = false, b.draws = 0;
        ClearFrame(s, s.letterbox);
        return 0;
    }
    if (b.draws > still || ClearHash(s) != b.header) b.cleared = false, b.draws = 0;
    if (!BackdropPicture(s)) {
        ClearFrame(s, s.letterbox);
        return 0;
    }
    if (!b.cleared || still > b.draws) ExtendBackdrop(s, still);
    // The picture in place of the clear and those draws, copied as it is.
    SDL_RenderSetViewport(s.renderer, nullptr);
    SDL_RenderSetClipRect(s.renderer, nullptr);
    CopyAsItIs(s, b.native, nullptr);
    const SDL_Rect vp = ViewportRect(s);
    SDL_RenderSetViewport(s.renderer, &vp);
    SetClipAfter(s, b.draws);
    return b.draws;
}

// Where each recorded draw puts its pixels, and whether it may be drawn in pieces (see
// DrawFootprint), into `s.footprints`.
void MeasureFootprints(RenderState& s) {
    const SDL_Rect vp = ViewportRect(s);
    s.footprints.resize(s.commands.size());
    bool clipped = false;
    SDL_Rect clip{};
    for (size_t i = 0; i < s.commands.size(); ++i) {
        const DrawCommand& c = s.commands[i];
        DrawFootprint& f = s.footprints[i];
        f = {};
        uint64_t key = 1469598103934665603ull;
        if (c.kind == DrawCommand::Kind::Clip || c.kind == DrawCommand::Kind::NoClip) {
            clipped = c.kind == DrawCommand::Kind::Clip;
            clip = ClipRect(c);
            clip.x += vp.x, clip.y += vp.y;
            key = Mix(key, &c.kind, sizeof c.kind);
            f.key = Mix(key, &clip, sizeof clip);
            continue;
        }
        // The same fields as the frame's signature, the picture itself and the clip in force.
        key = MixDraw(key, c);
        const auto picture = reinterpret_cast<uintptr_t>(c.texture);
        key = Mix(key, &picture, sizeof picture);
        key = Mix(key, &clipped, sizeof clipped);
        if (clipped) key = Mix(key, &clip, sizeof clip);
        f.key = key;
        // Whole window pixels round the destination (turned: round the turned quad's widest
        // extent), a pixel to spare for smooth scaling's edge, within the clip and the view.
        float w = c.dst.w, h = c.dst.h;
        if (c.rotation != 0) w = h = std::sqrt(w * w + h * h);
        const float cx = static_cast<float>(vp.x) + c.dst.x + c.dst.w / 2;
        const float cy = static_cast<float>(vp.y) + c.dst.y + c.dst.h / 2;
        const int x0 = static_cast<int>(std::floor(cx - w / 2)) - 1,
                  y0 = static_cast<int>(std::floor(cy - h / 2)) - 1;
        const int x1 = static_cast<int>(std::ceil(cx + w / 2)) + 1,
                  y1 = static_cast<int>(std::ceil(cy + h / 2)) + 1;
        SDL_Rect box{x0, y0, x1 - x0, y1 - y0};
        if (!SDL_IntersectRect(&box, &vp, &box) || (clipped && !SDL_IntersectRect(&box, &clip, &box)))
            box = {};
        f.box = box;
        if (c.kind == DrawCommand::Kind::Copy) {
            // SDL resamples a scaled or turned picture from where a clip starts; a picture kept at
            // the size it is drawn at is copied pixel for pixel.
            const bool scaled = static_cast<int>(c.dst.w) != c.src.w || static_cast<int>(c.dst.h) != c.src.h;
            f.cuttable = c.rotation == 0 && c.flip == 0 && (!scaled || KeptScaled(s, c));
        }
    }
}

void SetDrawClip(RenderState& s, const SDL_Rect* clip) {
    s.clipped = clip != nullptr;
    if (clip) s.clip = *clip;
    SDL_RenderSetClipRect(s.renderer, clip);
}

// Draws [begin, end) of the recorded frame in `rects` (window pixels of the render target) alone,
// each rectangle starting from the same rectangle of `start` or, without it, from the clear.
void DrawParts(RenderState& s, const std::vector<SDL_Rect>& rects, size_t begin, size_t end,
               SDL_Texture* start) {
    const SDL_Rect vp = ViewportRect(s);
    SDL_RenderSetViewport(s.renderer, nullptr);
    SDL_RenderSetClipRect(s.renderer, nullptr);
    if (start) {
        for (const SDL_Rect& r : rects)
            CopyAsItIs(s, start, &r);
    } else {
        SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
        SDL_RenderFillRects(s.renderer, rects.data(), static_cast<int>(rects.size()));
        SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_BLEND);
    }
    SDL_RenderSetViewport(s.renderer, &vp);
    bool clipped = false; // the draws' own clip, in view pixels
    SDL_Rect clip{};
    auto follow = [&](const DrawCommand& c) {
        if (c.kind != DrawCommand::Kind::Clip && c.kind != DrawCommand::Kind::NoClip) return false;
        clipped = c.kind == DrawCommand::Kind::Clip;
        clip = ClipRect(c);
        return true;
    };
    for (size_t i = 0; i < begin; ++i)
        (void)follow(s.commands[i]);
    // Sets the clip for a draw's part in `r`; false when the draw's own clip leaves none of it.
    auto clipTo = [&](const SDL_Rect& r) {
        SDL_Rect cut{r.x - vp.x, r.y - vp.y, r.w, r.h};
        if (clipped && !SDL_IntersectRect(&cut, &clip, &cut)) return false;
        SetDrawClip(s, &cut);
        return true;
    };
    for (size_t i = begin; i < end;) {
        const DrawCommand& c = s.commands[i];
        const DrawFootprint& f = s.footprints[i];
        if (follow(c)) {
            ++i;
            continue;
        }
        // A long run of opaque fills through its picture, as when the whole frame is drawn.
        if (IsOpaqueFill(c)) {
            size_t runEnd = i;
            SDL_Rect box{};
            while (runEnd < end && IsOpaqueFill(s.commands[runEnd])) {
                const SDL_Rect& b = s.footprints[runEnd].box;
                if (b.w > 0) box.w > 0 ? SDL_UnionRect(&box, &b, &box) : void(box = b);
                ++runEnd;
            }
            bool drawn = true;
            for (const SDL_Rect& r : rects)
                if (drawn && SDL_HasIntersection(&box, &r) && clipTo(r))
                    drawn = DrawFillRun(s, &s.commands[i], runEnd - i);
            if (drawn) {
                i = runEnd;
                continue;
            }
        }
        ++i;
        if (f.box.w <= 0) continue;
        if (!f.cuttable) {
            // Wholly inside the rectangles (CompareFrames sees to it): drawn once, whole.
            if (std::none_of(rects.begin(), rects.end(),
                             [&](const SDL_Rect& r) { return SDL_HasIntersection(&f.box, &r); }))
                continue;
            SetDrawClip(s, clipped ? &clip : nullptr);
            (void)Execute(s, c);
            continue;
        }
        for (const SDL_Rect& r : rects)
            if (SDL_HasIntersection(&f.box, &r) && clipTo(r)) (void)Execute(s, c);
    }
    SetDrawClip(s, nullptr);
}

// Draws the recorded frame in `rects` (window pixels) alone, over the frame last shown, which
// the rest of the window still holds. The backdrop keeps the frame's first draws: it is mended
// where they changed, or drawn anew from the draws that stood still. Returns how many leading
// draws came from it.
size_t DrawChanged(RenderState& s, const std::vector<SDL_Rect>& rects) {
    constexpr size_t kMinBackdropDraws = 8;
    const size_t n = s.commands.size();
    Backdrop& b = s.backdrop;
    size_t keep = b.native && b.cleared && b.header == ClearHash(s) ? std::min(b.draws, n) : 0;
    if (keep > 0) {
        const std::vector<DrawFootprint> now(s.footprints.begin(),
                                             s.footprints.begin() + static_cast<ptrdiff_t>(keep));
        const ChangedArea mend = CompareFrames(b.footprints, now, ViewportRect(s));
        if (mend.whole) {
            keep = 0;
        } else if (!mend.rects.empty()) {
            SDL_Texture* window = SDL_GetRenderTarget(s.renderer);
            SDL_SetRenderTarget(s.renderer, b.native);
            DrawParts(s, mend.rects, 0, keep, nullptr);
            SDL_SetRenderTarget(s.renderer, window);
        }
        b.draws = keep;
    }
    if (keep == 0) {
        b.cleared = false, b.draws = 0;
        const size_t still = StillDraws(s);
        if (still >= kMinBackdropDraws && BackdropPicture(s)) {
            ExtendBackdrop(s, still);
            keep = b.draws;
        }
    }
    b.footprints.assign(s.footprints.begin(), s.footprints.begin() + static_cast<ptrdiff_t>(keep));
    DrawParts(s, rects, keep, n, keep > 0 ? b.native : nullptr);
    return keep;
}

// Whether the output still holds the frame last sent, so a frame may be drawn over it in part.
bool ScreenHoldsShown(RenderState& s) {
    if (!s.screenHoldsShown || ClearHash(s) != s.shownClear) return false;
    SDL_Surface* out = s.target ? s.target : s.window ? SDL_GetWindowSurface(s.window) : nullptr;
    return out && out == s.shownOn && out->w == s.shownW && out->h == s.shownH;
}
} // namespace

void Renderer::Submit() {
    auto& s = R();
    if (!s.recording || !s.renderer) return;
    ++s.submits;
    ChangedArea changed{.whole = true, .rects = {}};
    if (s.software && s.repaintChanges) {
        MeasureFootprints(s);
        if (ScreenHoldsShown(s)) changed = CompareFrames(s.shownFootprints, s.footprints, ViewportRect(s));
    }
    size_t from = 0;
    if (!changed.whole) {
        from = DrawChanged(s, changed.rects);
    } else {
        if (s.software)
            from = DrawBackdrop(s);
        else
            ClearFrame(s, s.letterbox);
        DrawRange(s, from, s.commands.size(), false);
        if (s.repaintChanges)
            s.backdrop.footprints.assign(s.footprints.begin(),
                                         s.footprints.begin() + static_cast<ptrdiff_t>(s.backdrop.draws));
    }
    s.fromBackdrop = from;
    s.presentWhole = changed.whole;
    s.presentRects = std::move(changed.rects);
    SDL_RenderSetClipRect(s.renderer, nullptr);
    s.clipped = false;
    s.shown = s.commands;
    s.shownClear = ClearHash(s);
    std::swap(s.shownFootprints, s.footprints);
    SDL_Surface* out = s.target ? s.target : s.window ? SDL_GetWindowSurface(s.window) : nullptr;
    s.screenHoldsShown = out != nullptr;
    s.shownOn = out, s.shownW = out ? out->w : 0, s.shownH = out ? out->h : 0;
    if (s.submits % 30 == 0) DropUnusedScaledCopies(s);
    DropStale(s.sizedTurns, s.submits, 1, s.sizedTurnBytes);
    // The stretched pictures of the frames before this one go, and with them their memory.
    std::erase_if(s.stretched, [&](const RenderState::Stretched& e) { return e.submit + 1 < s.submits; });
    s.oneStretch = {};
}

size_t Renderer::drawsFromBackdrop() {
    return R().fromBackdrop;
}

void Renderer::BeginFrame(Color letterbox) {
    auto& s = R();
    s.drawCalls = 0;
    s.culled = 0;
    s.waitingForArt = 0;
    s.ambient = false;
    s.letterbox = letterbox;
    s.commands.clear();
    if (!s.renderer || s.recording) return;
    ClearFrame(s, letterbox);
}

void Renderer::SetBarArt(std::shared_ptr<Texture> art, Color tint) {
    auto& s = R();
    s.barArt = std::move(art);
    s.barTint = tint;
    s.barDim = 0;
}

void Renderer::SetBarDim(float dim) {
    R().barDim = std::clamp(dim, 0.0f, 1.0f);
}

void Renderer::Present() {
    auto& s = R();
    if (!s.renderer || s.headless) return;
    if (!s.presentWhole && s.window) {
        // The frame was drawn in part: only those rectangles go to the window.
        SDL_RenderFlush(s.renderer);
        if (s.presentRects.empty()) return;
        if (SDL_UpdateWindowSurfaceRects(s.window, s.presentRects.data(),
                                         static_cast<int>(s.presentRects.size())) == 0)
            return;
    }
    SDL_RenderPresent(s.renderer);
}

void Renderer::RepaintAll() {
    R().screenHoldsShown = false;
}

void Renderer::SetRepaintChanges(bool on) {
    R().repaintChanges = on;
    R().screenHoldsShown = false;
}

bool Renderer::drewWhole() {
    return R().presentWhole;
}

const std::vector<SDL_Rect>& Renderer::drawnRects() {
    return R().presentRects;
}

void Renderer::Draw(Texture* tex, const Rect& src, const Rect& dst, float rotation, Color tint, bool flipX,
                    bool flipY) {
    auto& s = R();
    if (!s.renderer || !tex || tint.a <= 0.002f || dst.width <= 0 || dst.height <= 0) return;
    DrawCommand c;
    c.kind = DrawCommand::Kind::Copy;
    c.dst = {dst.x, dst.y, dst.width, dst.height};
    // SDL rotates clockwise in screen space; ours is counter-clockwise.
    c.rotation = rotation == 0 ? 0 : -rotation;
    if (OutsideView(c.dst, rotation)) {
        ++s.culled;
        return;
    }
    if (tex->solid() && rotation == 0 && s.recording && s.software) {
        // One colour: SDL's software renderer fills a rectangle far faster than it scales a pixel.
        const Color k = tex->solidColor() * tint;
        c.kind = DrawCommand::Kind::Fill;
        c.rgba[0] = ToByte(k.r), c.rgba[1] = ToByte(k.g), c.rgba[2] = ToByte(k.b), c.rgba[3] = ToByte(k.a);
        c.rotation = 0;
        if (c.rgba[3] == 0) return;
        Issue(s, c);
        ++s.drawCalls;
        return;
    }
    if (!tex->decoded() && AssetLoader::threaded()) {
        tex->RequestPixels(); // from a worker; the picture changes (its version) when it lands
        if (tex->decoding()) ++s.waitingForArt;
    }
    c.texture = tex;
    c.textureVersion = tex->version();
    c.rgba[0] = ToByte(tint.r), c.rgba[1] = ToByte(tint.g), c.rgba[2] = ToByte(tint.b), c.rgba[3] = ToByte(tint.a);
    // Regions are in reference pixels; a double-size texture holds more of them.
    const float kx = tex->densityX(), ky = tex->densityY();
    c.src = {static_cast<int>(src.x * kx), static_cast<int>(src.y * ky), std::max(1, static_cast<int>(src.width * kx)),
             std::max(1, static_cast<int>(src.height * ky))};
    c.flip = static_cast<uint8_t>((flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0));
    Issue(s, c);
    ++s.drawCalls;
}

void Renderer::DrawSliced(Texture* tex, const Rect& src, const float b[4], const Rect& dst, float scale,
                          Color tint) {
    // Source columns and rows: left | middle | right, top | middle | bottom (texture y runs down).
    float l = b[0], bo = b[1], r = b[2], t = b[3];
    float dl = l * scale, dr = r * scale, dt = t * scale, db = bo * scale;
    // Shrink the borders when the destination is smaller than both borders together.
    if (dl + dr > dst.width) {
        float k = dst.width / std::max(dl + dr, 1e-3f);
        dl *= k, dr *= k;
    }
    if (dt + db > dst.height) {
        float k = dst.height / std::max(dt + db, 1e-3f);
        dt *= k, db *= k;
    }
    float sx[4] = {src.x, src.x + l, src.x + src.width - r, src.x + src.width};
    float sy[4] = {src.y, src.y + t, src.y + src.height - bo, src.y + src.height};
    // Whole-pixel edges: neighbouring pieces share an edge exactly, so no seam shows at any scale.
    float dx[4] = {std::round(dst.x), std::round(dst.x + dl), std::round(dst.x + dst.width - dr),
                   std::round(dst.x + dst.width)};
    float dy[4] = {std::round(dst.y), std::round(dst.y + dt), std::round(dst.y + dst.height - db),
                   std::round(dst.y + dst.height)};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            Rect s{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
            Rect d{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
            if (s.width < 0.5f || s.height < 0.5f || d.width <= 0 || d.height <= 0) continue;
            Draw(tex, s, d, 0, tint);
        }
}

void Renderer::FillRect(const Rect& dst, Color color) {
    auto& s = R();
    if (!s.renderer || color.a <= 0.002f) return;
    DrawCommand c;
    c.kind = DrawCommand::Kind::Fill;
    c.dst = {dst.x, dst.y, dst.width, dst.height};
    if (OutsideView(c.dst, 0)) {
        ++s.culled;
        return;
    }
    c.rgba[0] = ToByte(color.r), c.rgba[1] = ToByte(color.g), c.rgba[2] = ToByte(color.b), c.rgba[3] = ToByte(color.a);
    Issue(s, c);
    ++s.drawCalls;
}

void Renderer::SetClip(const Rect* clip) {
    auto& s = R();
    if (!s.renderer) return;
    DrawCommand c;
    c.kind = clip ? DrawCommand::Kind::Clip : DrawCommand::Kind::NoClip;
    if (clip)
        c.dst = {std::floor(clip->x), std::floor(clip->y), std::ceil(clip->width), std::ceil(clip->height)};
    Issue(s, c);
}

bool Renderer::SaveScreenshot(const std::string& path) {
    auto& s = R();
    if (!s.renderer) return false;
    SDL_Rect vp{static_cast<int>(s.viewport.x), static_cast<int>(s.viewport.y),
                static_cast<int>(s.viewport.width), static_cast<int>(s.viewport.height)};
    SDL_RenderSetViewport(s.renderer, nullptr);
    SDL_Rect whole{0, 0, 0, 0};
    OutputSize(s, whole.w, whole.h);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, whole.w, whole.h, 32, SDL_PIXELFORMAT_ARGB8888);
    bool ok = shot && SDL_RenderReadPixels(s.renderer, &whole, SDL_PIXELFORMAT_ARGB8888, shot->pixels,
                                           shot->pitch) == 0;
    if (ok) ok = IMG_SavePNG(shot, path.c_str()) == 0;
    if (!ok) Log::Error("Couldn't write the screenshot '" + path + "': " + SDL_GetError());
    if (shot) SDL_FreeSurface(shot);
    SDL_RenderSetViewport(s.renderer, &vp);
    return ok;
}

} // namespace host
