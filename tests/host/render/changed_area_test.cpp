// A frame that differs from the one on screen in a few places is drawn and shown in those places
// alone: the comparison must find every place where the pixels can differ, and a frame drawn in
// part must end up with the pixels of the same frame drawn whole.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "../../support/engine_fixture.h"
#include "host/render/changed_area.h"
#include "host/render/renderer.h"
#include "host/render/texture.h"

using namespace host;

namespace {

const SDL_Rect kView{0, 0, 320, 320};

bool Covers(const std::vector<SDL_Rect>& rects, const SDL_Rect& box) {
    // Every pixel of `box` lies in one of the rectangles.
    for (int y = box.y; y < box.y + box.h; ++y)
        for (int x = box.x; x < box.x + box.w; ++x) {
            const SDL_Point p{x, y};
            if (std::none_of(rects.begin(), rects.end(),
                             [&](const SDL_Rect& r) { return SDL_PointInRect(&p, &r); }))
                return false;
        }
    return true;
}

long Area(const std::vector<SDL_Rect>& rects) {
    long a = 0;
    for (const SDL_Rect& r : rects)
        a += static_cast<long>(r.w) * r.h;
    return a;
}

TEST(CompareFrames, FindsWhereTheDrawsDiffer) {
    const DrawFootprint back{1, {0, 0, 320, 320}, true};
    const DrawFootprint a{2, {10, 10, 20, 20}, true}, aMoved{3, {50, 10, 20, 20}, true};
    const DrawFootprint b{4, {100, 100, 30, 30}, true}, c{5, {110, 110, 30, 30}, true};
    const DrawFootprint spinner{6, {200, 200, 40, 40}, false}; // cannot be cut
    const DrawFootprint nearSpinner{7, {230, 230, 20, 20}, true},
        nearSpinnerMoved{8, {232, 230, 20, 20}, true};
    struct Case {
        const char* what;
        std::vector<DrawFootprint> shown, next;
        std::vector<SDL_Rect> mustCover; // and nothing far from them
    } cases[] = {
        {"the same frame", {back, a, b}, {back, a, b}, {}},
        {"a draw moved", {back, a, b}, {back, aMoved, b}, {a.box, aMoved.box}},
        {"a draw came", {back, b}, {back, a, b}, {a.box}},
        {"a draw went", {back, a, b}, {back, b}, {a.box}},
        {"two overlapping draws changed places", {back, a, b, c}, {back, a, c, b}, {b.box, c.box}},
        {"a change touching a draw that cannot be cut redraws all of it",
         {back, spinner, nearSpinner},
         {back, spinner, nearSpinnerMoved},
         {spinner.box, nearSpinner.box, nearSpinnerMoved.box}},
    };
    for (const Case& k : cases) {
        const ChangedArea changed = CompareFrames(k.shown, k.next, kView);
        ASSERT_FALSE(changed.whole) << k.what;
        if (k.mustCover.empty()) {
            EXPECT_TRUE(changed.rects.empty()) << k.what;
            continue;
        }
        long wanted = 0;
        for (const SDL_Rect& box : k.mustCover) {
            EXPECT_TRUE(Covers(changed.rects, box)) << k.what;
            wanted += static_cast<long>(box.w) * box.h;
        }
        // Disjoint rectangles on the grid round the changes, not the whole view.
        for (size_t i = 0; i < changed.rects.size(); ++i)
            for (size_t j = i + 1; j < changed.rects.size(); ++j)
                EXPECT_FALSE(SDL_HasIntersection(&changed.rects[i], &changed.rects[j])) << k.what;
        EXPECT_LE(Area(changed.rects), wanted + 8L * 32 * 32) << k.what;
    }
}

TEST(CompareFrames, LargeOrScatteredChangesDrawTheWholeFrame) {
    const DrawFootprint back{1, {0, 0, 320, 320}, true};
    // The backdrop itself changed: everything.
    EXPECT_TRUE(CompareFrames({back}, {{9, back.box, true}}, kView).whole);
    // Many small changes far apart: more rectangles than are worth drawing one by one.
    std::vector<DrawFootprint> shown{back}, next{back};
    for (int i = 0; i < 10; i += 2)
        for (int j = 0; j < 10; j += 2) {
            shown.push_back({static_cast<uint64_t>(100 + i * 10 + j), {i * 32 + 4, j * 32 + 4, 4, 4}, true});
            next.push_back({static_cast<uint64_t>(500 + i * 10 + j), {i * 32 + 4, j * 32 + 4, 4, 4}, true});
        }
    const ChangedArea scattered = CompareFrames(shown, next, kView, 32, 0.9f, 8);
    EXPECT_TRUE(scattered.whole);
    EXPECT_TRUE(scattered.rects.empty());
}

class PartRepaintTest : public EngineTest {
protected:
    void TearDown() override {
        Renderer::SetRecording(false);
        Renderer::Shutdown();
        EngineTest::TearDown();
    }
};

TEST_F(PartRepaintTest, FramesDrawnInPartHaveTheWholeFramesPixels) {
    auto picture = [](int size, int seeThrough) {
        SDL_Surface* px = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int i = 0; i < size * size; ++i)
            static_cast<Uint32*>(px->pixels)[i] =
                (seeThrough ? static_cast<Uint32>(30 + i * seeThrough) << 24 : 0xff000000u) |
                (0x10305 * (i * 7 + 3) & 0xffffff);
        return Texture::FromSurface(px, "picture");
    };
    auto backdrop = picture(8, 0), piece = picture(4, 14), spark = picture(16, 1),
         white = Texture::Solid(Color::white());
    // Frame `f` of a board: a backdrop drawn scaled, a frame of opaque squares, pieces falling at
    // their own pace (one comes, one goes), a spark turning, a clipped strip with a bar sliding
    // across its edge, a fading glow, and two overlapping pieces that change places.
    auto frame = [&](int f) {
        Renderer::BeginFrame(Color(0.1f, 0.1f, 0.2f, 1));
        Renderer::Draw(backdrop.get(), {0, 0, 8, 8}, {0, 0, 540, 960}, 0, Color::white());
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                Renderer::FillRect({100.3f + static_cast<float>(column) * 69.5f - 8,
                                    200.6f + static_cast<float>(row) * 69.5f - 8, 85.5f, 85.5f},
                                   Color(0.3f, 0.4f, 0.7f, 1));
        for (int column = 0; column < 4; ++column) {
            if (column == 3 && f >= 4) continue; // cleared
            const int jumps = f / 3;             // a cell at a time
            const float fall = column == 1   ? static_cast<float>(f) * 9.5f
                               : column == 2 ? static_cast<float>(jumps) * 31
                                             : 0;
            Renderer::Draw(piece.get(), {0, 0, 4, 4},
                           {105.4f + static_cast<float>(column) * 69.5f, 205.7f + fall, 61.5f, 61.5f}, 0,
                           Color::white());
        }
        if (f >= 2) // dropped in
            Renderer::Draw(piece.get(), {0, 0, 4, 4},
                           {105.4f, 120.0f + static_cast<float>(f) * 12, 61.5f, 61.5f}, 0,
                           Color(1, 0.9f, 0.8f, 1));
        Renderer::Draw(spark.get(), {0, 0, 16, 16}, {380, 520, 48, 48}, static_cast<float>(f) * 23,
                       Color(1, 1, 1, 0.9f));
        // A piece popping (a new size each frame: scaled at every draw), a bar passing over its corner.
        const float pop = 40 + static_cast<float>(f) * 3.5f;
        Renderer::Draw(spark.get(), {0, 0, 16, 16}, {150 - pop / 2, 460 - pop / 2, pop, pop}, 0,
                       Color::white());
        Renderer::FillRect({90 + static_cast<float>(f) * 6, 420, 20, 12}, Color(0.9f, 0.9f, 0.9f, 1));
        const Rect clip{40, 640, 300, 60};
        Renderer::SetClip(&clip);
        Renderer::FillRect({20, 630, 500, 80}, Color(0.2f, 0.2f, 0.2f, 0.5f));
        Renderer::Draw(white.get(), {0, 0, 1, 1}, {static_cast<float>(f) * 37 - 40, 650.5f, 90, 30}, 0,
                       Color(0.9f, 0.7f, 0.1f, 0.8f));
        Renderer::SetClip(nullptr);
        Renderer::Draw(white.get(), {0, 0, 1, 1}, {400, 100, 100, 60}, 0,
                       Color(0.2f, 0.9f, 0.5f, 0.1f * static_cast<float>(f % 5)));
        const bool swapped = f % 2 == 1;
        Renderer::Draw(piece.get(), {0, 0, 4, 4}, {swapped ? 300.0f : 330.0f, 800, 61.5f, 61.5f}, 0,
                       Color::white());
        Renderer::Draw(piece.get(), {0, 0, 4, 4}, {swapped ? 330.0f : 300.0f, 800, 61.5f, 61.5f}, 0,
                       Color(0.5f, 1, 1, 1));
    };
    auto pixels = [] {
        std::vector<Uint32> out(size_t{600} * 960);
        SDL_RenderReadPixels(Renderer::native(), nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), 600 * 4);
        return out;
    };
    constexpr int kFrames = 14;
    auto play = [&](bool inPart) {
        // A window a little wider than the view: bars at the sides.
        EXPECT_TRUE(
            Renderer::Init({.headless = true, .width = 600, .height = 960, .repaintChanges = inPart}));
        Renderer::SetRecording(true);
        std::vector<std::vector<Uint32>> shots;
        int drawnInPart = 0;
        for (int f = 0; f < kFrames; ++f) {
            frame(f);
            Renderer::Submit();
            if (!Renderer::drewWhole()) {
                ++drawnInPart;
                EXPECT_LT(Area(Renderer::drawnRects()), 540L * 960 / 2) << "frame " << f;
            }
            shots.push_back(pixels());
        }
        Renderer::SetRecording(false);
        Renderer::Shutdown();
        return std::make_pair(shots, drawnInPart);
    };
    const auto [whole, none] = play(false);
    const auto [inPart, drawnInPart] = play(true);
    EXPECT_EQ(none, 0);
    EXPECT_GE(drawnInPart, kFrames - 3) << "most frames are drawn in part";
    for (int f = 0; f < kFrames; ++f) {
        int worst = 0;
        size_t at = 0;
        for (size_t p = 0; p < whole[f].size(); ++p)
            for (int shift = 0; shift < 32; shift += 8) {
                const int d = std::abs(static_cast<int>((whole[f][p] >> shift) & 0xff) -
                                       static_cast<int>((inPart[f][p] >> shift) & 0xff));
                if (d > worst) worst = d, at = p;
            }
        // A kept scaled picture may round a step away from SDL's scaling at the draw.
        EXPECT_LE(worst, 1) << "frame " << f << " at " << at % 600 << "," << at / 600;
    }
}

