#pragma once
// Builds real play scenes from small boards written as text, headless and without a renderer.
//
// A board is a list of rows of space-separated cells:
//   1..6  the colour blocks Block1..Block6     R  RandomBlock     .  a hole (Empty)
//   o     Ball    S  Stone    C  Collectable    H V D B  HorizontalBomb, VerticalBomb, Dynamite, ColorBomb
//   X     a bare LevelTile (no "$type" kind that makes an entity)
// A trailing "*" lays ice over the cell ("2*").
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "rules/game_scene_flow.h"
#include "board/boosters.h"
#include "board/game_pools.h"
#include "board/game_scene.h"
#include "board/tile_entity.h"
#include "host/core/random.h"
#include "host/json/json_serializer.h"
#include "host/resources/resources.h"
#include "support/engine_fixture.h"

namespace board_test {

using namespace Vorlane::Game::Common;
using Vorlane::Game::Scenes::GameScene;
using Vorlane::Game::Scenes::PlayPhase;

struct BoardSpec {
    std::vector<std::string> rows;
    std::vector<ColorBlockType> colours{ColorBlockType::ColorBlock1};
    int id = 40;
    int collectableChance = 0;
    int collectablesNeeded = 0; // a CollectBlockGoal for Collectable with this amount (0: none)
    LimitType limitType = LimitType::Moves;
    int limit = 20;
};

inline std::unique_ptr<LevelTile> ParseCell(const std::string& token) {
    std::string code = token;
    BlockerType ice = BlockerType::None;
    if (!code.empty() && code.back() == '*') {
        ice = BlockerType::Ice;
        code.pop_back();
    }
    auto block = [&](BlockType type) {
        auto tile = std::make_unique<BlockTile>();
        tile->type = type;
        tile->blockerType = ice;
        return std::unique_ptr<LevelTile>(std::move(tile));
    };
    auto booster = [&](BoosterType type) {
        auto tile = std::make_unique<BoosterTile>();
        tile->type = type;
        tile->blockerType = ice;
        return std::unique_ptr<LevelTile>(std::move(tile));
    };
    if (code.size() == 1 && code[0] >= '1' && code[0] <= '6') return block(static_cast<BlockType>(code[0] - '1'));
    if (code == "R") return block(BlockType::RandomBlock);
    if (code == ".") return block(BlockType::Empty);
    if (code == "o") return block(BlockType::Ball);
    if (code == "S") return block(BlockType::Stone);
    if (code == "C") return block(BlockType::Collectable);
    if (code == "H") return booster(BoosterType::HorizontalBomb);
    if (code == "V") return booster(BoosterType::VerticalBomb);
    if (code == "D") return booster(BoosterType::Dynamite);
    if (code == "B") return booster(BoosterType::ColorBomb);
    if (code == "X") return std::make_unique<LevelTile>(); // a bare cell: makes no entity
    throw std::invalid_argument("unknown cell code '" + token + "'");
}

inline Level MakeLevel(const BoardSpec& layout) {
    Level level;
    level.id = layout.id;
    level.availableColors = layout.colours;
    level.collectableChance = layout.collectableChance;
    level.limitType = layout.limitType;
    level.limit = layout.limit;
    level.height = static_cast<int>(layout.rows.size());
    for (const auto& row : layout.rows) {
        std::istringstream in(row);
        std::string token;
        int width = 0;
        while (in >> token) {
            level.tiles.push_back(ParseCell(token));
            ++width;
        }
        level.width = width;
    }
    if (layout.collectablesNeeded > 0) {
        auto goal = std::make_unique<CollectBlockGoal>();
        goal->amount = layout.collectablesNeeded;
        goal->blockType = BlockType::Collectable;
        level.goals.push_back(std::move(goal));
    } else {
        auto goal = std::make_unique<ReachScoreGoal>();
        goal->score = 1000000;
        level.goals.push_back(std::move(goal));
    }
    return level;
}

// The code of what stands in a cell, "_" when vacant.
inline std::string Code(const TileEntity* entity) {
    if (!entity) return "_";
    if (const auto* block = dynamic_cast<const Block*>(entity)) {
        switch (block->type) {
        case BlockType::Empty: return ".";
        case BlockType::Ball: return "o";
        case BlockType::Stone: return "S";
        case BlockType::Collectable: return "C";
        case BlockType::RandomBlock: return "R";
        default: return std::to_string(static_cast<int>(block->type) + 1);
        }
    }
    if (const auto* booster = dynamic_cast<const Booster*>(entity)) {
        switch (booster->type) {
        case BoosterType::HorizontalBomb: return "H";
        case BoosterType::VerticalBomb: return "V";
        case BoosterType::Dynamite: return "D";
        case BoosterType::ColorBomb: return "B";
        }
    }
    return "?";
}

class BoardTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        static bool registered = false;
        if (!registered) {
            Vorlane::Game::Scenes::RegisterGameScene();
            registered = true;
        }
        savedPaths_ = host::Resources::SearchPaths();
        overlay_ = std::filesystem::temp_directory_path() /
                   ("maskfall-board-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(overlay_ / "Levels");
        host::Resources::SetSearchPaths({overlay_, MASKFALL_BUILD_DATA_DIR});
        host::Random::Seed(20240601);
    }
    void TearDown() override {
        host::Time::SetTimeScale(1.0f);
        EngineTest::TearDown();
        host::Resources::SetSearchPaths(savedPaths_);
        std::error_code ec;
        std::filesystem::remove_all(overlay_, ec);
    }

