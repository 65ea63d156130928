/*
 * Answers score and screen lookups from the loaded configuration and registers the score override
 * kinds for JSON. Each lookup scans its override list from the front and falls back to the
 * configured default when nothing matches. The lists are read afresh at every call, so there is no
 * cache to refresh after a change.
 */
#include "core/game_configuration.h"

namespace Vorlane::Game::Common {

const host::json::TypeRegistry<TileScoreOverride>& JsonTypes(const TileScoreOverride*) {
    // Built on the first call and shared afterwards. The pointer parameter is never read; its type
    // alone selects this overload. A new override kind has to be added here under the name its
    // JSON entries carry.
    static const auto registry =
        host::json::TypeRegistry<TileScoreOverride>("Vorlane.Game.Common.TileScoreOverride")
            .Add<BlockScore>("Vorlane.Game.Common.BlockScore")
            .Add<BlockerScore>("Vorlane.Game.Common.BlockerScore")
            .Add<BoosterScore>("Vorlane.Game.Common.BoosterScore");
    return registry;
}

std::string BlockScore::ToString() const {
    return NameOf(type) + ": " + std::to_string(score);
}
std::string BlockerScore::ToString() const {
    return NameOf(type) + ": " + std::to_string(score);
}
std::string BoosterScore::ToString() const {
    return NameOf(type) + ": " + std::to_string(score);
}

namespace {

// The score of the first override of kind Score whose type matches, in list order.
template <class Score, class Type>
int FirstMatch(const std::vector<std::unique_ptr<TileScoreOverride>>& overrides, Type type, int fallback) {
    for (const auto& entry : overrides) {
        // The cast gives null for another kind of override, and for an empty entry, so both are
        // skipped. With Block3 listed at 20 and again at 50, the result is 20.
        const auto* score = dynamic_cast<const Score*>(entry.get());
        if (score != nullptr && score->type == type) return score->score;
    }
    return fallback;
}

const ResolutionOverride* FindResolution(const std::vector<ResolutionOverride>& overrides, int width,
                                         int height) {
    for (const auto& entry : overrides) {
        // Both sides must match exactly: an entry for 1080 x 1920 does not serve 1920 x 1080. The
        // returned pointer leads into the vector and holds only while that is unchanged.
        if (entry.width == width && entry.height == height) return &entry;
    }
    return nullptr;
}

} // namespace

int GameConfiguration::GetScore(BlockType blockType) const {
    return FirstMatch<BlockScore>(tileScoreOverrides, blockType, defaultTileScore);
}

int GameConfiguration::GetScore(BoosterType boosterType) const {
    return FirstMatch<BoosterScore>(tileScoreOverrides, boosterType, defaultTileScore);
}

int GameConfiguration::GetBlockerScore(BlockerType blockerType) const {
    return FirstMatch<BlockerScore>(tileScoreOverrides, blockerType, defaultTileScore);
}

float GameConfiguration::GetZoomLevel(int screenWidth, int screenHeight) const {
    const auto* entry = FindResolution(resolutionOverrides, screenWidth, screenHeight);
    // A matching entry is used whole, so one that leaves out its zoom gives 0, not the default.
    return entry ? entry->zoomLevel : defaultZoomLevel;
}

float GameConfiguration::GetCanvasScalingMatch(int screenWidth, int screenHeight) const {
    const auto* entry = FindResolution(resolutionOverrides, screenWidth, screenHeight);
    return entry ? entry->canvasScalingMatch : defaultCanvasScalingMatch;
}

} // namespace Vorlane::Game::Common
