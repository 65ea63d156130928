#include "rules/flow_services.h"

#include "host/core/scene.h"
#include "presentation/sound_manager.h"
#include "rules/coins_system.h"
#include "rules/lives_system.h"
#include "rules/puzzle_match_manager.h"

#include <stdexcept>

#if __has_include("meta/play_service_manager.h")
#include "meta/play_service_manager.h"
#define MASKFALL_HAS_PLAY_SERVICES 1
#endif
#if __has_include("meta/achievement_listener.h")
#include "meta/achievement_listener.h"
#define MASKFALL_HAS_ACHIEVEMENTS 1
#endif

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
    CoinsSystem* c = Manager().coinsSystem;
    if (!c) throw std::runtime_error("The game manager carries no CoinsSystem");
    return *c;
}

LivesSystem& Lives() {
    LivesSystem* l = Manager().livesSystem;
    if (!l) throw std::runtime_error("The game manager carries no LivesSystem");
    return *l;
}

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
    if (auto* sm = Vorlane::Core::SoundManager::instance) sm->PlaySound(name, false);
}

void UploadSave() {
#ifdef MASKFALL_HAS_PLAY_SERVICES
    if (auto* p = PlayServiceManager::Instance()) p->OpenSave(true);
#endif
}

void RaiseStarAchieved([[maybe_unused]] int stars, [[maybe_unused]] int level, [[maybe_unused]] int score) {
#ifdef MASKFALL_HAS_ACHIEVEMENTS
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
    default:
        AchievementListener::RaiseNoStarAchieved(level, score);
        break;
    }
#endif
}

void RaiseResetAchievementsTemp() {
#ifdef MASKFALL_HAS_ACHIEVEMENTS
    Marrowick::Scripts::AchievementListener::RaiseResetAchievementsTemp();
#endif
}

void RaiseIncrementBlockCount([[maybe_unused]] int blockType) {
#ifdef MASKFALL_HAS_ACHIEVEMENTS
    Marrowick::Scripts::AchievementListener::RaiseIncrementBlockCount(blockType);
#endif
}

std::string LevelMapScene() {
    return host::SceneManager::IsRegistered(kLevelMapScene) ? kLevelMapScene : "DemoScene";
}

} // namespace flow
