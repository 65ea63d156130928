#pragma once

// The balance bots: they look at the board model and the goals still open, and pick the cell to
// tap. They know nothing of the engine, so the same board always gives the same choice for the same
// random stream.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "board/board_model.h"

namespace balance {

enum class Strategy { Random, Greedy, Goal };

const char* StrategyName(Strategy s);
bool ParseStrategy(const std::string& name, Strategy& out);

// What is still missing for the level's goals (0 = that goal is met or absent).
struct Needs {
    int score = 0;
    int colour[6] = {0, 0, 0, 0, 0, 0};
    int ice = 0;
    int balls = 0;
    int stones = 0;
    int collectables = 0;
};

// What a bot sees at its turn: the play scene's board model and what the goals still need.
struct Turn {
    const Vorlane::Game::Common::BoardModel& board;
    std::vector<int> availableColours;
    Needs needs;
    // Group sizes that create a booster (the configuration's thresholds).
    int bombAt = 5, dynamiteAt = 7, colourBombAt = 9;

    explicit Turn(const Vorlane::Game::Common::BoardModel& b) : board(b) {}
};

// A legal tap: a colour group of two or more started from a cell without ice, or a booster without ice.
struct Move {
    int cell = -1;
    std::vector<int> group; // the group's cells, ascending (a booster: its area as the bot estimates it)
    bool booster = false;
};

std::vector<Move> LegalMoves(const Turn& t);

// The cell to tap, or -1 when the board offers no legal tap.
int ChooseMove(Strategy strategy, const Turn& t, std::mt19937_64& rng);

} // namespace balance
