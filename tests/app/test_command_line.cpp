// The options of the frame loop's benchmarks and diagnostics: --frame-stats, --rest-after, --setup,
// --load-in-place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"

namespace {

// Hands argument lists straight to app::ParseCommandLine, without starting the game, and checks
// the parsed fields or the error text. Parse puts a program name in front, as in argv, so the
// tests list options only. A refused command line comes back as an empty optional with the reason
// in error.
std::optional<app::CommandLine> Parse(std::vector<std::string> args, std::string& error) {
    args.insert(args.begin(), "maskfall");
    return app::ParseCommandLine(args, error);
}

TEST(CommandLine, ReadsTheFrameLoopOptions) {
    std::string error;
    auto cl = Parse(
        {"--frame-stats", "--rest-after", "2.5", "--setup", "bench/windowed/map.setup", "--load-in-place"},
        error);
    ASSERT_TRUE(cl) << error;
    EXPECT_TRUE(cl->frameStats);
    EXPECT_TRUE(cl->loadInPlace);
    EXPECT_DOUBLE_EQ(cl->restAfter, 2.5);
    EXPECT_EQ(cl->setup, "bench/windowed/map.setup");
    EXPECT_TRUE(cl->script.empty()) << "a setup script is no headless script";

    // An empty argument list pins the defaults, such as 60 seconds for restAfter.
    auto plain = Parse({}, error);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->frameStats);
    EXPECT_FALSE(plain->loadInPlace) << "the window decodes on the loader's workers";
    EXPECT_DOUBLE_EQ(plain->restAfter, 60.0);
}

TEST(CommandLine, RefusesABadRestTime) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--rest-after"}, "--rest-after needs a number of seconds"},
        {{"--rest-after", "soon"}, "--rest-after needs a number of seconds, got 'soon'"},
        {{"--rest-after", "-1"}, "--rest-after needs a number of seconds, got '-1'"},
        {{"--setup"}, "--setup needs a value"},
    };
    for (const Case& c : cases) {
        // A new string for each case keeps an earlier message from satisfying the exact comparison
        // below.
        std::string error;
        EXPECT_FALSE(Parse(c.args, error)) << c.args[0];
        EXPECT_EQ(error, c.error);
    }
}

} // namespace
