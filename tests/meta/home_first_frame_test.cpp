// The home screen is the first frame of every run. Its large pictures start decoding on the
// loader's workers while the game starts up; the frame must find them all decoded, or the window
// would sit empty waiting on a picture nobody asked for early.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "host/core/scene.h"
#include "host/engine.h"
#include "host/render/renderer.h"
#include "host/render/texture.h"
#include "host/resources/asset_loader.h"
#include "host/resources/resources.h"
#include "host/ui/graphic.h"
#include "meta/facts_rewards_registry.h"
#include "meta/home_scene.h"
#include "meta/map_registry.h"
#include "meta/meta_registry.h"
#include "meta/save_fixture.h"
#include "support/asset_loads.h"

namespace {

using host::AssetLoader;
using host::Renderer;
using host::Texture;
using Vorlane::Game::Scenes::HomeScene;

class HomeFirstFrame : public SaveFolderTest {
protected:
    void SetUp() override {
        SaveFolderTest::SetUp();
        previousSearch_ = host::Resources::SearchPaths();
        host::Resources::SetSearchPaths({MASKFALL_BUILT_DATA_DIR});
        RegisterMetaTemplates();
        RegisterMapScenes();
        RegisterFactsAndRewardTemplates();
        Texture::ClearCache();
        // The view a 540 x 960 window gets: the pictures decode at half their files' size.
        ASSERT_TRUE(Renderer::Init({.headless = true, .width = 540, .height = 960}));
    }
    void TearDown() override {
        AssetLoader::Shutdown();
        SaveFolderTest::TearDown();
        Renderer::Shutdown();
        Texture::ClearCache();
        host::Resources::SetSearchPaths(previousSearch_);
        host::Fonts::Shutdown();
    }
    std::vector<std::filesystem::path> previousSearch_;
};

TEST_F(HomeFirstFrame, ThePicturesDecodedDuringStartUpAreAllItsFirstFrameWaitsFor) {
    AssetLoader::SetThreaded(true);
    HomeScene::PrefetchFirstFrameArt();
    EXPECT_EQ(AssetLoader::pending(), 2u) << "the picture and the logo, on the workers";
    host::SceneManager::LoadScene(HomeScene::kSceneName);
    ASSERT_TRUE(DeliverAllLoads());
    host::Engine::Frame(true);
    EXPECT_EQ(Renderer::drawsWaitingForArt(), 0)
        << "a large picture of the home screen was not decoded early";
    EXPECT_TRUE(Texture::Load(HomeScene::kPictureArt)->decoded());
    EXPECT_TRUE(Texture::Load(HomeScene::kLogoArt)->decoded());
}

TEST_F(HomeFirstFrame, WithoutWorkersNothingIsDecodedAhead) {
    // Headless runs and scripts decode in place, frame for frame: asking ahead changes nothing.
    HomeScene::PrefetchFirstFrameArt();
    EXPECT_EQ(AssetLoader::pending(), 0u);
    EXPECT_EQ(Texture::cachedCount(), 0u);
}

} // namespace
