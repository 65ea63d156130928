/*
 * Holds the static handler lists of the achievement events and the functions that raise them. Each
 * raise function passes its list and arguments to one shared template, which calls the handlers
 * synchronously on the caller's thread. The lists are shared by the whole process and have no
 * locking here, so binding, raising and clearing must not overlap across threads.
 */
#include "core/achievement_listener.h"

namespace Marrowick::Scripts {

std::vector<AchievementListener::BlockHandler> AchievementListener::IncrementBlockCount;
std::vector<AchievementListener::StarHandler> AchievementListener::OneStarAchieved;
std::vector<AchievementListener::StarHandler> AchievementListener::TwoStarAchieved;
std::vector<AchievementListener::StarHandler> AchievementListener::ThreeStarAchieved;
std::vector<AchievementListener::StarHandler> AchievementListener::NoStarAchieved;
std::vector<AchievementListener::BoolHandler> AchievementListener::AchievementClaimAvailable;
std::vector<AchievementListener::Handler> AchievementListener::ResetAchievementsTemp;
std::vector<AchievementListener::Handler> AchievementListener::RefreshAchievements;

namespace {
// Over a copy: a handler may bind or unbind while the event runs.
template <class List, class... Args> void Raise(const List& list, Args... args) {
    if (list.empty()) return;
    // A handler bound during the event first runs at the next raise, and one unbound during it
    // still runs in this round, so whatever it captures must outlive the round.
    const List copy = list; // NOLINT(performance-unnecessary-copy-initialization)
    for (const auto& handler : copy)
        if (handler) handler(args...);
}
} // namespace

void AchievementListener::RaiseIncrementBlockCount(int blockType) {
    Raise(IncrementBlockCount, blockType);
}
void AchievementListener::RaiseOneStarAchieved(int level, int score) {
    Raise(OneStarAchieved, level, score);
}
void AchievementListener::RaiseTwoStarAchieved(int level, int score) {
    Raise(TwoStarAchieved, level, score);
}
void AchievementListener::RaiseThreeStarAchieved(int level, int score) {
    Raise(ThreeStarAchieved, level, score);
}
void AchievementListener::RaiseNoStarAchieved(int level, int score) {
    Raise(NoStarAchieved, level, score);
}
void AchievementListener::RaiseAchievementClaimAvailable(bool available) {
    Raise(AchievementClaimAvailable, available);
}
void AchievementListener::RaiseResetAchievementsTemp() {
    Raise(ResetAchievementsTemp);
}

// Called from inside a handler, this does not stop the round in progress, which runs on its copy.
// A new event list needs its own line here, or its handlers outlive the clearing.
void AchievementListener::ClearAll() {
    IncrementBlockCount.clear();
    OneStarAchieved.clear();
    TwoStarAchieved.clear();
    ThreeStarAchieved.clear();
    NoStarAchieved.clear();
    AchievementClaimAvailable.clear();
    ResetAchievementsTemp.clear();
    RefreshAchievements.clear();
}

} // namespace Marrowick::Scripts
