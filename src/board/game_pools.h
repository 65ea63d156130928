#pragma once

#include <string>
#include <vector>

#include "core/level.h"
#include "host/core/object.h"
#include "framework/object_pool.h"

namespace Vorlane::Game::Common {

class TileEntity;

// One pool for every kind of board object. Its object has one child per pool.
class GamePools : public host::Component {
public:
    using Pool = Vorlane::Core::ObjectPool;

    Pool* block1Pool = nullptr;
    Pool* block2Pool = nullptr;
    Pool* block3Pool = nullptr;
    Pool* block4Pool = nullptr;
    Pool* block5Pool = nullptr;
    Pool* block6Pool = nullptr;
    Pool* emptyTilePool = nullptr;
    Pool* ballPool = nullptr;
    Pool* stonePool = nullptr;
    Pool* collectablePool = nullptr;
    Pool* horizontalBombPool = nullptr;
    Pool* verticalBombPool = nullptr;
    Pool* dynamitePool = nullptr;
    Pool* colorBombPool = nullptr;
    Pool* icePool = nullptr;
    Pool* block1ParticlesPool = nullptr;
    Pool* block2ParticlesPool = nullptr;
    Pool* block3ParticlesPool = nullptr;
    Pool* block4ParticlesPool = nullptr;
    Pool* block5ParticlesPool = nullptr;
    Pool* block6ParticlesPool = nullptr;
    Pool* ballParticlesPool = nullptr;
    Pool* stoneParticlesPool = nullptr;
    Pool* collectableParticlesPool = nullptr;
    Pool* boosterSpawnParticlesPool = nullptr;
    Pool* horizontalBombParticlesPool = nullptr;
    Pool* verticalBombParticlesPool = nullptr;
    Pool* dynamiteParticlesPool = nullptr;
    Pool* colorBombParticlesPool = nullptr;
    Pool* iceParticlesPool = nullptr;
    // Element N is the pool of BlockN+1.
    std::vector<Pool*> blockPools;

    // Builds the pool objects under `owner` (the scene builder calls it once).
    static GamePools* Create(host::GameObject* owner);

    // An entity for one level cell from its pool (activated), or null for a bare cell or an unknown
    // type. RandomBlock draws a colour from level.availableColors.
    TileEntity* GetTileEntity(const Level& level, const LevelTile& tile);
    // A destruction effect for the entity (activated), or null for boosters and holes, and when
    // every effect of that kind is already playing.
    host::GameObject* GetParticles(const TileEntity* entity);
    // An effect from an effect pool, or null when all of them are playing: effect pools are warmed
    // once and never grow, so a huge blast shows fewer fragments instead of making objects.
    static host::GameObject* TakeEffect(Pool* pool);

    // Makes sure every entity pool holds as many objects as this level can ever have on the board
    // at once (a colour can fill the board; stones, balls, holes and ice only come from the file),
    // so play never creates objects. Runs before the board is built.
    void WarmForLevel(const Level& level);

    // Every pool, for warming, resetting and counting.
    std::vector<Pool*> AllPools() const;
    void WarmAll();
    void ResetAll();
    size_t TotalCreated() const;
};

// Template paths ("Game/Block3 pool template", ...).
std::string BlockTemplatePath(BlockType type);
std::string BoosterTemplatePath(BoosterType type);

} // namespace Vorlane::Game::Common
