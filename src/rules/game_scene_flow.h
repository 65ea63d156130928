#pragma once

#include "board/game_scene.h"
#include "host/routine/routine.h"
#include "rules/ingame_boosters.h"

namespace Vorlane::Game::Scenes {

// The bonus-booster finale's waits once a tap has hurried it, in seconds.
struct HurriedAwardWaits {
    float beforeBanner = 0.15f; // instead of 1
    float banner = 0.35f;       // instead of the banner's 1.5
    float placement = 0.06f;    // between two placed boosters, instead of 0.25
    float blast = 0.16f;        // between two detonations, instead of 0.5
};
inline constexpr HurriedAwardWaits kHurriedAwardWaits{};

// The play scene with its level flow: the limit (moves or a countdown), penalties, the end check,
// the booster award, the win and lose openings, continues, restarts, the HUD and the in-game
// boosters. The board below calls these through GameScene's plug points; this is the component the
// scene "GameScene" carries.
class GameSceneFlow final : public GameScene {
public:
    void BuildFlowObjects(host::GameObject* canvas) override;
    void StartFlow() override;
    void ResetHud() override;
    void OpenLevelGoalsPopup() override;
    void StartGame() override;
    void PerformMove(bool updateLimits) override;
    void ApplyPenalty() override;
    void CheckEndGame() override;
    void UpdateLimitText() override;
    void UpdateScoreHud() override;
    void PauseGameTimer() override;
    void UnpauseGameTimer() override;
    void HandleBoosterModeInput() override;
    void ShowTutorialIndicator(host::Vector3 worldPosition, int levelId) override;
    void HideTutorial() override;
    void PlaySound(const std::string& name) override;
    void PlaySoundAtPitch(const std::string& name, int semitones) override;
    void RaiseIncrementBlockCount(int blockType) override;
    void Continue() override;
    void OpenLosePopup() override;
    void RestartGame() override;
    bool ReplayOrOfferLives() override;
    void OnSettingsButtonPressed() override;
    void SetPurchasableBoostersData() override;
    void BuildInGameBoosterOverlay(host::GameObject* canvas) override;
    void OnBooster1ButtonPressed() override;
    void OnBooster2ButtonPressed() override;
    void OnBooster3ButtonPressed() override;
    void OnBooster4ButtonPressed() override;
    void OnBoosterButtonPressed(UI::BuyBoosterButton* button) override;
    void EnableBoosterMode(UI::BuyBoosterButton* button) override;
    void DisableBoosterMode() override;
    void FadeInInGameBoosterOverlay() override;
    void FadeOutInGameBoosterOverlay() override;
    host::Rect BoardWorldRect() const override;
    host::Routine Countdown() override;
    host::Routine AnimateLimitDown(int penalty) override;
    host::Routine AwardBoosters() override;
    void OpenWinPopup() override;
    bool countdownRunning() const override;

private:
    // The booster mode's veil on ingameBoosterPanel, or null before the scene is built.
    UI::InGameBoosterOverlay* Overlay() const;
    host::Routine PlaceAwardedBoosters();
    host::Routine SetOffAwardedBoosters();
    // Waits `seconds` of game time, or `hurriedSeconds` once a tap has hurried the finale (a tap
    // during the wait hurries it too).
    host::WaitUntil AwardWait(float seconds, float hurriedSeconds);
    bool awardHurried_ = false;
};

// The flow's popup and HUD templates (the level goals, end, continue, settings and shop popups).
void RegisterFlowTemplates();
// The scene "GameScene" with its board templates and the flow's templates.
void RegisterGameScene();

} // namespace Vorlane::Game::Scenes
