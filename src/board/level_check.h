#pragma once

// Checks level files before they ship: the board builder trusts them blindly (a bare cell, a short
// tile list or an empty colour list only fails once the level is played), and the tutorial of levels
// 1 to 3 points at fixed cells that must hold a tappable pair.

#include <filesystem>
#include <string>
#include <vector>

#include "core/level.h"

namespace Vorlane::Game::Common {

// The faults of one level record, each a short sentence ("id is 4 but the file is level 5").
// `fileNumber` is the number in the file's name.
std::vector<std::string> CheckLevel(const Level& level, int fileNumber);

// Reads one level file and checks it. Every fault comes back as "<file>: <fault>"; an unreadable
// file or a name that is not a level number is a fault too.
std::vector<std::string> CheckLevelFile(const std::filesystem::path& file);

// Every *.json file of a folder, in level order, plus the folder itself: levels must be numbered
// 1..N without gaps, because the map stops offering levels at the first missing number.
std::vector<std::string> CheckLevelFolder(const std::filesystem::path& folder);

// The largest board the play screen shows legibly in an upright phone's width and height.
inline constexpr int kMaxBoardColumns = 12;
inline constexpr int kMaxBoardRows = 12;

// The faults of a loaded level that the board builder cannot survive: the shape and its bound, the
// tile count, cells that make no entity, unknown kinds, no colours. Empty when the level can be
// built and played. CheckLevel, which also judges the design, reports all of these too.
std::vector<std::string> CheckPlayable(const Level& level);

// The cells the tutorial of levels 1, 2 and 3 points at (6, 36, 7); -1 for other levels.
int TutorialCell(int levelNumber);

} // namespace Vorlane::Game::Common
