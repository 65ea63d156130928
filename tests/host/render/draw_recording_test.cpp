// The frame loop records a frame before deciding to show it: the recording must show what direct
// drawing shows, its hashes must tell a changed frame from a repeat (and an ambient change from a
// main one), and draws wholly outside the view never reach the renderer.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "../../support/engine_fixture.h"
#include "host/render/renderer.h"
#include "host/render/texture.h"

using namespace host;

namespace {

class DrawRecordingTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(Renderer::Init({.headless = true, .width = 540, .height = 960}));
        white_ = Texture::Solid(Color::white());
    }
    void TearDown() override {
        Renderer::SetRecording(false);
        white_.reset();
        Renderer::Shutdown();
        EngineTest::TearDown();
    }
    static Uint32 PixelAt(int x, int y) {
        Uint32 p = 0;
        SDL_Rect r{x, y, 1, 1};
        SDL_RenderReadPixels(Renderer::native(), &r, SDL_PIXELFORMAT_ARGB8888, &p, 4);
        return p;
    }
    // One frame: a red quad at x, and an ambient blue one whose alpha is `shine`.
    void Frame(float x, float shine) {
        Renderer::BeginFrame(Color::black());
        Renderer::Draw(white_.get(), {0, 0, 1, 1}, {x, 100, 50, 50}, 0, Color(1, 0, 0, 1));
        Renderer::SetAmbient(true);
        Renderer::Draw(white_.get(), {0, 0, 1, 1}, {300, 100, 50, 50}, 0, Color(0, 0, 1, shine));
        Renderer::SetAmbient(false);
    }
    std::shared_ptr<Texture> white_;
};

TEST_F(DrawRecordingTest, ARecordedFrameReachesThePixelsOnlyWhenSubmitted) {
    Renderer::SetRecording(true);
    Frame(10, 1);
    EXPECT_EQ(PixelAt(20, 120), 0u) << "nothing is drawn while recording";
    Renderer::Submit();
    EXPECT_EQ(PixelAt(20, 120), 0xffff0000u);
    EXPECT_EQ(PixelAt(320, 120), 0xff0000ffu);

    // The same frame drawn directly gives the same pixels.
    Renderer::SetRecording(false);
    Frame(10, 1);
    EXPECT_EQ(PixelAt(20, 120), 0xffff0000u);
    EXPECT_EQ(PixelAt(320, 120), 0xff0000ffu);
}

TEST_F(DrawRecordingTest, TheHashesTellRepeatsMainChangesAndAmbientChangesApart) {
    Renderer::SetRecording(true);
    Frame(10, 1);
    const Renderer::Signature first = Renderer::signature();
    Frame(10, 1);
    EXPECT_EQ(Renderer::signature(), first) << "an identical frame";

    Frame(10, 0.5f);
    EXPECT_EQ(Renderer::signature().main, first.main) << "only the ambient quad changed";
    EXPECT_NE(Renderer::signature().ambient, first.ambient);

    Frame(12, 1);
    EXPECT_NE(Renderer::signature().main, first.main) << "the red quad moved";
    EXPECT_EQ(Renderer::signature().ambient, first.ambient);

    // The bars round the view darken with a popup: a frame of its own, though no draw changed.
    Renderer::SetBarDim(0.5f);
    Frame(10, 1);
    EXPECT_NE(Renderer::signature().main, first.main) << "the bars dimmed";
    Renderer::SetBarDim(0);
    Frame(10, 1);
    EXPECT_EQ(Renderer::signature(), first);

    // Another texture at the same place makes another picture.
    Frame(10, 1);
    // (Not a Solid: on this software renderer one-colour sprites are drawn as fills, by colour.)
    auto other =
        Texture::FromSurface(SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888), "white");
    SDL_FillRect(other->surface(), nullptr, 0xffffffff);
    Renderer::BeginFrame(Color::black());
    Renderer::Draw(other.get(), {0, 0, 1, 1}, {10, 100, 50, 50}, 0, Color(1, 0, 0, 1));
    Renderer::SetAmbient(true);
    Renderer::Draw(white_.get(), {0, 0, 1, 1}, {300, 100, 50, 50}, 0, Color(0, 0, 1, 1));
    Renderer::SetAmbient(false);
    EXPECT_NE(Renderer::signature().main, first.main) << "another texture at the same place";
}

