// Goal completion against the attempt's counters. A goal is asked afresh every time; nothing marks it
// done, and the counters only grow within an attempt.
#include "core/level.h"
#include "core/game_state.h"

namespace Vorlane::Game::Common {

namespace {
template <class K> std::int32_t CountOf(const std::map<K, std::int32_t>& counters, K key) {
    auto it = counters.find(key);
    return it == counters.end() ? 0 : it->second;
}
} // namespace

bool ReachScoreGoal::IsComplete(const GameState& state) const {
    return state.score >= score;
}

bool CollectBlockGoal::IsComplete(const GameState& state) const {
    return CountOf(state.collectedBlocks, blockType) >= amount;
}

bool CollectBlockerGoal::IsComplete(const GameState& state) const {
    return CountOf(state.collectedBlockers, blockerType) >= amount;
}

} // namespace Vorlane::Game::Common
