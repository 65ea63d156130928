/*
 * Measures text with the game's own fonts to check where lines break, first with plain breaking
 * and then with balancing. Each test passes a string, size and box width to Wrap, which builds a
 * fresh Text and returns its lines. The fixture points the resource search at the built data
 * before measuring, because the expected breaks hold only for those glyph widths. The second test
 * uses the plain result as the yardstick for the balanced one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/resources/resources.h"
#include "host/ui/graphic.h"

using namespace host;

namespace {
class TextWrapTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The search paths are static state shared with the other tests in the program, so the old
        // list is kept here for TearDown to put back.
        searched_ = Resources::SearchPaths();
        Resources::SetSearchPaths({MASKFALL_BUILT_DATA_DIR}); // the game's fonts, to measure with
    }
    void TearDown() override {
        Resources::SetSearchPaths(searched_);
        Fonts::Shutdown();
    }
    static std::vector<std::string> Wrap(const std::string& s, float size, float width, bool balance) {
        Text t(s, size);
        t.wrap = true;
        t.balanceLines = balance;
        return t.WrappedLines(width);
    }

private:
    std::vector<std::filesystem::path> searched_;
};
using Lines = std::vector<std::string>;
} // namespace

TEST_F(TextWrapTest, BreaksAtSpacesAndNewlinesKeepingTheSpacingWithinALine) {
    struct Case {
        // Printed when the case fails, to tell the rows of the table apart.
        const char* what;
        std::string text;
        float width;
        Lines want;
    };
    const Case cases[] = {
        {"fits on one line", "Quit the game?", 740, {"Quit the game?"}},
        {"a newline starts a line",
         "The masks will wait for you.\nQuit the game?",
         740,
         {"The masks will wait for you.", "Quit the game?"}},
        {"a blank paragraph keeps its line", "Thanks!\n\nBye", 740, {"Thanks!", "", "Bye"}},
        {"leading and inner spaces stay", "       100\nClaim", 186, {"       100", "Claim"}},
        {"the break drops its spaces", "one two  three", 220, {"one two", "three"}},
        {"a word wider than the box gets a line of its own",
         "a Quetzalcoatlus b",
         60,
         {"a", "Quetzalcoatlus", "b"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Wrap(c.text, 46, c.width, false), c.want) << c.what;
}

// Balanced lines: as many as the plain breaking needs, no last line of a lone short word, and every
// line inside the box.
TEST_F(TextWrapTest, BalancedLinesKeepTheCountAndLeaveNoStub) {
    struct Case {
        std::string text;
        float size, width;
    };
    const Case cases[] = {
        {"Collect as many Blue Masks as possible", 27, 420},
        {"Destroys all the blocks of the same random color.", 44, 820},
        {"The chest keeps internet time. Connect to the internet and start the game again to claim your "
         "coins.",
         38, 720},
    };
    for (const Case& c : cases) {
        const Lines greedy = Wrap(c.text, c.size, c.width, false);
        const Lines balanced = Wrap(c.text, c.size, c.width, true);
        // A text that fits on one line would leave nothing to balance, so the case is rejected
        // before the comparisons.
        ASSERT_GE(greedy.size(), 2u) << c.text << ": the case must wrap";
        EXPECT_EQ(balanced.size(), greedy.size()) << c.text;
        // A space in the last line means that it holds at least two words.
        EXPECT_NE(balanced.back().find(' '), std::string::npos) << c.text << ": a lone word ends it";
        // Measures each balanced line as a text of its own, with wrap not set here, so the width
        // is checked separately from the code that chose the breaks.
        Text t(c.text, c.size);
        for (const std::string& line : balanced) {
            t.text = line;
            EXPECT_LE(t.PreferredSize().x, c.width) << c.text << ": \"" << line << "\" overflows";
        }
    }
}
