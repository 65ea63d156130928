#pragma once

// The balance bots: they look at a snapshot of the board and the goals still open, and pick the cell
// to tap. They know nothing of the engine, so the same snapshot always gives the same choice for the
// same random stream.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace balance {

enum class Strategy { Random, Greedy, Goal };

const char* StrategyName(Strategy s);
bool ParseStrategy(const std::string& name, Strategy& out);

struct Cell {
    enum class Kind { Vacant, Colour, Hole, Ball, Stone, Collectable, Booster };
    Kind kind = Kind::Vacant;
    int colour = 0;  // Colour: 0..5
    int booster = 0; // Booster: HorizontalBomb 0, VerticalBomb 1, Dynamite 2, ColorBomb 3
    bool ice = false;
};

// What is still missing for the level's goals (0 = that goal is met or absent).
struct Needs {
    int score = 0;
    int colour[6] = {0, 0, 0, 0, 0, 0};
    int ice = 0;
    int balls = 0;
    int stones = 0;
    int collectables = 0;
};

struct Snapshot {
    int width = 0, height = 0;
    std::vector<Cell> cells; // row by row from the top-left cell
    std::vector<int> availableColours;
    Needs needs;
    // Group sizes that create a booster (the configuration's thresholds, smallest first is not needed).
    int bombAt = 5, dynamiteAt = 7, colourBombAt = 9;

    const Cell& at(int x, int y) const { return cells[static_cast<std::size_t>(y * width + x)]; }
};

// A legal tap: a colour group of two or more started from a cell without ice, or a booster without ice.
struct Move {
    int cell = -1;
    std::vector<int> group; // the group's cells (a booster: its area as the bot estimates it)
    bool booster = false;
};

std::vector<Move> LegalMoves(const Snapshot& s);

// The cell to tap, or -1 when the board offers no legal tap.
int ChooseMove(Strategy strategy, const Snapshot& s, std::mt19937_64& rng);

} // namespace balance
