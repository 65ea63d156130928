// Bad script lines and bad options stop the run with a clear line on stderr and status 2, before
// anything is played with a wrong value.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the built game as a child process through a shell and judges it by its exit status and
// printed text. The fixture gives each test a temporary folder for scripts, option files and the
// save folder; RunGame turns an argument string into one command and returns a GameRun. The tests
// go through bad cases and then make a well-formed run, so a game that refused everything would
// fail too. The initial status of -1 equals neither 0 nor 2, so a run that could not start passes
// no status check.
struct GameRun {
    int status = -1;
    std::string output; // stderr and stdout together
};

// Runs the game binary headless with `args` (a shell fragment) in a fresh save folder.
GameRun RunGame(const std::string& args, const fs::path& folder) {
    // The shell splits args, so a value with a space needs its own quotes inside it. The
    // redirection sends stderr into the pipe as well, since popen by itself captures stdout only.
    const std::string command = "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy " +
                                std::string(MASKFALL_BINARY) + " --headless --save-dir " +
                                (folder / "save").string() + " --fresh-save " + args + " 2>&1";
    GameRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer{};
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
        run.output.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    // pclose returns a wait status, not the exit code, so it has to be unpacked: on Linux exit
    // code 2 arrives as 512. An end by signal gives -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class BadInput : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string, and dir
        // takes the name only after the call has succeeded.
        std::string pattern = (fs::temp_directory_path() / "maskfall-badinput-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Each call overwrites the same bad.script, so a returned path holds its text only until the
    // next call. The temporary stream closes at the end of its statement, which writes the text
    // out before the game opens the file.
    fs::path Script(const std::string& text) const {
        fs::path file = dir / "bad.script";
        std::ofstream(file) << text;
        return file;
    }
    // Takes a file name so that several files can stand side by side; the options table writes
    // both of its JSON files before its first run.
    fs::path Text(const std::string& name, const std::string& text) const {
        fs::path file = dir / name;
        std::ofstream(file) << text;
        return file;
    }
    fs::path dir;
};

TEST_F(BadInput, ScriptLinesWithTrailingTextOrOutOfRangeNumbersStopTheScript) {
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"frames 10x", "script:2: error: frames needs a whole number of frames"},
        {"frames 10 20", "script:2: error: frames needs a whole number of frames"},
        {"frames 1.5", "script:2: error: frames needs a whole number of frames"},
        {"frames -1", "script:2: error: frames needs a whole number of frames"},
        {"wait 1e18", "script:2: error: wait needs a number of seconds from 0 to 1000000, got '1e18'"},
        {"wait 2s", "script:2: error: wait needs a number of seconds"},
        {"wait nan", "script:2: error: wait needs a number of seconds"},
        {"background 1e300", "script:2: error: background needs a number of seconds"},
    };
    for (const auto& c : cases) {
        const GameRun run =
            RunGame("--script " + Script(std::string("frames 1\n") + c.line + "\nframes 1\n").string(), dir);
        EXPECT_EQ(run.status, 2) << c.line << "\n" << run.output;
        EXPECT_NE(run.output.find(c.error), std::string::npos) << c.line << "\n" << run.output;
    }
    // The same commands well formed still run.
    const GameRun good =
        RunGame("--script " + Script("frames 10\nwait 0.5\nwait 2\nbackground 30\n").string(), dir);
    EXPECT_EQ(good.status, 0) << good.output;
}