TEST_F(DrawRecordingTest, DrawsWhollyOutsideTheViewAreCulled) {
    Renderer::SetRecording(true);
    struct Case {
        Rect dst;
        float rotation;
        bool culled;
    } cases[] = {
        {{-60, 100, 50, 50}, 0, true},   // left of the view
        {{600, 100, 50, 50}, 0, true},   // right
        {{100, -70, 50, 50}, 0, true},   // above
        {{100, 1000, 50, 50}, 0, true},  // below
        {{-45, 100, 50, 50}, 0, false},  // five pixels in view
        {{100, 955, 50, 50}, 0, false},  // five pixels at the bottom
        {{-58, 100, 50, 50}, 45, false}, // turned, a corner reaches into the view
        {{-80, 100, 50, 50}, 45, true},  // turned and still outside
    };
    for (const Case& c : cases) {
        Renderer::BeginFrame(Color::black());
        Renderer::Draw(white_.get(), {0, 0, 1, 1}, c.dst, c.rotation, Color::white());
        EXPECT_EQ(Renderer::culledDraws(), c.culled ? 1 : 0)
            << c.dst.x << "," << c.dst.y << " turned " << c.rotation;
        EXPECT_EQ(Renderer::drawCalls(), c.culled ? 0 : 1);
    }
    Renderer::BeginFrame(Color::black());
    Renderer::FillRect({-100, -100, 50, 50}, Color::white());
    EXPECT_EQ(Renderer::culledDraws(), 1) << "fills are culled too";
}

TEST_F(DrawRecordingTest, TheSoftwareRenderersShortcutsGiveTheDirectDrawsPixels) {
    // An opaque 8 x 8 backdrop and a see-through 4 x 4 picture, both drawn scaled.
    auto picture = [](int size, bool seeThrough) {
        SDL_Surface* px = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int i = 0; i < size * size; ++i)
            static_cast<Uint32*>(px->pixels)[i] =
                (seeThrough ? static_cast<Uint32>(30 + i * 14) << 24 : 0xff000000u) |
                (0x10305 * (i * 7 + 3) & 0xffffff);
        return Texture::FromSurface(px, "picture");
    };
    auto backdrop = picture(8, false), art = picture(4, true);
    auto frame = [&] {
        Renderer::BeginFrame(Color::black());
        Renderer::Draw(backdrop.get(), {0, 0, 8, 8}, {0, 0, 540, 960}, 0, Color::white());
        // A frame of overlapping opaque squares behind a grid, widest first.
        for (float grow : {30.0f, 22.0f, 14.0f})
            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < 4; ++column)
                    Renderer::FillRect({100.3f + static_cast<float>(column) * 69.5f - grow / 2,
                                        200.6f + static_cast<float>(row) * 69.5f - grow / 2, 69.5f + grow,
                                        69.5f + grow},
                                       Color(grow / 40, 0.4f, 1 - grow / 40, 1));
        for (int i = 0; i < 3; ++i)
            Renderer::Draw(art.get(), {0, 0, 4, 4}, {120.4f + i * 90, 230.7f, 61.5f, 61.5f}, 0,
                           Color(1, 0.8f, 0.6f, 0.9f));
        Renderer::Draw(white_.get(), {0, 0, 1, 1}, {50.5f, 700.2f, 200, 40}, 0, Color(0.2f, 0.6f, 0.9f, 1));
        Renderer::Draw(white_.get(), {0, 0, 1, 1}, {150.5f, 690.2f, 200, 40}, 0,
                       Color(0.9f, 0.1f, 0.2f, 0.5f));
    };
    auto pixels = [] {
        std::vector<Uint32> out(size_t{540} * 960);
        SDL_RenderReadPixels(Renderer::native(), nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), 540 * 4);
        return out;
    };
    // The largest difference in a channel; a blended fill may round a step away from a blended copy.
    auto worstChannel = [](const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
        int worst = 0;
        for (size_t i = 0; i < a.size(); ++i)
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max(worst, std::abs(static_cast<int>((a[i] >> shift) & 0xff) -
                                                 static_cast<int>((b[i] >> shift) & 0xff)));
        return worst;
    };
    frame();
    const std::vector<Uint32> direct = pixels();

    Renderer::SetRecording(true);
    for (int i = 1; i <= 3; ++i) {
        frame();
        Renderer::Submit();
        EXPECT_LE(worstChannel(pixels(), direct), 1) << "recorded frame " << i;
    }
    EXPECT_GT(Renderer::keptPictureBytes(), 0u) << "the shortcuts were taken";
    // Where the run of opaque fills lies, no rounding at all.
    const std::vector<Uint32> recorded = pixels();
    for (int y = 190; y < 420; y += 3)
        for (int x = 80; x < 400; x += 3)
            ASSERT_EQ(recorded[static_cast<size_t>(y * 540 + x)], direct[static_cast<size_t>(y * 540 + x)])
                << x << "," << y;
}

