// Art memory: large art is kept at the size it is drawn at, decoded pixels go once the renderer has
// its copy (and come back from the file when the renderer is replaced), and a scene change frees
// what neither the new scene nor the one before uses.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../../support/engine_fixture.h"
#include "host/render/renderer.h"
#include "host/render/texture.h"
#include "host/render/texture_memory.h"
#include "host/resources/resources.h"

namespace fs = std::filesystem;
using namespace host;

namespace {

void WritePng(const fs::path& file, int w, int h, Uint32 colour) {
    fs::create_directories(file.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, colour);
    ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0);
    SDL_FreeSurface(s);
}

class TextureMemoryTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir_ = fs::temp_directory_path() / ("maskfall_texmem_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        WritePng(dir_ / "Backgrounds/Wide.png", 1080, 640, 0xff20a040); // large, opaque
        WritePng(dir_ / "Game/Mask.png", 100, 80, 0x80ff0000);          // small, see-through
        WritePng(dir_ / "Game/Other.png", 60, 60, 0xff0000ff);
        saved_ = Resources::SearchPaths();
        Resources::SetSearchPaths({dir_});
        Texture::ClearCache();
        Texture::SetViewScale(1);
    }
    void TearDown() override {
        Renderer::Shutdown();
        Texture::SetViewScale(1);
        Texture::ClearCache();
        Resources::SetSearchPaths(saved_);
        fs::remove_all(dir_);
        EngineTest::TearDown();
    }
    fs::path dir_;
    std::vector<fs::path> saved_;
};

TEST_F(TextureMemoryTest, LargeArtIsKeptAtItsDrawnSizeAndKeepsItsCanvasSize) {
    Texture::SetViewScale(0.5f);
    auto wide = Texture::Load("Backgrounds/Wide");
    auto mask = Texture::Load("Game/Mask");
    ASSERT_TRUE(wide && mask);
    EXPECT_EQ(wide->surface()->w, 540);
    EXPECT_EQ(wide->surface()->h, 320);
    EXPECT_EQ(wide->width(), 1080) << "the size on the canvas stays the file's";
    EXPECT_FLOAT_EQ(wide->densityX(), 0.5f);
    EXPECT_TRUE(wide->opaque());
    EXPECT_EQ(mask->surface()->w, 100) << "small art stays sharp at its file's size";
    EXPECT_FALSE(mask->opaque());

    // A larger view reloads what was shrunk; a few pixels more reload nothing.
    Texture::SetViewScale(0.52f);
    EXPECT_EQ(wide->surface()->w, 675) << "in eighths: 0.625";
    const uint64_t version = wide->version();
    Texture::SetViewScale(0.6f);
    EXPECT_EQ(wide->version(), version);
    Texture::SetViewScale(1.0f);
    EXPECT_EQ(wide->surface()->w, 1080);
    EXPECT_NE(wide->version(), version);
}

TEST_F(TextureMemoryTest, DecodedPixelsGoOnceUploadedAndComeBackForANewRenderer) {
    ASSERT_TRUE(Renderer::Init({.headless = true, .width = 540, .height = 960}));
    auto wide = Texture::Load("Backgrounds/Wide");
    ASSERT_TRUE(wide);
    ASSERT_NE(wide->surface(), nullptr) << "large art decodes when first asked for";
    const size_t decoded = wide->memoryBytes();
    ASSERT_NE(wide->Native(), nullptr);
    EXPECT_EQ(wide->surface(), nullptr) << "the renderer holds the copy";
    EXPECT_EQ(wide->memoryBytes(), decoded) << "one copy, not two";
    EXPECT_GE(Texture::totalMemoryBytes(), decoded);

    ASSERT_TRUE(Renderer::Init({.headless = true, .width = 540, .height = 960}));
    EXPECT_NE(wide->Native(), nullptr) << "decoded from the file again";
    EXPECT_EQ(wide->width(), 1080);

    // Text and solid textures have no file: they keep their pixels.
    auto solid = Texture::Solid(Color::white());
    ASSERT_NE(solid->Native(), nullptr);
    EXPECT_NE(solid->surface(), nullptr);
}

