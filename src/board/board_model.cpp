/*
 * Keeps the board as plain cells and works out its rules: groups, blasts, chain reactions and
 * gravity. Cells lie row by row from the top, so a cell's index is y * width + x. Questions return
 * indices or plans and leave the board as it is; Apply is the method here that changes an existing
 * one. SetOff follows a chain by asking BlastAt about each booster on the unchanged board.
 * PlanGravity settles a copy and lists the moves, which Apply then carries out in the same order.
 */
#include "board/board_model.h"

#include <algorithm>

namespace Vorlane::Game::Common {

namespace {
// At returns a reference, so its answer for a position off the board needs an object that outlives
// the call.
const BoardCell kOffBoard{};

// Depth-first fill over neighbours of one type. A cell is marked before its neighbours are
// visited, or two equal cells would call each other forever. The recursion can go as deep as the
// group is large.
void Visit(const BoardModel& board, int i, BlockType type, std::vector<int>& out, std::vector<char>& seen) {
    seen[static_cast<std::size_t>(i)] = 1;
    out.push_back(i);
    for (int n : board.NeighboursOf(i))
        if (!seen[static_cast<std::size_t>(n)] && board[n].Is(type)) Visit(board, n, type, out, seen);
}
} // namespace

// Negative sizes become 0. The cell list is sized from the two members, so they must be
// initialised before it.
BoardModel::BoardModel(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)),
      cells_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {}

BoardModel BoardModel::FromLevel(const Level& level) {
    BoardModel board(level.width, level.height);
    // A tile list shorter than the board leaves the remaining cells at their default; surplus
    // tiles are ignored.
    const std::size_t n = std::min(board.cells_.size(), level.tiles.size());
    for (std::size_t i = 0; i < n; ++i) {
        const LevelTile* tile = level.tiles[i].get();
        if (!tile) continue;
        // Ice is read for any tile; one that is neither block nor booster passes on nothing else.
        const bool iced = tile->blockerType == BlockerType::Ice;
        if (const auto* block = dynamic_cast<const BlockTile*>(tile))
            board.cells_[i] = BoardCell::Of(block->type, iced);
        else if (const auto* booster = dynamic_cast<const BoosterTile*>(tile))
            board.cells_[i] = BoardCell::Of(booster->type, iced);
        else
            board.cells_[i].iced = iced;
    }
    return board;
}

const BoardCell& BoardModel::At(int x, int y) const {
    return Inside(x, y) ? cells_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                                 static_cast<std::size_t>(x)]
                        : kOffBoard;
}

// Order is up, down, left, right, which also sets the order of the lists built from it. The column
// checks keep rows apart: with width 5, cell 4 does not get cell 5, the start of the next row. The
// index must lie on the board.
Neighbours BoardModel::NeighboursOf(int i) const {
    Neighbours out;
    const int x = i % width_, y = i / width_;
    if (y > 0) out.cells[static_cast<std::size_t>(out.count++)] = i - width_;
    if (y + 1 < height_) out.cells[static_cast<std::size_t>(out.count++)] = i + width_;
    if (x > 0) out.cells[static_cast<std::size_t>(out.count++)] = i - 1;
    if (x + 1 < width_) out.cells[static_cast<std::size_t>(out.count++)] = i + 1;
    return out;
}

bool BoardModel::HasEqualNeighbour(int i) const {
    const BoardCell& me = (*this)[i];
    // Boosters and other cells that are not blocks never form a group.
    if (me.kind != BoardCell::Kind::Block) return false;
    for (int n : NeighboursOf(i))
        if ((*this)[n].Is(me.block)) return true;
    return false;
}

// Starts with cell i and has at least two cells, or is empty when i is off the board or stands
// alone.
std::vector<int> BoardModel::Group(int i) const {
    std::vector<int> group;
    if (i < 0 || i >= size() || !HasEqualNeighbour(i)) return group;
    std::vector<char> seen(cells_.size(), 0);
    Visit(*this, i, (*this)[i].block, group, seen);
    return group;
}

// Looks around one cell only, so a caller that joins the results for a whole group can meet the
// same cell twice.
std::vector<int> BoardModel::BreakableNeighbours(int i) const {
    std::vector<int> out;
    for (int n : NeighboursOf(i))
        if ((*this)[n].Is(BlockType::Ball) || (*this)[n].Is(BlockType::Stone)) out.push_back(n);
    return out;
}

// ---- boosters ------------------------------------------------------------------------------------------

BombCombo BoardModel::BombComboAt(int i) const {
    const BoardCell& me = (*this)[i];
    bool matching = false, nonMatching = false;
    for (int n : NeighboursOf(i)) {
        const BoardCell& other = (*this)[n];
        if (!other.IsLineBomb()) continue;
        if (other.booster == me.booster)
            matching = true;
        else
            nonMatching = true;
    }
    // A bomb of the other direction wins: a horizontal bomb next to one of each kind counts as
    // NonMatching.
    if (nonMatching) return BombCombo::NonMatching;
    if (matching) return BombCombo::Matching;
    return BombCombo::None;
}

