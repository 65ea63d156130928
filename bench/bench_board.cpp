// The board's costs in microseconds: one tap (group, destruction, booster creation, move) plus the
// gravity pass that settles it, on 9 x 9 and 12 x 12 boards; and the worst chain, a 12 x 12 board
// of nothing but boosters set off by one tap.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <unistd.h>

#include "rules/game_scene_flow.h"
#include "board/game_scene.h"
#include "board/tile_entity.h"
#include "host/core/log.h"
#include "host/core/random.h"
#include "host/core/scene.h"
#include "host/engine.h"
#include "host/json/json_serializer.h"
#include "host/resources/resources.h"
#include "host/routine/routine.h"
#include "host/tween/tween.h"

using namespace Vorlane::Game::Common;
using Vorlane::Game::Scenes::GameScene;

namespace {

Level MakeLevel(int id, int size, bool boostersOnly) {
    Level level;
    level.id = id;
    level.width = level.height = size;
    level.limit = 1000000;
    level.availableColors = {ColorBlockType::ColorBlock1, ColorBlockType::ColorBlock2, ColorBlockType::ColorBlock3,
                             ColorBlockType::ColorBlock4};
    auto goal = std::make_unique<ReachScoreGoal>();
    goal->score = 1 << 30;
    level.goals.push_back(std::move(goal));
    for (int i = 0; i < size * size; ++i) {
        if (boostersOnly) {
            auto tile = std::make_unique<BoosterTile>();
            tile->type = static_cast<BoosterType>(i % 4);
            level.tiles.push_back(std::move(tile));
        } else {
            auto tile = std::make_unique<BlockTile>();
            tile->type = BlockType::RandomBlock;
            level.tiles.push_back(std::move(tile));
        }
    }
    return level;
}

// A play scene on the given level, started headless without a renderer.
GameScene* StartScene(const Level& level) {
    static bool registered = false;
    if (!registered) {
        host::Log::SetStderrEnabled(false);
        Vorlane::Game::Scenes::RegisterGameScene();
        registered = true;
    }
    const auto overlay = std::filesystem::temp_directory_path() / ("maskfall-bench-board-" + std::to_string(::getpid()));
    std::filesystem::create_directories(overlay / "Levels");
    std::ofstream(overlay / "Levels" / (std::to_string(level.id) + ".json")) << host::json::Serializer().Write(level);
    host::Resources::SetSearchPaths({overlay, MASKFALL_BUILD_DATA_DIR});
    host::SceneManager::UnloadAll();
    host::Routines::Clear();
    host::Tween::Clear();
    host::Random::Seed(7);
    Vorlane::Game::Scenes::SetSelectedLevel(level.id);
    host::SceneManager::LoadScene("GameScene");
    host::Engine::Frame(false);
    return GameScene::instance;
}

// Drops the waits and animations a move left behind, so only the board work is timed.
void DropPending() {
    host::Routines::Clear();
    host::Tween::Clear();
}

void BM_TapAndGravity(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    GameScene* scene = StartScene(MakeLevel(60 + size, size, false));
    if (!scene || !scene->sceneStarted()) {
        state.SkipWithError("the play scene did not start");
        return;
    }
    std::mt19937 rng(11);
    std::vector<host::GameObject*> group;
    int64_t cleared = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A cell whose group has two or more members, as a player would tap.
        TileEntity* tapped = nullptr;
        for (int tries = 0; tries < 500 && !tapped; ++tries) {
            const int i = std::uniform_int_distribution<int>(0, scene->cellCount() - 1)(rng);
            TileEntity* e = scene->tileEntities[static_cast<size_t>(i)];
            if (!GameScene::IsColorBlock(e)) continue;
            group.clear();
            scene->GetMatches(e->gameObject(), group);
            if (!group.empty()) tapped = e;
        }
        if (!tapped) {
            scene->ResetLevelData(); // a stuck board: a fresh one
            DropPending();
            state.ResumeTiming();
            continue;
        }
        cleared += static_cast<int64_t>(group.size());
        state.ResumeTiming();
        scene->DestroyBlock(tapped);
        scene->ApplyGravity();
        state.PauseTiming();
        DropPending();
        // Boosters left by big groups would pile up; keep the board made of masks.
        for (size_t i = 0; i < scene->tileEntities.size(); ++i)
            if (GameScene::IsBoosterBlock(scene->tileEntities[i])) {
                scene->DestroyTileEntity(scene->tileEntities[i], static_cast<int>(i), false);
                scene->ApplyGravity();
                DropPending();
            }
        state.ResumeTiming();
    }
    state.counters["masks_per_tap"] = benchmark::Counter(static_cast<double>(cleared) / std::max<int64_t>(1, state.iterations()));
    host::SceneManager::UnloadAll();
    DropPending();
}
BENCHMARK(BM_TapAndGravity)->Arg(9)->Arg(12)->Unit(benchmark::kMicrosecond);

void BM_WorstChain(benchmark::State& state) {
    GameScene* scene = StartScene(MakeLevel(80, 12, true));
    if (!scene || !scene->sceneStarted()) {
        state.SkipWithError("the play scene did not start");
        return;
    }
    int64_t destroyed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scene->ResetLevelData();
        DropPending();
        state.ResumeTiming();
        // One tap sets off every booster on the board, then the board refills.
        scene->DestroyBooster(scene->tileEntities[static_cast<size_t>(5 * 12 + 5)]);
        state.PauseTiming();
        for (auto* e : scene->tileEntities) destroyed += e ? 0 : 1;
        state.ResumeTiming();
        scene->ApplyGravity();
        state.PauseTiming();
        DropPending();
        state.ResumeTiming();
    }
    state.counters["cells_cleared"] = benchmark::Counter(static_cast<double>(destroyed) / std::max<int64_t>(1, state.iterations()));
    host::SceneManager::UnloadAll();
    DropPending();
}
BENCHMARK(BM_WorstChain)->Unit(benchmark::kMicrosecond);

} // namespace
