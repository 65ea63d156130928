#include "host/render/renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "host/core/log.h"

namespace host {
namespace {
struct RenderState {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* target = nullptr; // headless
    bool headless = false;
    int generation = 0;
    Rect viewport{0, 0, 540, 960};
    int drawCalls = 0;
};
RenderState& R() {
    static RenderState s;
    return s;
}

// The game view is portrait; wider or taller windows get bars.
constexpr float kMaxAspect = 3.0f / 4.0f;
constexpr float kMinAspect = 9.0f / 21.0f;
constexpr float kDoubleArtAbove = 1920.0f * 1.1f;

Uint8 ToByte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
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
        Uint32 rflags = SDL_RENDERER_ACCELERATED | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        s.renderer = SDL_CreateRenderer(s.window, -1, rflags);
        if (!s.renderer) {
            Log::Warning(std::string("No accelerated renderer, using software: ") + SDL_GetError());
            s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
        }
    }
    if (!s.renderer) {
        Log::Error(std::string("Couldn't create a renderer: ") + SDL_GetError());
        return false;
    }
    SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_BLEND);
    ++s.generation;
    UpdateViewport();
    return true;
}

void Renderer::Shutdown() {
    auto& s = R();
    Texture::DropNativeTextures();
    if (s.renderer) SDL_DestroyRenderer(s.renderer);
    if (s.window) SDL_DestroyWindow(s.window);
    if (s.target) SDL_FreeSurface(s.target);
    s.renderer = nullptr, s.window = nullptr, s.target = nullptr;
    ++s.generation;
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
    // Views taller than the reference canvas (1920 px) would blur the reference art: use the 2x set.
    Texture::SetArtDensity(vh > kDoubleArtAbove ? 2 : 1);
}

void Renderer::BeginFrame(Color letterbox) {
    auto& s = R();
    s.drawCalls = 0;
    if (!s.renderer) return;
    SDL_RenderSetViewport(s.renderer, nullptr);
    SDL_SetRenderDrawColor(s.renderer, ToByte(letterbox.r), ToByte(letterbox.g), ToByte(letterbox.b), 255);
    SDL_RenderClear(s.renderer);
    SDL_Rect vp{static_cast<int>(s.viewport.x), static_cast<int>(s.viewport.y),
                static_cast<int>(s.viewport.width), static_cast<int>(s.viewport.height)};
    SDL_RenderSetViewport(s.renderer, &vp);
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    SDL_RenderFillRect(s.renderer, nullptr);
}

void Renderer::Present() {
    if (R().renderer && !R().headless) SDL_RenderPresent(R().renderer);
}

void Renderer::Draw(Texture* tex, const Rect& src, const Rect& dst, float rotation, Color tint, bool flipX,
                    bool flipY) {
    auto& s = R();
    if (!s.renderer || !tex || tint.a <= 0.002f || dst.width <= 0 || dst.height <= 0) return;
    SDL_Texture* t = tex->Native();
    if (!t) return;
    SDL_SetTextureColorMod(t, ToByte(tint.r), ToByte(tint.g), ToByte(tint.b));
    SDL_SetTextureAlphaMod(t, ToByte(tint.a));
    // Regions are in reference pixels; a double-size texture holds more of them.
    const float kx = tex->densityX(), ky = tex->densityY();
    SDL_Rect sr{static_cast<int>(src.x * kx), static_cast<int>(src.y * ky),
                std::max(1, static_cast<int>(src.width * kx)),
                std::max(1, static_cast<int>(src.height * ky))};
    SDL_FRect dr{dst.x, dst.y, dst.width, dst.height};
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    // SDL rotates clockwise in screen space; ours is counter-clockwise.
    if (rotation == 0 && flip == 0)
        SDL_RenderCopyF(s.renderer, t, &sr, &dr);
    else
        SDL_RenderCopyExF(s.renderer, t, &sr, &dr, -rotation, nullptr, static_cast<SDL_RendererFlip>(flip));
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

void Renderer::FillRect(const Rect& dst, Color c) {
    auto& s = R();
    if (!s.renderer || c.a <= 0.002f) return;
    SDL_SetRenderDrawColor(s.renderer, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
    SDL_FRect r{dst.x, dst.y, dst.width, dst.height};
    SDL_RenderFillRectF(s.renderer, &r);
    ++s.drawCalls;
}

void Renderer::SetClip(const Rect* clip) {
    auto& s = R();
    if (!s.renderer) return;
    if (!clip) {
        SDL_RenderSetClipRect(s.renderer, nullptr);
        return;
    }
    SDL_Rect r{static_cast<int>(std::floor(clip->x)), static_cast<int>(std::floor(clip->y)),
               static_cast<int>(std::ceil(clip->width)), static_cast<int>(std::ceil(clip->height))};
    SDL_RenderSetClipRect(s.renderer, &r);
}

bool Renderer::SaveScreenshot(const std::string& path) {
    auto& s = R();
    if (!s.renderer) return false;
    SDL_Rect vp{static_cast<int>(s.viewport.x), static_cast<int>(s.viewport.y),
                static_cast<int>(s.viewport.width), static_cast<int>(s.viewport.height)};
    SDL_RenderSetViewport(s.renderer, nullptr);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, vp.w, vp.h, 32, SDL_PIXELFORMAT_ARGB8888);
    bool ok = shot &&
              SDL_RenderReadPixels(s.renderer, &vp, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0;
    if (ok) ok = IMG_SavePNG(shot, path.c_str()) == 0;
    if (!ok) Log::Error("Couldn't write the screenshot '" + path + "': " + SDL_GetError());
    if (shot) SDL_FreeSurface(shot);
    SDL_RenderSetViewport(s.renderer, &vp);
    return ok;
}

} // namespace host
