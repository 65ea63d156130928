// Large views draw the double-size art: a texture switches to its "@2x/" file in place, keeps its
// size on the canvas, and draws its whole region from the larger file; art without a 2x copy stays.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../../support/engine_fixture.h"
#include "host/render/renderer.h"
#include "host/render/texture.h"
#include "host/resources/resources.h"

namespace fs = std::filesystem;
using namespace host;

namespace {

// A w x h PNG, left half `left`, right half `right` (ARGB).
void WritePng(const fs::path& file, int w, int h, Uint32 left, Uint32 right) {
    fs::create_directories(file.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    // The right half takes whatever the left leaves, so an odd width is still covered to the last
    // column.
    SDL_Rect l{0, 0, w / 2, h}, r{w / 2, 0, w - w / 2, h};
    SDL_FillRect(s, &l, left);
    SDL_FillRect(s, &r, right);
    ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0);
    SDL_FreeSurface(s);
}

// Green marks the 1x files; red and blue mark the left and right halves of the 2x one, so a single
// pixel tells which file was drawn and which part of it.
constexpr Uint32 kGreen = 0xff00ff00, kRed = 0xffff0000, kBlue = 0xff0000ff;

class ArtDensityTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The process id keeps test processes running side by side apart; tests within one process
        // share the name, so leftovers are removed first.
        dir_ = fs::temp_directory_path() / ("maskfall_density_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        WritePng(dir_ / "Game/Mask.png", 4, 2, kGreen, kGreen);
        WritePng(dir_ / "@2x/Game/Mask.png", 8, 4, kRed, kBlue);
        WritePng(dir_ / "Backgrounds/Sky.png", 6, 6, kGreen, kGreen); // no 2x copy
        saved_ = Resources::SearchPaths();
        Resources::SetSearchPaths({dir_});
        // Textures cached under the former search paths must go, or a load could be answered
        // without reading the files written above.
        Texture::ClearCache();
        Texture::SetArtDensity(1);
    }
    void TearDown() override {
        Renderer::Shutdown();
        // Renderer::Init can change the density as well as the tests themselves, and it is static
        // state that would carry over into later tests.
        Texture::SetArtDensity(1);
        Texture::ClearCache();
        Resources::SetSearchPaths(saved_);
        fs::remove_all(dir_);
        EngineTest::TearDown();
    }
    static Uint32 PixelAt(int x, int y) {
        Uint32 p = 0;
        SDL_Rect r{x, y, 1, 1};
        SDL_RenderReadPixels(Renderer::native(), &r, SDL_PIXELFORMAT_ARGB8888, &p, 4);
        return p;
    }
    fs::path dir_;
    std::vector<fs::path> saved_;
};

TEST_F(ArtDensityTest, SwitchingTheArtSetReloadsLoadedTexturesInPlaceAtTheSameCanvasSize) {
    auto mask = Sprite::Load("Game/Mask");
    auto sky = Sprite::Load("Backgrounds/Sky");
    ASSERT_TRUE(mask && sky);
    EXPECT_EQ(mask->texture->surface()->w, 4);

    // Nothing is loaded again below: the sprites already held must show the new file through the
    // same texture pointers.
    Texture::SetArtDensity(2);
    EXPECT_EQ(mask->texture->surface()->w, 8);
    // The reported size is the file's divided by the density: 8 / 2 = 4 across and 4 / 2 = 2 down.
    EXPECT_EQ(mask->texture->width(), 4);
    EXPECT_EQ(mask->texture->height(), 2);
    EXPECT_FLOAT_EQ(mask->texture->densityX(), 2.0f);
    EXPECT_FLOAT_EQ(mask->region.width, 4.0f) << "regions stay in reference pixels";
    EXPECT_FLOAT_EQ(sky->texture->densityX(), 1.0f) << "a background has no 2x copy and keeps its file";

    Texture::SetArtDensity(1);
    EXPECT_EQ(mask->texture->surface()->w, 4);
    EXPECT_FLOAT_EQ(mask->texture->densityX(), 1.0f);
}

TEST_F(ArtDensityTest, ATextureFirstLoadedAtDoubleDensityHasItsReferenceSize) {
    // Set before the first load, so the 4 x 2 size has to come from the 8 x 4 file with no earlier
    // 1x load to remember it from.
    Texture::SetArtDensity(2);
    auto tex = Texture::Load("Game/Mask");
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width(), 4);
    EXPECT_EQ(tex->height(), 2);
    EXPECT_EQ(tex->surface()->w, 8);
}

TEST_F(ArtDensityTest, TheViewSizeChoosesTheArtSet) {
    ASSERT_TRUE(Renderer::Init({.headless = true, .width = 540, .height = 960}));
    EXPECT_EQ(Texture::artDensity(), 1);
    ASSERT_TRUE(Renderer::Init({.headless = true, .width = 1240, .height = 2200}));
    EXPECT_EQ(Texture::artDensity(), 2);
    // A wide window is pillar-boxed: its view is as tall as the window, so height decides.
    ASSERT_TRUE(Renderer::Init({.headless = true, .width = 2560, .height = 1440}));
    // The view is 1440 high here against 2200 above, so the switch to double art lies somewhere
    // between; the 2560 width must not count.
    EXPECT_EQ(Texture::artDensity(), 1);
}

TEST_F(ArtDensityTest, ADrawOfTheWholeRegionShowsTheWholeDoubleSizeFile) {
    ASSERT_TRUE(Renderer::Init({.headless = true, .width = 1240, .height = 2200}));
    auto mask = Sprite::Load("Game/Mask");
    ASSERT_TRUE(mask);
    Renderer::BeginFrame({0, 0, 0, 1});
    // The region is 4 x 2 in reference pixels. Taken unscaled from the 8 x 4 file it would cover
    // only the red left half, and the blue check below would fail.
    Renderer::Draw(mask->texture.get(), mask->region, {0, 0, 80, 40}, 0, {1, 1, 1, 1});
    const Rect vp = Renderer::viewport();
    // Draws are placed from the view's corner, so its offset is added before reading pixels back.
    // The colours meet at 40 of the 80 drawn, and 10 and 70 lie well clear of that seam.
    const int x0 = static_cast<int>(vp.x), y0 = static_cast<int>(vp.y);
    EXPECT_EQ(PixelAt(x0 + 10, y0 + 20), kRed);
    EXPECT_EQ(PixelAt(x0 + 70, y0 + 20), kBlue) << "the right half of the 2x file must be drawn too";
}

} // namespace