    // Writes the level file and starts the play scene on it; the goals popup is open.
    GameScene* Load(const BoardSpec& layout, bool expectStart = true) {
        const Level level = MakeLevel(layout);
        std::ofstream(overlay_ / "Levels" / (std::to_string(layout.id) + ".json")) << host::json::Serializer().Write(level);
        Vorlane::Game::Scenes::SetSelectedLevel(layout.id);
        host::SceneManager::LoadScene("GameScene");
        Frames(1);
        scene = GameScene::instance;
        if (expectStart && (!scene || !scene->sceneStarted())) ADD_FAILURE() << "the play scene did not start";
        return scene;
    }

    // Runs until the goals popup has closed and the level runs.
    void Play() {
        for (int i = 0; i < 400 && !(scene->gameStarted() && !scene->AnyPopupOpen()); ++i) Frames(1);
        ASSERT_TRUE(scene->gameStarted());
    }

    // Runs frames until no routine is left (moves settled, popups and texts done), at most `limit`.
    void Settle(int limit = 2000) {
        for (int i = 0; i < limit && host::Routines::count() > 0; ++i) Frames(1);
    }

    TileEntity* At(int x, int y) const { return scene->EntityAt(x, y); }
    int Index(int x, int y) const { return y * scene->width() + x; }

    // The board as rows of codes ("1 1 _ S").
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (int y = 0; y < scene->height(); ++y) {
            std::string row;
            for (int x = 0; x < scene->width(); ++x) row += (x ? " " : "") + Code(At(x, y));
            rows.push_back(row);
        }
        return rows;
    }

    // Empties a cell as destruction does, without effects or counters.
    void Vacate(int x, int y) {
        TileEntity* entity = At(x, y);
        ASSERT_NE(entity, nullptr);
        scene->SetEntity(Index(x, y), nullptr);
        scene->ReturnToPool(entity->gameObject());
    }

    // Presses the primary pointer over a cell for one frame and releases it in the next.
    void TapCell(int x, int y) {
        const host::Vector2 world = scene->tilePositions[static_cast<size_t>(Index(x, y))];
        const host::Vector2 screen = scene->mainCamera->WorldToScreenPoint(host::Vector3(world)).xy();
        host::Input::PointerDown(screen);
        Frames(1);
        host::Input::PointerUp(screen);
        Frames(1);
    }

    // Active objects of a pool.
    static int ActiveCount(Vorlane::Core::ObjectPool* pool) {
        int n = 0;
        for (auto& child : pool->gameObject()->children())
            if (child->activeSelf()) ++n;
        return n;
    }

    GameScene* scene = nullptr;

private:
    std::vector<std::filesystem::path> savedPaths_;
    std::filesystem::path overlay_;
};

} // namespace board_test
