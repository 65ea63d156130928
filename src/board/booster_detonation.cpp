// Creating boosters and setting them off: the chain reaction, its points and the move.
#include <algorithm>
#include <cmath>

#include "board/board_fx.h"
#include "board/boosters.h"
#include "board/callout.h"
#include "board/game_pools.h"
#include "board/game_scene.h"
#include "board/move_feedback.h"
#include "board/tile_entity.h"
#include "core/motion.h"
#include "host/core/math.h"
#include "host/core/random.h"
#include "host/core/time.h"
#include "host/render/sprite_renderer.h"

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
    SetEntity(index, entity);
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
    const int index = IndexOf(booster);
    if (index < 0) return;
    const Vector2 at = booster->transform().position().xy();
    const ChainReaction reaction = SetOffBooster(index);
    int points = 0;
    piecesAtOnce_ = static_cast<int>(reaction.cleared.size());
    for (int j : reaction.cleared) {
        TileEntity* entity = tileEntities[static_cast<size_t>(j)];
        if (!entity) continue;
        if (blockers[static_cast<size_t>(j)]) points = host::SaturatingAdd(points, DestroyIce(entity->gameObject(), j));
        points = host::SaturatingAdd(points, DestroyTileEntity(entity, j, false));
    }
    piecesAtOnce_ = 1;
    // Boosters set off together earn a word and a moment of dark round their light.
    const int setOff = static_cast<int>(reaction.blasts.size());
    if (!currentlyAwardingBoosters()) ShowCallout(CalloutForBoosters(setOff));
    if (setOff >= 2) DimBoard(setOff >= 3 ? 0.45f : 0.35f, 0.55f);
    ShowScoreText(points, at);
    UpdateScore(points);
    PerformMove(true);
    StartRoutine(ApplyGravityAsync());
}

ChainReaction GameScene::SetOffBooster(int index) {
    if (index < 0 || !board[index].IsBooster()) return {};
    const auto pickColour = [this] {
        const auto& colours = level.availableColors;
        const int pick = Random::Range(0, static_cast<int>(colours.size()));
        return ToBlockType(colours.at(static_cast<size_t>(pick)));
    };
    // Each blast plays as it goes off, before the next one is worked out.
    return board.SetOff(index, !currentlyAwardingBoosters(), pickColour, [this](const Blast& blast) {
        if (Booster* booster = tileEntities[static_cast<size_t>(blast.cell)]->AsBooster())
            booster->ShowFx(*gamePools, *this, blast);
    });
}

void GameScene::DestroyBoosterRecursive(TileEntity* entity, std::vector<GameObject*>& blocksToDestroy,
                                        std::vector<GameObject*>& usedBoosters) {
    const ChainReaction reaction = SetOffBooster(IndexOf(entity));
    for (const Blast& blast : reaction.blasts) {
        GameObject* obj = tileEntities[static_cast<size_t>(blast.cell)]->gameObject();
        if (!Contains(usedBoosters, obj)) usedBoosters.push_back(obj);
    }
    for (int cell : reaction.cleared) {
        GameObject* obj = tileEntities[static_cast<size_t>(cell)]->gameObject();
        if (!Contains(blocksToDestroy, obj)) blocksToDestroy.push_back(obj);
    }
}

void GameScene::ShakeCamera(float strength, float seconds) {
    if (!mainCamera || Motion::Reduced()) return;
    strength = std::min(strength, kMaxShake);
    if (shakeRoutine_ && shakeStrength_ >= strength) return; // the running shake is still the bigger one
    StopRoutine(shakeRoutine_);
    shakeRoutine_ = StartRoutine(ShakeRoutine(strength, seconds));
}

Routine GameScene::ShakeRoutine(float strength, float seconds) {
    float t = 0;
    while (t < seconds && mainCamera) {
        const float fall = 1 - t / seconds;
        const float angle = FxRandom(0, 2 * kPi);
        const float r = strength * fall * fall;
        shakeStrength_ = r;
        mainCamera->transform().SetPosition(
            {cameraHome_.x + std::cos(angle) * r, cameraHome_.y + std::sin(angle) * r, cameraHome_.z});
        co_await NextFrame();
        t += Time::deltaTime();
    }
    if (mainCamera) mainCamera->transform().SetPosition(cameraHome_);
    shakeStrength_ = 0;
}

void GameScene::ShowCallout(const std::string& word) {
    if (word.empty() || !canvas) return;
    if (!callout_) callout_ = UI::Callout::Create(canvas.get());
    callout_->Show(word);
}

void GameScene::DimBoard(float depth, float seconds) {
    // A dark flash over the whole view: none while motion is reduced.
    if (!mainCamera || Motion::Reduced()) return;
    if (!dim_) {
        // A dark sheet over the view: above the pieces, under every effect.
        GameObject* sheet = GameObject::Create("BoardDim");
        dim_ = sheet->AddComponent<SpriteRenderer>(Sprite::Solid(Color::white()));
        dim_->SetSortingLayer("Effects");
        dim_->sortingOrder = -100;
    }
    const float h = mainCamera->orthographicSize * 2.2f;
    dim_->size = Vector2{h * mainCamera->aspect(), h};
    dim_->transform().SetPosition({cameraHome_.x, cameraHome_.y, 0});
    StopRoutine(dimRoutine_);
    dimRoutine_ = StartRoutine(DimRoutine(depth, seconds));
}

Routine GameScene::DimRoutine(float depth, float seconds) {
    float t = 0;
    while (t < seconds && dim_) {
        // In fast, out slow: the flash of the blast reads against the dark.
        const float u = t / seconds;
        const float a = u < 0.15f ? u / 0.15f : 1 - (u - 0.15f) / 0.85f;
        dim_->color = Color(0.02f, 0.03f, 0.02f, depth * a * a);
        co_await NextFrame();
        t += Time::deltaTime();
    }
    if (dim_) dim_->color = Color(0, 0, 0, 0);
}

} // namespace Vorlane::Game::Scenes
