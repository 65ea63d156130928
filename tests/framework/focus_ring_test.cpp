// The keyboard's and gamepad's focus ring over a screen of buttons: reading order, Tab and Shift-Tab
// round the ring, the arrows to the nearest button that way, Enter pressing, and a popup in front
// keeping the ring to its own buttons until it closes.
#include <gtest/gtest.h>

#include <map>

#include "framework/base_scene.h"
#include "framework/focus_ring.h"
#include "host/input/input.h"
#include "host/render/renderer.h"
#include "host/ui/canvas.h"
#include "host/ui/controls.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"
#include "support/engine_fixture.h"

using namespace host;
using Vorlane::Core::BaseScene;
using Vorlane::Core::FocusRing;

namespace {

class FocusRingTest : public EngineTest {
protected:
    // The renderer comes up headless at 540 x 960, half the 1080 x 1920 canvas units the buttons
    // are placed in. The ring sits on an object of its own beside the scene, so it is not a child
    // of the canvases whose buttons it walks.
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(Renderer::Init({.headless = true, .width = 540, .height = 960}));
        ring = GameObject::Create("FocusRing")->AddComponent<FocusRing>();
        GameObject* sceneObj = GameObject::Create("Scene");
        scene = sceneObj->AddComponent<BaseScene>();
        scene->canvas = Ref<GameObject>(MakeCanvas("Canvas", 0));
    }
    void TearDown() override {
        Clean(); // the ring and the buttons go before the renderer
        Renderer::Shutdown();
        EngineTest::TearDown();
    }
    // The order decides which canvas lies in front: the scene's canvas takes 0 and the popup test
    // passes 10.
    static GameObject* MakeCanvas(const std::string& name, int order) {
        GameObject* canvas = GameObject::Create(name);
        Rt(canvas);
        canvas->AddComponent<CanvasScaler>();
        canvas->AddComponent<Canvas>()->sortingOrder = order;
        return canvas;
    }
    // A 1080 x 1920 canvas's button of `size` centred at `at` (canvas units from the centre).
    Button* Add(GameObject* parent, const std::string& name, Vector2 at, Vector2 size = {200, 120}) {
        GameObject* obj = GameObject::Create(name, parent);
        Rt(obj)->Place({0.5f, 0.5f}, at, size);
        obj->AddComponent<Image>();
        auto* button = obj->AddComponent<Button>();
        // The name is captured by value because the listener outlives this call. An entry in
        // clicks appears at a button's first press, so the map's size tells how many different
        // buttons were pressed.
        button->onClick.AddListener([this, name] { ++clicks[name]; });
        return button;
    }
    // The key is handed to Input and one frame is run so that the ring can act on it. The focus
    // can be read as soon as this returns.
    static void Press(Key key) {
        Input::KeyDown(key);
        Frames(1);
    }
    std::vector<std::string> Order() const {
        std::vector<std::string> names;
        for (GameObject* b : ring->Focusables()) names.push_back(b->name);
        return names;
    }
    // An empty string stands for no focus, so a test can compare it with a name without a null
    // check.
    std::string Focused() const { return ring->focused() ? ring->focused()->name : ""; }

    FocusRing* ring = nullptr;
    BaseScene* scene = nullptr;
    std::map<std::string, int> clicks;
};

TEST_F(FocusRingTest, ReadsRowsTopDownAndEachLeftToRightEvenWhenARowIsNotQuiteLevel) {
    GameObject* canvas = scene->canvas.get();
    Add(canvas, "Save", {0, -546}, {400, 146}); // a bigger button a few units lower: the same row
    Add(canvas, "Help", {-318, -540}, {132, 132});
    Add(canvas, "About", {318, -540}, {132, 132});
    Add(canvas, "Right", {200, 300});
    Add(canvas, "Left", {-200, 310});
    Add(canvas, "Top", {0, 700});
    Add(canvas, "Hidden", {0, 0})->gameObject()->SetActive(false);
    Add(canvas, "Off", {0, 100})->interactable = false;
    Add(canvas, "OutOfView", {0, 2400}); // scrolled away: not yet
    Frames(1);
    // Left at 310 and Right at 300 count as one row, so x decides between them. The inactive
    // button, the one that is not interactable and the one at y 2400, far above the canvas's top
    // edge at 960, are left out.
    EXPECT_EQ(Order(), (std::vector<std::string>{"Top", "Left", "Right", "Help", "Save", "About"}));
}

