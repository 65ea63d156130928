/*
 * Checks the tutorial overlay in two parts: which text it shows for a level, and where its text
 * box goes. The text tests use the overlay built on a canvas with the built data. The placement
 * test calls a static function with plain rectangles and needs no scene.
 */
#include <gtest/gtest.h>

#include "host/resources/resources.h"
#include "host/ui/graphic.h"
#include "rules/tutorial_script.h"
#include "framework/ui_kit.h"
#include "support/engine_fixture.h"

using namespace host;

namespace {
class TutorialScriptTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Resources::SetSearchPaths({MASKFALL_BUILT_DATA_DIR});
        tutorial = BuildTutorialOverlay(ui::MakeCanvas("Canvas"));
    }
    TutorialScript* tutorial = nullptr;
};
} // namespace

TEST_F(TutorialScriptTest, ShowsEachTeachingLevelsLineAndLeavesTheLineAloneForOtherLevels) {
    const char* lines[] = {
        "Tap two or more of the same colored masks to collect them.",
        "Collect masks next to a stone to destroy it. Also you can always use boosters to help you clear "
        "them.",
        "Collect masks along with the cages to destroy them. Also you can always use boosters to help you "
        "clear "
        "them.",
    };
    EXPECT_FALSE(tutorial->shown());
    for (int level = 1; level <= 3; ++level) {
        tutorial->SetIndicatorPosition({0, 0, 0}, level);
        EXPECT_TRUE(tutorial->shown());
        EXPECT_EQ(tutorial->tutorialText->text, lines[level - 1]);
        tutorial->HideTutorial();
        EXPECT_FALSE(tutorial->shown());
    }
    // Relies on the loop above ending with level 3: these levels show the overlay but set no text,
    // so the line of level 3 is still there.
    for (int level : {0, 4, 57}) {
        tutorial->SetIndicatorPosition({1, 2, 0}, level);
        EXPECT_TRUE(tutorial->shown());
        EXPECT_EQ(tutorial->tutorialText->text, lines[2]) << "level " << level;
    }
}

// Where the text box goes (its lower edge, canvas units, y up) on a 1080 x 1920 canvas whose HUD
// ends at 1608 and whose booster row ends at 322; the box is 270 tall.
TEST(TutorialBoxPlacement, KeepsClearOfTheGroupTheHandAndTheButtons) {
    struct Case {
        const char* what;
        Rect board, keepClear;
        float bottom;
    };
    // Rectangles are x, y, width, height. First case: the box spans 420 to 690, above the booster
    // row at 322. Second: below the board it would start at 50, so it goes above, 1220 to 1490,
    // under the HUD. In the other three neither band has room. The box lies over the board at 444
    // to 714 if the group is clear of that, otherwise at 1276 to 1546. A group from 450 to 1550
    // touches both, so the box goes to 1632.
    const Case cases[] = {
        {"a free band under a short board", {40, 700, 1000, 880}, {100, 1300, 300, 200}, 700 - 10 - 270},
        {"a free band over it when the group is low",
         {40, 330, 1000, 880},
         {100, 400, 300, 200},
         330 + 880 + 10},
        {"no band: over the board's bottom, away from a high group",
         {40, 420, 1000, 1150},
         {100, 1300, 300, 200},
         420 + 24},
        {"no band: over the board's top, away from a low group",
         {40, 420, 1000, 1150},
         {100, 450, 300, 300},
         420 + 1150 - 24 - 270},
        {"a group from top to bottom: over the HUD",
         {40, 420, 1000, 1150},
         {100, 450, 300, 1100},
         1920 - 18 - 270},
    };
    for (const Case& c : cases) {
        const float bottom = TutorialScript::ChooseBubbleBottom(c.board, c.keepClear, 1080, 1920);
        EXPECT_FLOAT_EQ(bottom, c.bottom) << c.what;
        EXPECT_GE(bottom, 322) << c.what << ": over the booster row";
    }
}
