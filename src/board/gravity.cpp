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

Routine GameScene::ApplyGravityAsync() {
    co_await WaitSeconds(0.1);
    ApplyGravity();
    co_await WaitSeconds(0.5);
    CheckForCollectables();
    CheckEndGame();
}

void GameScene::AnimateFall(TileEntity* entity, Vector2 target) {
    GameObject* obj = entity->gameObject();
    Ref<GameObject> ref(obj);
    // A second fall replaces the first; both aim at cell centres, the later one wins.
    Tween::CancelAll(obj);
    if (auto* animator = obj->GetComponent<Animator>()) animator->SetTrigger("Drop");
    Tween::Move(obj, Vector3(target), blockFallSpeed).SetEase(Ease::InQuad).OnComplete([ref] {
        if (ref && ref->activeInHierarchy())
            if (auto* animator = ref->GetComponent<Animator>()) animator->SetTrigger("Falling");
    });
}

void GameScene::ApplyGravity() {
    const int w = level.width, h = level.height;
    auto cell = [&](int x, int y) -> TileEntity*& { return tileEntities[static_cast<size_t>(y * w + x)]; };

    for (int x = 0; x < w; ++x) {
        for (int y = h - 1; y >= 0; --y) {
            TileEntity* entity = cell(x, y);
            if (!entity || IsEmptyBlock(entity) || IsStoneBlock(entity)) continue;
            int landing = -1;
            for (int k = y; k < h; ++k) {
                TileEntity* below = cell(x, k);
                if (!below) landing = k;
                else if (IsStoneBlock(below)) break;
            }
            if (landing < 0) continue;
            cell(x, landing) = entity;
            cell(x, y) = nullptr;
            entity->SetSortingOrder(h - landing);
            AnimateFall(entity, tilePositions[static_cast<size_t>(landing * w + x)]);
        }
    }

    const float pitch = blockHeight + verticalSpacing;
    for (int x = 0; x < w; ++x) {
        int remaining = 0;
        for (int k = 0; k < h; ++k) {
            TileEntity* entity = cell(x, k);
            if (IsStoneBlock(entity)) break;
            if (!entity) ++remaining;
        }
        if (remaining == 0) continue;
        const Vector2 top = tilePositions[static_cast<size_t>(x)];
        for (int k = 0; k < h; ++k) {
            if (IsStoneBlock(cell(x, k))) break;
            if (!cell(x, k)) {
                GameObject* obj = CreateNewBlock();
                auto* entity = obj->GetComponent<TileEntity>();
                obj->transform.SetPosition({top.x, top.y + pitch * static_cast<float>(remaining), 0});
                cell(x, k) = entity;
                AnimateFall(entity, tilePositions[static_cast<size_t>(k * w + x)]);
                --remaining;
            }
            if (TileEntity* entity = cell(x, k)) entity->SetSortingOrder(h - k);
        }
    }
}

GameObject* GameScene::CreateNewBlock() {
    const int roll = Random::Range(0, 100);
    BlockTile tile;
    tile.type = BlockType::RandomBlock;
    if (generatedCollectables < neededCollectables && roll < level.collectableChance) {
        ++generatedCollectables;
        tile.type = BlockType::Collectable;
    }
    TileEntity* entity = gamePools->GetTileEntity(level, tile);
    entity->spawnDelay = refillSpawnDelay_;
    return CreateBlock(entity->gameObject());
}

void GameScene::CheckForCollectables() {
    const int w = level.width, h = level.height;
    std::vector<TileEntity*> collected;
    for (int x = 0; x < w; ++x) {
        for (int y = h - 1; y >= 0; --y) {
            TileEntity*& entity = tileEntities[static_cast<size_t>(y * w + x)];
            if (!entity || IsEmptyBlock(entity)) continue;
            if (IsBlockOfType(entity, BlockType::Collectable)) {
                Log::Info("Gained BlockType.Collectable: " + std::to_string(10));
                RaiseIncrementBlockCount(static_cast<int>(BlockType::Collectable));
                collected.push_back(entity);
                entity = nullptr;
            }
            break;
        }
    }
    if (collected.empty()) return;
    for (TileEntity* entity : collected) {
        gameState.collectedBlocks[BlockType::Collectable] += 1;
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
    PerformMove(false);
    StartRoutine(ApplyGravityAsync());
}

} // namespace Vorlane::Game::Scenes