TEST_F(BadInput, OptionsNamingUnusableFilesOrTrailingTextAreRefused) {
    const fs::path script = Script("frames 1\n");
    // args is shell text: the quotes around the second clock value keep its trailing space, which
    // the shell would otherwise drop as a separator.
    const struct {
        std::string args;
        const char* error;
    } cases[] = {
        {"--script " + dir.string(), "is not a script file"},
        {"--script /dev/zero", "is not a script file"},
        {"--script " + (dir / "missing.script").string(), "is not a script file"},
        {"--data-dir " + (dir / "nowhere").string() + " --frames 1", "maskfall: --data-dir"},
        {"--overlay " + (dir / "nowhere").string() + " --frames 1", "maskfall: --overlay"},
        {"--screenshot " + (dir / "no" / "such" / "shot.png").string() + " --frames 1",
         "maskfall: --screenshot"},
        {"--screenshot " + dir.string() + " --frames 1", "maskfall: --screenshot"},
        {"--clock 2026-01-01T12:00:00tomorrow --frames 1", "maskfall: --clock needs"},
        {"--clock '2026-01-01T12:00:00 ' --frames 1", "maskfall: --clock needs"},
        {"--ads-file " + (dir / "missing.json").string() + " --frames 1", "cannot read the ads file"},
        {"--ads-file " + Text("broken.json", "{\"adSdkKey\": ").string() + " --frames 1", "broken.json"},
        {"--ads-file " +
             Text("plain.json", R"({"vastTags": {"rewarded": "http://ads.example/tag"}})").string() +
             " --frames 1",
         "is not an https:// address"},
    };
    for (const auto& c : cases) {
        const GameRun run = RunGame(c.args, dir);
        EXPECT_EQ(run.status, 2) << c.args << "\n" << run.output;
        EXPECT_NE(run.output.find(c.error), std::string::npos) << c.args << "\n" << run.output;
    }
    const GameRun good = RunGame("--clock 2026-01-01T12:00:00 --screenshot " + (dir / "shot.png").string() +
                                     " --script " + script.string(),
                                 dir);
    EXPECT_EQ(good.status, 0) << good.output;
    EXPECT_TRUE(fs::exists(dir / "shot.png"));
}

// --fresh-save empties a save folder of the game's own files only; a folder holding anything else
// (a mistyped --save-dir) is refused and keeps every file.
TEST_F(BadInput, AFreshSaveRemovesOnlyTheGamesOwnFiles) {
    const fs::path save = dir / "save";
    // Rebuilds the save folder from nothing, so a run starts from exactly the listed files,
    // whatever the run before it left or removed.
    auto fill = [&](const std::vector<std::string>& files) {
        fs::remove_all(save);
        for (const auto& f : files) {
            fs::create_directories((save / f).parent_path());
            std::ofstream(save / f) << "x";
        }
    };
    const std::vector<std::string> own = {
        "GameData.json", "GameData.json.tmp-12-ab",        "GameData.json.corrupt-2026-01-01T12-00-00",
        "maskfall.log",  "Resources/FactsList/Facts.json", "Resources/FactsList/FactTracker.json"};
    const std::string run = "--frames 1";
    // The first name is the file planted, the second the one the message must give: a foreign
    // folder is named by itself, while a stray file in Resources, which also holds the game's
    // files, is named with its path.
    const std::pair<std::string, std::string> foreigners[] = {{"holiday.jpg", "holiday.jpg"},
                                                              {"Resources/notes.txt", "Resources/notes.txt"},
                                                              {"Documents/thesis.odt", "Documents"}};
    for (const auto& [foreign, named] : foreigners) {
        std::vector<std::string> files = own;
        files.push_back(foreign);
        fill(files);
        const GameRun refused = RunGame(run, dir);
        EXPECT_EQ(refused.status, 2) << foreign << "\n" << refused.output;
        EXPECT_NE(
            refused.output.find("maskfall: --fresh-save: '" + save.string() + "' holds '" + named + "'"),
            std::string::npos)
            << refused.output;
        // files includes the game's own, so a refusal that came after some deletions would fail
        // here.
        for (const auto& f : files) {
            EXPECT_TRUE(fs::exists(save / f)) << f << " was removed";
        }
    }
    fill(own);
    fs::create_symlink("/etc/hostname", save / "link");
    EXPECT_EQ(RunGame(run, dir).status, 2) << "a link is not the game's";
    EXPECT_TRUE(fs::exists("/etc/hostname"));

    fill(own);
    const GameRun fresh = RunGame(run, dir);
    EXPECT_EQ(fresh.status, 0) << fresh.output;
    for (const auto& f : own) {
        // A file with either of these names may have been written by the run itself, so finding
        // one would not prove that the old one was kept.
        if (f != "maskfall.log" && f != "GameData.json") {
            EXPECT_FALSE(fs::exists(save / f)) << f << " was kept";
        }
    }
    EXPECT_FALSE(fs::exists(save / "Resources"));
}

} // namespace
