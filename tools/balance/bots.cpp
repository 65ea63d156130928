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

using Kind = Cell::Kind;

std::vector<int> Neighbours(const Snapshot& s, int i) {
    const int x = i % s.width, y = i / s.width;
    std::vector<int> out;
    if (y > 0) out.push_back(i - s.width);
    if (y + 1 < s.height) out.push_back(i + s.width);
    if (x > 0) out.push_back(i - 1);
    if (x + 1 < s.width) out.push_back(i + 1);
    return out;
}

bool IsBooster(const Snapshot& s, int i, int type) {
    const Cell& c = s.cells[static_cast<std::size_t>(i)];
    return c.kind == Kind::Booster && (type < 0 || c.booster == type);
}

// What a booster clears, close to the board's rules: lines, bands, crosses, squares, a colour.
std::vector<int> BoosterArea(const Snapshot& s, int i) {
    const int x0 = i % s.width, y0 = i / s.width;
    std::set<int> area;
    const auto add = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= s.width || y >= s.height) return;
        const Kind k = s.at(x, y).kind;
        if (k == Kind::Vacant || k == Kind::Hole || k == Kind::Collectable) return;
        area.insert(y * s.width + x);
    };
    const auto row = [&](int y) {
        for (int x = 0; x < s.width; ++x)
            add(x, y);
    };
    const auto column = [&](int x) {
        for (int y = 0; y < s.height; ++y)
            add(x, y);
    };
    const Cell& me = s.cells[static_cast<std::size_t>(i)];
    const auto around = Neighbours(s, i);
    if (me.booster == 0 || me.booster == 1) {
        const bool horizontal = me.booster == 0;
        bool crossing = false, parallel = false;
        for (int n : around) {
            if (IsBooster(s, n, me.booster)) parallel = true;
            if (IsBooster(s, n, horizontal ? 1 : 0)) crossing = true;
        }
        if (horizontal) {
            row(y0);
            if (crossing)
                column(x0);
            else if (parallel)
                row(y0 - 1), row(y0 + 1);
        } else {
            column(x0);
            if (crossing)
                row(y0);
            else if (parallel)
                column(x0 - 1), column(x0 + 1);
        }
    } else if (me.booster == 2) {
        bool pair = false;
        for (int n : around)
            pair = pair || IsBooster(s, n, 2);
        const int r = pair ? 2 : 1;
        for (int y = y0 - r; y <= y0 + r; ++y)
            for (int x = x0 - r; x <= x0 + r; ++x)
                add(x, y);
    } else {
        bool pair = false;
        for (int n : around)
            pair = pair || IsBooster(s, n, 3);
        // Alone it takes one random available colour: the bot counts the most common one on the
        // board, a little optimistic but it keeps the estimate cheap.
        int best = -1, bestCount = -1;
        for (int c : s.availableColours) {
            int count = 0;
            for (const Cell& cell : s.cells)
                count += cell.kind == Kind::Colour && cell.colour == c;
            if (count > bestCount) best = c, bestCount = count;
        }
        for (std::size_t j = 0; j < s.cells.size(); ++j) {
            const Cell& cell = s.cells[j];
            if (cell.kind == Kind::Colour && (pair || cell.colour == best)) area.insert(static_cast<int>(j));
        }
        area.insert(i);
    }
    return {area.begin(), area.end()};
}

// How much a move moves the level towards its goals (the goal-directed bot's measure).
double GoalValue(const Snapshot& s, const Move& m) {
    const Needs& n = s.needs;
    double v = 0;
    int colour[6] = {0, 0, 0, 0, 0, 0};
    int ice = 0, balls = 0, stones = 0;
    std::set<int> touched;
    for (int c : m.group) {
        const Cell& cell = s.cells[static_cast<std::size_t>(c)];
        if (cell.kind == Kind::Colour) ++colour[cell.colour];
        if (cell.ice) ++ice;
        if (m.booster) {
            balls += cell.kind == Kind::Ball;
            stones += cell.kind == Kind::Stone;
        } else {
            // A group breaks the balls and stones beside it.
            for (int nb : Neighbours(s, c))
                touched.insert(nb);
        }
    }
    for (int t : touched) {
        const Kind k = s.cells[static_cast<std::size_t>(t)].kind;
        balls += k == Kind::Ball;
        stones += k == Kind::Stone;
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
        for (int x = 0; x < s.width; ++x) {
            for (int y = 0; y < s.height; ++y) {
                if (s.at(x, y).kind != Kind::Collectable) continue;
                int below = 0, hit = 0;
                for (int k = y + 1; k < s.height; ++k) {
                    const Kind kind = s.at(x, k).kind;
                    if (kind == Kind::Stone) {
                        below = -1; // it rests on a stone until the stone breaks
                        break;
                    }
                    if (kind == Kind::Hole || kind == Kind::Vacant) continue;
                    ++below;
                    hit += cleared.count(k * s.width + x) ? 1 : 0;
                }
                if (below < 0) continue;
                v += hit * 8.0;
                if (below > 0 && hit == below) v += 12.0;
            }
        }
    }
    if (!m.booster) {
        // Lining up boosters: a large group leaves one behind.
        if (size >= s.colourBombAt)
            v += 8;
        else if (size >= s.dynamiteAt)
            v += 6;
        else if (size >= s.bombAt)
            v += 4;
    }
    v += size * 0.25; // among equals, the bigger clear
    return v;
}

} // namespace

std::vector<Move> LegalMoves(const Snapshot& s) {
    std::vector<Move> moves;
    std::vector<int> seenGroup(s.cells.size(), -1);
    for (int i = 0; i < static_cast<int>(s.cells.size()); ++i) {
        const Cell& c = s.cells[static_cast<std::size_t>(i)];
        if (c.kind == Kind::Booster && !c.ice) {
            Move m;
            m.cell = i;
            m.booster = true;
            m.group = BoosterArea(s, i);
            moves.push_back(std::move(m));
            continue;
        }
        if (c.kind != Kind::Colour || seenGroup[static_cast<std::size_t>(i)] >= 0) continue;
        // Flood the region; every uncaged member is a tap that starts the same group.
        std::vector<int> group{i}, todo{i};
        seenGroup[static_cast<std::size_t>(i)] = i;
        while (!todo.empty()) {
            const int at = todo.back();
            todo.pop_back();
            for (int nb : Neighbours(s, at)) {
                const Cell& n = s.cells[static_cast<std::size_t>(nb)];
                if (n.kind == Kind::Colour && n.colour == c.colour &&
                    seenGroup[static_cast<std::size_t>(nb)] < 0) {
                    seenGroup[static_cast<std::size_t>(nb)] = i;
                    group.push_back(nb);
                    todo.push_back(nb);
                }
            }
        }
        if (group.size() < 2) continue;
        std::sort(group.begin(), group.end());
        int tap = -1;
        for (int g : group)
            if (!s.cells[static_cast<std::size_t>(g)].ice) {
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

int ChooseMove(Strategy strategy, const Snapshot& s, std::mt19937_64& rng) {
    const std::vector<Move> moves = LegalMoves(s);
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
            value[i] = GoalValue(s, m);
    }
    const double best = *std::max_element(value.begin(), value.end());
    std::vector<int> ties;
    for (std::size_t i = 0; i < moves.size(); ++i)
        if (value[i] >= best - 1e-9) ties.push_back(moves[i].cell);
    std::uniform_int_distribution<std::size_t> pick(0, ties.size() - 1);
    return ties[pick(rng)];
}

} // namespace balance
