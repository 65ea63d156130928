/*
 * Runs the screen framework on a simulated clock and checks it from outside: popup and panel
 * stacks, the back key, object pools, button timing and scene transitions, then canvas scaling and
 * two string and type helpers. A typical test registers templates, builds a canvas with a scene,
 * acts through input or a direct call, steps frames and reads the stacks, scales or active scene.
 * Stepping is essential, because input, template loads, animations and delayed clicks take effect
 * only as frames pass. Six frames make 0.1 s, so the frame counts and the seconds share one
 * timeline.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "host/core/scene.h"
#include "host/input/input.h"
#include "host/render/renderer.h"
#include "host/resources/resources.h"
#include "host/ui/canvas.h"
#include "framework/animated_button.h"
#include "framework/base_scene.h"
#include "framework/object_pool.h"
#include "framework/small_components.h"
#include "framework/transition.h"
#include "framework/ui_kit.h"
#include "support/engine_fixture.h"

using namespace host;
using namespace Vorlane::Core;

namespace {
// Adds no behaviour of its own, so whatever the tests see comes from the shared popup code.
class TestPopup : public Popup {
public:
    static constexpr const char* kTemplatePath = "Popups/TestPopup";
};
class ExitPopup : public Popup {
public:
    static constexpr const char* kTemplatePath = "Popups/ExitPopup";
};
// A popup path with no template behind it.
constexpr const char* kMissingPopupPath = "Popups/NoSuchPopup";

// Behaves like the title screen: after the shared part, opens the exit prompt when no popup exists.
class TitleLikeScene : public BaseScene {
protected:
    // The check comes after the shared part and also counts popups still playing their close
    // animation. The Escape that closes the last popup therefore does not open the exit prompt at
    // once.
    void OnBackKey() override {
        HandleBackKeyShared();
        if (!AnyPopupExists()) OpenPopup<ExitPopup>(ExitPopup::kTemplatePath);
    }
};

// Ignores the back key entirely, as the play screen does.
class PlayLikeScene : public BaseScene {
protected:
    // The shared handling is not called either, so even an open popup stays where it is.
    void OnBackKey() override {}
};

// Registers a builder for a centred 600 by 400 popup of type T under the path. With the 180 units
// the fitting test adds for the ribbon it needs 580 units of height, which is why that test
// expects it to keep its size.
template <class T> void RegisterPopup(const std::string& path) {
    Resources::RegisterTemplate(path, [](GameObject& root) {
        Rt(&root)->Place({0.5f, 0.5f}, {0, 0}, {600, 400});
        root.AddComponent<T>();
        Popup::AddPopupAnimations(root);
    });
}

// An empty marker that gives the pooled template a component; the pool tests look only at
// activation, counts and identity.
class PooledThing : public Component {};
} // namespace

class ScreenFrameworkTest : public EngineTest {
protected:
    // Templates must be known before a test opens them by path. The missing popup path is
    // deliberately left out here.
    void SetUp() override {
        EngineTest::SetUp();
        RegisterPopup<TestPopup>(TestPopup::kTemplatePath);
        RegisterPopup<ExitPopup>(ExitPopup::kTemplatePath);
        Resources::RegisterTemplate("Test/Thing", [](GameObject& root) { root.AddComponent<PooledThing>(); });
    }
    // The canvas has to be set before OpenPopup, as popups and panels become its children. The
    // returned pointer is good only until the scene's objects are unloaded, so looping tests call
    // this again after each UnloadAll.
    template <class S> S* MakeScene() {
        GameObject* canvas = ui::MakeCanvas("Canvas");
        auto* s = GameObject::Create("Scene")->AddComponent<S>();
        s->canvas = Ref<GameObject>(canvas);
        return s;
    }
    // Lists a stack from bottom to top. An entry whose object has been destroyed reads "<gone>",
    // so a stale entry shows up as a mismatch and is not dereferenced.
    static std::vector<std::string> Names(const std::vector<Ref<GameObject>>& stack) {
        std::vector<std::string> out;
        out.reserve(stack.size());
        for (auto& r : stack)
            out.push_back(r ? r->name : "<gone>");
        return out;
    }
};

TEST_F(ScreenFrameworkTest, TwoPopupsOpenedInOneFrameStackInLoadOrder) {
    auto* scene = MakeScene<TitleLikeScene>();
    bool firstSeen = false;
    scene->OpenPopup<TestPopup>(TestPopup::kTemplatePath, [&](TestPopup* p) { firstSeen = p != nullptr; });
    scene->OpenPopup<ExitPopup>(ExitPopup::kTemplatePath);
    EXPECT_TRUE(scene->currentPopups.empty()) << "templates finish loading on a later frame";
    Frames(1);
    EXPECT_TRUE(firstSeen);
    EXPECT_EQ(Names(scene->currentPopups), (std::vector<std::string>{"TestPopup", "ExitPopup"}));
    // Stops the test here on a wrong count, since the lines below index both stacks.
    ASSERT_EQ(scene->currentPanels.size(), 2u);
    // The later popup draws on top: it is after the earlier one among the canvas's children.
    EXPECT_GT(scene->currentPopups[1]->GetSiblingIndex(), scene->currentPopups[0]->GetSiblingIndex());
    // Together with the check above, the order is first panel, first popup, second popup: a panel
    // lies behind the popup it was opened for.
    EXPECT_GT(scene->currentPopups[0]->GetSiblingIndex(), scene->currentPanels[0]->GetSiblingIndex());
}

TEST_F(ScreenFrameworkTest, BackKeyClosesFromTheTopAndOpensTheExitPromptOnlyWhenAllAreGone) {
    auto* scene = MakeScene<TitleLikeScene>();
    scene->OpenPopup<TestPopup>(TestPopup::kTemplatePath);
    scene->OpenPopup<TestPopup>(TestPopup::kTemplatePath);
    Frames(1);
    // The key is only queued here; the scene reacts during the frame that follows.
    Input::KeyDown(Key::Escape);
    Frames(1);
    EXPECT_EQ(scene->currentPopups.size(), 1u);
    Input::KeyDown(Key::Escape);
    Frames(1);
    EXPECT_TRUE(scene->currentPopups.empty());
    Input::KeyDown(Key::Escape); // both still play their close animation
    Frames(2);
    EXPECT_TRUE(scene->currentPopups.empty()) << "no exit prompt while closing popups exist";
    // Outlasts the 0.5 s close animation, so the next Escape finds no popup left.
    Seconds(0.6);
    Input::KeyDown(Key::Escape);
    // One frame handles the key and opens the prompt, the other lets its template finish loading.
    Frames(2);
    EXPECT_EQ(Names(scene->currentPopups), (std::vector<std::string>{"ExitPopup"}));
    EXPECT_TRUE(Logged("Escape key pressed From the boss class."));
}

TEST_F(ScreenFrameworkTest, PlaySceneIgnoresTheBackKey) {
    auto* scene = MakeScene<PlayLikeScene>();
    scene->OpenPopup<TestPopup>(TestPopup::kTemplatePath);
    Frames(1);
    Input::KeyDown(Key::Escape);
    Frames(2);
    EXPECT_EQ(scene->currentPopups.size(), 1u);
}

TEST_F(ScreenFrameworkTest, ClosingPopsBothStacksFadesThePanelAndDestroysLater) {
    auto* scene = MakeScene<TitleLikeScene>();
    scene->OpenPopup<TestPopup>(TestPopup::kTemplatePath);
    // A quarter of a second, enough for the panel to reach its full alpha.
    Frames(15);
    // References are taken before closing because Close removes both entries from the stacks at
    // once. They turn false when their objects are destroyed, which the timing checks below rely
    // on.
    Ref<GameObject> popup = scene->currentPopups.back();
    Ref<GameObject> panel = scene->currentPanels.back();
    EXPECT_NEAR(panel->GetComponent<Image>()->color.a, BaseScene::kPanelAlpha, 0.05f);
    popup->GetComponent<Popup>()->Close();
    popup->GetComponent<Popup>()->Close(); // a second close is ignored, not a second pop
    EXPECT_TRUE(scene->currentPopups.empty());
    EXPECT_TRUE(scene->currentPanels.empty());
    EXPECT_TRUE(Logged("already closing"));
    // 0.3 s lies between the panel's 0.2 s and the popup's 0.5 s; the second wait brings the total
    // to 0.6 s, past both.
    Seconds(0.3);
    EXPECT_FALSE(panel) << "the panel fades for 0.2 s, then goes";
    EXPECT_TRUE(popup) << "the popup plays its close animation for 0.5 s";
    Seconds(0.3);
    EXPECT_FALSE(popup);
}

// The back key meets a popup on its way out: whichever of Escape and the popup's own buttons comes
// second finds it closing and does nothing, so it closes once, its choice never runs after the
// close, and the popup beneath stays open.
TEST_F(ScreenFrameworkTest, BackKeyAndButtonsOnAClosingPopupActOnce) {
    struct Case {
        const char* what;
        bool escapeFirst;  // else the button is pressed first
        bool closeButton;  // the popup's close button, else another choice of it
        int framesBetween; // the button acts 0.1 s (6 frames) after its press
    } cases[] = {
        {"Escape, then the close button during the close", true, true, 3},
        {"the close button, then Escape before it acts", false, true, 2},
        {"Escape, then another button during the close", true, false, 10},
        {"another button, then Escape before it acts", false, false, 3},
    };
    for (const Case& c : cases) {
        // Each case starts from empty stacks, with no popup of the previous case still closing.
        SceneManager::UnloadAll();
        auto* menu = MakeScene<BaseScene>(); // the back key closes the top popup, as on the menus
        menu->OpenPopup<TestPopup>(TestPopup::kTemplatePath);
        menu->OpenPopup<TestPopup>(TestPopup::kTemplatePath);
        Frames(1);
        ASSERT_EQ(menu->currentPopups.size(), 2u) << c.what;
        Ref<GameObject> below = menu->currentPopups[0], top = menu->currentPopups[1];
        int closes = 0, choices = 0;
        top->GetComponent<Popup>()->onClose.AddListener([&] { ++closes; });
        auto* close = ui::MakeButton(top.get(), "CloseButton", "", {0.5f, 0.5f}, {0, 0}, {100, 100});
        // Holds its own copy of the reference, because the action runs 0.1 s after the press and
        // has to test then whether the popup still exists.
        close->onClick.AddListener([&, top] {
            if (top) top->GetComponent<Popup>()->Close();
        });
        auto* choice = ui::MakeButton(top.get(), "ReplayButton", "", {0.5f, 0.5f}, {0, 150}, {100, 100});
        choice->onClick.AddListener([&] { ++choices; });
        Seconds(0.4); // opened
        AnimatedButton* button = c.closeButton ? close : choice;
        auto act = [&](bool escape) {
            if (escape)
                Input::KeyDown(Key::Escape);
            else
                EventSystem::SimulateClick(button->gameObject());
        };
        // With the button first and 2 frames between, Escape closes the popup at frame 2 and the
        // action falls due at frame 6, when it must find the popup closing. With Escape first, the
        // press lands inside the 30 frames of the close animation.
        act(c.escapeFirst);
        Frames(c.framesBetween);
        act(!c.escapeFirst);
        // Covers the 0.1 s click delay and the 0.5 s close, so a late action or a second close
        // would have shown by now.
        Seconds(0.8);
        EXPECT_EQ(closes, 1) << c.what;
        EXPECT_EQ(choices, 0) << c.what;
        EXPECT_FALSE(top) << c.what;
        EXPECT_TRUE(below && !below->GetComponent<Popup>()->closing())
            << c.what << ": the popup beneath closed";
        EXPECT_EQ(Names(menu->currentPopups), (std::vector<std::string>{"TestPopup"})) << c.what;
        EXPECT_EQ(menu->currentPanels.size(), 1u) << c.what;
        // Stricter than one close: the second input must not even reach Close, which would log
        // this text as it does in the test above.
        EXPECT_FALSE(Logged("already closing")) << c.what;
    }
}

// On a window squatter than the portrait design the canvas shows less height: a popup taller than
// that view shrinks, through its opening, while shown and while closing, until it fits with room
// for its ribbon; one that fits keeps its size.
TEST_F(ScreenFrameworkTest, PopupTallerThanTheViewShrinksToFitIt) {
    // 1630 units plus 180 for the ribbon make 1810. A 540 by 960 window is exactly half the 1080
    // by 1920 design, so its view is 1920 units high and the popup fits; a square window shows
    // less.
    Resources::RegisterTemplate("Popups/TallPopup", [](GameObject& root) {
        Rt(&root)->Place({0.5f, 0.5f}, {0, 0}, {960, 1630});
        root.AddComponent<TestPopup>();
        Popup::AddPopupAnimations(root);
    });
    struct Case {
        const char* what;
        int width, height;
        const char* path;
        bool shrinks;
    } cases[] = {
        {"the tall popup, portrait", 540, 960, "Popups/TallPopup", false},
        {"the tall popup, square", 800, 800, "Popups/TallPopup", true},
        {"a small popup, square", 800, 800, TestPopup::kTemplatePath, false},
    };
    for (const Case& c : cases) {
        SceneManager::UnloadAll();
        Screen::Set(c.width, c.height);
        auto* scene = MakeScene<TitleLikeScene>();
        scene->OpenPopup<TestPopup>(c.path);
        Frames(1);
        ASSERT_EQ(scene->currentPopups.size(), 1u) << c.what;
        GameObject* popup = scene->currentPopups[0].get();
        const float view = Rt(scene->canvas.get())->rect().height;
        const float need = Rt(popup)->sizeDelta.y + 180; // the ribbon above, as much below
        float most = 0;
        // Samples before each step and keeps the peak, since the scale after 40 frames would hide
        // an overshoot during the opening.
        for (int frame = 0; frame < 40; ++frame, Frames(1))
            most = std::max(most, popup->transform.localScale.y);
        const float shown = popup->transform.localScale.y;
        if (c.shrinks) {
            EXPECT_NEAR(shown, view / need, 0.01f) << c.what;
            EXPECT_LE(most * need, view * 1.12f)
                << c.what << ": only the opening's springy overshoot goes past";
        } else {
            EXPECT_FLOAT_EQ(shown, 1.0f) << c.what;
        }
        // Close takes the popup off the stack, so this reference is what the check after it reads
        // through.
        Ref<GameObject> closing(popup);
        popup->GetComponent<Popup>()->Close();
        Frames(15); // the close shrinks to three quarters of the fitted size
        EXPECT_NEAR(closing->transform.localScale.y, 0.75f * shown, 0.01f) << c.what;
    }
    // The window size is shared by everything that runs, so it is put back after the square cases.
    Screen::Set(540, 960);
}

TEST_F(ScreenFrameworkTest, MissingTemplateLeavesNoPanelBehind) {
    auto* scene = MakeScene<TitleLikeScene>();
    // The load fails on a later frame, after OpenPopup has returned, so the cleanup is checked
    // only after stepping.
    scene->OpenPopup<TestPopup>(kMissingPopupPath);
    Frames(3);
    EXPECT_TRUE(scene->currentPanels.empty());
    EXPECT_TRUE(scene->currentPopups.empty());
    EXPECT_TRUE(Logged(kMissingPopupPath));
}

TEST_F(ScreenFrameworkTest, PoolsWarmGrowOneAtATimeAndReuseTheLastReturned) {
    GameObject* holder = GameObject::Create("Pools");
    auto* pool = holder->AddComponent<ObjectPool>();
    pool->templatePath = "Test/Thing";
    pool->initialSize = 2;
    // Leaves initialSize at its default, which warms nothing; its first object is made on demand
    // further down.
    auto* empty = GameObject::Create("Empty")->AddComponent<ObjectPool>();
    empty->templatePath = "Test/Thing";
    Frames(1);
    EXPECT_EQ(pool->available(), 2u);
    EXPECT_EQ(empty->created(), 0u);
    GameObject* a = pool->GetObject();
    GameObject* b = pool->GetObject();
    GameObject* c = pool->GetObject(); // empty: grows by one
    EXPECT_EQ(pool->created(), 3u);
    EXPECT_TRUE(a->activeSelf() && b->activeSelf() && c->activeSelf());
    pool->ReturnObject(b);
    // Were it counted twice, the pool would hold b two times and hand one object to two users.
    pool->ReturnObject(b); // a second return is ignored
    EXPECT_EQ(pool->available(), 1u);
    EXPECT_EQ(pool->GetObject(), b);
    EXPECT_EQ(empty->GetObject()->GetComponent<PooledObject>()->pool, empty);
    // Takes back a, b and c although they are still in use, so all 3 created objects are idle
    // again.
    pool->Reset();
    EXPECT_EQ(pool->available(), 3u);
    EXPECT_FALSE(a->activeSelf());
}

TEST_F(ScreenFrameworkTest, AutoKillPooledCountsAnewAfterEachActivation) {
    auto* pool = GameObject::Create("Pools")->AddComponent<ObjectPool>();
    pool->templatePath = "Test/Thing";
    // Taken before any frame has run, so the pool creates it on the spot.
    GameObject* fx = pool->GetObject();
    auto* kill = fx->AddComponent<AutoKillPooled>();
    kill->time = 1.0f;
    Seconds(0.6);
    pool->ReturnObject(fx);
    EXPECT_EQ(pool->GetObject(), fx);
    // 1.2 s have passed since the first activation but only 0.6 s since the second. The next 0.5 s
    // bring the second count to 1.1 s, past the limit of 1 s.
    Seconds(0.6);
    EXPECT_TRUE(fx->activeSelf()) << "the count restarted when it was taken again";
    Seconds(0.5);
    EXPECT_FALSE(fx->activeSelf());
}

TEST_F(ScreenFrameworkTest, ButtonFiresAfterPointOneSecondsAndBlocksForHalfASecond) {
    GameObject* canvas = ui::MakeCanvas("Canvas");
    auto* button = ui::MakeButton(canvas, "PlayButton", "", {0.5f, 0.5f}, {0, 0}, {200, 100});
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Frames(1);
    EXPECT_TRUE(EventSystem::SimulateClick(button->gameObject()));
    // Five frames are about 0.083 s, just short of the delay; the sixth reaches 0.1 s.
    Frames(5);
    EXPECT_EQ(clicks, 0);
    Frames(1);
    EXPECT_EQ(clicks, 1) << "0.1 s after the press";
    EventSystem::SimulateClick(button->gameObject()); // blocked
    // Brings the time since the accepted press to 0.55 s, just past the 0.5 s block, so the next
    // click counts.
    Seconds(0.45);
    EXPECT_EQ(clicks, 1);
    EventSystem::SimulateClick(button->gameObject());
    Seconds(0.2);
    EXPECT_EQ(clicks, 2);
    button->interactable = false;
    EventSystem::SimulateClick(button->gameObject());
    Seconds(0.7);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ScreenFrameworkTest, RealPointerClickReachesTheFrontMostButton) {
    Screen::Set(540, 960);
    GameObject* canvas = ui::MakeCanvas("Canvas");
    auto* back = ui::MakeButton(canvas, "Back", "", {0.5f, 0.5f}, {0, 0}, {400, 400});
    // Made after the other button, so it is later among the canvas's children and lies on top
    // where the two overlap.
    auto* front = ui::MakeButton(canvas, "Front", "", {0.5f, 0.5f}, {0, 0}, {200, 200});
    int backClicks = 0, frontClicks = 0;
    back->onClick.AddListener([&] { ++backClicks; });
    front->onClick.AddListener([&] { ++frontClicks; });
    Frames(1);
    // The middle of the 540 by 960 window. At scale 0.5 the front button covers 100 pixels each
    // way around it and the back one 200, so both lie under the pointer.
    Input::PointerDown({270, 480});
    Frames(1);
    Input::PointerUp({270, 480});
    Seconds(0.2);
    EXPECT_EQ(frontClicks, 1);
    EXPECT_EQ(backClicks, 0);
    // A press that is dragged off before release is no click.
    Seconds(0.5);
    // 0.7 s after the first release the button's block is over, so an unchanged count can only
    // come from the drag.
    Input::PointerDown({270, 480});
    Frames(1);
    Input::PointerUp({10, 10});
    Seconds(0.2);
    EXPECT_EQ(frontClicks, 1);
}

// Starts in a scene named "From", so the active scene's name tells whether a change has loaded
// yet.
class TransitionTest : public ScreenFrameworkTest {
protected:
    void SetUp() override {
        ScreenFrameworkTest::SetUp();
        SceneManager::Register("From", [] { GameObject::Create("FromThing"); });
        SceneManager::Register("To", [] { GameObject::Create("ToThing"); });
        SceneManager::LoadScene("From");
    }
};

TEST_F(TransitionTest, LoadsAtFullCoverHalfWayThroughAndCleansUp) {
    Transition::LoadLevel("To", 1.0f, Color::black());
    // Two frames short of the half-way point at frame 30, so the old scene must still be active.
    Frames(28);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "From");
    Frames(5); // half of the second, plus the frame at full cover
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "To");
    EXPECT_TRUE(Transition::canvasObject);
    // Reaches frame 69, beyond the 60 frames of the whole transition.
    Seconds(0.6);
    EXPECT_FALSE(Transition::canvasObject);
    EXPECT_FALSE(Transition::inProgress());
}

TEST_F(TransitionTest, ZeroDurationCoversOneFrameThenLoadsAndClearsAFrameLater) {
    Transition::LoadLevel("To", 0.0f, Color::black());
    ASSERT_TRUE(Transition::canvasObject);
    Frames(1); // the cover shows for this frame; the load happens at its end
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "To");
    EXPECT_TRUE(Transition::canvasObject);
    Frames(1); // removed at the end of the next frame (destroyed at that frame's end)
    Frames(1);
    EXPECT_FALSE(Transition::canvasObject);
}

TEST_F(TransitionTest, ASecondChangeDuringAFadeIsRefused) {
    Transition::LoadLevel("To", 1.0f, Color::black());
    // Still well inside the covering half, before the first change has loaded its scene.
    Frames(5);
    Transition::LoadLevel("From", 1.0f, Color::black());
    // Long enough for a second transition to have finished too, so ending on "To" shows it never
    // ran.
    Seconds(2);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "To");
    EXPECT_TRUE(Logged("refused"));
}

// A change may start while the previous one is still fading in (a player taps through quickly):
// it runs to its scene, and each transition removes its own cover, so none is left on screen.
TEST_F(TransitionTest, AChangeDuringTheFadeInRunsAndLeavesNoCoverBehind) {
    Transition::LoadLevel("To", 1.0f, Color::black());
    Seconds(0.6); // loaded at half time, now fading in
    ASSERT_EQ(SceneManager::GetActiveScene()->name(), "To");
    Transition::LoadLevel("From", 1.0f, Color::black());
    Seconds(2);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "From");
    EXPECT_FALSE(Logged("refused"));
    int covers = 0;
    // Counts covers by name because canvasObject refers to one object at most and would miss a
    // cover left by the earlier transition.
    SceneManager::ForEachObject([&](GameObject* o) {
        if (o->name == "TransitionCanvas" && !o->isDestroyed()) ++covers;
    });
    EXPECT_EQ(covers, 0);
    EXPECT_FALSE(Transition::inProgress());
}

// The scale is the width ratio to 1080 and the height ratio to 1920, blended by match as
// logarithms. For 720 by 1920 at 0.5 the ratios are 0.6667 and 1, giving the square root of
// 0.6667, or 0.8165; a plain average would give 0.8333.
TEST(CanvasScaling, BlendsWidthAndHeightMatchInLogSpace) {
    struct Case {
        int w, h;
        float match, scale;
    } cases[] = {
        {1080, 1920, 0.0f, 1.0f},  {540, 960, 0.5f, 0.5f},      {1080, 2400, 0.0f, 1.0f},
        {1080, 2400, 1.0f, 1.25f}, {1080, 2400, 0.5f, 1.1180f}, {720, 1920, 0.5f, 0.8165f},
    };
    for (auto& c : cases) {
        Screen::Set(c.w, c.h);
        // Used without a canvas, so the expected values rest on the scaler's default reference
        // size.
        CanvasScaler scaler;
        scaler.matchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler.ScaleFactor(), c.scale, 1e-3) << c.w << "x" << c.h << " match " << c.match;
    }
    Screen::Set(540, 960);
}

// The first character keeps its case; each later capital gets a space before it and is lowered,
// even straight after another capital, as in "AB". Digits start no new word, so "Level12Goal"
// splits only at the G.
TEST(DisplayCamelCase, SpacesBeforeLaterCapitals) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"BuyLivesPopup", "Buy lives popup"},
                 {"B", "B"},
                 {"x", "x"},
                 {"", ""},
                 {"AB", "A b"},
                 {"aBc", "a bc"},
                 {"Level12Goal", "Level12 goal"}};
    for (auto& c : cases)
        EXPECT_EQ(StringUtils::DisplayCamelCaseString(c.in), c.out) << c.in;
}

TEST(Reflection, DerivedTypesAcrossLevels) {
    ReflectionUtils::RegisterType("Popup", "Component");
    // Registered before its own base is known, so the lookup has to follow the links when asked
    // and cannot depend on registration order.
    ReflectionUtils::RegisterType("WinPopup", "EndGamePopup");
    ReflectionUtils::RegisterType("EndGamePopup", "Popup");
    auto derived = ReflectionUtils::GetAllDerivedTypes("Popup");
    // The list holds direct and indirect descendants but not Popup itself. The comparison is
    // exact, so another type registered beneath Popup would have to be added here.
    EXPECT_EQ(derived, (std::vector<std::string>{"EndGamePopup", "WinPopup"}));
}
