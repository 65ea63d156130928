/*
 * Runs the game manager's creation against a real save folder and a configuration file written by
 * the fixture. Instantiating the template does the work: the instance is set, the configuration is
 * loaded, and defaults are written for keys that the store lacks, so the store has to exist before
 * the manager. Further tests cover a duplicate manager, the loader, broken configuration files and
 * the canvas blend, which is read from the manager's configuration. The last test creates all
 * persistent objects together and checks that their order meets these needs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <utility>

#include "core/coins_system.h"
#include "core/game_data.h"
#include "core/lives_system.h"
#include "core/player_data.h"
#include "core/puzzle_match_manager.h"
#include "framework/adjust_canvas_to_resolution.h"
#include "framework/log_display.h"
#include "host/render/renderer.h"
#include "host/resources/resources.h"
#include "host/ui/canvas.h"
#include "meta/meta_registry.h"
#include "meta/save_fixture.h"

namespace {

using host::GameObject;

// The two tablet entries have the same size but different blends, so a lookup that took the last
// match would be noticed. The default blend of 0.5 equals none of the overrides, which tells
// "nothing matched" apart from a match.
constexpr const char* kConfig = R"({
    "maxLives": 5, "timeToNextLife": 1800, "livesRefillCost": 900, "initialCoins": 300,
    "defaultCanvasScalingMatch": 0.5,
    "resolutionOverrides": [
        {"name": "Tablet", "width": 1536, "height": 2048, "canvasScalingMatch": 1, "zoomLevel": 1.2},
        {"name": "Tablet again", "width": 1536, "height": 2048, "canvasScalingMatch": 0.25, "zoomLevel": 1.4},
        {"name": "Desktop", "width": 1920, "height": 1080, "canvasScalingMatch": 0.75, "zoomLevel": 3}
    ]
})";

// A save folder, a "game_configuration" asset of our own and the manager's template.
class GameManager : public SaveFolderTest {
protected:
    void SetUp() override {
        SaveFolderTest::SetUp();
        // The search paths are global to the host, so the old ones are kept and put back in
        // TearDown for the tests that follow.
        previousSearch_ = host::Resources::SearchPaths();
        assets = dir + "/assets";
        std::filesystem::create_directories(assets);
        WriteConfig(kConfig);
        host::Resources::SetSearchPaths({assets});
        RegisterMetaTemplates();
    }
    void TearDown() override {
        SaveFolderTest::TearDown();
        host::Resources::SetSearchPaths(previousSearch_);
        // Undoes the sizes set by the canvas test, since the screen size is shared between tests
        // too.
        host::Screen::Set(540, 960);
    }
    void WriteConfig(const std::string& text) const {
        // Opening the stream empties the old file, so a shorter text leaves no tail behind. The
        // temporary stream closes at the end of the statement, so the text is on disk before a
        // manager loads it.
        std::ofstream(assets + "/game_configuration.json") << text;
    }
    static PuzzleMatchManager* MakeManager() {
        // The creation steps run inside Instantiate, so instance, gameConfig and the defaults can
        // be checked without running a frame.
        return GameObject::Instantiate(PuzzleMatchManager::kTemplatePath)->GetComponent<PuzzleMatchManager>();
    }
    static int LiveManagers() {
        int n = 0;
        host::SceneManager::ForEachObject([&](GameObject* o) {
            // An object already marked as destroyed can still be visited until it is removed, so
            // it is not counted.
            if (!o->isDestroyed() && o->GetComponent<PuzzleMatchManager>()) ++n;
        });
        return n;
    }

    std::string assets;

private:
    std::vector<std::filesystem::path> previousSearch_;
};

TEST_F(GameManager, WritesTheFirstRunDefaultsIntoAFreshStore) {
    MakeStore();
    auto* manager = MakeManager();
    ASSERT_EQ(PuzzleMatchManager::instance, manager);
    ASSERT_NE(manager->gameConfig, nullptr);
    EXPECT_EQ(manager->gameConfig->maxLives, 5);
    EXPECT_EQ(PlayerData::GetInt("num_lives", -1), 5);
    EXPECT_EQ(PlayerData::GetInt("num_coins", -1), 300);
    for (const char* key : {"sound_enabled", "music_enabled", "notifications_enabled"})
        EXPECT_EQ(PlayerData::GetInt(key, -1), 1) << key;
    EXPECT_EQ(manager->lastSelectedLevel, 0);
    EXPECT_FALSE(manager->unlockedNextLevel);
    // Sorted by name, num_coins would come before num_lives. Finding them this way round shows
    // that the file keeps the order in which the keys were written.
    EXPECT_NE(ReadSave().find("\"num_lives\": 5,\n        \"num_coins\": 300"), std::string::npos)
        << "written in the order of the table";
}

// What a first start writes is no progress of the player's; anything else in the record is.
TEST(FirstRunRecord, OnlyTheDefaultsWithTheirValuesHoldNoProgress) {
    Vorlane::Game::Common::GameConfiguration config;
    config.maxLives = 5;
    config.initialCoins = 300;
    // Builds the record a first start leaves behind. Each case changes its own new copy, so no
    // change carries over to the next case.
    const auto fresh = [] {
        GameDataClass r;
        for (const auto& [key, value] :
             std::initializer_list<std::pair<const char*, int>>{{"num_lives", 5},
                                                                {"num_coins", 300},
                                                                {"sound_enabled", 1},
                                                                {"music_enabled", 1},
                                                                {"notifications_enabled", 1}})
            r.intData[key] = value;
        return r;
    };
    struct Case {
        const char* what;
        std::function<void(GameDataClass&)> change;
        bool onlyDefaults;
    };
    // A default may be missing, but one that is present must have its exact default value. For
    // other keys presence alone decides: false in boolData or 0 in floatData still counts as
    // progress. A new default therefore has to be known to HoldsOnlyFirstRunDefaults, or a fresh
    // record would be taken for a played one.
    const Case cases[] = {
        {"the first start's record", [](GameDataClass&) {}, true},
        {"an empty record", [](GameDataClass& r) { r = {}; }, true},
        {"some defaults not written yet", [](GameDataClass& r) { r.intData.erase("music_enabled"); }, true},
        {"a coin spent", [](GameDataClass& r) { r.intData["num_coins"] = 299; }, false},
        {"a life lost", [](GameDataClass& r) { r.intData["num_lives"] = 4; }, false},
        {"the sound switched off", [](GameDataClass& r) { r.intData["sound_enabled"] = 0; }, false},
        {"a level won", [](GameDataClass& r) { r.intData["next_level"] = 2; }, false},
        {"a string key", [](GameDataClass& r) { r.stringData["lastShowedFactTime"] = "2026-01-01T12:00:01"; },
         false},
        {"a bool key", [](GameDataClass& r) { r.boolData["x"] = false; }, false},
        {"a float key", [](GameDataClass& r) { r.floatData["x"] = 0; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameDataClass record = fresh();
        c.change(record);
        EXPECT_EQ(PuzzleMatchManager::HoldsOnlyFirstRunDefaults(record, &config), c.onlyDefaults);
    }
    // Without a configuration the default values are unknown: only the empty record is sure.
    EXPECT_TRUE(PuzzleMatchManager::HoldsOnlyFirstRunDefaults(GameDataClass{}, nullptr));
    EXPECT_FALSE(PuzzleMatchManager::HoldsOnlyFirstRunDefaults(fresh(), nullptr));
}

// Defaults are filled in key by key, not all or nothing. A stored 0 counts as present and is kept,
// while num_lives and notifications_enabled, which are absent, still get their values.
TEST_F(GameManager, KeepsWhatTheStoreAlreadyHoldsInAnyMap) {
    MakeStore();
    PlayerData::SetInt("num_coins", 0);
    PlayerData::SetInt("sound_enabled", 0);
    PlayerData::SetString("music_enabled", "off"); // present in another map: still not a first run
    MakeManager();
    EXPECT_EQ(PlayerData::GetInt("num_coins", -1), 0);
    EXPECT_EQ(PlayerData::GetInt("sound_enabled", -1), 0);
    // The fallback of -1 comes back because no int was written beside the string; a check of the
    // int map alone would have added 1 here.
    EXPECT_EQ(PlayerData::GetInt("music_enabled", -1), -1);
    EXPECT_EQ(PlayerData::GetInt("num_lives", -1), 5);
    EXPECT_EQ(PlayerData::GetInt("notifications_enabled", -1), 1);
}

// Creation of the copy runs inside Instantiate, but its removal waits for the end of the frame. In
// between both objects exist, so the copy must neither replace the instance nor let its own lives
// system start, which would work on the same player data as the first.
TEST_F(GameManager, ASecondManagerLeavesTheFirstUntouchedAndGoesAtTheEndOfTheFrame) {
    MakeStore();
    auto* first = MakeManager();
    first->lastSelectedLevel = 12;
    // The raw address is kept to show later that the first manager still holds the same
    // configuration object, not merely an equal one.
    const auto* config = first->gameConfig.get();
    ASSERT_NE(first->livesSystem, nullptr) << "taken from the manager's own object";
    ASSERT_NE(first->coinsSystem, nullptr);
    EXPECT_EQ(first->livesSystem, first->GetComponent<LivesSystem>());
    LivesSystem* lives = first->livesSystem;
    CoinsSystem* coins = first->coinsSystem;
    bool paused = false;
    first->pauseMethod = [&] { paused = true; };

    // The file now differs from what the first manager loaded, so a reload into it would show as 9
    // lives instead of 5.
    WriteConfig(R"({"maxLives": 9, "initialCoins": 1})");
    auto* second = MakeManager();
    EXPECT_EQ(PuzzleMatchManager::instance, first);
    EXPECT_NE(second->gameConfig, nullptr) << "the copy still runs its creation steps";
    EXPECT_NE(second->livesSystem, lives) << "with its own siblings";
    ASSERT_NE(second->livesSystem, nullptr);
    EXPECT_FALSE(second->livesSystem->enabled()) << "which never start on the shared player data";
    // After this frame the copy is gone and second must not be used any more; the checks below go
    // through first.
    Frames(1);
    EXPECT_EQ(LiveManagers(), 1);
    EXPECT_EQ(PuzzleMatchManager::instance, first);
    EXPECT_EQ(first->gameConfig.get(), config);
    EXPECT_EQ(first->gameConfig->maxLives, 5);
    EXPECT_EQ(first->lastSelectedLevel, 12);
    EXPECT_EQ(first->livesSystem, lives);
    EXPECT_EQ(first->coinsSystem, coins);
    first->pauseMethod();
    EXPECT_TRUE(paused);
    EXPECT_EQ(PlayerData::GetInt("num_lives", -1), 5);
}

TEST_F(GameManager, TheLoaderCreatesTheManagerOnlyWhenNoneExists) {
    MakeStore();
    host::SceneManager::Register("LoaderScene", [] { GameObject::Create("Loader")->AddComponent<Loader>(); });
    host::SceneManager::LoadScene("LoaderScene");
    EXPECT_EQ(LiveManagers(), 1);
    auto* manager = PuzzleMatchManager::instance;
    ASSERT_NE(manager, nullptr);
    // The new scene brings a second Loader, which has to find the surviving manager and create
    // nothing. The frame after it gives a surplus manager time to be removed before counting.
    host::SceneManager::LoadScene("LoaderScene"); // the home scene entered again
    Frames(1);
    EXPECT_EQ(LiveManagers(), 1);
    EXPECT_EQ(PuzzleMatchManager::instance, manager) << "the manager survives scene changes";
}

TEST_F(GameManager, PauseActionsStartAsThePlaceholder) {
    MakeStore();
    auto* manager = MakeManager();
    // Drops the messages from creation, so the count of 2 is one from each of the two actions.
    log.clear();
    manager->pauseMethod();
    manager->UnpauseMethod();
    EXPECT_EQ(CountLogged("I a good for nothing Donkey"), 2);
}

// The instance is set before the configuration is loaded, so a failed load leaves a manager that
// can be reached but has a null gameConfig and has written no defaults. Code that uses the
// instance has to check gameConfig as well.
TEST_F(GameManager, ABrokenConfigurationStopsCreationAfterTheInstanceIsSet) {
    // Three ways to fail: no file at all, JSON that breaks off, and valid JSON with text where a
    // number is needed.
    const char* broken[] = {nullptr, "{\"maxLives\": ", "{\"maxLives\": \"five\"}"};
    for (const char* text : broken) {
        SCOPED_TRACE(text ? text : "missing");
        if (text) {
            WriteConfig(text);
        } else {
            std::filesystem::remove(assets + "/game_configuration.json");
        }
        MakeStore();
        log.clear();
        auto* manager = MakeManager();
        EXPECT_EQ(PuzzleMatchManager::instance, manager);
        EXPECT_EQ(manager->gameConfig, nullptr);
        EXPECT_TRUE(Logged("game_configuration")) << "the host logs the error that escaped creation";
        EXPECT_FALSE(PlayerData::HasKey("num_lives")) << "no defaults without a configuration";
        // Clears the instance between cases; otherwise the next manager would be a duplicate and
        // the check of the instance would fail.
        Relaunch();
        ASSERT_EQ(PuzzleMatchManager::instance, nullptr);
    }
}

using Vorlane::Game::UI::AdjustCanvasToResolution;

TEST_F(GameManager, TheCanvasBlendComesFromTheFirstOverrideMatchingBothSides) {
    MakeStore();
    MakeManager();
    struct Case {
        int width, height;
        float match;
    };
    const Case cases[] = {
        {1536, 2048, 1.0f},                      // two equal overrides: the first wins
        {1920, 1080, 0.75f}, {1920, 2048, 0.5f}, // the width of one and the height of another match nothing
        {1536, 1080, 0.5f},  {540, 960, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        // The size is set before the component is added, because the blend is applied during
        // AddComponent.
        host::Screen::Set(c.width, c.height);
        GameObject* canvas = GameObject::Create("Canvas");
        auto* scaler = canvas->AddComponent<host::CanvasScaler>();
        // A value that no case expects, so a scaler left untouched would fail even where the
        // default of 0.5 applies. The scaler is added first because the adjusting component looks
        // for it on its own object.
        scaler->matchWidthOrHeight = 0.123f;
        auto* adjust = canvas->AddComponent<AdjustCanvasToResolution>();
        EXPECT_EQ(adjust->canvasScaler, scaler);
        EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, c.match);
        GameObject::DestroyImmediate(canvas);
    }
}

// Uses the plain save fixture, so no manager exists. The component then logs the reason and leaves
// the scaler's blend as it was.
TEST_F(SaveFolderTest, CanvasScalingWithoutTheGameManagerFailsWithTheHomeSceneMessage) {
    ASSERT_EQ(PuzzleMatchManager::instance, nullptr);
    GameObject* canvas = GameObject::Create("Canvas");
    auto* scaler = canvas->AddComponent<host::CanvasScaler>();
    scaler->matchWidthOrHeight = 0.3f;
    canvas->AddComponent<AdjustCanvasToResolution>();
    EXPECT_TRUE(Logged(
        "Quillmoor PuzzleMatchManager.instance.gameConfig is null -- reason: Didn't start from HomeScene"));
    EXPECT_EQ(scaler->matchWidthOrHeight, 0.3f);
}

TEST_F(GameManager, PersistentObjectsAreCreatedOnceInDependencyOrder) {
    CreatePersistentObjects();
    ASSERT_NE(SaveGameManager::Instance(), nullptr);
    ASSERT_NE(PuzzleMatchManager::instance, nullptr);
    EXPECT_EQ(PlayerData::GetInt("num_coins", -1), 300) << "the store existed when the manager woke";
    ASSERT_NE(LogDisplayManager::Instance(), nullptr);
    // rfind with position 0 tests for a prefix: the first message on the display must be the one
    // about the save file, so the display was already listening when the store opened it.
    EXPECT_EQ(LogDisplayManager::Instance()->_controller->text().rfind("Log [1]: The file " + SavePath(), 0),
              0u)
        << "the message service was there first";
    auto* store = SaveGameManager::Instance();
    auto* manager = PuzzleMatchManager::instance;
    // A second call must reuse what is there. The frame lets any duplicate be removed, and the
    // pointer checks show that the survivors are the first objects.
    CreatePersistentObjects();
    Frames(1);
    EXPECT_EQ(SaveGameManager::Instance(), store);
    EXPECT_EQ(PuzzleMatchManager::instance, manager);
    EXPECT_EQ(LiveManagers(), 1);
}

} // namespace
