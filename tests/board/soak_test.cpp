// A bot taps random cells over random boards with every kind of entity and checks the board after
// every settled move. MASKFALL_SOAK_TAPS sets the number of taps (the full soak is 20000; the
// default keeps the unit test quick under the sanitizers).
#include <cstdlib>
#include <map>
#include <random>
#include <set>

#include "board_fixture.h"
#include "board/score_text.h"

namespace board_test {
namespace {

Level RandomLevel(std::mt19937& rng, int id) {
    auto roll = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    Level level;
    level.id = id;
    level.width = roll(5, 12);
    level.height = roll(5, 12);
    std::vector<ColorBlockType> colours;
    colours.reserve(6);
    for (int c = 0; c < 6; ++c) colours.push_back(static_cast<ColorBlockType>(c));
    std::shuffle(colours.begin(), colours.end(), rng);
    colours.resize(static_cast<size_t>(roll(2, 6)));
    level.availableColors = colours;
    level.collectableChance = roll(0, 30);
    level.limit = 1000000;
    const int needed = roll(0, 6);
    if (needed > 0) {
        auto goal = std::make_unique<CollectBlockGoal>();
        goal->amount = needed;
        goal->blockType = BlockType::Collectable;
        level.goals.push_back(std::move(goal));
    }
    for (int i = 0; i < level.width * level.height; ++i) {
        const int p = roll(0, 99);
        std::unique_ptr<LevelTile> tile;
        if (p < 6) {
            auto booster = std::make_unique<BoosterTile>();
            booster->type = static_cast<BoosterType>(roll(0, 3));
            tile = std::move(booster);
        } else {
            auto block = std::make_unique<BlockTile>();
            block->type = p < 10   ? BlockType::Empty
                          : p < 15 ? BlockType::Stone
                          : p < 20 ? BlockType::Ball
                          : p < 23 ? BlockType::Collectable
                                   : BlockType::RandomBlock;
            tile = std::move(block);
        }
        const auto* block = dynamic_cast<const BlockTile*>(tile.get());
        if (!(block && block->type == BlockType::Empty) && roll(0, 99) < 10) tile->blockerType = BlockerType::Ice;
        level.tiles.push_back(std::move(tile));
    }
    return level;
}

class Soak : public BoardTest {
protected:
    std::vector<Vorlane::Core::ObjectPool*> Pools() const {
        auto pools = scene->gamePools->AllPools();
        pools.push_back(scene->scoreTextPool);
        return pools;
    }
    std::map<const Vorlane::Core::ObjectPool*, size_t> Created() const {
        std::map<const Vorlane::Core::ObjectPool*, size_t> created;
        for (auto* pool : Pools()) created[pool] = pool->created();
        return created;
    }

