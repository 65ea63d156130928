// The game's wrapped texts, each in the box its screen gives it, at the window sizes the game meets:
// a wrapped text never shrinks, so every line must fit the box's width and all of them its height.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/game_configuration.h"
#include "framework/close_game_popup.h"
#include "framework/ui_kit.h"
#include "host/json/json_serializer.h"
#include "host/render/renderer.h"
#include "host/resources/resources.h"
#include "host/ui/canvas.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"
#include "meta/achievement_data.h"
#include "meta/achievement_ui_helper.h"
#include "meta/daily_reward_popup.h"
#include "rules/buy_boosters_popup.h"
#include "rules/tutorial_script.h"
#include "support/engine_fixture.h"

using namespace host;
using namespace Vorlane::Game;

namespace {
// Lays the game's wrapped texts out in the boxes their templates give them and compares the
// measured size with the room there. For each window size the tests set the screen first, build a
// canvas scaled for it, instantiate the templates under that canvas and ask the text component how
// it would wrap. The screen size, the resource search paths and the fonts are shared by the whole
// process, so the fixture sets them up and puts them back around each test.
class TextFitTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Kept before the next line replaces the whole list, so that TearDown can hand later tests
        // the paths they expect.
        searched_ = Resources::SearchPaths();
        Resources::SetSearchPaths({MASKFALL_BUILT_DATA_DIR});
        // The tests instantiate these popups and rows by template path, so each template has to be
        // registered before a test body runs.
        Popups::RegisterCloseGamePopupTemplate();
        Popups::RegisterBuyBoostersPopupTemplate();
        RegisterDailyRewardPopupTemplate();
        Marrowick::Scripts::Control::UIHelper::RegisterAchievementRowTemplate();
    }
    void TearDown() override {
        // The tests leave the screen at the last size they tried, which would otherwise carry over
        // into the next test.
        Screen::Set(540, 960);
        Resources::SetSearchPaths(searched_);
        Fonts::Shutdown();
        EngineTest::TearDown();
    }
    std::vector<std::filesystem::path> searched_;
};

struct Place {
    const char* what;
    std::string templatePath; // empty: the tutorial overlay
    std::string textPath;     // below the template's root
    // Empty means that the text already in the template is the one to measure.
    std::vector<std::string> texts;
};

// Reads the configuration from the source tree, so the canvas scaling under test follows the data
// file rather than the defaults in code.
Common::GameConfiguration ShippedConfig() {
    std::ifstream in(std::string(MASKFALL_SOURCE_DIR) + "/data/game_configuration.json");
    std::stringstream text;
    text << in.rdbuf();
    return json::Serializer().Read<Common::GameConfiguration>(text.str(), "game_configuration");
}
} // namespace