// A pair is two neighbouring boosters of the same type.
bool BoardModel::HasPairAt(int i) const {
    const BoardCell& me = (*this)[i];
    if (!me.IsBooster()) return false;
    for (int n : NeighboursOf(i))
        if ((*this)[n].IsBooster(me.booster)) return true;
    return false;
}

// A pair of colour bombs takes every colour, so no single one has to be chosen.
bool BoardModel::NeedsColourPick(int i) const {
    return (*this)[i].IsBooster(BoosterType::ColorBomb) && !HasPairAt(i);
}

void BoardModel::AddToArea(std::vector<int>& area, int x, int y) const {
    // Callers pass rows and columns beyond the edge, such as y - 1 on the top row, and rely on
    // this check.
    if (!Inside(x, y) || !At(x, y).InBlastReach()) return;
    const int i = y * width_ + x;
    // Overlapping shapes add a cell once, at the place where it was first reached.
    if (std::find(area.begin(), area.end(), i) == area.end()) area.push_back(i);
}

void BoardModel::AddRow(std::vector<int>& area, int y) const {
    for (int x = 0; x < width_; ++x)
        AddToArea(area, x, y);
}

void BoardModel::AddColumn(std::vector<int>& area, int x) const {
    for (int y = 0; y < height_; ++y)
        AddToArea(area, x, y);
}

// The colour matters just for a colour bomb without a pair. A cell that is no booster gives a
// blast with an empty area.
Blast BoardModel::BlastAt(int i, BlockType colour) const {
    Blast blast;
    blast.cell = i;
    const BoardCell& me = (*this)[i];
    if (!me.IsBooster()) return blast;
    blast.type = me.booster;
    const int x = i % width_, y = i / width_;
    std::vector<int>& area = blast.area;
    switch (me.booster) {
    case BoosterType::HorizontalBomb:
    case BoosterType::VerticalBomb: {
        const bool horizontal = me.booster == BoosterType::HorizontalBomb;
        if (horizontal)
            AddRow(area, y);
        else
            AddColumn(area, x);
        blast.combo = BombComboAt(i);
        // Two bombs of one direction widen the line to three: its own, then one on either side.
        if (blast.combo == BombCombo::Matching) {
            if (horizontal) {
                AddRow(area, y - 1);
                AddRow(area, y + 1);
            } else {
                AddColumn(area, x - 1);
                AddColumn(area, x + 1);
            }
        } else if (blast.combo == BombCombo::NonMatching) {
            if (horizontal)
                AddColumn(area, x);
            else
                AddRow(area, y);
        }
        break;
    }
    case BoosterType::Dynamite:
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                AddToArea(area, x + dx, y + dy);
        // A pair grows the area from 3 by 3 to 5 by 5, so at most 25 cells.
        blast.pair = HasPairAt(i);
        if (blast.pair) {
            // The ring around the 3 x 3, row by row.
            for (int dx = -2; dx <= 2; ++dx)
                AddToArea(area, x + dx, y - 2);
            // The middle rows need just their outer columns; the 3 by 3 above already holds the
            // rest.
            for (int dy = -1; dy <= 1; ++dy) {
                AddToArea(area, x - 2, y + dy);
                AddToArea(area, x + 2, y + dy);
            }
            for (int dx = -2; dx <= 2; ++dx)
                AddToArea(area, x + dx, y + 2);
        }
        break;
    case BoosterType::ColorBomb:
        blast.pair = HasPairAt(i);
        for (int c = 0; c < size(); ++c)
            if (blast.pair ? (*this)[c].IsColour() : (*this)[c].Is(colour))
                AddToArea(area, c % width_, c / width_);
        // The search above goes by colour, so the bomb's own cell is added separately, and for a
        // pair its partners too.
        AddToArea(area, x, y);
        if (blast.pair)
            for (int n : NeighboursOf(i))
                if ((*this)[n].IsBooster(BoosterType::ColorBomb)) AddToArea(area, n % width_, n / width_);
        break;
    }
    return blast;
}

ChainReaction BoardModel::SetOff(int i, bool chain, const std::function<BlockType()>& pickColour,
                                 const std::function<void(const Blast&)>& onBlast) const {
    ChainReaction out;
    if (i < 0 || i >= size() || !(*this)[i].IsBooster()) return out;
    // Shared by the whole chain, so a booster goes off once. Two bombs in one row would otherwise
    // set each other off without end.
    std::vector<char> used(cells_.size(), 0);
    SetOffFrom(i, chain, pickColour, onBlast, used, out);
    return out;
}