    // Everything a settled board must hold; returns false after the first broken rule.
    void CheckInvariants(int tap) {
        SCOPED_TRACE("tap " + std::to_string(tap));
        const size_t cells = static_cast<size_t>(scene->cellCount());
        ASSERT_EQ(scene->tileEntities.size(), cells);
        ASSERT_EQ(scene->blockers.size(), cells);
        ASSERT_EQ(scene->tilePositions.size(), cells);
        std::set<const host::GameObject*> onBoard;
        for (size_t i = 0; i < cells; ++i) {
            if (TileEntity* e = scene->tileEntities[i]) {
                ASSERT_TRUE(onBoard.insert(e->gameObject()).second) << "an object in two cells, cell " << i;
                ASSERT_TRUE(e->gameObject()->activeInHierarchy()) << "an inactive entity on the board, cell " << i;
                const host::Vector3 p = e->transform().position();
                ASSERT_NEAR(p.x, scene->tilePositions[i].x, 1e-3) << "cell " << i;
                ASSERT_NEAR(p.y, scene->tilePositions[i].y, 1e-3) << "cell " << i;
            } else {
                // A settled board is vacant only below a stone.
                const int x = static_cast<int>(i) % scene->width(), y = static_cast<int>(i) / scene->width();
                bool stoneAbove = false;
                for (int k = 0; k < y; ++k) stoneAbove |= GameScene::IsStoneBlock(At(x, k));
                ASSERT_TRUE(stoneAbove) << "vacant cell " << i << " after settling";
            }
            if (Blocker* b = scene->blockers[i]) {
                ASSERT_TRUE(onBoard.insert(b->gameObject()).second) << "a cage in two cells, cell " << i;
            }
        }
        for (auto* pool : Pools()) {
            for (auto& child : pool->gameObject()->children()) {
                if (!child->activeSelf() || onBoard.count(child.get())) continue;
                auto* kill = child->GetComponent<Vorlane::Core::AutoKillPooled>();
                ASSERT_TRUE(kill && kill->accTime < kill->time)
                    << "'" << child->name << "' is active but neither on the board nor an effect in flight";
            }
        }
    }
};

TEST_F(Soak, RandomTapsKeepTheBoardConsistentAndThePoolsFlat) {
    int taps = 1000;
    if (const char* env = std::getenv("MASKFALL_SOAK_TAPS")) taps = std::max(1, std::atoi(env));
    // A session over a handful of levels, each played for a while and then again: the first round
    // sizes the pools, after it nothing is ever created again.
    const int perBoard = 100;
    std::mt19937 rng(4242);
    std::vector<Level> levels;
    levels.reserve(6);
    for (int i = 0; i < 6; ++i) levels.push_back(RandomLevel(rng, 900 + i));
    const int warmUp = perBoard * static_cast<int>(levels.size());
    Load({{"1 1", "1 1"}});
    scene->gameConfig.boosterNeededMatches = {{BoosterType::HorizontalBomb, 4},
                                              {BoosterType::VerticalBomb, 4},
                                              {BoosterType::Dynamite, 5},
                                              {BoosterType::ColorBomb, 6}};
    host::Time::SetTimeScale(8.0f); // the same waits and animations in fewer frames
    host::json::Serializer serializer;
    std::map<const Vorlane::Core::ObjectPool*, size_t> atBoardStart, afterWarmUp;
    int detonations = 0, groups = 0, regenerations = 0;
    for (int tap = 0; tap < taps; ++tap) {
        if (tap % perBoard == 0) {
            const Level& next = levels[static_cast<size_t>(tap / perBoard) % levels.size()];
            // A copy through the file format, as a restart of a loaded level would hold it.
            scene->level = serializer.Read<Level>(serializer.Write(next), "soak level");
            scene->ResetLevelData();
            Settle(400);
            atBoardStart = Created();
        }
        if (tap == warmUp) afterWarmUp = Created();
        if (tap % 53 == 52) {
            // An idle player: a hint, or a regeneration on a stuck board.
            scene->phase.Set(PlayPhase::Hint, false);
            scene->HighlightRandomMatch();
            if (scene->gamePaused()) ++regenerations;
        } else if (tap % 89 == 88) {
            // A regeneration whatever the board holds.
            scene->StartRoutine(scene->RegenerateLevel());
            ++regenerations;
        }
        // A random tappable cell, as the pointer would find it.
        std::vector<int> tappable;
        for (int i = 0; i < scene->cellCount(); ++i) {
            TileEntity* e = scene->tileEntities[static_cast<size_t>(i)];
            if (e && !scene->blockers[static_cast<size_t>(i)] && (GameScene::IsColorBlock(e) || GameScene::IsBoosterBlock(e)))
                tappable.push_back(i);
        }
        // Players like boosters: a third of the taps go to one when the board has any.
        std::vector<int> boosters;
        for (int i : tappable)
            if (GameScene::IsBoosterBlock(scene->tileEntities[static_cast<size_t>(i)])) boosters.push_back(i);
        if (!boosters.empty() && std::uniform_int_distribution<int>(0, 2)(rng) == 0) tappable = boosters;
        if (!tappable.empty()) {
            const int i = tappable[std::uniform_int_distribution<size_t>(0, tappable.size() - 1)(rng)];
            TileEntity* e = scene->tileEntities[static_cast<size_t>(i)];
            if (GameScene::IsBoosterBlock(e)) {
                scene->DestroyBooster(e);
                ++detonations;
            } else {
                const int before = scene->gameState.score;
                scene->DestroyBlock(e);
                if (scene->gameState.score != before) ++groups;
            }
        }
        Settle(400);
        ASSERT_EQ(host::Routines::count(), 0u) << "tap " << tap << " never settled";
        CheckInvariants(tap);
        if (HasFatalFailure()) return;
        for (auto* pool : Pools())
            ASSERT_EQ(pool->created(), atBoardStart[pool])
                << "tap " << tap << ": pool '" << pool->gameObject()->name << "' made an object during play";
    }
    EXPECT_GT(detonations, taps / 50) << "the bot set off boosters";
    EXPECT_GT(groups, taps / 4);
    EXPECT_GT(regenerations, 0);
    ASSERT_FALSE(afterWarmUp.empty()) << "the session is longer than its warm-up round";
    for (auto* pool : Pools())
        EXPECT_EQ(pool->created(), afterWarmUp[pool]) << "pool '" << pool->gameObject()->name << "' grew after warm-up";
}

} // namespace
} // namespace board_test
