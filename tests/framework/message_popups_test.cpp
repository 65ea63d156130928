/*
 * Checks how messages and popups behave from the call that raises them to their removal. A message
 * goes through PopupManager to the host log and, as its switches allow, to a log panel and a
 * short-lived toast. Popups are opened by path through a scene, which holds them in currentPopups
 * until they close. Templates have to be registered before anything is made from their paths, and
 * frames or seconds have to be run before animations and removals show. The last fixture joins
 * both halves, measuring in screen pixels whether toasts stay clear of an open popup.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "framework/alert_popup.h"
#include "framework/base_scene.h"
#include "framework/callback_manager.h"
#include "framework/close_game_popup.h"
#include "framework/loading_popup.h"
#include "framework/log_display.h"
#include "framework/popup_manager.h"
#include "framework/ui_kit.h"
#include "host/platform/application.h"
#include "host/render/renderer.h"
#include "host/resources/resources.h"
#include "host/ui/canvas.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"
#include "support/engine_fixture.h"

using namespace host;
using Vorlane::Game::Popups::AlertPopup;
using Vorlane::Game::Popups::CloseGamePopup;
using Vorlane::Game::Popups::LoadingPopup;

namespace {

// Sets up one message service with its log panel for each test. ToastsAndPopups builds on it, so a
// change to its set-up reaches those tests too.
class MessageService : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // This switch is static and outlives a test, so it is put back to false here and again in
        // TearDown. Tests that want the panel turn it on themselves.
        PopupManager::logPanelEnabled = false;
        RegisterPopupManagerTemplates();
        manager = GameObject::Instantiate(PopupManager::kTemplatePath)->GetComponent<PopupManager>();
        ASSERT_EQ(PopupManager::Instance(), manager);
        ASSERT_NE(LogDisplayManager::Instance(), nullptr);
        panel = LogDisplayManager::Instance()->_controller;
        ASSERT_NE(panel, nullptr);
    }
    void TearDown() override {
        PopupManager::logPanelEnabled = false;
        EngineTest::TearDown();
    }
    // Gathers the toasts afresh from under the manager at each call, including those still waiting
    // for a row. The tests rely on the order, oldest first: index 0 is the first message sent and
    // back() the newest.
    std::vector<SetPopup*> Toasts() const {
        return manager->gameObject()->GetComponentsInChildren<SetPopup>();
    }

    PopupManager* manager = nullptr;
    LogController* panel = nullptr;
};

TEST_F(MessageService, ALogOnlyMessageReachesTheLogAndThePanelButShowsNoToast) {
    PopupManager::ShowPopup("Status successful.", "Popup", true);
    EXPECT_TRUE(Logged("Status successful."));
    EXPECT_EQ(panel->text(), "Log [1]: Status successful.\n");
    EXPECT_EQ(panel->logTextBox->text, "Log [1]: Status successful.\n");
    EXPECT_TRUE(Toasts().empty());
}

TEST_F(MessageService, TheSwitchesDecideWhereAMessageGoes) {
    struct Case { // NOLINT(clang-analyzer-optin.performance.Padding): a short table, read as written
        bool usePopup, useLog, onlyLog;
        std::size_t toasts;
        bool panelLine;
    };
    // A toast is expected when usePopup is on and onlyLog is off, and a panel line whenever useLog
    // is on. The second row has both switches on, yet onlyLog brings its toasts down to 0.
    const Case cases[] = {
        {true, true, false, 1, true},   {true, true, true, 0, true},     {false, true, false, 0, true},
        {true, false, false, 1, false}, {false, false, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "usePopup " << c.usePopup << ", useLog " << c.useLog << ", onlyLog " << c.onlyLog);
        // Toasts of the case before would spoil the count. DestroyImmediate removes them without a
        // frame having to run, and the loop walks its own list of pointers, which the removals do
        // not change.
        for (SetPopup* t : Toasts())
            GameObject::DestroyImmediate(t->gameObject());
        // Every case sends the same text, so a line left from an earlier case would satisfy the
        // check below.
        log.clear();
        // The panel's text grows from case to case, so a new line shows as a difference from this
        // copy.
        const std::string before = panel->text();
        manager->UsePopup(c.usePopup);
        manager->UseLog(c.useLog);
        PopupManager::ShowPopup("Signed Out", "Success", c.onlyLog);
        EXPECT_TRUE(Logged("Signed Out")) << "the host log always gets the message";
        EXPECT_EQ(Toasts().size(), c.toasts);
        EXPECT_EQ(panel->text() != before, c.panelLine);
    }
}

TEST_F(MessageService, ThreeQuickMessagesGiveThreeToastsEachRemovedAfterItsOwnThreeAndAHalfSeconds) {
    Frames(1);
    const char* messages[] = {"Attempting to save...", "Status successful.",
                              "Successfully saved to the cloud."};
    for (const char* m : messages) {
        PopupManager::ShowPopup(m, "Popup", false);
        Seconds(0.5);
    }
    // Now 1.5 s after the first toast started; each started half a second after the one before.
    auto toasts = Toasts();
    ASSERT_EQ(toasts.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(toasts[i]->description->text, messages[i]);
        EXPECT_EQ(toasts[i]->title->text, "Popup");
        EXPECT_EQ(toasts[i]->slot(), i) << "each toast has a row of its own";
    }
    EXPECT_EQ(panel->text(), "Log [1]: Attempting to save...\nLog [2]: Status successful.\n"
                             "Log [3]: Successfully saved to the cloud.\n");
    // The third toast is half a second old here, so it may still be sliding in or already be at
    // rest; either state will do.
    EXPECT_TRUE(toasts[2]->animationCom->IsInState("Popup Animation on") ||
                toasts[2]->animationCom->IsInState("Shown"));

    // The clock now stands at 3.05 s. The second toast started at 0.5 s and is 2.55 s old, so it
    // is not leaving yet.
    Seconds(1.55); // just past 3 s after the first started: it begins to leave
    EXPECT_TRUE(toasts[0]->animationCom->IsInState("Popup Animation off"));
    EXPECT_FALSE(toasts[1]->animationCom->IsInState("Popup Animation off"));
    Seconds(0.35); // 3.4 s: still there
    EXPECT_EQ(Toasts().size(), 3u);
    Seconds(0.2); // 3.6 s: the first is gone, the others stay
    EXPECT_EQ(Toasts().size(), 2u);
    // At 4.1 s the second toast, due to go at 4.0 s, is gone, and the third, due at 4.5 s,
    // remains.
    Seconds(0.5);
    EXPECT_EQ(Toasts().size(), 1u);
    EXPECT_EQ(Toasts()[0]->description->text, messages[2]);
    // The third toast still holds row 2 while rows 0 and 1 are free, so the new one is expected in
    // the lowest free row.
    PopupManager::ShowPopup("Load successful...", "Popup", false);
    EXPECT_EQ(Toasts().back()->slot(), 0) << "a freed row is reused";
    // At 4.6 s the third toast has gone as well, and the one left is the new one.
    Seconds(0.5);
    EXPECT_EQ(Toasts().size(), 1u);
}

TEST_F(MessageService, ToastsFireTheCallbackEventsWhenSet) {
    ASSERT_NE(CallBackManager::Instance(), nullptr) << "the service makes its companion";
    EXPECT_NE(GameObject::Find("CallBackManager"), nullptr);
    PopupManager::ShowPopup("no listeners yet", "Popup", false); // unset events are skipped
    int opened = 0, closed = 0;
    // The listeners write to locals of this test, so no toast should be left to close once the
    // body returns. The 3.6 s below outlast both toasts.
    CallBackManager::Instance()->onPopupOpened.AddListener([&] { ++opened; });
    CallBackManager::Instance()->onPopupClosed.AddListener([&] { ++closed; });
    PopupManager::ShowPopup("one", "Popup", false);
    PopupManager::ShowPopup("log only", "Popup", true);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(closed, 0);
    Seconds(3.6);
    EXPECT_EQ(closed, 2) << "both toasts, including the one opened before anyone listened";
}

TEST_F(MessageService, ASecondServiceRemovesItselfAndMakesNoSecondCompanion) {
    GameObject* second = GameObject::Instantiate(PopupManager::kTemplatePath);
    // A name of its own lets Find tell the second service from the first once a frame has run.
    second->name = "PopupManager2";
    EXPECT_EQ(PopupManager::Instance(), manager);
    Frames(1);
    EXPECT_EQ(GameObject::Find("PopupManager2"), nullptr);
    int companions = 0;
    SceneManager::ForEachObject([&](GameObject* o) {
        // An object marked destroyed may still be met on the walk, so it is not counted as a
        // companion.
        if (o->GetComponent<CallBackManager>() && !o->isDestroyed()) ++companions;
    });
    EXPECT_EQ(companions, 1);
    PopupManager::ShowPopup("still one panel", "Popup", true);
    EXPECT_EQ(panel->text(), "Log [1]: still one panel\n");
}

TEST_F(MessageService, ThePanelIsHiddenUnlessAskedForButKeepsEveryLine) {
    Frames(1);
    EXPECT_FALSE(manager->logDisplayManger->activeSelf());
    PopupManager::ShowPopup("hidden but kept", "Popup", true);
    EXPECT_EQ(panel->text(), "Log [1]: hidden but kept\n");

    PopupManager::logPanelEnabled = true;
    manager->ToggleLogPanel();
    EXPECT_TRUE(manager->logDisplayManger->activeSelf());
    // logPanelEnabled stays true here, and the panel is still expected to be hidden after
    // UseLog(false).
    manager->UseLog(false);
    manager->ToggleLogPanel();
    EXPECT_FALSE(manager->logDisplayManger->activeSelf());
}

TEST_F(MessageService, TogglingThePanelTwiceReturnsItAndItsArrowToTheFirstState) {
    PopupManager::logPanelEnabled = true;
    Frames(1);
    GameObject* slider = panel->gameObject();
    GameObject* arrow = panel->buttonImg.get();
    ASSERT_NE(arrow, nullptr);
    // A height other than 1 shows whether the toggle keeps the vertical scale or writes a whole
    // new scale over it.
    arrow->transform.localScale = {1, 0.8f, 1};
    // The resting place is noted before the first toggle: opening has to move the panel more than
    // 800 units from it, and closing has to bring it back exactly.
    const float closedX = Rt(slider)->anchoredPosition.x;

    panel->LogPanelToggle();
    EXPECT_TRUE(panel->_panelOpen);
    EXPECT_TRUE(panel->animationCom->IsInState("Panel Open"));
    EXPECT_EQ(arrow->transform.localScale.x, -1);
    EXPECT_EQ(arrow->transform.localScale.y, 0.8f) << "only the horizontal scale flips";
    Seconds(0.5);
    EXPECT_GT(Rt(slider)->anchoredPosition.x, closedX + 800) << "slid in";

    panel->LogPanelToggle();
    EXPECT_TRUE(panel->animationCom->IsInState("Panel Close"));
    Seconds(0.5);
    EXPECT_FALSE(panel->_panelOpen);
    EXPECT_EQ(Rt(slider)->anchoredPosition.x, closedX);
    EXPECT_EQ(arrow->transform.localScale.x, 1);
    EXPECT_EQ(arrow->transform.localScale.y, 0.8f);
}

TEST_F(MessageService, TheHandleButtonTogglesThePanel) {
    PopupManager::logPanelEnabled = true;
    Frames(1);
    GameObject* handle = panel->gameObject()->FindChild("LogPanelToggle");
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(EventSystem::SimulateClick(handle));
    Seconds(0.2);
    EXPECT_TRUE(panel->_panelOpen);
}

TEST_F(MessageService, ThePanelShowsTheNewestLinesAndKeepsTheWholeText) {
    for (int i = 1; i <= 50; ++i)
        PopupManager::ShowPopup("message " + std::to_string(i), "Popup", true);
    // _logID is the number the next line will get: after 50 messages numbered from 1 it stands at
    // 51.
    EXPECT_EQ(panel->_logID, 51);
    EXPECT_EQ(panel->text().rfind("Log [1]: message 1\n", 0), 0u);
    const std::string& shown = panel->logTextBox->text;
    EXPECT_EQ(shown.rfind("Log [11]: message 11\n", 0), 0u) << shown.substr(0, 40);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), LogController::kVisibleLines);
    // The last line is 21 characters long, counting its line break.
    EXPECT_EQ(shown.substr(shown.size() - 21), "Log [50]: message 50\n");
}

// A plain TEST without the fixture, so that no service is set up. The message has to reach the log
// as it was given, without the panel's numbering.
TEST(MessageServiceAbsent, MessagesStillReachTheHostLog) {
    ASSERT_EQ(PopupManager::Instance(), nullptr);
    std::vector<std::string> lines;
    Log::SetStderrEnabled(false);
    const int id = Log::AddListener([&](LogLevel, const std::string& l) { lines.push_back(l); });
    PopupManager::ShowPopup("Failed to load data.", "Popup", false);
    // The listener holds a reference to lines, so it has to be removed before this test returns.
    Log::RemoveListener(id);
    Log::SetStderrEnabled(true);
    EXPECT_EQ(lines, std::vector<std::string>{"Failed to load data."});
}

// Adds nothing to BaseScene; both popup fixtures open their popups through it.
class TestScene : public Vorlane::Core::BaseScene {};

class MessagePopups : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Vorlane::Game::Popups::RegisterAlertPopupTemplate();
        Vorlane::Game::Popups::RegisterCloseGamePopupTemplate();
        Vorlane::Game::Popups::RegisterLoadingPopupTemplate();
        GameObject* canvas = ui::MakeCanvas("Canvas");
        scene = GameObject::Create("Scene")->AddComponent<TestScene>();
        scene->canvas = Ref<GameObject>(canvas);
        // A quit request is application-wide state. It is cleared before and after each test so
        // that the quit button's request does not reach another test.
        Application::ResetRequests();
    }
    void TearDown() override {
        Application::ResetRequests();
        EngineTest::TearDown();
    }
    // Opens a popup and runs two frames before looking for it at the end of the scene's list. The
    // result is null if the list is empty or the newest popup has no T, so callers should check
    // it.
    template <class T> T* Open(const std::string& path, std::function<void(T*)> onOpened = {}) {
        scene->OpenPopup<T>(path, onOpened);
        Frames(2);
        GameObject* obj = scene->currentPopups.empty() ? nullptr : scene->currentPopups.back().get();
        return obj ? obj->GetComponent<T>() : nullptr;
    }
    // Clicks a button of the popup as the toolkit would, then lets the press animation run.
    static void Click(Component* popup, const std::string& button) {
        // A failed ASSERT leaves this helper but not the test that called it, so the caller's
        // later checks still run.
        GameObject* obj = popup->gameObject()->FindChild(button);
        ASSERT_NE(obj, nullptr) << button;
        ASSERT_TRUE(EventSystem::SimulateClick(obj)) << button;
        Seconds(0.2);
    }
    TestScene* scene = nullptr;
};

TEST_F(MessagePopups, AnAlertShowsItsTitleAndTextAndEitherButtonClosesIt) {
    for (const char* button : {"Button", "CloseButton"}) {
        SCOPED_TRACE(button);
        auto* alert = Open<AlertPopup>(AlertPopup::kTemplatePath, [](AlertPopup* a) {
            a->SetTitle("Level locked");
            a->SetText("Finish the levels before this one to open it.");
        });
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->gameObject()->name, "AlertPopup");
        EXPECT_EQ(alert->titleText->text, "Level locked");
        EXPECT_EQ(alert->bodyText->text, "Finish the levels before this one to open it.");
        // The Ref turns false once the object is destroyed, which the raw alert pointer cannot
        // show. It has to be taken before the click, while the popup still exists.
        Ref<GameObject> obj(alert->gameObject());
        Click(alert, button);
        // The popup leaves the scene's list at the start of its closing, while the object itself
        // goes after its animation.
        EXPECT_TRUE(scene->currentPopups.empty());
        Seconds(0.6);
        EXPECT_FALSE(obj) << "removed after its close animation";
    }
}

// Wrapped text does not shrink, so a long text makes the panel taller instead: its lines stay
// above the OK button however many there are, and a short text keeps the standard panel.
TEST_F(MessagePopups, AnAlertGrowsToHoldALongTextClearOfItsButton) {
    const auto searched = Resources::SearchPaths();
    Resources::SetSearchPaths({MASKFALL_BUILT_DATA_DIR}); // the game's fonts, to measure with
    const std::string longText = "Maskfall is made by Vorlane Games.\nThank you for playing!\n\nAdverts come "
                                 "from the VAST ad server at ads.an-operator-with-a-long-name.example:8443.";
    const auto sizes = [&](const std::string& text) {
        auto* alert = Open<AlertPopup>(AlertPopup::kTemplatePath, [&](AlertPopup* a) { a->SetText(text); });
        EXPECT_NE(alert, nullptr);
        // The lambda returns a value, so ASSERT cannot be used in it; a missing popup gives a pair
        // of zeros instead.
        if (!alert) return std::pair<float, float>{};
        const std::pair<float, float> s{
            alert->gameObject()->GetComponent<RectTransform>()->sizeDelta.y,
            alert->bodyText->gameObject()->GetComponent<RectTransform>()->sizeDelta.y};
        // Closing and waiting out the animation leaves no old popup behind when the second text is
        // measured.
        alert->Close();
        Seconds(0.6);
        return s;
    };
    const auto [shortPanel, shortBody] = sizes("Finish the levels before this one to open it.");
    const auto [longPanel, longBody] = sizes(longText);
    Resources::SetSearchPaths(searched);
    Fonts::Shutdown(); // the fonts opened to measure
    EXPECT_EQ(shortPanel, 640);
    EXPECT_EQ(shortBody, 220);
    // Five lines at least (four paragraphs, the last one wrapping) of a 46-unit font.
    EXPECT_GE(longBody, 5 * 46 * 1.1f);
    // Both differences have to match: a text box of 300 units is 80 over its standard 220, so the
    // panel should be 720.
    EXPECT_FLOAT_EQ(longPanel - 640, longBody - 220)
        << "the panel grows with the text box, the button moves down";
}

TEST_F(MessagePopups, TheCloseGamePopupQuitsOrLetsThePlayerPlayOn) {
    auto* popup = Open<CloseGamePopup>(CloseGamePopup::kTemplatePath);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->gameObject()->name, "CloseGamePopup");
    Click(popup, "PlayOnButton");
    EXPECT_FALSE(Application::quitRequested());
    EXPECT_TRUE(scene->currentPopups.empty());

    // Each answer closes its popup, so every button needs one opened anew.
    popup = Open<CloseGamePopup>(CloseGamePopup::kTemplatePath);
    Click(popup, "CloseButton");
    EXPECT_FALSE(Application::quitRequested());
    EXPECT_TRUE(scene->currentPopups.empty());

    popup = Open<CloseGamePopup>(CloseGamePopup::kTemplatePath);
    Click(popup, "QuitButton");
    EXPECT_TRUE(Application::quitRequested());
}

TEST_F(MessagePopups, TheLoadingPopupIsAPlainPopup) {
    auto* popup = Open<LoadingPopup>(LoadingPopup::kTemplatePath);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->gameObject()->name, "LoadingPopup");
    popup->Close();
    Seconds(0.6);
    EXPECT_TRUE(scene->currentPopups.empty());
}

} // namespace

namespace {

// A popup shaped like the end-of-level ones: a body in the middle, a headline above it and a
// button on its lower rim.
void BuildTallPopup(GameObject& root) {
    // The body reaches from -500 to 500, while the headline spans 565 to 735, outside it. A check
    // of the body alone would miss a toast over the headline. ToastCoversPopup finds both parts by
    // these names.
    ui::Body(root, {960, 1000}, "UI/PanelMedium");
    root.AddComponent<Vorlane::Core::Popup>();
    ui::Node("Headline", &root, {0.5f, 0.5f}, {0, 650}, {960, 170});
    ui::Node("Button", &root, {0.5f, 0.5f}, {0, -360}, {400, 170});
}

// The drawn rectangle of a laid-out object, in screen pixels.
Rect OnScreen(GameObject* obj) {
    // Two opposite corners go from local to canvas units and then, by the canvas's scale, to
    // pixels, so objects on different canvases can be compared. Taking the smaller corner and the
    // absolute difference copes with a flipped axis: corners at x 100 and 40 with scale 0.5 give x
    // 20 and width 30. A rotated object would need all four corners.
    const RectTransform* rt = Rt(obj);
    const float s = obj->GetComponentInParent<Canvas>()->scaleFactor();
    const Affine2& m = rt->localToCanvas();
    const Rect r = rt->rect();
    const Vector2 a = m.Apply({r.x, r.y}), b = m.Apply({r.x + r.width, r.y + r.height});
    return {std::min(a.x, b.x) * s, std::min(a.y, b.y) * s, std::abs(b.x - a.x) * s, std::abs(b.y - a.y) * s};
}

bool Meet(const Rect& a, const Rect& b) {
    // The comparisons are strict, so rectangles that merely share an edge do not meet: one from 0
    // to 10 and another starting at 10 are apart.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

class ToastsAndPopups : public MessageService {
protected:
    void SetUp() override {
        MessageService::SetUp();
        Resources::RegisterTemplate("Popups/TallPopup", BuildTallPopup);
        scene = GameObject::Create("Scene")->AddComponent<TestScene>();
        scene->canvas = Ref<GameObject>(ui::MakeCanvas("Canvas"));
    }
    void TearDown() override {
        MessageService::TearDown();
        // The test changes the screen's size, which would otherwise carry over into later tests.
        Screen::Set(540, 960);
    }
    GameObject* OpenTall() {
        scene->OpenPopup<Vorlane::Core::Popup>("Popups/TallPopup");
        Frames(2);
        return scene->currentPopups.empty() ? nullptr : scene->currentPopups.back().get();
    }
    // Whether any shown toast meets the popup's headline or button.
    bool ToastCoversPopup(GameObject* popup) const {
        for (SetPopup* t : Toasts()) {
            // A waiting toast is not shown, so wherever its rectangle lies it covers nothing.
            if (t->waiting()) continue;
            for (const char* part : {"Headline", "Button"})
                if (Meet(OnScreen(t->gameObject()), OnScreen(popup->FindChild(part)))) return true;
        }
        return false;
    }
    TestScene* scene = nullptr;
};

TEST_F(ToastsAndPopups, ToastsKeepClearOfAnOpenPopupAndWaitForARowThere) {
    // Two shapes of screen are tried, 0.5625 and 0.7 wide for their height, because the room
    // around the popup depends on the shape.
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{700, 1000}}) {
        SCOPED_TRACE(::testing::Message() << w << "x" << h);
        Screen::Set(w, h);
        PopupManager::ShowPopup("before the popup", "Popup", false);
        Seconds(0.5);
        GameObject* popup = OpenTall();
        ASSERT_NE(popup, nullptr);
        PopupManager::ShowPopup("Successfully saved to the cloud.", "Success", false);
        for (int i = 0; i < 30; ++i) { // through the popup's opening and the toasts' gliding
            Frames(1);
            ASSERT_FALSE(ToastCoversPopup(popup)) << "frame " << i;
        }
        auto toasts = Toasts();
        ASSERT_EQ(toasts.size(), 2u);
        EXPECT_FALSE(toasts[0]->waiting()) << "the one row below the popup";
        EXPECT_TRUE(toasts[1]->waiting()) << "no second row: it waits";
        Seconds(3.2); // the first leaves; the second shows for its whole time from then on
        ASSERT_FALSE(ToastCoversPopup(popup));
        ASSERT_EQ(Toasts().size(), 1u);
        EXPECT_FALSE(Toasts()[0]->waiting());
        Seconds(2.2); // 2.9 s since it showed, 5.9 s since it came
        EXPECT_EQ(Toasts().size(), 1u) << "still within its own three and a half seconds";
        // That makes about 3.7 s since the second toast showed, past its three and a half.
        Seconds(0.8);
        EXPECT_TRUE(Toasts().empty());
        // The popup is closed and its animation waited out so that the next screen size starts
        // with no popup open.
        scene->CloseCurrentPopup();
        Seconds(0.6);
    }
}

TEST_F(ToastsAndPopups, WithoutAPopupToastsStayAtTheTop) {
    PopupManager::ShowPopup("one", "Popup", false);
    Seconds(0.5);
    ASSERT_EQ(Toasts().size(), 1u);
    // Screen y grows upwards and y is the toast's lower edge, so a value above 480 puts the whole
    // toast in the upper half.
    EXPECT_GT(OnScreen(Toasts()[0]->gameObject()).y, 960 / 2) << "in the upper half";
}

} // namespace
