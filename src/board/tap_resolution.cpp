// What a tap does between the press and gravity: the group, its destruction with ice and the
// balls and stones beside it, points, the booster and the move.
#include <algorithm>

#include "board/board_fx.h"
#include "board/boosters.h"
#include "board/callout.h"
#include "board/game_pools.h"
#include "board/game_scene.h"
#include "board/move_feedback.h"
#include "board/score_text.h"
#include "board/tile_entity.h"
#include "host/core/math.h"
#include "host/core/time.h"
#include "host/render/animator.h"
#include "host/ui/canvas.h"
#include "host/ui/rect_transform.h"

namespace Vorlane::Game::Scenes {
using namespace host;
using namespace Vorlane::Game::Common;

namespace {
bool Contains(const std::vector<GameObject*>& list, const GameObject* obj) {
    return std::find(list.begin(), list.end(), obj) != list.end();
}
} // namespace

// Null is accepted, and an object without a pool tag or a pool is left as it is.
void GameScene::ReturnToPool(GameObject* obj) {
    if (!obj) return;
    if (auto* tag = obj->GetComponent<Vorlane::Core::PooledObject>(); tag && tag->pool) tag->pool->ReturnObject(obj);
}

// Adds to the caller's list without clearing it and skips objects already there.
void GameScene::GetMatches(GameObject* obj, std::vector<GameObject*>& matches) const {
    for (int i : board.Group(IndexOf(obj))) {
        GameObject* member = tileEntities[static_cast<size_t>(i)]->gameObject();
        if (!Contains(matches, member)) matches.push_back(member);
    }
}

void GameScene::DestroyBlock(TileEntity* tapped) {
    const int tappedIndex = IndexOf(tapped);
    if (tappedIndex < 0) return;
    // A local list, so emptying cells in the loop below cannot change which cells the tap
    // destroys.
    const std::vector<int> group = board.Group(tappedIndex);
    // A tap without a group costs a penalty but no move, and leaves the quick-tap chain untouched.
    if (group.empty()) {
        if (auto* animator = tapped->GetComponent<Animator>()) animator->SetTrigger("NoMatches");
        PlaySound("CubePressError");
        ApplyPenalty();
        return;
    }
    const Vector2 at = tilePositions[static_cast<size_t>(tappedIndex)];
    const int size = static_cast<int>(group.size());
    // The pop climbs with the group and with quick taps in a row.
    moveFeedback_.BeginTap(size, Time::time());
    int points = 0;
    for (int i : group) {
        TileEntity* member = tileEntities[static_cast<size_t>(i)];
        if (!member) continue;
        // Ice goes before its piece: its effect needs the piece's position, and it only reads the
        // cell's delay, which destroying the piece then clears.
        if (blockers[static_cast<size_t>(i)]) points = host::SaturatingAdd(points, DestroyIce(member->gameObject(), i));
        points = host::SaturatingAdd(points, DestroyConnectedStones(i));
        points =
            host::SaturatingAdd(points, DestroyTileEntity(tileEntities[static_cast<size_t>(i)], i, true));
    }
    // Must follow the loop, since each destroyed piece reads the pitch and the crowd size that
    // BeginTap set.
    moveFeedback_.EndMove();
    moveFeedback_.ShowCallout(canvas.get(), UI::Callout::ForGroup(size));
    ShowScoreText(points, at);
    UpdateScore(points);
    // The tapped cell has been emptied by now, and gravity starts only after the booster and the
    // move are dealt with.
    CreateBooster(static_cast<int>(group.size()), tappedIndex);
    PerformMove(true);
    StartRoutine(ApplyGravityAsync());
}

// Needs a non-null entity. An index outside the board is tolerated: the delay is then 0 and no
// cell is cleared.
int GameScene::DestroyTileEntity(TileEntity* entity, int index, bool playSound) {
    const Block* block = entity->AsBlock();
    const Booster* booster = entity->AsBooster();
    if (block) gameState.collectedBlocks[block->type] += 1;
    // Blocks and boosters score by their type, everything else gets the default score.
    const int points = block     ? gameConfig.GetScore(block->type)
                       : booster ? gameConfig.GetScore(booster->type)
                                 : gameConfig.GetDefaultScore();
    // Taken rather than read, so the next piece in this cell does not inherit the wait.
    const float delay = moveFeedback_.TakeFxDelay(index);
    if (GameObject* fx = gamePools->GetParticles(entity)) {
        fx->transform.SetPosition(entity->transform().position());
        // Scaling comes before playing because the burst count is read from the settings when the
        // particles start.
        if (auto* pieces = fx->GetComponent<TileParticles>())
            pieces->ScaleForCrowd(moveFeedback_.piecesAtOnce());
        if (auto* timer = fx->GetComponent<EffectTimer>()) timer->PlayAfter(delay);
        else PlayAllParticles(fx);
    }
    if (block) {
        RaiseIncrementBlockCount(static_cast<int>(block->type));
        // Stones and balls sound even when playSound is false; the flag governs only the pitched
        // pop of the other blocks.
        if (block->type == BlockType::Stone) PlaySound("Stone");
        else if (block->type == BlockType::Ball) PlaySound("Ball");
        else if (playSound)
            PlaySoundAtPitch("CubePress", moveFeedback_.tapPitch());
    }
    entity->Explode();
    // The cell lets go of the entity before the pool gets it back, so the board does not keep
    // pointing at an object that may be reused.
    if (index >= 0 && static_cast<size_t>(index) < tileEntities.size()) SetEntity(index, nullptr);
    ReturnToPool(entity->gameObject());
    return points;
}

int GameScene::DestroyIce(GameObject* obj, int index) {
    const int points = gameConfig.GetBlockerScore(BlockerType::Ice);
    RaiseIncrementBlockCount(13); // the number the achievements reserve for freed ice
    // Fetched before SetIce clears the cell. Points and counters are granted even if no cage is
    // found.
    Blocker* cage = blockers[static_cast<size_t>(index)];
    // Only read here, as the piece under the ice still needs the same delay.
    const float delay = moveFeedback_.FxDelay(index);
    if (cage) ReturnToPool(cage->gameObject());
    gameState.collectedBlockers[BlockerType::Ice] += 1;
    SetIce(index, nullptr);
    if (GameObject* fx = GamePools::TakeEffect(gamePools->iceParticlesPool)) {
        fx->transform.SetPosition(obj->transform.position());
        if (auto* timer = fx->GetComponent<EffectTimer>()) timer->PlayAfter(delay);
        else PlayAllParticles(fx);
    }
    PlaySound("IceBreak");
    return points;
}

int GameScene::DestroyConnectedStones(int index) {
    int points = 0;
    // Each broken neighbour is cleared from its cell at once, before the next member of the group
    // looks for its own neighbours.
    for (int n : board.BreakableNeighbours(index))
        points = host::SaturatingAdd(points, DestroyTileEntity(tileEntities[static_cast<size_t>(n)], n, true));
    return points;
}

void GameScene::UpdateScore(int points) {
    // A sum past the integer limit stays at the limit instead of wrapping to a negative score.
    gameState.score = host::SaturatingAdd(gameState.score, points);
    UpdateScoreHud();
}

void GameScene::ShowScoreText(int points, Vector2 worldPosition) {
    // Only the floating number is skipped here; the score itself is added separately by
    // UpdateScore.
    if (!scoreTextPool || !mainCamera || !canvas) return;
    GameObject* obj = GamePools::TakeEffect(scoreTextPool);
    if (!obj) return;
    auto* score = obj->GetComponent<Vorlane::Game::UI::ScoreText>();
    if (!score) return;
    if (score->text) score->text->text = "+" + std::to_string(points);
    const Vector3 vp = mainCamera->WorldToViewportPoint(Vector3(worldPosition));
    Vector2 size{1080, 1920};
    if (auto* c = canvas->GetComponent<Canvas>()) size = c->size();
    // Viewport coordinates run from 0 to 1 from a corner, while the label is anchored at the
    // centre. On a 1080 × 1920 canvas, (0.5, 0.75) becomes (0, 480).
    Vector2 at{vp.x * size.x - size.x / 2, vp.y * size.y - size.y / 2};
    // Keeps the whole number on screen when the move was at the board's edge.
    const float half = score->rect ? score->rect->sizeDelta.x / 2 : 0.0f;
    // A label 360 wide on a canvas 1080 wide keeps its centre between -360 and 360. The canvas
    // must be at least as wide as the label, or the bounds cross.
    at.x = std::clamp(at.x, -size.x / 2 + half, size.x / 2 - half);
    if (score->rect) score->rect->anchoredPosition = at;
    obj->SetAsLastSibling();
    // Comes last because the animation takes the position just set as its starting point.
    score->StartAnimation();
}

} // namespace Vorlane::Game::Scenes
