#pragma once

#include <optional>

#include "core/level.h"

namespace Vorlane::Game::Common {

// What the player is told about a level file that does not load or cannot be built.
inline constexpr const char* kUnplayableLevelText =
    "Sorry, this level cannot be played. Please pick another one.";

// Reads "Levels/<number>" and checks that a board can be built from it (CheckPlayable). A file that
// does not load or is not playable is logged as "<file>: this level cannot be played: ..." with
// every reason, and gives nothing.
std::optional<Level> LoadPlayableLevel(int number);

} // namespace Vorlane::Game::Common
