#pragma once

// The board-build fuzz entry: any bytes as level 40's file, through the play scene's start, headless
// and without a renderer. A level the checks accept builds a full board; any other is refused before
// a single cell is made. Needs the game and the engine, so it lives apart from the parser targets.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "board/game_scene.h"
#include "board/level_check.h"
#include "fuzz_targets.h"
#include "host/core/log.h"
#include "host/core/scene.h"
#include "host/core/time.h"
#include "host/engine.h"
#include "host/input/input.h"
#include "host/resources/resources.h"
#include "host/routine/routine.h"
#include "host/tween/tween.h"
#include "host/ui/event_system.h"
#include "rules/game_scene_flow.h"

namespace maskfall::fuzz {

// A private overlay folder for the level file, in front of `dataDir`; the play scene registered once.
inline const std::filesystem::path& BoardOverlay(const std::filesystem::path& dataDir) {
    static const std::filesystem::path overlay = [] {
        const auto dir =
            std::filesystem::temp_directory_path() / ("maskfall-fuzz-board-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "Levels");
        Vorlane::Game::Scenes::RegisterGameScene();
        return dir;
    }();
    host::Log::SetStderrEnabled(false);
    host::Resources::SetSearchPaths({overlay, dataDir});
    return overlay;
}

inline void CleanEngine() {
    host::SceneManager::UnloadAll();
    host::Routines::Clear();
    host::Tween::Clear();
    host::Input::Reset();
    host::EventSystem::Reset();
    host::Time::Reset();
}

inline int BoardBuildTarget(const std::uint8_t* data, std::size_t size,
                            const std::filesystem::path& dataDir) {
    using namespace Vorlane::Game::Common;
    using Vorlane::Game::Scenes::GameScene;
    Level level;
    try {
        level = host::json::Serializer().Read<Level>(AsText(data, size), "fuzz");
    } catch (const host::json::Error&) {
        return 0; // the parser targets cover what does not load
    }
    const bool playable = CheckPlayable(level).empty();
    const auto& overlay = BoardOverlay(dataDir);
    {
        std::ofstream out(overlay / "Levels" / "40.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    CleanEngine();
    Vorlane::Game::Scenes::SetSelectedLevel(40);
    host::SceneManager::LoadScene("GameScene");
    host::Engine::Frame(false);
    GameScene* scene = GameScene::instance;
    Check(scene != nullptr, "the play scene exists");
    Check(scene->sceneStarted() == playable, "a board is built exactly when the level checks pass");
    if (playable) {
        Check(scene->tileEntities.size() == static_cast<std::size_t>(level.width * level.height),
              "one entity slot per cell");
        for (const auto* entity : scene->tileEntities)
            Check(entity != nullptr, "every cell makes an entity");
        // A few frames of play: the goals popup, spawn animations and the first refill hooks.
        for (int i = 0; i < 10; ++i)
            host::Engine::Frame(false);
    } else {
        Check(scene->tileEntities.empty(), "a refused level builds nothing");
    }
    CleanEngine();
    return 0;
}

} // namespace maskfall::fuzz
