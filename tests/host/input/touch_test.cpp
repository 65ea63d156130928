// Touch as a phone sends it, through SDL's own finger events: the first finger is the pointer, a
// second one is ignored, a finger that slides off a button does not press it, a drag moves a
// scroll view.
#include <gtest/gtest.h>

#include <SDL.h>

#include "host/engine.h"
#include "host/input/input.h"
#include "host/input/sdl_events.h"
#include "host/render/renderer.h"
#include "host/ui/canvas.h"
#include "host/ui/controls.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"
#include "support/engine_fixture.h"

using namespace host;

namespace {
constexpr float kWidth = 540, kHeight = 960;

class Touch : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
        ASSERT_TRUE(Renderer::Init({.headless = true, .width = 540, .height = 960}));
    }
    void TearDown() override {
        Renderer::Shutdown();
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        EngineTest::TearDown();
    }
    // A finger event at window pixels (origin top-left), taken and applied in one frame.
    static void Finger(FingerPhase phase, long long id, float x, float y) {
        PushFinger(phase, id, x / kWidth, y / kHeight);
        Engine::PumpEvents();
        Frames(1);
    }
    // A 1080 x 1920 canvas with a button of 300 x 200 at its centre; counts its clicks.
    Button* MakeButton(int* clicks) {
        GameObject* canvas = GameObject::Create("Canvas");
        Rt(canvas);
        canvas->AddComponent<CanvasScaler>();
        canvas->AddComponent<Canvas>();
        GameObject* obj = GameObject::Create("Button", canvas);
        Rt(obj)->Place({0.5f, 0.5f}, {0, 0}, {300, 200});
        obj->AddComponent<Image>();
        auto* button = obj->AddComponent<Button>();
        button->onClick.AddListener([clicks] { ++*clicks; });
        Frames(1);
        return button;
    }
};

TEST_F(Touch, TheFirstFingerIsThePointerWhateverItsId) {
    Finger(FingerPhase::Down, 7, 100, 200);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // Screen pixels have their origin at the bottom-left.
    EXPECT_NEAR(Input::mousePosition().x, 100, 1);
    EXPECT_NEAR(Input::mousePosition().y, kHeight - 200, 1);
    Finger(FingerPhase::Move, 7, 120, 260);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_NEAR(Input::mousePosition().y, kHeight - 260, 1);
    Finger(FingerPhase::Up, 7, 120, 260);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(Touch, ASecondFingerNeitherMovesNorLiftsThePointer) {
    Finger(FingerPhase::Down, 1, 100, 100);
    Finger(FingerPhase::Down, 2, 400, 800);
    EXPECT_FALSE(Input::GetMouseButtonDown(0)) << "the second finger pressed again";
    Finger(FingerPhase::Move, 2, 420, 820);
    EXPECT_NEAR(Input::mousePosition().x, 100, 1) << "the second finger moved the pointer";
    Finger(FingerPhase::Up, 2, 420, 820);
    EXPECT_TRUE(Input::GetMouseButton(0)) << "lifting the second finger lifted the pointer";
    Finger(FingerPhase::Up, 1, 100, 100);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // With both lifted, the next finger down is the pointer again.
    Finger(FingerPhase::Down, 2, 300, 300);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
}

TEST_F(Touch, AButtonPressesOnlyWhenTheFingerLiftsOverIt) {
    int clicks = 0;
    MakeButton(&clicks);
    const float cx = kWidth / 2, cy = kHeight / 2;
    Finger(FingerPhase::Down, 3, cx, cy);
    Finger(FingerPhase::Up, 3, cx, cy);
    EXPECT_EQ(clicks, 1) << "a tap on the button";
    Finger(FingerPhase::Down, 3, cx, cy);
    Finger(FingerPhase::Move, 3, cx + 200, cy);
    Finger(FingerPhase::Up, 3, cx + 200, cy);
    EXPECT_EQ(clicks, 1) << "a finger that slid off still pressed";
}
TEST_F(Touch, AFingerDragScrollsAViewWithinItsContent) {
    GameObject* canvas = GameObject::Create("Canvas");
    Rt(canvas);
    canvas->AddComponent<CanvasScaler>();
    canvas->AddComponent<Canvas>();
    GameObject* view = GameObject::Create("View", canvas);
    Rt(view)->Stretch();
    view->AddComponent<Image>(); // the view takes the press
    GameObject* content = GameObject::Create("Content", view);
    Rt(content)->Place({0.5f, 0}, {0, 0}, {1080, 6000}, {0.5f, 0});
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->content = Rt(content);
    Frames(1);
    scroll->SetVerticalNormalizedPosition(0); // at the bottom, as the map starts at level 1
    Frames(1);
    const float before = scroll->verticalNormalizedPosition();
    Finger(FingerPhase::Down, 5, 270, 800);
    for (int y = 780; y >= 300; y -= 40)
        Finger(FingerPhase::Move, 5, 270, static_cast<float>(y));
    Finger(FingerPhase::Up, 5, 270, 300);
    EXPECT_LT(scroll->verticalNormalizedPosition(), before + 1e-4f) << "scrolled past the bottom";
    // From the bottom, as on the map at level 1, a drag down brings the content above into view.
    Finger(FingerPhase::Down, 5, 270, 200);
    for (int y = 240; y <= 800; y += 40)
        Finger(FingerPhase::Move, 5, 270, static_cast<float>(y));
    Finger(FingerPhase::Up, 5, 270, 800);
    EXPECT_GT(scroll->verticalNormalizedPosition(), before + 0.01f) << "a finger drag did not scroll";
}
} // namespace