TEST_F(DrawRecordingTest, TheBackdropOfStillDrawsGivesTheDirectDrawsPixels) {
    // A window wider than the view: bars of art at the sides, the view 40 px in.
    Renderer::Shutdown();
    ASSERT_TRUE(Renderer::Init({.headless = true, .width = 800, .height = 960}));
    auto picture = [](int size, bool seeThrough) {
        SDL_Surface* px = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int i = 0; i < size * size; ++i)
            static_cast<Uint32*>(px->pixels)[i] =
                (seeThrough ? static_cast<Uint32>(40 + i * 13) << 24 : 0xff000000u) |
                (0x20507 * (i * 5 + 1) & 0xffffff);
        return Texture::FromSurface(px, "picture");
    };
    auto backdrop = picture(8, false), art = picture(4, true);
    Renderer::SetBarArt(art);
    // The frame's draws: 0 backdrop, 1 clip, 2 and 3 see-through fills across the clip's edges, the
    // second moving, 4 clip off, 5 a see-through fill.
    struct Step {
        float backdropTint, moverX, barDim;
        size_t fromBackdrop; // the leading draws the frame takes from the backdrop picture
    } steps[] = {
        {1, 100, 0, 0},       // the first frame: nothing to keep yet
        {1, 100, 0, 6},       // the same again: every draw
        {1, 130.5f, 0, 3},    // the mover moved, inside the clip: the draws before it
        {1, 161, 0, 3},       // and again
        {0.8f, 161, 0, 0},    // the first draw changed
        {0.8f, 161, 0, 6},    // and the same again
        {0.8f, 161, 0.5f, 0}, // the bars dimmed under a popup: the clear changed
        {0.8f, 161, 0.5f, 6}, // and the same again
    };
    auto frame = [&](const Step& k) {
        Renderer::SetBarDim(k.barDim);
        Renderer::BeginFrame(Color(0.1f, 0.2f, 0.3f, 1));
        Renderer::Draw(backdrop.get(), {0, 0, 8, 8}, {-10.5f, -20.3f, 740, 1000}, 0,
                       Color(k.backdropTint, 1, 1, 1));
        const Rect clip{50, 60, 300, 400};
        Renderer::SetClip(&clip);
        Renderer::FillRect({20.4f, 80.7f, 90.5f, 90.5f}, Color(1, 0.8f, 0.6f, 0.6f));
        Renderer::FillRect({k.moverX + 200, 300.2f, 70, 70}, Color(0.2f, 0.9f, 0.4f, 0.7f));
        Renderer::SetClip(nullptr);
        Renderer::FillRect({200.5f, 500.5f, 300, 80}, Color(0.9f, 0.1f, 0.2f, 0.5f));
    };
    auto pixels = [] {
        std::vector<Uint32> out(size_t{800} * 960);
        SDL_RenderReadPixels(Renderer::native(), nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), 800 * 4);
        return out;
    };
    std::vector<std::vector<Uint32>> direct;
    for (const Step& k : steps) {
        frame(k);
        direct.push_back(pixels());
    }
    Renderer::SetRecording(true);
    for (size_t i = 0; i < std::size(steps); ++i) {
        frame(steps[i]);
        Renderer::Submit();
        EXPECT_EQ(Renderer::drawsFromBackdrop(), steps[i].fromBackdrop) << "step " << i;
        const std::vector<Uint32> recorded = pixels();
        int worst = 0;
        for (size_t p = 0; p < recorded.size(); ++p)
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max(worst, std::abs(static_cast<int>((recorded[p] >> shift) & 0xff) -
                                                 static_cast<int>((direct[i][p] >> shift) & 0xff)));
        EXPECT_LE(worst, 1) << "step " << i;
    }
}

