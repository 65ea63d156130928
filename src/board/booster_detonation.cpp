// Creating boosters and setting them off: the chain reaction, its points and the move.
#include <algorithm>

#include "board/board_fx.h"
#include "board/boosters.h"
#include "board/game_pools.h"
#include "board/game_scene.h"
#include "board/move_feedback.h"
#include "board/tile_entity.h"
#include "host/core/math.h"
#include "host/core/random.h"

namespace Vorlane::Game::Scenes {
using namespace host;
using namespace Vorlane::Game::Common;

namespace {
bool Contains(const std::vector<GameObject*>& list, const GameObject* obj) {
    return std::find(list.begin(), list.end(), obj) != list.end();
}
} // namespace

// Gives null for a value outside the four kinds, and both callers that take from the pool check
// for it.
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
    // Picks the booster with the highest threshold the group reaches, drawing at random between
    // equals. With thresholds 5, 7 and 7, a group of 8 qualifies for all three, largest becomes 7,
    // and one of the two sevens is drawn. A group below every threshold creates nothing.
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
    // Cells are numbered row by row, so index / width is the row and lower rows numbers draw in
    // front. On a 9 x 9 level, cell 20 is in row 2 and gets order 7.
    if (entity) entity->SetSortingOrder(level.height - index / level.width);
    if (GameObject* fx = GamePools::TakeEffect(gamePools->boosterSpawnParticlesPool)) {
        if (auto* kill = fx->GetComponent<Vorlane::Core::AutoKillPooled>()) {
            kill->time = 2.0f;
            // The effect is reused from a pool, so its elapsed time must go back to zero or it
            // would count on from its previous use.
            kill->accTime = 0;
        }
        fx->transform.SetPosition(booster->transform.position());
        PlayAllParticles(fx);
    }
    PlaySound("BoosterSpawn");
}

// Plays a whole booster move: sets off the chain, clears what it reached, then scores it, counts
// the move and starts gravity. A booster that is not on the board is ignored.
void GameScene::DestroyBooster(TileEntity* booster) {
    const int index = IndexOf(booster);
    if (index < 0) return;
    // Read before anything is cleared, because the booster's own entity may be among those
    // destroyed below, and the score text still needs the place.
    const Vector2 at = booster->transform().position().xy();
    const ChainReaction reaction = SetOffBooster(index);
    int points = 0;
    moveFeedback_.BeginBlast(static_cast<int>(reaction.cleared.size()));
    for (int j : reaction.cleared) {
        TileEntity* entity = tileEntities[static_cast<size_t>(j)];
        if (!entity) continue;
        // A cell with a blocker adds points for the ice and then for the tile. The ice goes first,
        // while the entity is still there to be passed on. The sums saturate, so a huge chain
        // cannot wrap round to a negative score.
        if (blockers[static_cast<size_t>(j)]) points = host::SaturatingAdd(points, DestroyIce(entity->gameObject(), j));
        points = host::SaturatingAdd(points, DestroyTileEntity(entity, j, false));
    }
    moveFeedback_.EndMove();
    // Boosters set off together earn a word and a moment of dark round their light.
    const int setOff = static_cast<int>(reaction.blasts.size());
    if (!currentlyAwardingBoosters()) moveFeedback_.ShowCallout(canvas.get(), CalloutForBoosters(setOff));
    // One booster gives no dimming, two give a depth of 0.35, and three or more give 0.45.
    if (setOff >= 2) view_.Dim(setOff >= 3 ? 0.45f : 0.35f, 0.55f);
    ShowScoreText(points, at);
    UpdateScore(points);
    PerformMove(true);
    StartRoutine(ApplyGravityAsync());
}

ChainReaction GameScene::SetOffBooster(int index) {
    // Callers pass the result of IndexOf straight in, so a negative index has to end here with an
    // empty reaction, before the board is indexed.
    if (index < 0 || !board[index].IsBooster()) return {};
    const auto pickColour = [this] {
        const auto& colours = level.availableColors;
        const int pick = Random::Range(0, static_cast<int>(colours.size()));
        // at() throws when the level names no colours, whatever index was drawn.
        return ToBlockType(colours.at(static_cast<size_t>(pick)));
    };
    // Each blast plays as it goes off, before the next one is worked out.
    return board.SetOff(index, !currentlyAwardingBoosters(), pickColour, [this](const Blast& blast) {
        if (Booster* booster = tileEntities[static_cast<size_t>(blast.cell)]->AsBooster())
            booster->ShowFx(*gamePools, *this, blast);
    });
}

// Does not recurse and destroys nothing: a single SetOffBooster call already returns the full
// chain. It only adds the objects to the caller's two lists. Skipping those already listed lets
// the caller pass the same lists for several boosters without an object appearing twice.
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

} // namespace Vorlane::Game::Scenes
