#pragma once

// The board's rules without the engine: what stands in each cell, which cells neighbour, the group a
// tap clears, what a booster clears and where everything falls afterwards. The play scene keeps one
// in step with its entities; the level checker and the balance bots read levels and boards through
// it, so all three agree on the rules.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/level.h"

namespace Vorlane::Game::Common {

// What stands in one cell.
struct BoardCell {
    enum class Kind : std::uint8_t { Vacant, Block, Booster };
    Kind kind = Kind::Vacant;
    BlockType block = BlockType::Empty;                // when a block
    BoosterType booster = BoosterType::HorizontalBomb; // when a booster
    bool iced = false;                                 // an ice cage over the cell

    static BoardCell Of(BlockType type, bool iced = false) {
        return {Kind::Block, type, BoosterType::HorizontalBomb, iced};
    }
    static BoardCell Of(BoosterType type, bool iced = false) {
        return {Kind::Booster, BlockType::Empty, type, iced};
    }

    bool vacant() const { return kind == Kind::Vacant; }
    bool Is(BlockType type) const { return kind == Kind::Block && block == type; }
    bool IsColour() const { return kind == Kind::Block && IsColorBlock(block); }
    bool IsBooster() const { return kind == Kind::Booster; }
    bool IsBooster(BoosterType type) const { return kind == Kind::Booster && booster == type; }
    bool IsLineBomb() const {
        return IsBooster(BoosterType::HorizontalBomb) || IsBooster(BoosterType::VerticalBomb);
    }
    // Holes, stones and vacant cells stay put; everything else falls.
    bool Falls() const { return !vacant() && !Is(BlockType::Empty) && !Is(BlockType::Stone); }
    // Booster areas pass over holes, collectables and vacant cells.
    bool InBlastReach() const { return !vacant() && !Is(BlockType::Empty) && !Is(BlockType::Collectable); }
};

// Up to four neighbouring cells, in the board's search order: up, down, left, right. The order
// decides the order of a group and so which stone beside it breaks first.
struct Neighbours {
    std::array<int, 4> cells{};
    int count = 0;
    const int* begin() const { return cells.data(); }
    const int* end() const { return cells.data() + count; }
};

// A line bomb's partner beside it: one of the same direction widens the line to three, one of the
// other direction (which wins over a parallel one) adds the crossing line.
enum class BombCombo { None, Matching, NonMatching };

// One booster going off: its cell, its kind and the cells it clears, in the order they are added.
struct Blast {
    int cell = -1;
    BoosterType type = BoosterType::HorizontalBomb;
    std::vector<int> area;
    BombCombo combo = BombCombo::None; // line bombs
    bool pair = false;                 // dynamite or colour bomb beside one of its kind (5 x 5, every colour)
};

// Everything a booster tap sets off, in the order the blasts go off.
struct ChainReaction {
    std::vector<Blast> blasts;
    std::vector<int> cleared; // every cell cleared, each once, in the order the blasts reached them
};

// How the board settles after cells were cleared: the falls first (column by column, bottom-up),
// then the refills (column by column, top-down).
struct GravityPlan {
    struct Fall {
        int from, to;
    };
    struct Refill {
        int cell;
        int rowsAbove; // how far above the top row the new block starts
    };
    std::vector<Fall> falls;
    std::vector<Refill> refills;
};

class BoardModel {
public:
    BoardModel() = default;
    BoardModel(int width, int height);
    // A level's board as its file lays it out: random cells stay RandomBlock, bare tiles are vacant.
    static BoardModel FromLevel(const Level& level);

    int width() const { return width_; }
    int height() const { return height_; }
    int size() const { return static_cast<int>(cells_.size()); }
    bool Inside(int x, int y) const { return x >= 0 && x < width_ && y >= 0 && y < height_; }
    int IndexOf(int x, int y) const { return Inside(x, y) ? y * width_ + x : -1; }
    const BoardCell& operator[](int i) const { return cells_[static_cast<std::size_t>(i)]; }
    BoardCell& operator[](int i) { return cells_[static_cast<std::size_t>(i)]; }
    // The cell at (x, y); a vacant cell off the board.
    const BoardCell& At(int x, int y) const;
    Neighbours NeighboursOf(int i) const;

    // The group a tap on cell i clears: i and every cell of its block type joined to it through
    // neighbours, in the order a depth-first search in neighbour order meets them. Empty when i
    // holds no block or has no equal neighbour. Ice does not break groups.
    std::vector<int> Group(int i) const;
    bool HasEqualNeighbour(int i) const;
    // The balls and stones beside cell i, in neighbour order: a group breaks them.
    std::vector<int> BreakableNeighbours(int i) const;

    BombCombo BombComboAt(int i) const; // the line bomb in cell i and its neighbours
    bool HasPairAt(int i) const;        // a booster of the same kind beside cell i
    // A lone colour bomb clears one colour, chosen by the caller (the play scene draws it at random).
    bool NeedsColourPick(int i) const;
    // What the booster in cell i clears (`colour` only for a lone colour bomb).
    Blast BlastAt(int i, BlockType colour = BlockType::Block1) const;
    // Sets off the booster in cell i. With `chain`, boosters inside an area go off in turn.
    // `pickColour` is asked when a lone colour bomb goes off; `onBlast` sees each blast as it goes
    // off, before the next one is worked out.
    ChainReaction SetOff(int i, bool chain, const std::function<BlockType()>& pickColour,
                         const std::function<void(const Blast&)>& onBlast = {}) const;

    // Blocks fall straight down through holes and vacant cells until a stone or the bottom; the
    // vacant cells left above the top stone of each column (or in the whole column) refill.
    GravityPlan PlanGravity() const;
    // Moves the falling cells; every refill becomes a RandomBlock until the caller sets its colour.
    void Apply(const GravityPlan& plan);
    // Collectables that reached the lowest standing cell of their column (holes do not count).
    std::vector<int> LandedCollectables() const;

private:
    void AddToArea(std::vector<int>& area, int x, int y) const;
    void AddRow(std::vector<int>& area, int y) const;
    void AddColumn(std::vector<int>& area, int x) const;
    void SetOffFrom(int i, bool chain, const std::function<BlockType()>& pickColour,
                    const std::function<void(const Blast&)>& onBlast, std::vector<char>& used,
                    ChainReaction& out) const;

    int width_ = 0, height_ = 0;
    std::vector<BoardCell> cells_;
};

} // namespace Vorlane::Game::Common