TEST_F(FocusRingTest, TabGoesRoundBothWaysTheArrowsGoToTheNearestAndEnterPresses) {
    GameObject* canvas = scene->canvas.get();
    Add(canvas, "A", {-300, 300});
    Add(canvas, "B", {300, 300});
    Add(canvas, "C", {-300, -300});
    Add(canvas, "D", {300, -300});
    Frames(1);
    EXPECT_EQ(Focused(), "") << "no ring before a key";
    // Each step starts from the focus the step before left behind, so inserting or moving one
    // changes what the later ones should expect.
    const struct {
        Key key;
        const char* focus;
    } steps[] = {
        {Key::Tab, "A"},    {Key::Tab, "B"},     {Key::Tab, "C"},    {Key::Tab, "D"},  {Key::Tab, "A"}, // round
        {Key::BackTab, "D"}, {Key::BackTab, "C"}, {Key::Up, "A"},     {Key::Right, "B"}, {Key::Right, "B"}, // no further
        {Key::Down, "D"},    {Key::Left, "C"},
    };
    for (const auto& s : steps) {
        Press(s.key);
        EXPECT_EQ(Focused(), s.focus) << "after key " << static_cast<int>(s.key);
    }
    Press(Key::Enter);
    EXPECT_EQ(clicks["C"], 1);
    // Reading clicks["C"] above would itself add the entry, so a size of one shows that no other
    // button was pressed.
    EXPECT_EQ(clicks.size(), 1u);
    // A click with the pointer hides the ring's lead: the keys start over from the focused button.
    Input::PointerDown({10, 10});
    Frames(1);
    EXPECT_FALSE(Input::usingKeys());
}

TEST_F(FocusRingTest, AnArrowPrefersTheButtonInLineOverANearerOneBeside) {
    GameObject* canvas = scene->canvas.get();
    Add(canvas, "Help", {-318, -518}, {132, 132});
    Add(canvas, "Save", {0, -525}, {400, 146});
    Add(canvas, "About", {318, -518}, {132, 132});
    Add(canvas, "Cloud", {0, -685}, {560, 120});
    Press(Key::Tab);
    EXPECT_EQ(Focused(), "Help");
    // Help spans x from -384 to -252 and Cloud from -280 to 280, so they overlap and Cloud counts
    // as below. Save starts at -200, clear of Help's span, though its centre is just 7 units
    // lower.
    Press(Key::Down);
    EXPECT_EQ(Focused(), "Cloud") << "the wide button under it, not Save a few units lower beside it";
    Press(Key::Up);
    EXPECT_EQ(Focused(), "Save");
    Press(Key::Right);
    EXPECT_EQ(Focused(), "About");
}

TEST_F(FocusRingTest, APopupInFrontKeepsTheRingToItsButtonsAndItsMainButtonFirst) {
    Add(scene->canvas.get(), "Behind", {0, 0}, {400, 200});
    Add(scene->canvas.get(), "Opener", {0, -500});
    Press(Key::Tab);
    Press(Key::Tab);
    EXPECT_EQ(Focused(), "Opener");

    GameObject* popupObj = MakeCanvas("Popup", 10);
    auto* popup = popupObj->AddComponent<Vorlane::Core::Popup>();
    popup->defaultFocus = "Yes";
    Add(popupObj, "No", {-250, -200});
    Add(popupObj, "Yes", {250, -200});
    Add(popupObj, "Close", {400, 500}, {100, 100}); // smaller, yet first in reading order
    // The popup is built by hand and put straight into the scene's list, without going through
    // OpenPopup. The ring's buttons are then expected to come from this popup.
    scene->currentPopups.push_back(Ref<GameObject>(popupObj));
    Frames(2);
    EXPECT_EQ(Order(), (std::vector<std::string>{"Close", "No", "Yes"}));
    EXPECT_EQ(Focused(), "Yes") << "on the keys, the ring starts on the popup's main button";
    // From Yes, the last in reading order, four Tabs give Close, No, Yes and Close again: once
    // round the popup's three buttons and one further.
    for (int i = 0; i < 4; ++i) Press(Key::Tab);
    EXPECT_EQ(Focused(), "Close") << "never behind the popup";

    scene->currentPopups.clear();
    GameObject::Destroy(popupObj);
    Frames(2);
    EXPECT_EQ(Focused(), "Opener") << "back on the button that opened the popup";
}

} // namespace
