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
    for (int level : {0, 4, 57}) {
        tutorial->SetIndicatorPosition({1, 2, 0}, level);
        EXPECT_TRUE(tutorial->shown());
        EXPECT_EQ(tutorial->tutorialText->text, lines[2]) << "level " << level;
    }
}
