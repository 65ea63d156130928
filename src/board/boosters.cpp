// Booster areas, combos and their effects.
#include "board/boosters.h"

#include <algorithm>
#include <cmath>

#include "board/board_fx.h"
#include "board/game_pools.h"
#include "board/game_scene.h"
#include "host/core/random.h"
#include "framework/object_pool.h"

namespace Vorlane::Game::Common {
using namespace host;
using Scenes::GameScene;

namespace {
constexpr int kDx[4] = {0, 0, -1, 1}; // up, down, left, right
constexpr int kDy[4] = {-1, 1, 0, 0};

// How fast a line blast travels, for the destruction effects along it (cells per second).
constexpr float kBeamCellsPerSecond = 60.0f;

// Takes an effect from its pool, returning itself to the pool 2 s later.
GameObject* TakeEffect(Vorlane::Core::ObjectPool* pool) {
    GameObject* fx = GamePools::TakeEffect(pool);
    if (!fx) return nullptr;
    if (auto* kill = fx->GetComponent<Vorlane::Core::AutoKillPooled>()) {
        kill->time = 2.0f;
        kill->accTime = 0;
    }
    return fx;
}
} // namespace

bool Booster::IsValidTile(const Level& level, int x, int y) {
    return x >= 0 && x < level.width && y >= 0 && y < level.height;
}

std::vector<GameObject*> Booster::Resolve(GameScene&, int) { return {}; }

void Booster::ShowFx(GamePools&, GameScene&, int) {}

void Booster::AddTile(std::vector<GameObject*>& area, GameScene& scene, int x, int y) {
    if (!IsValidTile(scene.level, x, y)) return;
    TileEntity* entity = scene.EntityAt(x, y);
    if (!entity) return;
    if (GameScene::IsEmptyBlock(entity) || GameScene::IsBlockOfType(entity, BlockType::Collectable)) return;
    if (std::find(area.begin(), area.end(), entity->gameObject()) != area.end()) return;
    area.push_back(entity->gameObject());
}

// ---- Bomb --------------------------------------------------------------------------------------------

void Bomb::AddRow(std::vector<GameObject*>& area, GameScene& scene, int y) {
    for (int x = 0; x < scene.level.width; ++x) AddTile(area, scene, x, y);
}

void Bomb::AddColumn(std::vector<GameObject*>& area, GameScene& scene, int x) {
    for (int y = 0; y < scene.level.height; ++y) AddTile(area, scene, x, y);
}

namespace {
// The booster in a cell when it is of the given kind (each kind's template fixes its class).
const Booster* BoosterAt(GameScene& scene, int x, int y) {
    const TileEntity* entity = scene.EntityAt(x, y);
    return entity ? entity->AsBooster() : nullptr;
}
bool IsBombKind(BoosterType type) { return type == BoosterType::HorizontalBomb || type == BoosterType::VerticalBomb; }
} // namespace

bool Bomb::IsCombo(GameScene& scene, int x, int y) const {
    const Booster* other = BoosterAt(scene, x, y);
    return other && IsBombKind(other->type);
}

bool Bomb::IsMatchingCombo(GameScene& scene, int x, int y) const {
    const Booster* other = BoosterAt(scene, x, y);
    return other && IsBombKind(other->type) && static_cast<const Bomb*>(other)->direction == direction;
}

Bomb::ComboType Bomb::GetCombo(GameScene& scene, int x, int y) const {
    bool matching = false, nonMatching = false;
    for (int n = 0; n < 4; ++n) {
        const int nx = x + kDx[n], ny = y + kDy[n];
        if (!IsCombo(scene, nx, ny)) continue;
        if (IsMatchingCombo(scene, nx, ny)) matching = true;
        else nonMatching = true;
    }
    if (nonMatching) return ComboType::NonMatching;
    if (matching) return ComboType::Matching;
    return ComboType::None;
}

std::vector<GameObject*> Bomb::Resolve(GameScene& scene, int index) {
    hasMatchingCombo = false;
    hasNonMatchingCombo = false;
    const int x = index % scene.level.width, y = index / scene.level.width;
    std::vector<GameObject*> area;
    const bool horizontal = direction == Direction::Horizontal;
    if (horizontal) AddRow(area, scene, y);
    else AddColumn(area, scene, x);
    switch (GetCombo(scene, x, y)) {
    case ComboType::Matching:
        if (horizontal) {
            AddRow(area, scene, y - 1);
            AddRow(area, scene, y + 1);
        } else {
            AddColumn(area, scene, x - 1);
            AddColumn(area, scene, x + 1);
        }
        hasMatchingCombo = true;
        break;
    case ComboType::NonMatching:
        if (horizontal) AddColumn(area, scene, x);
        else AddRow(area, scene, y);
        hasNonMatchingCombo = true;
        break;
    case ComboType::None: break;
    }
    return area;
}

void Bomb::ShowFx(GamePools& pools, GameScene& scene, int index) {
    const int x = index % scene.level.width, y = index / scene.level.width;
    if (hasMatchingCombo) {
        if (direction == Direction::Horizontal) {
            for (int row : {y - 1, y, y + 1}) ShowFx(pools, scene, x, row, Direction::Horizontal);
        } else {
            for (int column : {x - 1, x, x + 1}) ShowFx(pools, scene, column, y, Direction::Vertical);
        }
    } else if (hasNonMatchingCombo) {
        ShowFx(pools, scene, x, y, Direction::Horizontal);
        ShowFx(pools, scene, x, y, Direction::Vertical);
    } else {
        ShowFx(pools, scene, x, y, direction);
    }
    scene.PlaySound("Bomb");
}

void Bomb::ShowFx(GamePools& pools, GameScene& scene, int x, int y, Direction effectDirection) {
    if (!IsValidTile(scene.level, x, y)) return;
    const bool horizontal = effectDirection == Direction::Horizontal;
    GameObject* fx = TakeEffect(horizontal ? pools.horizontalBombParticlesPool : pools.verticalBombParticlesPool);
    if (!fx) return;
    const int index = y * scene.level.width + x;
    Vector3 at(scene.tilePositions[static_cast<size_t>(index)]);
    const Vector3 anchor = scene.levelLocation ? scene.levelLocation->transform.position() : Vector3{};
    const Vector3 cellAt = at;
    if (horizontal) at.x = anchor.x;
    else at.y = anchor.y;
    fx->transform.SetPosition(at);
    if (auto* beam = fx->GetComponent<BeamSweep>()) {
        beam->vertical = !horizontal;
        const float pitch = horizontal ? scene.blockWidth + scene.horizontalSpacing : scene.blockHeight + scene.verticalSpacing;
        const int cells = horizontal ? scene.level.width : scene.level.height;
        beam->halfLength = pitch * static_cast<float>(cells) * 0.5f;
        beam->originOffset = horizontal ? cellAt.x - at.x : cellAt.y - at.y;
        beam->thickness = pitch * 0.8f;
    }
    // Cells along the line burst as the beam reaches them.
    const int cells = horizontal ? scene.level.width : scene.level.height;
    for (int k = 0; k < cells; ++k) {
        const int distance = std::abs(k - (horizontal ? x : y));
        const int cell = horizontal ? y * scene.level.width + k : k * scene.level.width + x;
        scene.SetFxDelay(cell, static_cast<float>(distance) / kBeamCellsPerSecond);
    }
    PlayAllParticles(fx);
}

// ---- ColorBomb ---------------------------------------------------------------------------------------

bool ColorBomb::IsCombo(GameScene& scene, int x, int y) const {
    const Booster* other = IsValidTile(scene.level, x, y) ? BoosterAt(scene, x, y) : nullptr;
    return other && other->type == BoosterType::ColorBomb;
}

bool ColorBomb::GetCombo(GameScene& scene, int x, int y) const {
    for (int n = 0; n < 4; ++n)
        if (IsCombo(scene, x + kDx[n], y + kDy[n])) return true;
    return false;
}

std::vector<GameObject*> ColorBomb::Resolve(GameScene& scene, int index) {
    const int w = scene.level.width, h = scene.level.height;
    const int x = index % w, y = index / w;
    std::vector<GameObject*> area;
    if (GetCombo(scene, x, y)) {
        for (int yy = 0; yy < h; ++yy)
            for (int xx = 0; xx < w; ++xx)
                if (GameScene::IsColorBlock(scene.EntityAt(xx, yy))) AddTile(area, scene, xx, yy);
        AddTile(area, scene, x, y);
        for (int n = 0; n < 4; ++n)
            if (IsCombo(scene, x + kDx[n], y + kDy[n])) AddTile(area, scene, x + kDx[n], y + kDy[n]);
    } else {
        const auto& colours = scene.level.availableColors;
        const int pick = Random::Range(0, static_cast<int>(colours.size()));
        const BlockType kind = ToBlockType(colours.at(static_cast<size_t>(pick)));
        for (int yy = 0; yy < h; ++yy)
            for (int xx = 0; xx < w; ++xx)
                if (GameScene::IsBlockOfType(scene.EntityAt(xx, yy), kind)) AddTile(area, scene, xx, yy);
        AddTile(area, scene, x, y);
    }
    targetCells_.clear();
    for (GameObject* obj : area)
        if (obj != gameObject()) targetCells_.push_back(scene.IndexOf(obj));
    return area;
}

void ColorBomb::ShowFx(GamePools& pools, GameScene& scene, int index) {
    GameObject* fx = TakeEffect(pools.colorBombParticlesPool);
    if (fx) {
        const Vector2 at = scene.tilePositions[static_cast<size_t>(index)];
        fx->transform.SetPosition(Vector3(at));
        if (auto* sparks = fx->GetComponent<SparkArcs>()) {
            std::vector<Vector2> targets;
            std::vector<SpriteRef> ghosts;
            std::vector<Color> colours;
            for (int cell : targetCells_) {
                TileEntity* entity = cell >= 0 ? scene.tileEntities[static_cast<size_t>(cell)] : nullptr;
                const Block* block = entity ? entity->AsBlock() : nullptr;
                colours.push_back(MaskColour(block ? static_cast<int>(block->type) : -1));
                targets.push_back(entity ? entity->transform().position().xy() : at);
                ghosts.push_back(entity && entity->spriteRenderer ? entity->spriteRenderer->sprite : nullptr);
            }
            sparks->SetTargets(at, targets, ghosts, colours);
            for (size_t i = 0; i < targetCells_.size(); ++i) scene.SetFxDelay(targetCells_[i], sparks->ArrivalTime(i));
        }
        PlayAllParticles(fx);
    }
    scene.PlaySound("ColorBomb");
}

// ---- Dynamite ----------------------------------------------------------------------------------------

bool Dynamite::IsCombo(GameScene& scene, int x, int y) const {
    const Booster* other = IsValidTile(scene.level, x, y) ? BoosterAt(scene, x, y) : nullptr;
    return other && other->type == BoosterType::Dynamite;
}

bool Dynamite::GetCombo(GameScene& scene, int x, int y) const {
    for (int n = 0; n < 4; ++n)
        if (IsCombo(scene, x + kDx[n], y + kDy[n])) return true;
    return false;
}

std::vector<GameObject*> Dynamite::Resolve(GameScene& scene, int index) {
    const int x = index % scene.level.width, y = index / scene.level.width;
    std::vector<GameObject*> area;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) AddTile(area, scene, x + dx, y + dy);
    bigBlast_ = GetCombo(scene, x, y);
    if (bigBlast_) {
        for (int dx = -2; dx <= 2; ++dx) AddTile(area, scene, x + dx, y - 2);
        for (int dy = -1; dy <= 1; ++dy) {
            AddTile(area, scene, x - 2, y + dy);
            AddTile(area, scene, x + 2, y + dy);
        }
        for (int dx = -2; dx <= 2; ++dx) AddTile(area, scene, x + dx, y + 2);
    }
    return area;
}

void Dynamite::ShowFx(GamePools& pools, GameScene& scene, int index) {
    GameObject* fx = TakeEffect(pools.dynamiteParticlesPool);
    const int x = index % scene.level.width, y = index / scene.level.width;
    if (fx) {
        fx->transform.SetPosition(Vector3(scene.tilePositions[static_cast<size_t>(index)]));
        // The blast ring is bigger for a 5 x 5.
        fx->transform.localScale = bigBlast_ ? Vector3{1.6f, 1.6f, 1} : Vector3::one();
        PlayAllParticles(fx);
    }
    const int reach = bigBlast_ ? 2 : 1;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if (IsValidTile(scene.level, x + dx, y + dy))
                scene.SetFxDelay((y + dy) * scene.level.width + x + dx,
                                 0.03f * static_cast<float>(std::max(std::abs(dx), std::abs(dy))));
    scene.ShakeCamera(bigBlast_ ? 0.45f : 0.28f, bigBlast_ ? 0.5f : 0.35f);
    scene.PlaySound("Dynamite");
}

} // namespace Vorlane::Game::Common