TEST_F(PartRepaintTest, AFrameLikeTheOneShownDrawsNothingAndLostPixelsAreDrawnAgain) {
    ASSERT_TRUE(Renderer::Init({.headless = true, .width = 540, .height = 960, .repaintChanges = true}));
    auto white = Texture::Solid(Color::white());
    auto frame = [&](float x) {
        Renderer::BeginFrame(Color::black());
        Renderer::FillRect({0, 0, 540, 960}, Color(0.2f, 0.3f, 0.4f, 1));
        Renderer::Draw(white.get(), {0, 0, 1, 1}, {x, 100, 50, 50}, 0, Color(1, 0, 0, 0.5f));
    };
    Renderer::SetRecording(true);
    frame(10);
    Renderer::Submit();
    EXPECT_TRUE(Renderer::drewWhole()) << "nothing on screen to build on";
    frame(10);
    Renderer::Submit();
    EXPECT_FALSE(Renderer::drewWhole());
    EXPECT_TRUE(Renderer::drawnRects().empty());
    frame(20);
    Renderer::Submit();
    ASSERT_FALSE(Renderer::drewWhole());
    EXPECT_TRUE(Covers(Renderer::drawnRects(), {10, 100, 60, 50}));
    // The window was covered, or resized: its pixels are gone.
    Renderer::RepaintAll();
    frame(20);
    Renderer::Submit();
    EXPECT_TRUE(Renderer::drewWhole());
    Renderer::UpdateViewport();
    frame(20);
    Renderer::Submit();
    EXPECT_TRUE(Renderer::drewWhole());
}

} // namespace