TEST_F(DrawRecordingTest, SeeThroughDrawsBlendedByTheRendererGiveTheDirectDrawsPixels) {
    // A window wider than the view (the view 40 px in), a see-through 20 x 20 picture drawn tinted
    // and plain: at its own size and scaled, inside a clip and across it, across the window's edges.
    // Each scaled draw at a size of its own (a picture drawn at one size again and again is scaled
    // once, a shortcut of its own). The renderer blends these itself, and must not be a step off.
    Renderer::Shutdown();
    ASSERT_TRUE(Renderer::Init({.headless = true, .width = 800, .height = 960}));
    SDL_Surface* px = SDL_CreateRGBSurfaceWithFormat(0, 20, 20, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int i = 0; i < 400; ++i)
        static_cast<Uint32*>(px->pixels)[i] =
            static_cast<Uint32>(i * 37 % 256) << 24 | (0x30507 * (i + 11) & 0xffffff);
    auto art = Texture::FromSurface(px, "spark");
    const struct Case {
        float x, y, w, h;
        bool clipped; // to {100, 100, 200, 300} in the view
        Color tint;
    } cases[] = {
        {50.6f, 60.2f, 20, 20, false, Color(1, 0.8f, 0.4f, 0.7f)},         // its own size
        {90.5f, 150.7f, 20, 20, true, Color(1, 1, 1, 0.5f)},               // across the clip's left edge
        {-135.3f, -8.6f, 20, 20, false, Color(0.3f, 1, 1, 1)},             // across the window's corner
        {400.2f, 500.9f, 57.5f, 43.2f, false, Color(1, 0.9f, 0.2f, 0.6f)}, // scaled
        {150.4f, 380.1f, 61, 61, true, Color(1, 0.5f, 1, 0.9f)},           // scaled across the clip
        {700.5f, 700.3f, 80, 80, false, Color(0.6f, 1, 0.6f, 0.4f)},       // scaled past the window's edge
        {120.5f, 130.5f, 40, 40, true, Color(1, 1, 1, 0.25f)},             // scaled inside the clip
        {60.6f, 250.2f, 20, 20, false, Color::white()},                    // plain: its own size
        {95.5f, 300.7f, 20, 20, true, Color::white()},                     // across the clip's left edge
        {-150.3f, 947.6f, 20, 20, false, Color::white()},                  // across the window's corner
        {300.2f, 600.9f, 47.5f, 33.2f, false, Color::white()},             // scaled
        {150.4f, 250.1f, 51, 51, true, Color::white()},                    // scaled across the clip
        {720.5f, 900.3f, 70, 70, false, Color::white()},                   // scaled past the window's edge
        {160.5f, 200.5f, 30, 30, true, Color::white()},                    // scaled inside the clip
    };
    auto frame = [&] {
        Renderer::BeginFrame(Color(0.1f, 0.2f, 0.3f, 1));
        Renderer::FillRect({0, 0, 540, 960}, Color(0.4f, 0.3f, 0.2f, 1));
        for (const Case& k : cases) {
            const Rect clip{100, 100, 200, 300};
            Renderer::SetClip(k.clipped ? &clip : nullptr);
            Renderer::Draw(art.get(), {0, 0, 20, 20}, {k.x, k.y, k.w, k.h}, 0, k.tint);
            // Twice, the second over the first: the blend reads what it draws on.
            const float grow = k.w == 20 ? 0 : 1;
            Renderer::Draw(art.get(), {0, 0, 20, 20}, {k.x + 3, k.y + 2, k.w + grow, k.h + grow}, 0, k.tint);
        }
        Renderer::SetClip(nullptr);
    };
    auto pixels = [] {
        std::vector<Uint32> out(size_t{800} * 960);
        SDL_RenderReadPixels(Renderer::native(), nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), 800 * 4);
        return out;
    };
    frame();
    const std::vector<Uint32> direct = pixels();
    Renderer::SetRecording(true);
    frame();
    Renderer::Submit();
    const std::vector<Uint32> recorded = pixels();
    size_t differing = 0, first = 0;
    for (size_t p = recorded.size(); p-- > 0;)
        if (recorded[p] != direct[p]) ++differing, first = p;
    EXPECT_EQ(differing, 0u) << "first at " << first % 800 << "," << first / 800;
}

