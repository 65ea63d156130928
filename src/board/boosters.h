#pragma once

#include <vector>

#include "board/board_model.h"
#include "board/tile_entity.h"

namespace Vorlane::Game::Common {

// A booster: tapping it (or catching it in another booster's area) clears its area. What it clears
// is the board model's rule (board/board_model.h); the entity plays the blast.
class Booster : public TileEntity {
public:
    BoosterType type = BoosterType::HorizontalBomb;
    const Booster* AsBooster() const override { return this; }

    // The effects, sound and per-cell effect delays of one blast of this booster.
    virtual void ShowFx(GamePools& pools, Scenes::GameScene& scene, const Blast& blast);

    static bool IsValidTile(const Level& level, int x, int y);
};

class Bomb : public Booster {
public:
    enum class Direction { Horizontal = 0, Vertical = 1 };

    Direction direction = Direction::Horizontal;
    // What the latest blast found beside it; set by every blast.
    bool hasMatchingCombo = false;
    bool hasNonMatchingCombo = false;

    void ShowFx(GamePools& pools, Scenes::GameScene& scene, const Blast& blast) override;
    // One line effect through cell (x, y); nothing off the board.
    void ShowFx(GamePools& pools, Scenes::GameScene& scene, int x, int y, Direction effectDirection);
};

class ColorBomb : public Booster {
public:
    void ShowFx(GamePools& pools, Scenes::GameScene& scene, const Blast& blast) override;
};

class Dynamite : public Booster {
public:
    void ShowFx(GamePools& pools, Scenes::GameScene& scene, const Blast& blast) override;
};

} // namespace Vorlane::Game::Common