TEST_F(TextureMemoryTest, LargeArtWaitsToBeDecodedUntilFirstDrawn) {
    Texture::SetViewScale(0.5f);
    ASSERT_TRUE(Renderer::Init({.headless = true, .width = 540, .height = 960}));
    auto wide = Texture::Load("Backgrounds/Wide");
    auto mask = Texture::Load("Game/Mask");
    ASSERT_TRUE(wide && mask);
    EXPECT_EQ(wide->memoryBytes(), 0u) << "not decoded yet";
    EXPECT_EQ(wide->width(), 1080) << "its size known from the file's header";
    EXPECT_EQ(wide->height(), 640);
    EXPECT_FLOAT_EQ(wide->densityX(), 0.5f) << "and the size it will be held at";
    EXPECT_GT(mask->memoryBytes(), 0u) << "small art decodes at once";

    // A draw decodes it, at the size it said.
    Renderer::BeginFrame(Color::black());
    Renderer::Draw(wide.get(), {0, 0, 1080, 640}, {0, 0, 540, 320}, 0, Color::white());
    EXPECT_EQ(wide->memoryBytes(), size_t{540} * 320 * 4);
    EXPECT_TRUE(wide->opaque());

    // A missing file is still missing at once.
    EXPECT_EQ(Texture::Load("Backgrounds/Nowhere"), nullptr);
}

TEST_F(TextureMemoryTest, ASceneChangeFreesArtUnusedByThisSceneAndTheOneBefore) {
    SpriteRef held = Sprite::Load("Game/Mask");
    std::shared_ptr<Texture> other = Texture::Load("Game/Other");
    std::weak_ptr<Texture> wide = Texture::Load("Backgrounds/Wide"); // loaded, then dropped
    std::weak_ptr<Texture> maskTex = held->texture;
    ASSERT_EQ(Texture::cachedCount(), 3u);

    Texture::TrimCache(); // the first change: nothing goes yet, the way back stays warm
    EXPECT_FALSE(wide.expired());
    EXPECT_EQ(Texture::cachedCount(), 3u);

    Texture::TrimCache(); // unused by two scenes in a row
    EXPECT_TRUE(wide.expired()) << "freed";
    EXPECT_EQ(Texture::cachedCount(), 2u);

    held.reset();
    other.reset();
    Texture::TrimCache();
    EXPECT_FALSE(maskTex.expired()) << "released by this scene only: still warm";
    Texture::TrimCache();
    EXPECT_TRUE(maskTex.expired());
    EXPECT_EQ(Texture::cachedCount(), 0u);

    // Art asked for again loads again, and a fresh use resets the count.
    auto again = Sprite::Load("Game/Mask");
    ASSERT_TRUE(again && again->texture);
    Texture::TrimCache();
    Texture::TrimCache();
    EXPECT_EQ(Texture::cachedCount(), 1u) << "in use: kept";
}

TEST_F(TextureMemoryTest, ReportsEachScenesMemoryAsLeftAndItsPeak) {
    auto pixels = [](int w, int h) {
        return Texture::FromSurface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888),
                                    "test");
    };
    TextureMemory::Reset();
    const size_t before = Texture::totalMemoryBytes(); // what other tests left alive
    const size_t wideBytes = size_t{1080} * 640 * 4, maskBytes = size_t{100} * 80 * 4,
                 otherBytes = size_t{60} * 60 * 4;
    auto wide = pixels(1080, 640);
    auto mask = pixels(100, 80);
    TextureMemory::Sample("Home");
    ASSERT_EQ(TextureMemory::byScene().count("Home"), 1u);
    EXPECT_EQ(TextureMemory::byScene().at("Home").bytes, before + wideBytes + maskBytes);

    // The next scene drops the background: its figures are its own; the first keeps its own.
    wide.reset();
    auto other = pixels(60, 60);
    TextureMemory::Sample("Map");
    EXPECT_EQ(TextureMemory::byScene().at("Map").bytes, before + maskBytes + otherBytes);
    EXPECT_EQ(TextureMemory::byScene().at("Home").bytes, before + wideBytes + maskBytes) << "as it was left";
    other.reset();
    TextureMemory::Sample("Map");
    EXPECT_EQ(TextureMemory::byScene().at("Map").bytes, before + maskBytes);
    EXPECT_EQ(TextureMemory::byScene().at("Map").peakBytes, before + maskBytes + otherBytes);

    // Back home with less art than before: the peak stays the most it ever held.
    TextureMemory::Sample("Home");
    EXPECT_EQ(TextureMemory::byScene().at("Home").bytes, before + maskBytes);
    EXPECT_EQ(TextureMemory::byScene().at("Home").peakBytes, before + wideBytes + maskBytes);
    TextureMemory::Reset();
}

} // namespace
