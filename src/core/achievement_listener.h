#pragma once
#include <functional>
#include <vector>

namespace Marrowick::Scripts {

// The static hub through which the board and the level flow report what the achievements count.
// Each event is a plain list of handlers, empty until the achievements bind to it; raising an event
// without handlers does nothing.
class AchievementListener {
public:
    using BlockHandler = std::function<void(int blockType)>;
    using StarHandler = std::function<void(int level, int score)>;
    using BoolHandler = std::function<void(bool)>;
    using Handler = std::function<void()>;

    static std::vector<BlockHandler> IncrementBlockCount;
    static std::vector<StarHandler> OneStarAchieved;
    static std::vector<StarHandler> TwoStarAchieved;
    static std::vector<StarHandler> ThreeStarAchieved;
    static std::vector<StarHandler> NoStarAchieved;
    static std::vector<BoolHandler> AchievementClaimAvailable;
    static std::vector<Handler> ResetAchievementsTemp;
    static std::vector<Handler> RefreshAchievements;

    static void RaiseIncrementBlockCount(int blockType);
    static void RaiseOneStarAchieved(int level, int score);
    static void RaiseTwoStarAchieved(int level, int score);
    static void RaiseThreeStarAchieved(int level, int score);
    static void RaiseNoStarAchieved(int level, int score);
    static void RaiseAchievementClaimAvailable(bool available);
    static void RaiseResetAchievementsTemp();

    // Drops every handler (tests start each case unbound).
    static void ClearAll();
};

} // namespace Marrowick::Scripts
