// The script runner's player data commands, through the real game binary.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

// Each test gets a folder that holds both the script and the save, so runs in different tests
// cannot see each other's data.
class ScriptCommands : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "maskfall-script-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Runs the script headless with a fresh save folder; returns the exit status, `output` gets stdout.
    int Run(const std::string& script, std::string& output) const {
        // The stream is a temporary that closes at the end of this statement, so the script is
        // completely on disk before the game starts to read it.
        std::ofstream(dir + "/s.script") << script;
        // The dummy drivers let SDL start without a screen or sound card. The quotes keep paths
        // with spaces in one piece, and stderr is dropped so that output holds stdout alone.
        const std::string command = std::string("SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy '") +
                                    MASKFALL_BINARY + "' --headless --script '" + dir +
                                    "/s.script' --save-dir '" + dir + "/save' --fresh-save 2>/dev/null";
        FILE* pipe = ::popen(command.c_str(), "r");
        // An exit status lies between 0 and 255, so -1 cannot be mistaken for one. It also stands
        // for a game ended by a signal, below.
        if (!pipe) return -1;
        char buffer[4096];
        // Reading to the end before pclose keeps the game from blocking on a full pipe. The text
        // is appended, so callers pass an empty string.
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, n);
        const int status = ::pclose(pipe);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string SaveFile() const {
        std::ifstream in(dir + "/save/GameData.json", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::string dir;
};

TEST_F(ScriptCommands, SetIntAndSetStringWriteThePlayerDataAndTheDumpShowsCoinsAndLives) {
    std::string out;
    ASSERT_EQ(Run("frames 2\n"
                  "set-int num_coins 1234\n"
                  "set-int num_lives -2\n"
                  "set-string next_life_time 2026-01-01T12:30:00\n"
                  "set-string greeting  hello brave   world \n"
                  "expect coins 1234\n"
                  "expect lives -2\n"
                  "dump\n",
                  out),
              0)
        << out;
    EXPECT_NE(out.find("\"coins\":1234"), std::string::npos) << out;
    EXPECT_NE(out.find("\"lives\":-2"), std::string::npos) << out;
    // Read after the process has ended, so the file is what the run left behind, independent of
    // the dump on stdout.
    const std::string save = SaveFile();
    EXPECT_NE(save.find("\"num_coins\": 1234"), std::string::npos) << save;
    EXPECT_NE(save.find("\"next_life_time\": \"2026-01-01T12:30:00\""), std::string::npos) << save;
    // The script has two spaces before the text and one after it. Those are trimmed, while the
    // three spaces inside the value stay.
    EXPECT_NE(save.find("\"greeting\": \"hello brave   world\""), std::string::npos)
        << "the value runs to the end";
}

TEST_F(ScriptCommands, RejectMalformedLines) {
    // In order: no value, a value that is not a number, one beyond the int range (99999999999 is
    // above 2147483647), no key, an alert without its separator, and a popup that does not exist.
    const char* bad[] = {
        "set-int num_coins\n", "set-int num_coins lots\n", "set-int num_coins 99999999999\n",
        "set-string\n",        "alert no bar here\n",      "open-popup Popups/NoSuchPopup\n"};
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        std::string out;
        // A valid command comes first, so the status 2 is due to the bad line and not to a script
        // that could not be read.
        EXPECT_EQ(Run(std::string("frames 1\n") + line, out), 2);
    }
}

} // namespace
