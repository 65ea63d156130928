#pragma once

#include "core/level.h"

namespace Vorlane::Game::Common {

// Stars earned by a final score: 3 from score3, else 2 from score2, else 1 from score1, else 0. The
// tests run from the top, so reaching score3 earns 3 whatever the lower thresholds are.
constexpr int StarsForScore(int score, int score1, int score2, int score3) {
    if (score >= score3) return 3;
    if (score >= score2) return 2;
    if (score >= score1) return 1;
    return 0;
}

inline int StarsForScore(const Level& level, int score) {
    return StarsForScore(score, level.score1, level.score2, level.score3);
}

} // namespace Vorlane::Game::Common
