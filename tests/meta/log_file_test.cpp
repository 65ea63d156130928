// The host log file in the save folder: every line of the game's messages lands in it, and it rotates
// so that a long session keeps a bounded number of bounded files.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "host/core/log.h"
#include "framework/popup_manager.h"

namespace {

namespace fs = std::filesystem;

class LogFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "maskfall-log-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        path = dir + "/maskfall.log";
        host::Log::SetStderrEnabled(false);
    }
    void TearDown() override {
        host::Log::CloseFile();
        host::Log::SetStderrEnabled(true);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    static std::string Read(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::string dir, path;
};

TEST_F(LogFile, RotatesAtTheSizeLimitAndKeepsThreeFiles) {
    constexpr long kLimit = 1000;
    host::Log::OpenFile(path, kLimit, 3);
    const std::string line(99, 'x'); // 100 bytes with the line feed
    for (int i = 0; i < 100; ++i)
        host::Log::Info(line.substr(0, 90) + "#" + std::to_string(1000 + i));
    host::Log::Info("the newest line");
    host::Log::CloseFile();

    EXPECT_TRUE(fs::exists(path));
    EXPECT_TRUE(fs::exists(path + ".1"));
    EXPECT_TRUE(fs::exists(path + ".2"));
    EXPECT_FALSE(fs::exists(path + ".3")) << "three files in all";
    for (const std::string& p : {path, path + ".1", path + ".2"}) {
        // A file rotates after the line that reached the limit, so it ends at most one line over.
        EXPECT_LE(fs::file_size(p), static_cast<std::uintmax_t>(kLimit + 100)) << p;
    }
    EXPECT_NE(Read(path).find("the newest line\n"), std::string::npos);
    // The older files hold the lines just before, oldest in ".2".
    const std::string older = Read(path + ".2"), old = Read(path + ".1");
    ASSERT_FALSE(older.empty());
    ASSERT_FALSE(old.empty());
    EXPECT_LT(std::stoi(older.substr(older.rfind('#') + 1)), std::stoi(old.substr(old.find('#') + 1)));
    EXPECT_EQ(Read(path).find("#1000"), std::string::npos) << "the first lines have rotated out";
}

TEST_F(LogFile, ReopeningAppendsAndAFullFileRotatesAtOnce) {
    host::Log::OpenFile(path, 50, 3);
    host::Log::Info("first run");
    host::Log::CloseFile();
    host::Log::OpenFile(path, 50, 3);
    host::Log::Info("second run");
    host::Log::CloseFile();
    EXPECT_EQ(Read(path), "first run\nsecond run\n");

    std::ofstream(path, std::ios::app) << std::string(200, 'y') << "\n";
    host::Log::OpenFile(path, 50, 3);
    host::Log::Warning("after a big file");
    host::Log::CloseFile();
    EXPECT_EQ(Read(path), "warning: after a big file\n");
    EXPECT_NE(Read(path + ".1").find("second run"), std::string::npos);
}

TEST_F(LogFile, ReceivesEveryMessageOfTheMessageService) {
    host::Log::OpenFile(path);
    PopupManager::ShowPopup("Runtime mode active, not saving to disk.", "Popup", false);
    PopupManager::ShowPopup("Status successful.", "Popup", true);
    host::Log::CloseFile();
    EXPECT_EQ(Read(path), "Runtime mode active, not saving to disk.\nStatus successful.\n");
}

TEST_F(LogFile, AnUnwritableLogPathLosesOnlyTheFile) {
    host::Log::OpenFile(dir + "/no-such-folder/maskfall.log");
    host::Log::Info("still fine");
    SUCCEED();
}

} // namespace