TEST_F(DrawRecordingTest, TurnedPicturesKeepTheirPlaceAndLookWithinATurnStep) {
    // An asymmetric see-through 48 x 48 picture: an L of colour shading across, clear elsewhere.
    SDL_Surface* px = SDL_CreateRGBSurfaceWithFormat(0, 48, 48, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            const bool inL = x < 14 || y > 34;
            static_cast<Uint32*>(px->pixels)[y * 48 + x] =
                inL ? 0xe0000000u | static_cast<Uint32>(x * 5) << 16 | static_cast<Uint32>(y * 5) << 8 | 0x60u
                    : 0;
        }
    auto art = Texture::FromSurface(px, "fragment");
    struct Case {
        float degrees;
        bool flipX, flipY;
        float width, height;
    } cases[] = {
        // Small ones at a slant, to the nearest angle step.
        {33, false, false, 30, 30},
        {91.5f, false, false, 36, 36},
        {-140, false, false, 24, 24},
        {200, false, false, 40, 40},
        {0, true, false, 30, 30},
        {45, false, true, 30, 30},
        {2.9f, false, false, 60, 60},
        // Quarter turns of any size, scaled unevenly (a bomb's beam).
        {90, false, false, 150, 24},
        {-90, false, true, 40, 130},
        {180, false, false, 120, 70},
        // Large ones (a flash's rays), and any scaled unevenly, turned at the size drawn.
        {33, false, false, 150, 150},
        {-70, true, false, 210, 210},
        {20, false, false, 90, 60},
    };
    auto frame = [&](const Case& k) {
        Renderer::BeginFrame(Color::black());
        Renderer::FillRect({0, 0, 540, 960}, Color(0.2f, 0.3f, 0.25f, 1));
        Renderer::Draw(art.get(), {0, 0, 48, 48},
                       {200.3f - k.width / 2, 300.6f - k.height / 2, k.width, k.height}, k.degrees,
                       Color(1, 0.9f, 0.8f, 0.8f), k.flipX, k.flipY);
    };
    auto pixels = [] {
        std::vector<Uint32> out(size_t{200} * 200);
        SDL_Rect box{100, 200, 200, 200};
        SDL_RenderReadPixels(Renderer::native(), &box, SDL_PIXELFORMAT_ARGB8888, out.data(), 200 * 4);
        return out;
    };
    for (const Case& k : cases) {
        Renderer::SetRecording(false);
        frame(k);
        const std::vector<Uint32> direct = pixels();
        Renderer::SetRecording(true);
        frame(k);
        Renderer::Submit();
        const std::vector<Uint32> recorded = pixels();
        const Uint32 ground = direct[0];
        auto channel = [](Uint32 v, int shift) { return static_cast<int>((v >> shift) & 0xff); };
        // The look: the mean difference over the pixels either draw covers, per channel. A turn the
        // wrong way makes it 12 to 34.
        long total = 0, covered = 0;
        // The place: the centre of each draw's difference from the ground, within a pixel (SDL places a
        // turned picture by whole pixels of its turned box).
        double weight[2] = {0, 0}, cx[2] = {0, 0}, cy[2] = {0, 0};
        for (size_t p = 0; p < direct.size(); ++p) {
            if (direct[p] == ground && recorded[p] == ground) continue;
            ++covered;
            const Uint32 both[2] = {direct[p], recorded[p]};
            const size_t rowIndex = p / 200;
            const auto column = static_cast<double>(p % 200), row = static_cast<double>(rowIndex);
            for (int shift = 0; shift < 24; shift += 8) {
                total += std::abs(channel(recorded[p], shift) - channel(direct[p], shift));
                for (int i = 0; i < 2; ++i) {
                    const double d = std::abs(channel(both[i], shift) - channel(ground, shift));
                    weight[i] += d, cx[i] += d * column, cy[i] += d * row;
                }
            }
        }
        const std::string what = "turned " + std::to_string(k.degrees) + (k.flipX ? " flipped across" : "") +
                                 (k.flipY ? " flipped up" : "");
        ASSERT_GT(covered, static_cast<long>(k.width * k.height / 3)) << what;
        EXPECT_LT(static_cast<double>(total) / (3.0 * static_cast<double>(covered)), 9.0) << what;
        EXPECT_NEAR(cx[1] / weight[1], cx[0] / weight[0], 1.25) << what;
        EXPECT_NEAR(cy[1] / weight[1], cy[0] / weight[0], 1.25) << what;
    }
}

} // namespace
