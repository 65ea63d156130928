#pragma once
#include <string>

// The services of other subsystems that the level flow and its popups call: effects, the cloud
// upload, the achievement events.
class CoinsSystem;
class LivesSystem;
namespace Vorlane::Game::Common {
struct GameConfiguration;
}

namespace flow {

// The game manager's coin and lives systems and configuration. Throw std::runtime_error when the
// game was not started from the home scene (no manager), as every screen of a level assumes one.
CoinsSystem& Coins();
LivesSystem& Lives();
// The same, or null without a manager (listeners leaving at shutdown).
CoinsSystem* FindCoins();
LivesSystem* FindLives();
const Vorlane::Game::Common::GameConfiguration& Config();

// SoundManager.PlaySound by name (loop = false).
void PlaySound(const std::string& name);
// PlayServiceManager.Instance.OpenSave(true), through the hook the cloud-save manager installs.
void UploadSave();
// AchievementListener: ThreeStarAchieved / TwoStarAchieved / OneStarAchieved / NoStarAchieved.
void RaiseStarAchieved(int stars, int level, int score);
// AchievementListener.ResetAchievementsTemp.
void RaiseResetAchievementsTemp();
// AchievementListener.IncrementBlockCount.
void RaiseIncrementBlockCount(int blockType);

// Where the end popups and the exit popup lead: the level map.
inline constexpr const char* kLevelMapScene = "LevelScene";
std::string LevelMapScene();

} // namespace flow
