// Goal completion. The rules compare against GameState's counters, which the goal and score rules
// own; until GameState exists no goal completes. Replace these bodies (or move them next to
// GameState) when it lands.
#include "board/level.h"

namespace Vorlane::Game::Common {

bool ReachScoreGoal::IsComplete(const GameState&) const {
    return false;
}
bool CollectBlockGoal::IsComplete(const GameState&) const {
    return false;
}
bool CollectBlockerGoal::IsComplete(const GameState&) const {
    return false;
}

} // namespace Vorlane::Game::Common