// Blasts are listed and reported from the outside in, cleared cells from the inside out. If bomb A
// sets off bomb B, the blasts are A, B, but B's cells are cleared before the rest of A's.
void BoardModel::SetOffFrom(int i, bool chain, const std::function<BlockType()>& pickColour,
                            const std::function<void(const Blast&)>& onBlast, std::vector<char>& used,
                            ChainReaction& out) const {
    // pickColour is called for an unpaired colour bomb alone, at the moment it goes off. If no
    // function is given, that bomb takes Block1.
    const BlockType colour = NeedsColourPick(i) && pickColour ? pickColour() : BlockType::Block1;
    out.blasts.push_back(BlastAt(i, colour));
    const std::vector<int> area = out.blasts.back().area; // the list grows below
    used[static_cast<std::size_t>(i)] = 1;
    if (onBlast) onBlast(out.blasts.back());
    if (chain)
        for (int c : area) {
            // The area can hold the booster's own cell, which is already marked and so skipped.
            if (!(*this)[c].IsBooster() || used[static_cast<std::size_t>(c)]) continue;
            used[static_cast<std::size_t>(c)] = 1;
            SetOffFrom(c, chain, pickColour, onBlast, used, out);
        }
    // A chained blast's cells come first: it went off inside this one.
    for (int c : area)
        if (std::find(out.cleared.begin(), out.cleared.end(), c) == out.cleared.end())
            out.cleared.push_back(c);
}

// ---- gravity -------------------------------------------------------------------------------------------

GravityPlan BoardModel::PlanGravity() const {
    GravityPlan plan;
    std::vector<BoardCell> cells = cells_; // settled as the plan goes
    auto cell = [&](int x, int y) -> BoardCell& {
        return cells[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                     static_cast<std::size_t>(x)];
    };
    for (int x = 0; x < width_; ++x) {
        // From the bottom up, so lower pieces make room first. In a column of four with pieces in
        // rows 0 and 1, the piece in row 1 falls to row 3, then the one in row 0 to row 2.
        for (int y = height_ - 1; y >= 0; --y) {
            if (!cell(x, y).Falls()) continue;
            int landing = -1;
            // Ends with the lowest vacant cell above the next stone. Other occupied cells do not
            // stop the search.
            for (int k = y; k < height_; ++k) {
                if (cell(x, k).vacant())
                    landing = k;
                else if (cell(x, k).Is(BlockType::Stone))
                    break;
            }
            if (landing < 0) continue;
            // Ice stays in its cell; only what stands there moves.
            const bool iceBelow = cell(x, landing).iced, iceAbove = cell(x, y).iced;
            // The copy brings the ice flag of the upper cell along, so both flags are saved before
            // it and put back after.
            cell(x, landing) = cell(x, y);
            cell(x, landing).iced = iceBelow;
            cell(x, y) = BoardCell{};
            cell(x, y).iced = iceAbove;
            plan.falls.push_back({y * width_ + x, landing * width_ + x});
        }
    }
    for (int x = 0; x < width_; ++x) {
        // Counts the gaps left above the first stone once the falls are done; cells below a stone
        // get no refill.
        int remaining = 0;
        for (int k = 0; k < height_ && !cell(x, k).Is(BlockType::Stone); ++k)
            if (cell(x, k).vacant()) ++remaining;
        for (int k = 0; k < height_ && remaining > 0; ++k) {
            if (cell(x, k).Is(BlockType::Stone)) break;
            // The topmost gap gets the highest number: three gaps in rows 0 to 2 are listed with
            // 3, 2 and 1.
            if (cell(x, k).vacant()) plan.refills.push_back({k * width_ + x, remaining--});
        }
    }
    return plan;
}

// The plan must come from this same state of the board.
void BoardModel::Apply(const GravityPlan& plan) {
    // The order matters. In a column of three with one gap at the bottom, the falls are row 1 to
    // 2, then 0 to 1; the other way round, the upper piece would overwrite the lower one.
    for (const auto& fall : plan.falls) {
        BoardCell& from = (*this)[fall.from];
        BoardCell& to = (*this)[fall.to];
        const bool iceBelow = to.iced;
        to = from;
        to.iced = iceBelow;
        const bool iceAbove = from.iced;
        from = BoardCell{};
        from.iced = iceAbove;
    }
    // New pieces come in as RandomBlock, with no colour chosen here, and the cell keeps its ice.
    for (const auto& refill : plan.refills) {
        const bool iced = (*this)[refill.cell].iced;
        (*this)[refill.cell] = BoardCell::Of(BlockType::RandomBlock, iced);
    }
}

// Looks up each column from the bottom, past vacant and Empty cells, and judges the first other
// cell it meets. A collectable above an Empty cell is listed, one above a block is not, so a
// column gives at most one.
std::vector<int> BoardModel::LandedCollectables() const {
    std::vector<int> out;
    for (int x = 0; x < width_; ++x)
        for (int y = height_ - 1; y >= 0; --y) {
            const BoardCell& c = At(x, y);
            if (c.vacant() || c.Is(BlockType::Empty)) continue;
            if (c.Is(BlockType::Collectable)) out.push_back(y * width_ + x);
            break;
        }
    return out;
}

} // namespace Vorlane::Game::Common
