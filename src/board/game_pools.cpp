/*
 * Builds the object pools for tiles, boosters, ice and effects, and hands out objects from them by
 * tile or block type. Create must run first, since the other methods use the pool pointers it
 * fills. Tile pools start empty and are grown by WarmForLevel to suit a level, while effect pools
 * get a fixed size. The two are also taken from differently: a tile request goes straight to its
 * pool, but an effect request gives null when nothing is free.
 */
#include "board/game_pools.h"

#include "board/boosters.h"
#include "board/tile_entity.h"
#include "host/core/random.h"

#include <algorithm>

namespace Vorlane::Game::Common {
using namespace host;
using Vorlane::Core::ObjectPool;

// The result must equal a registered template name letter for letter, for example "Game/Block3
// pool template".
std::string BlockTemplatePath(BlockType type) {
    return "Game/" + NameOf(type) + " pool template";
}

std::string BoosterTemplatePath(BoosterType type) {
    return "Game/" + NameOf(type) + " pool template";
}

namespace {
ObjectPool* MakePool(GameObject* owner, const std::string& name, const std::string& templatePath, int initialSize) {
    GameObject* obj = GameObject::Create(name, owner);
    auto* pool = obj->AddComponent<ObjectPool>();
    pool->templatePath = templatePath;
    pool->initialSize = initialSize;
    return pool;
}

std::string ParticlesPath(const std::string& kind) {
    return "Game/" + kind + " particles pool template";
}
} // namespace

GamePools* GamePools::Create(GameObject* owner) {
    auto* p = owner->AddComponent<GamePools>();
    // Sizes cover a typical board; a pool that runs dry grows once and then stays at that size.
    Pool** colours[] = {&p->block1Pool, &p->block2Pool, &p->block3Pool,
                        &p->block4Pool, &p->block5Pool, &p->block6Pool};
    Pool** colourFx[] = {&p->block1ParticlesPool, &p->block2ParticlesPool, &p->block3ParticlesPool,
                         &p->block4ParticlesPool, &p->block5ParticlesPool, &p->block6ParticlesPool};
    // The index doubles as the BlockType value, so both arrays above must stay in the order of
    // values 0 to 5. blockPools is filled in the same order, and GetTileEntity and WarmForLevel
    // index it by colour value.
    for (int i = 0; i < 6; ++i) {
        auto type = static_cast<BlockType>(i);
        *colours[i] = MakePool(owner, NameOf(type) + "Pool", BlockTemplatePath(type), 0);
        *colourFx[i] = MakePool(owner, NameOf(type) + "ParticlesPool", ParticlesPath(NameOf(type)), 40);
        p->blockPools.push_back(*colours[i]);
    }
    // Entity pools are sized per level (WarmForLevel); effect pools once, here.
    p->emptyTilePool = MakePool(owner, "EmptyTilePool", BlockTemplatePath(BlockType::Empty), 0);
    p->ballPool = MakePool(owner, "BallPool", BlockTemplatePath(BlockType::Ball), 0);
    p->stonePool = MakePool(owner, "StonePool", BlockTemplatePath(BlockType::Stone), 0);
    p->collectablePool = MakePool(owner, "CollectablePool", BlockTemplatePath(BlockType::Collectable), 0);
    p->horizontalBombPool =
        MakePool(owner, "HorizontalBombPool", BoosterTemplatePath(BoosterType::HorizontalBomb), 0);
    p->verticalBombPool = MakePool(owner, "VerticalBombPool", BoosterTemplatePath(BoosterType::VerticalBomb), 0);
    p->dynamitePool = MakePool(owner, "DynamitePool", BoosterTemplatePath(BoosterType::Dynamite), 0);
    p->colorBombPool = MakePool(owner, "ColorBombPool", BoosterTemplatePath(BoosterType::ColorBomb), 0);
    p->icePool = MakePool(owner, "IcePool", "Game/Ice pool template", 0);
    // TakeEffect does not grow a pool, so for effects taken through it these sizes limit how many
    // can play at once.
    p->ballParticlesPool = MakePool(owner, "BallParticlesPool", ParticlesPath("Ball"), 16);
    p->stoneParticlesPool = MakePool(owner, "StoneParticlesPool", ParticlesPath("Stone"), 16);
    p->collectableParticlesPool = MakePool(owner, "CollectableParticlesPool", ParticlesPath("Collectable"), 8);
    p->boosterSpawnParticlesPool = MakePool(owner, "BoosterSpawnParticlesPool", ParticlesPath("BoosterSpawn"), 8);
    p->horizontalBombParticlesPool =
        MakePool(owner, "HorizontalBombParticlesPool", ParticlesPath("HorizontalBomb"), 24);
    p->verticalBombParticlesPool = MakePool(owner, "VerticalBombParticlesPool", ParticlesPath("VerticalBomb"), 24);
    p->dynamiteParticlesPool = MakePool(owner, "DynamiteParticlesPool", ParticlesPath("Dynamite"), 12);
    p->colorBombParticlesPool = MakePool(owner, "ColorBombParticlesPool", ParticlesPath("ColorBomb"), 8);
    p->iceParticlesPool = MakePool(owner, "IceParticlesPool", ParticlesPath("Ice"), 24);
    return p;
}

// WarmAll, ResetAll and TotalCreated all work from this list, so a new pool has to be added here
// as well as in Create, or it is neither warmed, reset nor counted. No entry is checked for null
// by those loops.
std::vector<ObjectPool*> GamePools::AllPools() const {
    return {block1Pool,
            block2Pool,
            block3Pool,
            block4Pool,
            block5Pool,
            block6Pool,
            emptyTilePool,
            ballPool,
            stonePool,
            collectablePool,
            horizontalBombPool,
            verticalBombPool,
            dynamitePool,
            colorBombPool,
            icePool,
            block1ParticlesPool,
            block2ParticlesPool,
            block3ParticlesPool,
            block4ParticlesPool,
            block5ParticlesPool,
            block6ParticlesPool,
            ballParticlesPool,
            stoneParticlesPool,
            collectableParticlesPool,
            boosterSpawnParticlesPool,
            horizontalBombParticlesPool,
            verticalBombParticlesPool,
            dynamiteParticlesPool,
            colorBombParticlesPool,
            iceParticlesPool};
}

void GamePools::WarmAll() {
    for (auto* pool : AllPools()) pool->Start(); // warms once; later calls do nothing
}

void GamePools::ResetAll() {
    for (auto* pool : AllPools()) pool->Reset();
}

size_t GamePools::TotalCreated() const {
    size_t n = 0;
    for (auto* pool : AllPools()) n += pool->created();
    return n;
}

// Takes an object for one level tile, choosing the pool by the tile's class and then its type.
// Gives null for a null-pool case, such as a tile that is neither a block nor a booster.
TileEntity* GamePools::GetTileEntity(const Level& level, const LevelTile& tile) {
    ObjectPool* pool = nullptr;
    if (const auto* block = dynamic_cast<const BlockTile*>(&tile)) {
        switch (block->type) {
        case BlockType::Block1: pool = block1Pool; break;
        case BlockType::Block2: pool = block2Pool; break;
        case BlockType::Block3: pool = block3Pool; break;
        case BlockType::Block4: pool = block4Pool; break;
        case BlockType::Block5: pool = block5Pool; break;
        case BlockType::Block6: pool = block6Pool; break;
        case BlockType::RandomBlock: {
            // Throws on an empty colour list: a level must name at least one colour.
            const int pick = Random::Range(0, static_cast<int>(level.availableColors.size()));
            // The drawn colour's value is the index into blockPools. If the level lists the values
            // 1 and 4 and the pick is 1, the colour is 4 and the object comes from block5Pool.
            // Each random tile makes its own draw.
            const auto colour = static_cast<size_t>(level.availableColors.at(static_cast<size_t>(pick)));
            pool = blockPools.at(colour);
            break;
        }
        case BlockType::Empty: pool = emptyTilePool; break;
        case BlockType::Ball: pool = ballPool; break;
        case BlockType::Stone: pool = stonePool; break;
        case BlockType::Collectable: pool = collectablePool; break;
        }
    } else if (const auto* booster = dynamic_cast<const BoosterTile*>(&tile)) {
        switch (booster->type) {
        case BoosterType::HorizontalBomb: pool = horizontalBombPool; break;
        case BoosterType::VerticalBomb: pool = verticalBombPool; break;
        case BoosterType::Dynamite: pool = dynamitePool; break;
        case BoosterType::ColorBomb: pool = colorBombPool; break;
        }
    }
    if (!pool) return nullptr;
    return pool->GetObject()->GetComponent<TileEntity>();
}

// Gives null for a null entity, for anything that is not a block, and for block types without an
// effect, such as Empty, which leave pool null. It also gives null when the matching pool has
// nothing free.
GameObject* GamePools::GetParticles(const TileEntity* entity) {
    const Block* block = entity ? entity->AsBlock() : nullptr;
    if (!block) return nullptr;
    ObjectPool* pool = nullptr;
    switch (block->type) {
    case BlockType::Block1: pool = block1ParticlesPool; break;
    case BlockType::Block2: pool = block2ParticlesPool; break;
    case BlockType::Block3: pool = block3ParticlesPool; break;
    case BlockType::Block4: pool = block4ParticlesPool; break;
    case BlockType::Block5: pool = block5ParticlesPool; break;
    case BlockType::Block6: pool = block6ParticlesPool; break;
    case BlockType::Ball: pool = ballParticlesPool; break;
    case BlockType::Stone: pool = stoneParticlesPool; break;
    case BlockType::Collectable: pool = collectableParticlesPool; break;
    default: break;
    }
    return TakeEffect(pool);
}

GameObject* GamePools::TakeEffect(ObjectPool* pool) {
    // Checked before GetObject so that a burst of effects drops the surplus instead of creating
    // objects in the middle of play.
    if (!pool || pool->available() == 0) return nullptr;
    return pool->GetObject();
}

namespace {
// Grows a pool to at least `count` objects without leaving any of them in use.
void EnsureCreated(ObjectPool* pool, size_t count) {
    if (!pool || pool->created() >= count) return;
    // The objects are held until the target is reached. Returning each one at once would let the
    // pool hand the same object out again, and created() would never rise. Objects that were
    // already free are taken along the way and go back with the rest.
    std::vector<GameObject*> taken;
    while (pool->created() < count) taken.push_back(pool->GetObject());
    for (GameObject* obj : taken) pool->ReturnObject(obj);
}
} // namespace

// Counts what a level can need and grows the tile pools to that before play. EnsureCreated only
// ever adds, so after a large level a smaller one costs nothing and shrinks nothing.
void GamePools::WarmForLevel(const Level& level) {
    // Clamped while still signed: a negative product turned into size_t would ask for an enormous
    // number of objects.
    const size_t cells = static_cast<size_t>(std::max(0, level.width * level.height));
    std::vector<bool> colourUsed(6, false);
    for (ColorBlockType colour : level.availableColors)
        if (static_cast<size_t>(colour) < 6) colourUsed[static_cast<size_t>(colour)] = true;
    size_t holes = 0, balls = 0, stones = 0, collectables = 0, ice = 0;
    // Indexed by BoosterType value, so boosterPools at the end must list its pools in that same
    // order.
    size_t boosters[4] = {0, 0, 0, 0};
    for (const auto& tile : level.tiles) {
        if (!tile) continue;
        if (tile->blockerType == BlockerType::Ice) ++ice;
        if (const auto* block = dynamic_cast<const BlockTile*>(tile.get())) {
            switch (block->type) {
            case BlockType::Empty: ++holes; break;
            case BlockType::Ball: ++balls; break;
            case BlockType::Stone: ++stones; break;
            case BlockType::Collectable: ++collectables; break;
            // Adds nothing, because a random block draws from availableColors, and those colours
            // are already marked above.
            case BlockType::RandomBlock: break;
            // Only the six plain colours reach this, so the value fits colourUsed. It marks a
            // colour that is placed on the board but absent from availableColors.
            default: colourUsed[static_cast<size_t>(block->type)] = true; break;
            }
        } else if (const auto* booster = dynamic_cast<const BoosterTile*>(tile.get())) {
            ++boosters[static_cast<size_t>(booster->type)];
        }
    }
    int needed = 0;
    for (const auto& goal : level.goals)
        if (const auto* collect = dynamic_cast<const CollectBlockGoal*>(goal.get());
            collect && collect->blockType == BlockType::Collectable)
            needed += collect->amount;
    // Each colour in use gets enough objects for a full board, as any one of them could come to
    // fill it: a 9 x 9 level with 4 colours needs 81 in each of four pools.
    for (size_t c = 0; c < 6; ++c)
        if (colourUsed[c]) EnsureCreated(blockPools[c], cells);
    EnsureCreated(emptyTilePool, holes);
    EnsureCreated(ballPool, balls);
    EnsureCreated(stonePool, stones);
    EnsureCreated(icePool, ice);
    // Takes the larger of the number placed and the number the goals ask for, but no more than the
    // board can hold. With 2 placed and goals for 5 on 81 cells, the pool grows to 5.
    EnsureCreated(collectablePool, std::min(cells, std::max(collectables, static_cast<size_t>(std::max(0, needed)))));
    // Boosters come from large groups; players set them off, so a few of each kind stand at once.
    const size_t spare = std::max<size_t>(4, cells / 4);
    Pool* boosterPools[4] = {horizontalBombPool, verticalBombPool, dynamitePool, colorBombPool};
    for (size_t k = 0; k < 4; ++k) EnsureCreated(boosterPools[k], boosters[k] + spare);
}

} // namespace Vorlane::Game::Common
