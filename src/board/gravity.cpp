// Settling the board after a move: falling, refilling from above, collectables leaving.
#include "board/board_fx.h"
#include "board/game_pools.h"
#include "board/game_scene.h"
#include "board/tile_entity.h"
#include "host/core/log.h"
#include "host/core/random.h"
#include "host/render/animator.h"
#include "host/tween/tween.h"

namespace Vorlane::Game::Scenes {
using namespace host;
using namespace Vorlane::Game::Common;

// The first wait leaves a short pause before the board drops, the second gives the falls time to
// play before landed collectables are taken. If CheckForCollectables removed something, it has
// already started another run of this routine by the time CheckEndGame is called.
Routine GameScene::ApplyGravityAsync() {
    co_await WaitSeconds(0.1);
    ApplyGravity();
    co_await WaitSeconds(0.5);
    CheckForCollectables();
    CheckEndGame();
}

// Moves only the picture. Callers have already put the entity in its new cell, so the board's
// state never waits for the tween.
void GameScene::AnimateFall(TileEntity* entity, Vector2 target) {
    GameObject* obj = entity->gameObject();
    Ref<GameObject> ref(obj);
    // A second fall replaces the first; both aim at cell centres, the later one wins.
    Tween::CancelAll(obj);
    if (auto* animator = obj->GetComponent<Animator>()) animator->SetTrigger("Drop");
    // The callback holds a Ref and tests it, because the object may be destroyed or switched off
    // before the tween ends.
    Tween::Move(obj, Vector3(target), blockFallSpeed).SetEase(Ease::InQuad).OnComplete([ref] {
        if (ref && ref->activeInHierarchy())
            if (auto* animator = ref->GetComponent<Animator>()) animator->SetTrigger("Falling");
    });
}

void GameScene::ApplyGravity() {
    const int w = level.width, h = level.height;
    const GravityPlan plan = board.PlanGravity();
    // A cell one fall leaves may be the target of a later one, so the source is cleared before the
    // entity is stored at its target. Cells count row by row from the top: with width 5 and height
    // 8, cell 12 is in row 2 and gets sorting order 6, while the bottom row gets 1.
    for (const auto& fall : plan.falls) {
        TileEntity* entity = tileEntities[static_cast<size_t>(fall.from)];
        SetEntity(fall.from, nullptr);
        SetEntity(fall.to, entity);
        entity->SetSortingOrder(h - fall.to / w);
        AnimateFall(entity, tilePositions[static_cast<size_t>(fall.to)]);
    }
    const float pitch = blockHeight + verticalSpacing;
    for (size_t r = 0; r < plan.refills.size(); ++r) {
        const auto& refill = plan.refills[r];
        const int x = refill.cell % w;
        // Row 0 comes first in tilePositions, so the column number alone indexes the column's top
        // cell. A refill with rowsAbove 2 starts two pitches above that cell, which keeps stacked
        // refills apart as they drop in.
        const Vector2 top = tilePositions[static_cast<size_t>(x)];
        GameObject* obj = CreateNewBlock();
        auto* entity = obj->GetComponent<TileEntity>();
        obj->transform.SetPosition({top.x, top.y + pitch * static_cast<float>(refill.rowsAbove), 0});
        SetEntity(refill.cell, entity);
        AnimateFall(entity, tilePositions[static_cast<size_t>(refill.cell)]);
        // The column's last refill: everything down to its top stone draws in row order again.
        if (r + 1 == plan.refills.size() || plan.refills[r + 1].cell % w != x)
            for (int k = 0; k < h && !board[k * w + x].Is(BlockType::Stone); ++k)
                if (TileEntity* standing = tileEntities[static_cast<size_t>(k) * static_cast<size_t>(w) +
                                                        static_cast<size_t>(x)])
                    standing->SetSortingOrder(h - k);
    }
}

// Collectables are counted when made, not when collected, so the cap holds while some are still on
// the board: with 3 needed and 3 generated, every later block is a RandomBlock. A
// collectableChance of 0 never passes, since the roll starts at 0.
GameObject* GameScene::CreateNewBlock(float spawnDelay) {
    const int roll = Random::Range(0, 100);
    BlockTile tile;
    tile.type = BlockType::RandomBlock;
    if (generatedCollectables < neededCollectables && roll < level.collectableChance) {
        ++generatedCollectables;
        tile.type = BlockType::Collectable;
    }
    TileEntity* entity = gamePools->GetTileEntity(level, tile);
    entity->spawnDelay = spawnDelay;
    return CreateBlock(entity->gameObject());
}

// Works in two passes: the first takes every landed entity out of its cell, the second scores and
// recycles them. With nothing landed it returns early, which is what ends the cycle of gravity
// runs.
void GameScene::CheckForCollectables() {
    std::vector<TileEntity*> collected;
    for (int cell : board.LandedCollectables()) {
        Log::Info("Gained BlockType.Collectable: " + std::to_string(10));
        RaiseIncrementBlockCount(static_cast<int>(BlockType::Collectable));
        collected.push_back(tileEntities[static_cast<size_t>(cell)]);
        SetEntity(cell, nullptr);
    }
    if (collected.empty()) return;
    for (TileEntity* entity : collected) {
        gameState.collectedBlocks[BlockType::Collectable] += 1;
        // The position is copied before the entity goes back to its pool, since the score text and
        // particles both need it.
        const Vector3 at = entity->transform().position();
        ShowScoreText(100, at.xy());
        if (GameObject* fx = GamePools::TakeEffect(gamePools->collectableParticlesPool)) {
            fx->transform.SetPosition(at);
            if (auto* timer = fx->GetComponent<EffectTimer>()) timer->PlayAfter(0);
            else PlayAllParticles(fx);
        }
        PlaySound("Collectable");
        entity->Explode();
        ReturnToPool(entity->gameObject());
    }
    // Passing false keeps this from costing the player a move; the fresh gravity run then fills
    // the emptied cells.
    PerformMove(false);
    StartRoutine(ApplyGravityAsync());
}

} // namespace Vorlane::Game::Scenes
