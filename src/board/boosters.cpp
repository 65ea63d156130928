// Booster areas, combos and their effects.
#include "board/boosters.h"

#include <algorithm>
#include <cmath>

#include "board/board_fx.h"
#include "board/game_pools.h"
#include "board/game_scene.h"
#include "framework/object_pool.h"

namespace Vorlane::Game::Common {
using namespace host;
using Scenes::GameScene;

namespace {
// How fast a line blast travels, for the destruction effects along it (cells per second).
constexpr float kBeamCellsPerSecond = 60.0f;

// Takes an effect from its pool, returning itself to the pool 2 s later.
GameObject* TakeEffect(Vorlane::Core::ObjectPool* pool) {
    GameObject* fx = GamePools::TakeEffect(pool);
    // Effects are optional: an empty pool gives null, and each caller must carry on without the
    // visual.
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

// A plain booster shows nothing; the three kinds below override this.
void Booster::ShowFx(GamePools&, GameScene&, const Blast&) {}

// ---- Bomb --------------------------------------------------------------------------------------------

void Bomb::ShowFx(GamePools& pools, GameScene& scene, const Blast& blast) {
    // Both flags are rewritten on each blast, because a pooled bomb would otherwise carry the
    // combo of an earlier one.
    hasMatchingCombo = blast.combo == BombCombo::Matching;
    hasNonMatchingCombo = blast.combo == BombCombo::NonMatching;
    // Undoes the row-by-row numbering: on a level 9 wide, cell 23 is x = 5, y = 2.
    const int x = blast.cell % scene.level.width, y = blast.cell / scene.level.width;
    if (hasMatchingCombo) {
        if (direction == Direction::Horizontal) {
            // A matching pair fires three parallel lines. For a horizontal bomb in row 0 these are
            // rows -1, 0 and 1, and the call for row -1 returns at once, so edges need no special
            // case here.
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
    // Has to come before the index is computed: x = -1 in row 2 would otherwise turn into the last
    // cell of row 1.
    if (!IsValidTile(scene.level, x, y)) return;
    const bool horizontal = effectDirection == Direction::Horizontal;
    GameObject* fx = TakeEffect(horizontal ? pools.horizontalBombParticlesPool : pools.verticalBombParticlesPool);
    // With no effect free, the per-cell delays below are skipped too, as there is no beam for the
    // cells to wait for.
    if (!fx) return;
    const int index = y * scene.level.width + x;
    Vector3 at(scene.tilePositions[static_cast<size_t>(index)]);
    const Vector3 anchor = scene.levelLocation ? scene.levelLocation->transform.position() : Vector3{};
    const Vector3 cellAt = at;
    // The beam is placed at the level's anchor along its own axis and at the bomb's cell across
    // it, so it spans the whole line wherever the bomb stands. originOffset keeps the distance
    // from the anchor to the bomb.
    if (horizontal) at.x = anchor.x;
    else at.y = anchor.y;
    fx->transform.SetPosition(at);
    if (auto* beam = fx->GetComponent<BeamSweep>()) {
        beam->vertical = !horizontal;
        const float pitch = horizontal ? scene.blockWidth + scene.horizontalSpacing : scene.blockHeight + scene.verticalSpacing;
        const int cells = horizontal ? scene.level.width : scene.level.height;
        // Half the line's full length: 7 cells with a pitch of 0.8 give 2.8, and the thickness is
        // then 0.64.
        beam->halfLength = pitch * static_cast<float>(cells) * 0.5f;
        beam->originOffset = horizontal ? cellAt.x - at.x : cellAt.y - at.y;
        beam->thickness = pitch * 0.8f;
    }
    // Cells along the line burst as the beam reaches them.
    const int cells = horizontal ? scene.level.width : scene.level.height;
    for (int k = 0; k < cells; ++k) {
        const int distance = std::abs(k - (horizontal ? x : y));
        const int cell = horizontal ? y * scene.level.width + k : k * scene.level.width + x;
        // The delay grows with the distance from the bomb in both directions: a cell 3 away waits
        // 3 / 60 = 0.05 s, the bomb's own cell none.
        scene.moveFeedback().DelayFx(cell, static_cast<float>(distance) / kBeamCellsPerSecond);
    }
    PlayAllParticles(fx);
}

// ---- ColorBomb ---------------------------------------------------------------------------------------

void ColorBomb::ShowFx(GamePools& pools, GameScene& scene, const Blast& blast) {
    const int index = blast.cell;
    // The sparks fly to every cell of the area but the bomb's own.
    std::vector<int> targetCells;
    for (int cell : blast.area)
        if (cell != index) targetCells.push_back(cell);
    GameObject* fx = TakeEffect(pools.colorBombParticlesPool);
    if (fx) {
        const Vector2 at = scene.tilePositions[static_cast<size_t>(index)];
        fx->transform.SetPosition(Vector3(at));
        if (auto* sparks = fx->GetComponent<SparkArcs>()) {
            std::vector<Vector2> targets;
            std::vector<SpriteRef> ghosts;
            std::vector<Color> colours;
            // Fills three lists in step with targetCells, one entry per cell even when the cell
            // has no entity. Such a cell gets the bomb's own position, no ghost sprite and the
            // colour for -1. Skipping it would shift the indexes that ArrivalTime is asked for
            // below.
            for (int cell : targetCells) {
                TileEntity* entity = cell >= 0 ? scene.tileEntities[static_cast<size_t>(cell)] : nullptr;
                const Block* block = entity ? entity->AsBlock() : nullptr;
                colours.push_back(MaskColour(block ? static_cast<int>(block->type) : -1));
                targets.push_back(entity ? entity->transform().position().xy() : at);
                ghosts.push_back(entity && entity->spriteRenderer ? entity->spriteRenderer->sprite : nullptr);
            }
            // Must come before the ArrivalTime calls, which depend on the targets; each cell's
            // burst is then delayed until its own spark lands.
            sparks->SetTargets(at, targets, ghosts, colours);
            for (size_t i = 0; i < targetCells.size(); ++i)
                scene.moveFeedback().DelayFx(targetCells[i], sparks->ArrivalTime(i));
        }
        PlayAllParticles(fx);
    }
    scene.PlaySound("ColorBomb");
}

// ---- Dynamite ----------------------------------------------------------------------------------------

void Dynamite::ShowFx(GamePools& pools, GameScene& scene, const Blast& blast) {
    const int index = blast.cell;
    const bool bigBlast = blast.pair;
    GameObject* fx = TakeEffect(pools.dynamiteParticlesPool);
    const int x = index % scene.level.width, y = index / scene.level.width;
    if (fx) {
        fx->transform.SetPosition(Vector3(scene.tilePositions[static_cast<size_t>(index)]));
        // The blast ring is bigger for a 5 x 5.
        fx->transform.localScale = bigBlast ? Vector3{1.6f, 1.6f, 1} : Vector3::one();
        PlayAllParticles(fx);
    }
    // The reach is in cells on each side: 1 covers 3 x 3 and 2 covers 5 x 5. This loop only sets
    // delays, which run 0, 0.03 and 0.06 s from the centre outwards, and it runs even if no effect
    // was free.
    const int reach = bigBlast ? 2 : 1;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if (IsValidTile(scene.level, x + dx, y + dy)) {
                // The blast reaches each ring of cells round the dynamite a little later.
                const int ring = std::max(std::abs(dx), std::abs(dy));
                scene.moveFeedback().DelayFx((y + dy) * scene.level.width + x + dx,
                                             0.03f * static_cast<float>(ring));
            }
    // A pair's 0.45 is exactly the cap BoardView allows. A single dynamite's 0.28 replaces it only
    // once it has decayed below that, about 0.11 s in.
    scene.view().Shake(bigBlast ? 0.45f : 0.28f, bigBlast ? 0.5f : 0.35f);
    scene.PlaySound("Dynamite");
}

} // namespace Vorlane::Game::Common
