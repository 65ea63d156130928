/*
 * Registers the concrete tile and goal kinds for JSON, words the goals as text and builds level
 * paths. The registries let a list of base pointers be filled with the right derived records,
 * picked by each element's type name.
 */
#include "core/level.h"

namespace Vorlane::Game::Common {

const host::json::TypeRegistry<LevelTile>& JsonTypes(const LevelTile*) {
    // The type names here are part of the level file format: renaming one makes existing files
    // that use it unreadable.
    static const auto registry = host::json::TypeRegistry<LevelTile>("Vorlane.Game.Common.LevelTile")
                                     .Add<BlockTile>("Vorlane.Game.Common.BlockTile")
                                     .Add<BoosterTile>("Vorlane.Game.Common.BoosterTile");
    return registry;
}

const host::json::TypeRegistry<Goal>& JsonTypes(const Goal*) {
    static const auto registry = host::json::TypeRegistry<Goal>("Vorlane.Game.Common.Goal")
                                     .Add<ReachScoreGoal>("Vorlane.Game.Common.ReachScoreGoal")
                                     .Add<CollectBlockGoal>("Vorlane.Game.Common.CollectBlockGoal")
                                     .Add<CollectBlockerGoal>("Vorlane.Game.Common.CollectBlockerGoal");
    return registry;
}

std::string ReachScoreGoal::ToString() const {
    return "Reach " + std::to_string(score) + " points";
}

std::string CollectBlockGoal::ToString() const {
    // The enumeration name goes in unchanged, with no plural: 20 of Block3 reads "Collect 20
    // Block3".
    return "Collect " + std::to_string(amount) + " " + NameOf(blockType);
}

std::string CollectBlockerGoal::ToString() const {
    return "Collect " + std::to_string(amount) + " " + NameOf(blockerType);
}

// The number is not padded or range-checked, so 7 gives "Levels/7", not "Levels/07".
std::string LevelPath(int levelNumber) {
    return "Levels/" + std::to_string(levelNumber);
}

} // namespace Vorlane::Game::Common
