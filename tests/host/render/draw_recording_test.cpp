// The frame loop records a frame before deciding to show it: the recording must show what direct
// drawing shows, its hashes must tell a changed frame from a repeat (and an ambient change from a
// main one), and draws wholly outside the view never reach the renderer.
#include <SDL.h>
#include <gtest/gtest.h>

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

    // Another texture at the same place makes another picture.
    Frame(10, 1);
    auto other = Texture::Solid(Color::white());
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

} // namespace
