/*
 * Lets a test play several launches of the save store against real files: put text on disk, make a
 * store, change data, unload, make a store again and read the result. The file helpers go straight
 * to the disk, not through the store, so they show what was really written. Data path, clock and
 * fault hook are shared by the whole process, so SetUp sets them before any store exists and
 * TearDown puts them back.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "host/core/object.h"
#include "host/core/time.h"
#include "host/platform/application.h"
#include "host/platform/atomic_file.h"
#include "core/save_game_manager.h"
#include "support/engine_fixture.h"

// A private save folder per test, a fixed local clock (so moved-aside names are known) and no
// injected faults.
class SaveFolderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "maskfall-save-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so the name is usable only after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        previousDataPath_ = host::Application::persistentDataPath();
        host::Application::SetPersistentDataPath(dir);
        host::Clock::UseVirtual(*host::DateTime::Parse("2026-03-05T14:07:09"));
        host::AtomicFile::SetFaultHook({});
    }
    void TearDown() override {
        host::AtomicFile::SetFaultHook({});
        EngineTest::TearDown();
        host::Clock::UseSystem();
        host::Application::SetPersistentDataPath(previousDataPath_);
        // The error code overload does not throw when the folder is already gone, as after a test
        // that removes it while playing.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // A store as the persistent objects create it (woken at once).
    static SaveGameManager* MakeStore(bool runtimeOnly = false) {
        // Loading runs inside this call, so the file, the clock and any fault must be prepared
        // beforehand.
        return host::GameObject::Create("SaveGameManager")->AddComponent<SaveGameManager>(runtimeOnly);
    }
    // Removes the store as a new launch would find things.
    static void Relaunch() {
        host::SceneManager::UnloadAll();
        // A store that survived would make the next one a duplicate that removes itself.
        ASSERT_EQ(SaveGameManager::Instance(), nullptr);
    }

    std::string SavePath() const { return dir + "/GameData.json"; }
    bool SaveExists() const { return std::filesystem::exists(SavePath()); }
    // A missing file reads as an empty string; use SaveExists to tell the two apart.
    std::string Read(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::string ReadSave() const { return Read(SavePath()); }
    void WriteSave(const std::string& text) const {
        std::ofstream out(SavePath(), std::ios::binary | std::ios::trunc);
        out << text;
    }
    // File names in the save folder.
    std::set<std::string> Entries() const {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            names.insert(e.path().filename().string());
        return names;
    }
    // Counts lines, so a text that occurs twice in one line counts once.
    int CountLogged(const std::string& part) const {
        int n = 0;
        for (const auto& line : log)
            if (line.find(part) != std::string::npos) ++n;
        return n;
    }

    std::string dir;

private:
    std::string previousDataPath_;
};
