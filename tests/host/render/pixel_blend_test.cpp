// The software renderer's own blends for tinted and plain see-through draws must give exactly the
// pixels SDL's blit gives for the same draw: every source alpha and colour over every kind of
// ground, each tint, into a window-like frame (no alpha) and into a picture with alpha, rows of
// every length the four- and eight-pixel steps leave a tail of, parts of a picture cut by the
// frame's edges.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host/render/pixel_blend.h"

namespace {

struct Surface {
    SDL_Surface* s;
    explicit Surface(SDL_Surface* surface) : s(surface) {}
    ~Surface() { SDL_FreeSurface(s); }
    Uint32* px() const { return static_cast<Uint32*>(s->pixels); }
};

// Where two frames first differ, as text; empty where they are the same.
std::string FirstDifference(const Surface& theirs, const Surface& ours) {
    for (int y = 0; y < theirs.s->h; ++y)
        for (int x = 0; x < theirs.s->w; ++x) {
            const Uint32 a = theirs.px()[y * theirs.s->w + x], b = ours.px()[y * ours.s->w + x];
            if (a != b) {
                char text[80];
                std::snprintf(text, sizeof text, "at %d,%d SDL %08x ours %08x", x, y, a, b);
                return text;
            }
        }
    return "";
}

TEST(PixelBlend, TintedGivesSdlsModulatedBlend) {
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
                EXPECT_EQ(FirstDifference(theirs, ours), "") << what;
                // Beyond the row's end nothing is touched.
                if (width < kW) {
                    EXPECT_EQ(ours.px()[width], ground(width, 0) & (alpha ? ~0u : 0xffffffu)) << what;
                }
            }
}

TEST(PixelBlend, PlainGivesSdlsSeeThroughBlendBitForBit) {
    // 256 rows of 41: row y's source alpha is y, but for a few wholly clear and wholly opaque runs
    // (SDL leaves the one alone and copies the other, and the blend skips both four or eight at a
    // time); colours run through their range. The grounds' top bytes vary too: SDL writes an XRGB
    // frame's as if it were alpha.
    constexpr int kW = 41, kH = 256;
    Surface src(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888));
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            Uint32 a = static_cast<Uint32>(y);
            if (y % 16 == 5 && x >= 8 && x < 24) a = (x / 8) % 2 ? 255 : 0;
            if (y % 16 == 9 && x < 16) a = x % 3 ? 0 : 255; // clear and opaque mixed
            src.px()[y * kW + x] = a << 24 | static_cast<Uint32>((x * 7 + y) & 0xff) << 16 |
                                   static_cast<Uint32>((x * 29 + y * 3) & 0xff) << 8 |
                                   static_cast<Uint32>((255 - x * 5) & 0xff);
        }
    SDL_SetSurfaceBlendMode(src.s, SDL_BLENDMODE_BLEND);
    auto ground = [](int x, int y) {
        return static_cast<Uint32>((x * 11 + y * 5) & 0xff) << 24 |
               static_cast<Uint32>((y * 13 + x) & 0xff) << 16 |
               static_cast<Uint32>((x * 3 + 200) & 0xff) << 8 | static_cast<Uint32>((x * y) & 0xff);
    };
    // Where the part of the picture lands in a frame of kW x kH: at its corner, or past an edge
    // that cuts it (the blit's own clipping), source and destination pitches wider than the row.
    struct Case {
        int width, x, y;
    } cases[] = {
        {1, 0, 0},   {3, 0, 0},    {4, 0, 0},   {5, 0, 0},     {7, 0, 0},     {8, 0, 0},  {11, 0, 0},
        {12, 0, 0},  {13, 0, 0},   {15, 0, 0},  {16, 0, 0},    {17, 0, 0},    {23, 0, 0}, {kW, 0, 0},
        {20, 9, 30}, {kW, -13, 0}, {kW, 27, 0}, {30, 5, -100}, {19, 30, 200},
    };
    for (const Uint32 format : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888})
        for (const Case& k : cases) {
            const std::string what = std::string(format == SDL_PIXELFORMAT_ARGB8888 ? "ARGB" : "XRGB") +
                                     " width " + std::to_string(k.width) + " at " + std::to_string(k.x) +
                                     "," + std::to_string(k.y);
            Surface theirs(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, format));
            Surface ours(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, format));
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x)
                    theirs.px()[y * kW + x] = ours.px()[y * kW + x] = ground(x, y);
            SDL_Rect part{0, 0, k.width, kH}, at{k.x, k.y, k.width, kH};
            ASSERT_EQ(SDL_BlitSurface(src.s, &part, theirs.s, &at), 0) << SDL_GetError();
            // The same cut by hand: the part of the picture that lands inside the frame.
            const int left = std::max(k.x, 0), top = std::max(k.y, 0);
            const int right = std::min(k.x + k.width, kW), bottom = std::min(k.y + kH, kH);
            host::BlendPlain(src.px() + static_cast<ptrdiff_t>(top - k.y) * kW + (left - k.x), src.s->pitch,
                             ours.px() + static_cast<ptrdiff_t>(top) * kW + left, ours.s->pitch, right - left,
                             bottom - top);
            EXPECT_EQ(FirstDifference(theirs, ours), "") << what;
        }
    EXPECT_TRUE(host::BlendPlainMatchesSdl()) << "the renderer would leave plain draws to SDL";
}

} // namespace
