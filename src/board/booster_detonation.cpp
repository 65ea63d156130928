// Creating boosters and setting them off: the chain reaction, its points and the move.
#include <algorithm>
#include <cmath>

#include "board/board_fx.h"
#include "board/boosters.h"
#include "board/game_pools.h"
#include "board/game_scene.h"
#include "board/tile_entity.h"
#include "host/core/random.h"
#include "host/core/time.h"

namespace Vorlane::Game::Scenes {
using namespace host;
using namespace Vorlane::Game::Common;

namespace {
bool Contains(const std::vector<GameObject*>& list, const GameObject* obj) {
    return std::find(list.begin(), list.end(), obj) != list.end();
}
} // namespace

Vorlane::Core::ObjectPool* GameScene::GetBoosterPool(BoosterType type) const {
    switch (type) {
    case BoosterType::HorizontalBomb: return gamePools->horizontalBombPool;
    case BoosterType::VerticalBomb: return gamePools->verticalBombPool;
    case BoosterType::Dynamite: return gamePools->dynamitePool;
    case BoosterType::ColorBomb: return gamePools->colorBombPool;
    }
    return nullptr;
}

void GameScene::CreateBooster(int groupSize, int index) {
    std::vector<std::pair<BoosterType, int>> qualifying;
    for (const auto& [type, needed] : gameConfig.boosterNeededMatches)
        if (needed <= groupSize) qualifying.emplace_back(type, needed);
    if (qualifying.empty()) return;
    int largest = qualifying.front().second;
    for (const auto& q : qualifying) largest = std::max(largest, q.second);
    std::vector<BoosterType> best;
    for (const auto& q : qualifying)
        if (q.second == largest) best.push_back(q.first);
    const BoosterType type = best[static_cast<size_t>(Random::Range(0, static_cast<int>(best.size())))];
    auto* pool = GetBoosterPool(type);
    if (!pool) return;
    CreateBooster(pool->GetObject(), index);
}

void GameScene::CreateBooster(BoosterType type, int index) {
    auto* pool = GetBoosterPool(type);
    if (!pool) return;
    CreateBooster(CreateBlock(pool->GetObject()), index);
}

void GameScene::CreateBooster(GameObject* booster, int index) {
    booster->transform.SetPosition(Vector3(tilePositions[static_cast<size_t>(index)]));
    auto* entity = booster->GetComponent<TileEntity>();
    tileEntities[static_cast<size_t>(index)] = entity;
    if (entity) entity->SetSortingOrder(level.height - index / level.width);
    if (GameObject* fx = GamePools::TakeEffect(gamePools->boosterSpawnParticlesPool)) {
        if (auto* kill = fx->GetComponent<Vorlane::Core::AutoKillPooled>()) {
            kill->time = 2.0f;
            kill->accTime = 0;
        }
        fx->transform.SetPosition(booster->transform.position());
        PlayAllParticles(fx);
    }
    PlaySound("BoosterSpawn");
}

void GameScene::DestroyBooster(TileEntity* booster) {
    if (IndexOf(booster) < 0) return;
    const Vector2 at = booster->transform().position().xy();
    std::vector<GameObject*> blocksToDestroy, usedBoosters;
    DestroyBoosterRecursive(booster, blocksToDestroy, usedBoosters);
    int points = 0;
    for (GameObject* obj : blocksToDestroy) {
        const int j = IndexOf(obj);
        if (j < 0) continue;
        if (blockers[static_cast<size_t>(j)]) points += DestroyIce(obj, j);
        points += DestroyTileEntity(tileEntities[static_cast<size_t>(j)], j, false);
    }
    ShowScoreText(points, at);
    UpdateScore(points);
    PerformMove(true);
    StartRoutine(ApplyGravityAsync());
}

void GameScene::DestroyBoosterRecursive(TileEntity* entity, std::vector<GameObject*>& blocksToDestroy,
                                        std::vector<GameObject*>& usedBoosters) {
    Booster* booster = entity ? entity->AsBooster() : nullptr;
    const int index = IndexOf(entity);
    if (!booster || index < 0) return;
    std::vector<GameObject*> area = booster->Resolve(*this, index);
    if (!Contains(usedBoosters, booster->gameObject())) usedBoosters.push_back(booster->gameObject());
    booster->ShowFx(*gamePools, *this, index);
    if (!currentlyAwardingBoosters) {
        for (GameObject* obj : area) {
            const int at = IndexOf(obj);
            TileEntity* chained = at >= 0 ? tileEntities[static_cast<size_t>(at)] : nullptr;
            if (!IsBoosterBlock(chained) || Contains(usedBoosters, obj)) continue;
            usedBoosters.push_back(obj);
            DestroyBoosterRecursive(chained, blocksToDestroy, usedBoosters);
        }
    }
    for (GameObject* obj : area)
        if (!Contains(blocksToDestroy, obj)) blocksToDestroy.push_back(obj);
}

void GameScene::ShakeCamera(float strength, float seconds) {
    if (!mainCamera) return;
    StopRoutine(shakeRoutine_);
    shakeRoutine_ = StartRoutine(ShakeRoutine(strength, seconds));
}

Routine GameScene::ShakeRoutine(float strength, float seconds) {
    float t = 0;
    while (t < seconds && mainCamera) {
        const float fall = 1 - t / seconds;
        const float angle = FxRandom(0, 2 * kPi);
        const float r = strength * fall * fall;
        mainCamera->transform().SetPosition(
            {cameraHome_.x + std::cos(angle) * r, cameraHome_.y + std::sin(angle) * r, cameraHome_.z});
        co_await NextFrame();
        t += Time::deltaTime();
    }
    if (mainCamera) mainCamera->transform().SetPosition(cameraHome_);
}

} // namespace Vorlane::Game::Scenes
