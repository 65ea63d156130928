#pragma once

#include <cstdint>
#include <map>

#include "core/level.h"

namespace Vorlane::Game::Common {

// Score and per-kind counters of one attempt at a level; reset at every (re)start.
class GameState {
public:
    std::map<BlockerType, std::int32_t> collectedBlockers;
    std::map<BlockType, std::int32_t> collectedBlocks;
    std::int32_t score = 0;

    GameState() { Reset(); }

    // Score 0 and a 0 counter for every enumeration value, so asking about any kind never fails.
    void Reset() {
        score = 0;
        collectedBlocks.clear();
        for (const auto& v : kBlockTypeValues) collectedBlocks[v.value] = 0;
        collectedBlockers.clear();
        for (const auto& v : kBlockerTypeValues) collectedBlockers[v.value] = 0;
    }
};

} // namespace Vorlane::Game::Common
