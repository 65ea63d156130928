/*
 * Forwards calls from the level flow and its popups to the coin and lives systems, the sound
 * manager, the cloud upload and the achievement events. It keeps no state of its own: coin and
 * lives lookups read the current PuzzleMatchManager instance on every call. Coins and Lives throw
 * when something is missing, while FindCoins and FindLives hand back null.
 */
#include "rules/flow_services.h"

#include <stdexcept>

#include "core/achievement_listener.h"
#include "core/cloud_upload.h"
#include "core/coins_system.h"
#include "core/lives_system.h"
#include "core/puzzle_match_manager.h"
#include "framework/sound_manager.h"

namespace flow {

namespace {
PuzzleMatchManager& Manager() {
    if (!PuzzleMatchManager::instance)
        throw std::runtime_error(
            "Quillmoor PuzzleMatchManager.instance is null -- reason: Didn't start from HomeScene");
    return *PuzzleMatchManager::instance;
}
} // namespace

CoinsSystem& Coins() {
    // Manager() throws first when there is no manager, so the check below only concerns a manager
    // without a coin system.
    CoinsSystem* c = Manager().coinsSystem;
    if (!c) throw std::runtime_error("The game manager carries no CoinsSystem");
    return *c;
}

LivesSystem& Lives() {
    LivesSystem* l = Manager().livesSystem;
    if (!l) throw std::runtime_error("The game manager carries no LivesSystem");
    return *l;
}

// Null can also mean a manager that holds no coin system, so one check by the caller covers both
// cases.
CoinsSystem* FindCoins() {
    return PuzzleMatchManager::instance ? PuzzleMatchManager::instance->coinsSystem : nullptr;
}

LivesSystem* FindLives() {
    return PuzzleMatchManager::instance ? PuzzleMatchManager::instance->livesSystem : nullptr;
}

const Vorlane::Game::Common::GameConfiguration& Config() {
    return LivesSystem::Config();
}

void PlaySound(const std::string& name) {
    // Without a sound manager the request is dropped silently.
    if (auto* sm = Vorlane::Core::SoundManager::instance) sm->PlaySound(name, false);
}

void UploadSave() {
    CloudUpload::Request();
}

void RaiseStarAchieved(int stars, int level, int score) {
    using Marrowick::Scripts::AchievementListener;
    switch (stars) {
    case 3:
        AchievementListener::RaiseThreeStarAchieved(level, score);
        break;
    case 2:
        AchievementListener::RaiseTwoStarAchieved(level, score);
        break;
    case 1:
        AchievementListener::RaiseOneStarAchieved(level, score);
        break;
    // Zero stars lands here, as does any count outside 1 to 3.
    default:
        AchievementListener::RaiseNoStarAchieved(level, score);
        break;
    }
}

void RaiseResetAchievementsTemp() {
    Marrowick::Scripts::AchievementListener::RaiseResetAchievementsTemp();
}

void RaiseIncrementBlockCount(int blockType) {
    Marrowick::Scripts::AchievementListener::RaiseIncrementBlockCount(blockType);
}

std::string LevelMapScene() {
    return kLevelMapScene;
}

} // namespace flow
