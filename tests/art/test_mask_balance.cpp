// The six masks weigh the same on the board: each covers about the same area of its cell, their
// colours stay apart in lightness (so they part under any colour blindness and in greyscale), and the
// clay plate blocker is not mistaken for any of them. Measured on the built sprites' pixels.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Lab {
    double l = 0, a = 0, b = 0;
};

struct Measured {
    double coverage = 0; // share of the cell that is mostly opaque
    Lab colour;          // mean CIELAB colour of the fully opaque pixels
};

double Linear(uint8_t c) {
    double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double LabF(double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; }

Lab ToLab(const uint8_t* rgb) {
    double r = Linear(rgb[0]), g = Linear(rgb[1]), b = Linear(rgb[2]);
    // sRGB (D65) to XYZ, relative to the white point.
    double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    return {116 * LabF(y) - 16, 500 * (LabF(x) - LabF(y)), 200 * (LabF(y) - LabF(z))};
}

Measured Measure(const std::string& sprite) {
    fs::path file = fs::path(MASKFALL_BUILT_DATA_DIR) / (sprite + ".png");
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> raw(IMG_Load(file.c_str()), SDL_FreeSurface);
    Measured m;
    if (!raw) {
        ADD_FAILURE() << file << ": " << IMG_GetError();
        return m;
    }
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> s(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0),
                                                          SDL_FreeSurface);
    size_t covered = 0, solid = 0;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            const uint8_t* p = row + 4 * static_cast<ptrdiff_t>(x);
            covered += p[3] >= 128; // the soft drop shadow stays under half opacity
            if (p[3] < 250) continue;
            Lab c = ToLab(p);
            m.colour.l += c.l;
            m.colour.a += c.a;
            m.colour.b += c.b;
            ++solid;
        }
    }
    m.coverage = static_cast<double>(covered) / (s->w * s->h);
    if (solid > 0) {
        m.colour.l /= static_cast<double>(solid);
        m.colour.a /= static_cast<double>(solid);
        m.colour.b /= static_cast<double>(solid);
    }
    return m;
}

double Distance(const Lab& p, const Lab& q) {
    return std::sqrt((p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b));
}

std::array<Measured, 6> Masks() {
    std::array<Measured, 6> out;
    for (int i = 0; i < 6; ++i) out[static_cast<size_t>(i)] = Measure("Game/Block" + std::to_string(i + 1));
    return out;
}

TEST(MaskBalance, EveryMaskCoversWithinTenPercentOfTheOthersArea) {
    auto masks = Masks();
    auto [least, most] = std::minmax_element(masks.begin(), masks.end(),
                                             [](const Measured& a, const Measured& b) { return a.coverage < b.coverage; });
    ASSERT_GT(least->coverage, 0.3) << "a mask fills too little of its cell to read";
    EXPECT_LE(most->coverage / least->coverage, 1.10)
        << "mask " << (most - masks.begin()) + 1 << " covers " << most->coverage << " of its cell, mask "
        << (least - masks.begin()) + 1 << " only " << least->coverage;
}

TEST(MaskBalance, TheSixColoursKeepALightnessStepOfEightBetweenAnyTwo) {
    auto masks = Masks();
    for (size_t i = 0; i < masks.size(); ++i)
        for (size_t j = i + 1; j < masks.size(); ++j)
            EXPECT_GE(std::fabs(masks[i].colour.l - masks[j].colour.l), 8.0)
                << "masks " << i + 1 << " (L " << masks[i].colour.l << ") and " << j + 1 << " (L "
                << masks[j].colour.l << ")";
}

TEST(MaskBalance, TheClayPlateIsNoMasksColour) {
    Measured plate = Measure("Game/Ball");
    auto masks = Masks();
    for (size_t i = 0; i < masks.size(); ++i)
        EXPECT_GE(Distance(plate.colour, masks[i].colour), 20.0) << "the plate looks like mask " << i + 1;
}

} // namespace
