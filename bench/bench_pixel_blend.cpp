// A plain see-through blend over a window-sized XRGB frame: SDL's blit against our own, which must
// give the same pixels. Arg 0: a tile (opaque inside, clear corners, a soft rim); arg 1: a glow, a
// different alpha at nearly every pixel.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "host/render/pixel_blend.h"

namespace {

constexpr int kFrameW = 540, kFrameH = 960, kArt = 96;

SDL_Surface* MakeArt(bool glow) {
    SDL_Surface* art = SDL_CreateRGBSurfaceWithFormat(0, kArt, kArt, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* px = static_cast<uint32_t*>(art->pixels);
    for (int y = 0; y < kArt; ++y)
        for (int x = 0; x < kArt; ++x) {
            const float dx = std::fabs(x + 0.5f - kArt / 2.0f), dy = std::fabs(y + 0.5f - kArt / 2.0f);
            // A rounded square's edge 3 px soft, or a round glow fading out from the middle.
            const float edge =
                glow ? 1 - std::hypot(dx, dy) / (kArt / 2.0f)
                     : (kArt / 2.0f - 4 - std::hypot(std::max(dx - 30, 0.0f), std::max(dy - 30, 0.0f))) / 3;
            const auto a = static_cast<uint32_t>(std::clamp(edge, 0.0f, 1.0f) * 255);
            px[static_cast<ptrdiff_t>(y) * kArt + x] =
                a << 24 | static_cast<uint32_t>(x * 2) << 16 | static_cast<uint32_t>(y * 2) << 8 | 0x60;
        }
    return art;
}

// Tiles of art over the whole frame, as a board of blocks.
template <typename Blend> void TileFrame(benchmark::State& state, Blend blend) {
    SDL_Surface* art = MakeArt(state.range(0) == 1);
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, kFrameW, kFrameH, 32, SDL_PIXELFORMAT_RGB888);
    SDL_FillRect(frame, nullptr, 0x204060);
    SDL_SetSurfaceBlendMode(art, SDL_BLENDMODE_BLEND);
    for (auto _ : state) {
        for (int y = 0; y + kArt <= kFrameH; y += kArt)
            for (int x = 0; x + kArt <= kFrameW; x += kArt)
                blend(art, frame, x, y);
        benchmark::DoNotOptimize(frame->pixels);
    }
    state.SetItemsProcessed(state.iterations() * (kFrameW / kArt) * (kFrameH / kArt) * kArt * kArt);
    SDL_FreeSurface(frame);
    SDL_FreeSurface(art);
}

void BM_SdlPlainBlit(benchmark::State& state) {
    TileFrame(state, [](SDL_Surface* art, SDL_Surface* frame, int x, int y) {
        SDL_Rect at{x, y, kArt, kArt};
        SDL_BlitSurface(art, nullptr, frame, &at);
    });
}
BENCHMARK(BM_SdlPlainBlit)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_BlendPlain(benchmark::State& state) {
    TileFrame(state, [](SDL_Surface* art, SDL_Surface* frame, int x, int y) {
        host::BlendPlain(static_cast<const uint32_t*>(art->pixels), art->pitch,
                         static_cast<uint32_t*>(frame->pixels) +
                             static_cast<ptrdiff_t>(y) * (frame->pitch / 4) + x,
                         frame->pitch, kArt, kArt);
    });
}
BENCHMARK(BM_BlendPlain)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
