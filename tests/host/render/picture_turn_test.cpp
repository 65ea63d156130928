// The software renderer's own turn: smoothing weighs the four source pixels round each place, channel
// by channel, and a turn by nothing at the picture's own size gives the picture back.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "host/render/picture_turn.h"

using namespace host;

namespace {

// a and b weighed by (256 - w) and w, one channel.
uint32_t Mix(uint32_t a, uint32_t b, uint32_t w) {
    return (a * (256 - w) + b * w) >> 8;
}

TEST(PictureTurn, NoTurnAtItsOwnSizeGivesThePictureBack) {
    std::mt19937 random(7);
    for (auto [w, h] : {std::pair{1, 1}, {5, 3}, {16, 16}, {33, 7}}) {
        std::vector<uint32_t> picture(static_cast<size_t>(w * h));
        for (uint32_t& p : picture)
            p = random();
        std::vector<uint32_t> out(picture.size(), 0xdeadbeef);
        TurnPicture(picture.data(), w * 4, 0, 0, w, h, w, h, 0, false, false, out.data(), w, h);
        EXPECT_EQ(out, picture) << w << " x " << h;
    }
}

TEST(PictureTurn, SmoothingWeighsEachChannelOfTheFourPixelsRound) {
    // A 2 x 4 picture drawn at 4 x 8: the out pixel (1, 3) lies a quarter of the way across from
    // column 0 to 1 and a quarter of the way down from row 1 to 2.
    struct Case {
        uint32_t topLeft, topRight, bottomLeft, bottomRight;
    } cases[] = {
        {0xffffffffu, 0xffffffffu, 0xffffffffu, 0xfffffffeu}, // full channels must not overflow
        {0x00000000u, 0xffffffffu, 0x00000000u, 0xffffffffu},
        {0x80402010u, 0x10204080u, 0xff00ff00u, 0x00ff00ffu},
        {0x01020304u, 0xfefdfcfbu, 0x7f7f7f7fu, 0x80808080u},
    };
    for (const Case& k : cases) {
        std::vector<uint32_t> picture(8, 0x55555555u);
        picture[2] = k.topLeft, picture[3] = k.topRight, picture[4] = k.bottomLeft,
        picture[5] = k.bottomRight;
        std::vector<uint32_t> out(32, 0);
        TurnPicture(picture.data(), 2 * 4, 0, 0, 2, 4, 4, 8, 0, false, false, out.data(), 4, 8);
        uint32_t want = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            auto c = [&](uint32_t p) { return (p >> shift) & 0xffu; };
            const uint32_t top = Mix(c(k.topLeft), c(k.topRight), 64);
            const uint32_t bottom = Mix(c(k.bottomLeft), c(k.bottomRight), 64);
            want |= Mix(top, bottom, 64) << shift;
        }
        EXPECT_EQ(out[3 * 4 + 1], want) << std::hex << k.topLeft << " " << k.topRight;
    }
}

} // namespace
