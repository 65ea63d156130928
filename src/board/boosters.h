#pragma once

#include <vector>

#include "board/tile_entity.h"

namespace Vorlane::Game::Common {

// A booster: tapping it (or catching it in another booster's area) clears its area.
class Booster : public TileEntity {
public:
    BoosterType type = BoosterType::HorizontalBomb;
    const Booster* AsBooster() const override { return this; }

    // The area this booster clears from cell `index`, in the order cells are added.
    virtual std::vector<host::GameObject*> Resolve(Scenes::GameScene& scene, int index);
    virtual void ShowFx(GamePools& pools, Scenes::GameScene& scene, int index);
    // Appends the entity in (x, y) unless the cell is off the board, vacant, a hole, a collectable,
    // or already in the area.
    virtual void AddTile(std::vector<host::GameObject*>& area, Scenes::GameScene& scene, int x, int y);

    static bool IsValidTile(const Level& level, int x, int y);
};

class Bomb : public Booster {
public:
    enum class Direction { Horizontal = 0, Vertical = 1 };
    enum class ComboType { None = 0, Matching = 1, NonMatching = 2 };

    Direction direction = Direction::Horizontal;
    // What the latest resolution found; cleared at the start of every resolution.
    bool hasMatchingCombo = false;
    bool hasNonMatchingCombo = false;

    std::vector<host::GameObject*> Resolve(Scenes::GameScene& scene, int index) override;
    void ShowFx(GamePools& pools, Scenes::GameScene& scene, int index) override;
    // One line effect through cell (x, y); nothing off the board.
    void ShowFx(GamePools& pools, Scenes::GameScene& scene, int x, int y, Direction effectDirection);

    ComboType GetCombo(Scenes::GameScene& scene, int x, int y) const;
    bool IsCombo(Scenes::GameScene& scene, int x, int y) const;
    bool IsMatchingCombo(Scenes::GameScene& scene, int x, int y) const;

private:
    void AddRow(std::vector<host::GameObject*>& area, Scenes::GameScene& scene, int y);
    void AddColumn(std::vector<host::GameObject*>& area, Scenes::GameScene& scene, int x);
};

class ColorBomb : public Booster {
public:
    std::vector<host::GameObject*> Resolve(Scenes::GameScene& scene, int index) override;
    void ShowFx(GamePools& pools, Scenes::GameScene& scene, int index) override;
    bool GetCombo(Scenes::GameScene& scene, int x, int y) const;
    bool IsCombo(Scenes::GameScene& scene, int x, int y) const;

private:
    // The cells the sparks of the latest resolution fly to (the area without the bomb itself).
    std::vector<int> targetCells_;
};

class Dynamite : public Booster {
public:
    std::vector<host::GameObject*> Resolve(Scenes::GameScene& scene, int index) override;
    void ShowFx(GamePools& pools, Scenes::GameScene& scene, int index) override;
    bool GetCombo(Scenes::GameScene& scene, int x, int y) const;
    bool IsCombo(Scenes::GameScene& scene, int x, int y) const;

private:
    bool bigBlast_ = false; // the latest resolution cleared 5 x 5
};

} // namespace Vorlane::Game::Common
