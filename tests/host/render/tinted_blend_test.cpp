// The software renderer's own blend for tinted and see-through draws must give the pixels SDL's
// blit gives for the same draw: every source alpha and colour over every kind of ground, each tint,
// into a window-like frame (no alpha) and into a picture with alpha, rows of every length the
// four- and eight-pixel steps leave a tail of.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/render/tinted_blend.h"

namespace {

struct Surface {
    SDL_Surface* s;
    explicit Surface(SDL_Surface* surface) : s(surface) {}
    ~Surface() { SDL_FreeSurface(s); }
    Uint32* px() const { return static_cast<Uint32*>(s->pixels); }
};

TEST(TintedBlend, GivesSdlsModulatedBlendWithinOneStep) {
    // 256 rows of 37: row y's source alpha is y, colours and grounds run through their range.
    constexpr int kW = 37, kH = 256;
    Surface src(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888));
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            src.px()[y * kW + x] =
                static_cast<Uint32>(y) << 24 | static_cast<Uint32>((x * 7 + y) & 0xff) << 16 |
                static_cast<Uint32>((x * 29 + y * 3) & 0xff) << 8 | static_cast<Uint32>((255 - x * 5) & 0xff);
    auto ground = [](int x, int y) {
        return static_cast<Uint32>((x * 11 + y * 5) & 0xff) << 24 |
               static_cast<Uint32>((y * 13) & 0xff) << 16 | static_cast<Uint32>((x * 3 + 200) & 0xff) << 8 |
               static_cast<Uint32>((x * y) & 0xff);
    };
    struct Case {
        Uint8 mod[4]; // red, green, blue, alpha
    } cases[] = {
        {{255, 255, 255, 128}}, // see-through only
        {{255, 200, 96, 255}},  // tinted only
        {{255, 242, 176, 37}},  // both, a flash fading
        {{0, 0, 0, 255}},       // black
        {{1, 254, 128, 1}},     // at the edges of the range
        {{255, 255, 254, 255}},
    };
    for (const Uint32 format : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888})
        for (const Case& k : cases)
            for (const int width : {1, 3, 4, 7, 8, 9, 17, kW}) {
                const bool alpha = format == SDL_PIXELFORMAT_ARGB8888;
                const std::string what = std::string(alpha ? "ARGB" : "XRGB") + " mod " +
                                         std::to_string(k.mod[0]) + "," + std::to_string(k.mod[1]) + "," +
                                         std::to_string(k.mod[2]) + "," + std::to_string(k.mod[3]) +
                                         " width " + std::to_string(width);
                Surface theirs(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, format));
                Surface ours(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, format));
                for (int y = 0; y < kH; ++y)
                    for (int x = 0; x < kW; ++x)
                        theirs.px()[y * kW + x] = ours.px()[y * kW + x] =
                            ground(x, y) & (alpha ? ~0u : 0xffffffu);
                SDL_SetSurfaceBlendMode(src.s, SDL_BLENDMODE_BLEND);
                SDL_SetSurfaceColorMod(src.s, k.mod[0], k.mod[1], k.mod[2]);
                SDL_SetSurfaceAlphaMod(src.s, k.mod[3]);
                SDL_Rect part{0, 0, width, kH}, at{0, 0, width, kH};
                ASSERT_EQ(SDL_BlitSurface(src.s, &part, theirs.s, &at), 0) << SDL_GetError();
                host::BlendTinted(src.px(), src.s->pitch, ours.px(), ours.s->pitch, width, kH, k.mod, alpha);
                int worst = 0;
                for (int i = 0; i < kW * kH; ++i)
                    for (int shift = 0; shift < (alpha ? 32 : 24); shift += 8)
                        worst = std::max(worst, std::abs(static_cast<int>((theirs.px()[i] >> shift) & 0xff) -
                                                         static_cast<int>((ours.px()[i] >> shift) & 0xff)));
                EXPECT_LE(worst, 1) << what;
                // Beyond the row's end nothing is touched.
                if (width < kW) {
                    EXPECT_EQ(ours.px()[width], ground(width, 0) & (alpha ? ~0u : 0xffffffu)) << what;
                }
            }
}

} // namespace
