#pragma once

#include <string>

#include "bots.h"

namespace balance {

struct PlayOptions {
    std::string dataDir;      // the built game data (Levels/, game_configuration, art)
    std::string saveDir;      // a scratch save folder for this process
    double tapInterval = 1.5; // seconds between taps on time levels (a brisk player)
    double maxSeconds = 900;  // an attempt still running after this much game time is "stalled"
};

struct AttemptResult {
    int level = 0;
    Strategy bot = Strategy::Goal;
    int attempt = 0;
    bool won = false;
    bool stalled = false;
    bool refereed = false; // the level flow never ended the attempt, the simulator judged it
    int limitLeft = 0;     // moves or seconds left when the level ended
    int score = 0;         // after the remaining-move award
    int stars = 0;
    int regenerations = 0;
    int taps = 0;
    int missing = 0;    // on a loss: bit g set when goal g was still open
    double seconds = 0; // game time of the attempt
};

// Starts the engine headless in this process (once).
bool InitEngine(const PlayOptions& options);
void ShutdownEngine();

// Plays one attempt of a level with the real play scene; `seed` seeds the game's random numbers
// and the bot's own stream.
AttemptResult PlayAttempt(int level, Strategy bot, int attempt, std::uint64_t seed,
                          const PlayOptions& options);

} // namespace balance
