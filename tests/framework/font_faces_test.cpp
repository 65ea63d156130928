// Font faces are opened per pixel size: a title that grows and shrinks in an animation passes
// through a dozen sizes, and every face used to stay open (with its glyphs) for the whole run.
#include <gtest/gtest.h>

#include "framework/ui_kit.h"
#include "host/engine.h"
#include "host/render/renderer.h"
#include "host/resources/resources.h"
#include "host/ui/graphic.h"
#include "support/engine_fixture.h"

namespace {

using host::Fonts;

class FontFaces : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        previousSearch_ = host::Resources::SearchPaths();
        host::Resources::SetSearchPaths({MASKFALL_BUILT_DATA_DIR});
        Fonts::Shutdown();
        ASSERT_TRUE(host::Renderer::Init({.headless = true, .width = 540, .height = 960}));
        host::GameObject* canvas = ui::MakeCanvas("Canvas");
        host::GameObject* node = ui::Node("Title", canvas, {0.5f, 0.5f}, {0, 0}, {900, 200});
        // Outlined: each draw holds two faces at once, the letters' and the outline's.
        title = ui::AddTitle(node, "Level complete!", 80);
        label = ui::AddText(ui::Node("Label", canvas, {0.5f, 0.2f}, {0, 0}, {900, 100}), "Moves", 40);
        titleNode = node;
    }
    void TearDown() override {
        EngineTest::TearDown();
        Fonts::Shutdown();
        host::Renderer::Shutdown();
        host::Resources::SetSearchPaths(previousSearch_);
    }
    void DrawAtScale(float scale) {
        titleNode->transform.localScale = {scale, scale, 1};
        host::Engine::Frame(true);
    }

    host::Text* title = nullptr;
    host::Text* label = nullptr;
    host::GameObject* titleNode = nullptr;
    std::vector<std::filesystem::path> previousSearch_;
};

TEST_F(FontFaces, FacesOfAnAnimationThatEndedAreClosedAndTheOnesInUseStay) {
    // A pop: 40 frames through 40 sizes, every one drawn.
    for (int frame = 0; frame < 40; ++frame)
        DrawAtScale(0.5f + 0.025f * static_cast<float>(frame));
    const size_t duringThePop = Fonts::openCount();
    EXPECT_GT(duringThePop, 40u)
        << "the sizes just drawn stay open while the animation may come back to them";

    for (int frame = 0; frame < 200; ++frame)
        DrawAtScale(1.0f); // at rest
    DrawAtScale(1.6f);     // the next pop: a size not open yet
    EXPECT_LE(Fonts::openCount(), 12u) << "the faces of the pop that ended were closed";

    // A long animation keeps the faces it draws with, however many frames it runs.
    for (int frame = 0; frame < 600; ++frame)
        DrawAtScale(0.8f + 0.05f * static_cast<float>(frame % 4));
    EXPECT_LE(Fonts::openCount(), 12u);
    EXPECT_GE(Fonts::openCount(), 8u) << "its four sizes, letters and outline, stay open while drawn";
}

} // namespace
