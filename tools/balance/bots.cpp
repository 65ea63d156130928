#include "bots.h"

#include <algorithm>
#include <set>

namespace balance {

const char* StrategyName(Strategy s) {
    switch (s) {
    case Strategy::Random:
        return "random";
    case Strategy::Greedy:
        return "greedy";
    case Strategy::Goal:
        return "goal";
    }
    return "?";
}

bool ParseStrategy(const std::string& name, Strategy& out) {
    for (Strategy s : {Strategy::Random, Strategy::Greedy, Strategy::Goal})
        if (name == StrategyName(s)) {
            out = s;
            return true;
        }
    return false;
}

namespace {

using Vorlane::Game::Common::BlockType;
using Vorlane::Game::Common::BoardCell;
using Vorlane::Game::Common::BoardModel;
using Vorlane::Game::Common::BoosterType;

bool IsColour(const BoardCell& c, int colour) { return c.Is(static_cast<BlockType>(colour)); }

// What a booster clears, by the board's rules, with two guesses where the board rolls dice or the
// bot keeps its estimate cheap: a lone colour bomb takes the most common colour on the board (a
// little optimistic), and a pair of colour bombs counts the colours and itself, not its partner.
std::vector<int> BoosterArea(const Turn& t, int i) {
    const BoardModel& board = t.board;
    BlockType guess = BlockType::Block1;
    if (board.NeedsColourPick(i)) {
        int bestCount = -1;
        for (int c : t.availableColours) {
            int count = 0;
            for (int j = 0; j < board.size(); ++j)
                count += IsColour(board[j], c);
            if (count > bestCount) guess = static_cast<BlockType>(c), bestCount = count;
        }
    }
    // With no colour to guess the bomb only takes itself.
    std::vector<int> area = t.availableColours.empty() && board.NeedsColourPick(i) ? std::vector<int>{i}
                                                                                   : board.BlastAt(i, guess).area;
    if (board[i].IsBooster(BoosterType::ColorBomb) && !board.NeedsColourPick(i))
        area.erase(std::remove_if(area.begin(), area.end(),
                                  [&](int c) { return c != i && board[c].IsBooster(BoosterType::ColorBomb); }),
                   area.end());
    std::sort(area.begin(), area.end());
    return area;
}

// How much a move moves the level towards its goals (the goal-directed bot's measure).
double GoalValue(const Turn& t, const Move& m) {
    const Needs& n = t.needs;
    const BoardModel& board = t.board;
    double v = 0;
    int colour[6] = {0, 0, 0, 0, 0, 0};
    int ice = 0, balls = 0, stones = 0;
    std::set<int> touched;
    for (int c : m.group) {
        const BoardCell& cell = board[c];
        if (cell.IsColour()) ++colour[static_cast<int>(cell.block)];
        if (cell.iced) ++ice;
        if (m.booster) {
            balls += cell.Is(BlockType::Ball);
            stones += cell.Is(BlockType::Stone);
        } else {
            // A group breaks the balls and stones beside it.
            for (int nb : board.NeighboursOf(c))
                touched.insert(nb);
        }
    }
    for (int tc : touched) {
        balls += board[tc].Is(BlockType::Ball);
        stones += board[tc].Is(BlockType::Stone);
    }
    const int size = static_cast<int>(m.group.size());
    if (n.score > 0) v += size * 1.0;
    for (int c = 0; c < 6; ++c)
        if (n.colour[c] > 0) v += std::min(colour[c], n.colour[c]) * 3.0;
    if (n.ice > 0) v += std::min(ice, n.ice) * 4.0;
    if (n.balls > 0) v += std::min(balls, n.balls) * 5.0;
    if (n.stones > 0) v += std::min(stones, n.stones) * 5.0;
    if (n.collectables > 0) {
        // Cells cleared under a collectable bring it down by as many rows; clearing every cell
        // under it lands it at the bottom, where it is collected.
        std::set<int> cleared(m.group.begin(), m.group.end());
        for (int x = 0; x < board.width(); ++x) {
            for (int y = 0; y < board.height(); ++y) {
                if (!board.At(x, y).Is(BlockType::Collectable)) continue;
                int below = 0, hit = 0;
                for (int k = y + 1; k < board.height(); ++k) {
                    const BoardCell& under = board.At(x, k);
                    if (under.Is(BlockType::Stone)) {
                        below = -1; // it rests on a stone until the stone breaks
                        break;
                    }
                    if (under.Is(BlockType::Empty) || under.vacant()) continue;
                    ++below;
                    hit += cleared.count(k * board.width() + x) ? 1 : 0;
                }
                if (below < 0) continue;
                v += hit * 8.0;
                if (below > 0 && hit == below) v += 12.0;
            }
        }
    }
    if (!m.booster) {
        // Lining up boosters: a large group leaves one behind.
        if (size >= t.colourBombAt)
            v += 8;
        else if (size >= t.dynamiteAt)
            v += 6;
        else if (size >= t.bombAt)
            v += 4;
    }
    v += size * 0.25; // among equals, the bigger clear
    return v;
}

} // namespace

std::vector<Move> LegalMoves(const Turn& t) {
    const BoardModel& board = t.board;
    std::vector<Move> moves;
    std::vector<char> seen(static_cast<std::size_t>(board.size()), 0);
    for (int i = 0; i < board.size(); ++i) {
        const BoardCell& c = board[i];
        if (c.IsBooster() && !c.iced) {
            Move m;
            m.cell = i;
            m.booster = true;
            m.group = BoosterArea(t, i);
            moves.push_back(std::move(m));
            continue;
        }
        if (!c.IsColour() || seen[static_cast<std::size_t>(i)]) continue;
        // Every uncaged member of a group is a tap that starts the same group.
        std::vector<int> group = board.Group(i);
        for (int g : group)
            seen[static_cast<std::size_t>(g)] = 1;
        if (group.empty()) continue;
        std::sort(group.begin(), group.end());
        int tap = -1;
        for (int g : group)
            if (!board[g].iced) {
                tap = g;
                break;
            }
        if (tap < 0) continue; // wholly caged: no tap starts it
        Move m;
        m.cell = tap;
        m.group = std::move(group);
        moves.push_back(std::move(m));
    }
    return moves;
}

int ChooseMove(Strategy strategy, const Turn& t, std::mt19937_64& rng) {
    const std::vector<Move> moves = LegalMoves(t);
    if (moves.empty()) return -1;
    if (strategy == Strategy::Random) {
        std::uniform_int_distribution<std::size_t> pick(0, moves.size() - 1);
        return moves[pick(rng)].cell;
    }
    std::vector<double> value(moves.size());
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const Move& m = moves[i];
        if (strategy == Strategy::Greedy)
            value[i] = m.booster ? 0.5 : static_cast<double>(m.group.size()); // boosters only when stuck
        else
            value[i] = GoalValue(t, m);
    }
    const double best = *std::max_element(value.begin(), value.end());
    std::vector<int> ties;
    for (std::size_t i = 0; i < moves.size(); ++i)
        if (value[i] >= best - 1e-9) ties.push_back(moves[i].cell);
    std::uniform_int_distribution<std::size_t> pick(0, ties.size() - 1);
    return ties[pick(rng)];
}

} // namespace balance
