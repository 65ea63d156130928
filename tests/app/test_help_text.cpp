// --help is the script format's reference for tools outside the game: every script command the game
// registers must be listed there.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/command_line.h"
#include "app/script_runner.h"
#include "host/inspect/inspector.h"

TEST(HelpText, ListsEveryRegisteredScriptCommand) {
    app::RegisterGame();
    const std::string help = app::HelpText();
    const auto names = host::Inspector::CommandNames();
    ASSERT_FALSE(names.empty());
    for (const auto& name : names)
        EXPECT_NE(help.find("\n  " + name + " "), std::string::npos)
            << "--help does not list '" << name << "'";
}
