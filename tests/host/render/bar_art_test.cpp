// A window wider than the portrait view shows the scene's art in the bars beside it (mirrored on the
// far side, darkened, dimmed with the popups) and the screenshot holds the whole window.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "../../support/engine_fixture.h"
#include "host/render/renderer.h"
#include "host/render/texture.h"

using namespace host;

namespace {

class BarArtTest : public EngineTest {
protected:
    void Open(int w, int h) { ASSERT_TRUE(Renderer::Init({.headless = true, .width = w, .height = h})); }
    void TearDown() override {
        Renderer::SetBarArt(nullptr);
        Renderer::Shutdown();
        EngineTest::TearDown();
    }
    static Uint32 PixelAt(int x, int y) {
        Uint32 p = 0;
        SDL_Rect r{x, y, 1, 1};
        SDL_RenderSetViewport(Renderer::native(), nullptr);
        SDL_RenderReadPixels(Renderer::native(), &r, SDL_PIXELFORMAT_ARGB8888, &p, 4);
        return p;
    }
    static constexpr Uint32 kLetterbox = 0xff102030u;
    static void Frame() { Renderer::BeginFrame(Color::Hex(0x102030)); }
};

TEST_F(BarArtTest, FillsTheBarsBesideTheViewAndDimsWithThePopups) {
    Open(2560, 1440); // a 1080 x 1440 view from x 740
    Renderer::SetBarArt(Texture::Solid(Color::Hex(0xff8040)), Color::white());
    Frame();
    EXPECT_EQ(PixelAt(100, 700), 0xffff8040u) << "left bar";
    EXPECT_EQ(PixelAt(2500, 700), 0xffff8040u) << "right bar";
    EXPECT_EQ(PixelAt(1280, 700), 0xff000000u) << "the view is cleared for the scene";

    Renderer::SetBarArt(Texture::Solid(Color::white()), Color(0.5f, 0.5f, 0.5f, 1));
    Renderer::SetBarDim(0.5f);
    Frame();
    EXPECT_EQ(PixelAt(100, 700), 0xff404040u) << "half the art's brightness, then half again under a popup";

    Renderer::SetBarArt(nullptr);
    Frame();
    EXPECT_EQ(PixelAt(100, 700), kLetterbox) << "no art: the plain bar";
}

TEST_F(BarArtTest, APortraitWindowHasNoBarsToFill) {
    Open(540, 960);
    Renderer::SetBarArt(Texture::Solid(Color::Hex(0xff8040)), Color::white());
    Frame();
    for (auto [x, y] : {std::pair{0, 0}, {539, 959}, {270, 480}})
        EXPECT_EQ(PixelAt(x, y), 0xff000000u);
}

TEST_F(BarArtTest, TheScreenshotIsTheWholeWindow) {
    Open(2560, 1440);
    Renderer::SetBarArt(Texture::Solid(Color::Hex(0xff8040)), Color::white());
    Frame();
    const std::string path = (std::filesystem::temp_directory_path() / "maskfall_bar_art_shot.png").string();
    ASSERT_TRUE(Renderer::SaveScreenshot(path));
    SDL_Surface* shot = IMG_Load(path.c_str());
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 2560);
    EXPECT_EQ(shot->h, 1440);
    SDL_FreeSurface(shot);
    std::filesystem::remove(path);
}

} // namespace