TEST_F(TextFitTest, WrappedTextsFitTheirBoxesAtEveryWindowSize) {
    std::vector<std::string> achievements;
    for (const auto& [group, list] : Marrowick::Scripts::CsvLevelLoader('\t').ReadCSVSetCSV().LevelGroup)
        for (const auto& a : list)
            achievements.push_back(a.Description);
    std::vector<std::string> boosters;
    boosters.reserve(4);
    // Booster types are walked by number, 0 to 3, so a type added after these needs a higher bound
    // here to be measured.
    for (int k = 0; k < 4; ++k)
        boosters.emplace_back(Popups::BuyBoostersPopup::DescriptionOf(static_cast<Common::BoosterType>(k)));
    std::vector<std::string> tutorial;
    tutorial.reserve(3);
    for (int level = 1; level <= 3; ++level)
        tutorial.emplace_back(TutorialScript::InstructionFor(level));
    const std::vector<Place> places = {
        {"the quit question", Popups::CloseGamePopup::kTemplatePath, "Body", {}},
        {"a booster's description", Popups::BuyBoostersPopup::kTemplatePath, "BoosterDescriptionText",
         boosters},
        {"an achievement's description",
         Marrowick::Scripts::Control::UIHelper::AchievementUIHelper::kTemplatePath, "Description",
         achievements},
        {"the daily chest without internet",
         DailyRewardPopup::kTemplatePath,
         "InternetNotAvailablePanel/Text",
         {}},
        {"a tutorial line", "", "TutorialPanel/Bubble/TutorialText", tutorial},
    };
    // The view's size (a wider window shows the view with bars beside it) and a phone's.
    const int sizes[][2] = {{540, 960}, {700, 1000}, {675, 900}, {390, 844}, {1080, 2400}};
    const Common::GameConfiguration config = ShippedConfig();
    for (const auto& [w, h] : sizes) {
        Screen::Set(w, h);
        // The scaling match depends on the window's shape, so each size gets a fresh canvas, made
        // after the screen is set.
        GameObject* canvasObj = ui::MakeCanvas("Canvas", 0, config.GetCanvasScalingMatch(w, h));
        const float scale = canvasObj->GetComponent<Canvas>()->scaleFactor();
        for (const Place& p : places) {
            GameObject* root = p.templatePath.empty() ? BuildTutorialOverlay(canvasObj)->gameObject()
                                                      : GameObject::Instantiate(p.templatePath, canvasObj);
            GameObject* box = root->FindChild(p.textPath);
            ASSERT_NE(box, nullptr) << p.what;
            Text* text = box->GetComponent<Text>();
            ASSERT_NE(text, nullptr) << p.what;
            ASSERT_TRUE(text->wrap) << p.what;
            const Vector2 room = Rt(box)->sizeDelta;
            // A copy, because the loop below overwrites the component's own text.
            const std::vector<std::string> texts = p.texts.empty() ? std::vector{text->text} : p.texts;
            for (const std::string& s : texts) {
                text->text = s;
                const Vector2 size = text->WrappedSize(room.x, scale);
                const std::string where = std::string(p.what) + " at " + std::to_string(w) + "x" +
                                          std::to_string(h) + ": \"" + s + "\"";
                // A text that measured as nothing would pass both upper bounds below, so an empty
                // result has to fail here.
                EXPECT_GT(size.y, 0) << where;
                // Within a screen pixel: line heights come in whole pixels of the font's size there.
                const float pixel = 1 / scale;
                // Sizes are in canvas units, and one screen pixel is 1 / scale of them: at a scale
                // of 0.5 the slack is 2 units.
                EXPECT_LE(size.x, room.x + pixel) << where << " runs past its box";
                EXPECT_LE(size.y, room.y + pixel) << where << " runs out of its box ("
                                                  << text->WrappedLines(room.x, scale).size() << " lines)";
            }
            // Removed before the next place is built, so one template at a time hangs under the
            // canvas.
            GameObject::DestroyImmediate(root);
        }
        GameObject::DestroyImmediate(canvasObj);
    }
}

TEST_F(TextFitTest, TheQuitQuestionTakesOneSentenceALine) {
    const Common::GameConfiguration config = ShippedConfig();
    for (const auto& [w, h] :
         {std::pair{540, 960}, std::pair{700, 1000}, std::pair{675, 900}, std::pair{390, 844}}) {
        Screen::Set(w, h);
        GameObject* canvasObj = ui::MakeCanvas("Canvas", 0, config.GetCanvasScalingMatch(w, h));
        GameObject* popup = GameObject::Instantiate(Popups::CloseGamePopup::kTemplatePath, canvasObj);
        GameObject* body = popup->FindChild("Body");
        ASSERT_NE(body, nullptr);
        const std::vector<std::string> want = {"The masks will wait for you.", "Quit the game?"};
        // Compares the lines themselves, in order, so a sentence broken in two or both run
        // together fails even where the text would fit its box.
        EXPECT_EQ(body->GetComponent<Text>()->WrappedLines(Rt(body)->sizeDelta.x,
                                                           canvasObj->GetComponent<Canvas>()->scaleFactor()),
                  want)
            << w << "x" << h;
        // The popup was instantiated under the canvas and goes with it.
        GameObject::DestroyImmediate(canvasObj);
    }
}
