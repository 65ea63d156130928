#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/board_model.h"
#include "board/board_view.h"
#include "board/move_feedback.h"
#include "board/play_phase.h"
#include "core/game_configuration.h"
#include "core/game_state.h"
#include "core/level.h"
#include "framework/base_scene.h"
#include "framework/object_pool.h"
#include "host/core/math.h"
#include "host/core/object.h"
#include "host/core/single_instance.h"
#include "host/render/camera.h"
#include "host/render/texture.h"
#include "host/routine/routine.h"

namespace host {
class AudioClip;
class Text;
} // namespace host

namespace Vorlane::Game::UI {
class GameUi;
class BuyBoosterButton;
} // namespace Vorlane::Game::UI

class TutorialScript;

namespace Vorlane::Game::Common {
class TileEntity;
class Block;
class Blocker;
class Booster;
class GamePools;
} // namespace Vorlane::Game::Common

namespace Vorlane::Game::Scenes {

// The play scene: one level's board plus the level flow around it.
//
// The board (building, taps, gravity, boosters, hints, regeneration) lives in src/board/. The level
// flow (limits, end check, win/lose, continue, HUD, in-game boosters) is the rules layer's
// GameSceneFlow (rules/game_scene_flow.h), which implements the pure virtual plug points below; the
// board calls the flow only through them.
class GameScene : public Vorlane::Core::BaseScene, public host::SingleInstance<GameScene> {
public:
    // The live play scene, or null (set in Awake, cleared in OnDestroy).
    using SingleInstance<GameScene>::instance;

    // ---- board state ------------------------------------------------------------------------------
    Common::Level level;
    Common::GameConfiguration gameConfig;
    Common::GameState gameState;
    Common::GamePools* gamePools = nullptr;
    // The board's rules see this; the entities below follow it. Change a cell only through
    // SetEntity / SetIce, which keep the two in step.
    Common::BoardModel board;
    // One entry per cell (index = y * width + x); null while the cell is vacant. The entities are
    // pooled objects owned by the pools, which live as long as this scene.
    std::vector<Common::TileEntity*> tileEntities;
    std::vector<Common::Blocker*> blockers;   // the ice cage over each cell, or null
    std::vector<host::Vector2> tilePositions; // cell centres in world units, fixed for the level
    float blockWidth = 0;
    float blockHeight = 0;
    float horizontalSpacing = 0.02f;
    float verticalSpacing = 0.02f;
    float blockFallSpeed = 0.3f;               // seconds per fall, whatever the distance
    host::Ref<host::GameObject> levelLocation; // its y is the board's vertical centre
    host::SpriteRef backgroundSprite;
    host::Color backgroundColor = host::Color::white();
    host::Camera* mainCamera = nullptr;
    std::int32_t neededCollectables = 0;
    std::int32_t generatedCollectables = 0;
    Vorlane::Core::ObjectPool* scoreTextPool = nullptr; // floating "+N" texts (board/score_text.h)

    // ---- run flags and timers (shared with the level flow) -----------------------------------------
    int selectedLevelID = 0;
    int currentLimit = 0;
    host::RoutineHandle countdownRoutine;
    float accTime = 0;
    float timeBetweenMatchSuggestions = 5.0f;
    std::vector<host::GameObject*> suggestedMatchBlocks;
    // The stage of the attempt and what lies over it; the run flags below read it.
    PlayPhase phase;

    bool sceneStarted() const { return phase.sceneStarted(); } // the script runner waits for it
    bool gameStarted() const { return phase.gameStarted(); }
    bool gameFinished() const { return phase.gameFinished(); }
    bool currentlyAwardingBoosters() const { return phase.awarding(); }
    bool gamePaused() const { return phase.Has(PlayPhase::Paused); }
    bool applyingPenalty() const { return phase.Has(PlayPhase::Penalty); }
    bool boosterMode() const { return phase.Has(PlayPhase::BoosterMode); }
    bool isActiveTutorial() const { return phase.Has(PlayPhase::Tutorial); }
    bool suggestedMatch() const { return phase.Has(PlayPhase::Hint); }

    // ---- scene lifecycle ------------------------------------------------------------------------------
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // ---- board construction -----------------------------------------------------------------------
    void ResetLevelData();
    void CreateBackgroundTiles();
    void FitCamera();
    host::GameObject* CreateBlock(host::GameObject* obj);

    int width() const { return level.width; }
    int height() const { return level.height; }
    int cellCount() const { return level.width * level.height; }
    bool IsValidTileEntity(const Common::TileDef& tile) const;
    // The cell index of an entity standing on the board, or -1.
    int IndexOf(const Common::TileEntity* entity) const;
    int IndexOf(const host::GameObject* obj) const;
    Common::TileEntity* EntityAt(int x, int y) const;
    // Puts an entity (or nothing) in a cell, in the entity list and the model alike.
    void SetEntity(int index, Common::TileEntity* entity);
    void SetIce(int index, Common::Blocker* ice);
    // The model's view of an entity.
    static Common::BoardCell CellOf(const Common::TileEntity* entity);

    static bool IsColorBlock(const Common::TileEntity* entity);
    static bool IsBoosterBlock(const Common::TileEntity* entity);
    static bool IsEmptyBlock(const Common::TileEntity* entity);
    static bool IsStoneBlock(const Common::TileEntity* entity);
    // A Block of exactly this kind.
    static bool IsBlockOfType(const Common::TileEntity* entity, Common::BlockType type);

    // ---- taps ---------------------------------------------------------------------------------------
    // The tappable entity under the primary pointer (hit test + cell lookup): null when nothing on
    // the board is there. `cellIndex` gets its cell. Iced cells are reported too; callers decide.
    Common::TileEntity* TileUnderPointer(int* cellIndex) const;
    // The board cell under the pointer (holes excluded), whatever stands in it; -1 off the board.
    int CellUnderPointer() const;
    void GetMatches(host::GameObject* obj, std::vector<host::GameObject*>& matches) const;
    void DestroyBlock(Common::TileEntity* tapped);
    int DestroyTileEntity(Common::TileEntity* entity, int index, bool playSound);
    int DestroyIce(host::GameObject* obj, int index);
    int DestroyConnectedStones(int index);
    void UpdateScore(int points);
    void ShowScoreText(int points, host::Vector2 worldPosition);

    // ---- gravity ------------------------------------------------------------------------------------
    host::Routine ApplyGravityAsync();
    void ApplyGravity();
    // `spawnDelay` holds the new block back before it pops in (-1: it drops in whole from above).
    host::GameObject* CreateNewBlock(float spawnDelay = -1);
    void CheckForCollectables();
    // Moves an entity to a cell position with the fall animation (quadratic ease-in, then "Falling").
    void AnimateFall(Common::TileEntity* entity, host::Vector2 target);

    // ---- boosters -----------------------------------------------------------------------------------
    void CreateBooster(int groupSize, int index);
    void CreateBooster(Common::BoosterType type, int index);
    void CreateBooster(host::GameObject* booster, int index);
    Vorlane::Core::ObjectPool* GetBoosterPool(Common::BoosterType type) const;
    void DestroyBooster(Common::TileEntity* booster);
    // What setting off this booster clears, with the blasts' effects played; nothing is destroyed.
    void DestroyBoosterRecursive(Common::TileEntity* booster, std::vector<host::GameObject*>& blocksToDestroy,
                                 std::vector<host::GameObject*>& usedBoosters);
    Common::ChainReaction SetOffBooster(int index);
    // The camera's look round the board (backdrop, shake, dim) and the answer to the move under way
    // (pitch, effect delays, callouts): boosters' effects reach them here.
    BoardView& view() { return view_; }
    Common::MoveFeedback& moveFeedback() { return moveFeedback_; }

    // ---- hints and regeneration ---------------------------------------------------------------------
    void HighlightRandomMatch();
    host::Routine RegenerateLevel();
    // The fixed tutorial cell of levels 1 to 3, or -1.
    static int TutorialCellIndex(int levelId);

    // ---- level flow plug points (GameSceneFlow) ---------------------------------------------------
    //
    // Scene build time, inside the scene builder: the HUD, booster buttons and tutorial overlay go
    // under `canvas` here.
    virtual void BuildFlowObjects(host::GameObject* canvas) = 0;
    // Scene start after the board exists: level text, in-game booster buttons, music.
    virtual void StartFlow() = 0;
    // ResetLevelData, flow steps: empty limit text, score text 0, progress bar Fill(score1..3).
    virtual void ResetHud() = 0;
    // ResetLevelData step 10: opens the LevelGoalsPopup, which calls StartGame 2.4 s later.
    virtual void OpenLevelGoalsPopup() = 0;
    virtual void StartGame() = 0;
    virtual void PerformMove(bool updateLimits) = 0;
    virtual void ApplyPenalty() = 0;
    virtual void CheckEndGame() = 0;
    virtual void UpdateLimitText() = 0;
    virtual void UpdateScoreHud() = 0; // after gameState.score changed: score text and progress bar
    virtual void PauseGameTimer() = 0;
    virtual void UnpauseGameTimer() = 0;
    // Booster mode (a bought booster waits to be placed): called every frame of the input step
    // while boosterMode is set, instead of the tap handling.
    virtual void HandleBoosterModeInput() = 0;
    // Tutorial overlay (TutorialScript.SetIndicatorPosition / HideTutorial).
    virtual void ShowTutorialIndicator(host::Vector3 worldPosition, int levelId) = 0;
    virtual void HideTutorial() = 0;
    // Sound effects by name ("CubePress", "Bomb", ...) and the achievement hub's block counter.
    virtual void PlaySound(const std::string& name) = 0;
    // The same, `semitones` higher: the tap's pop climbs with the group and the chain.
    virtual void PlaySoundAtPitch(const std::string& name, int semitones) = 0;
    virtual void RaiseIncrementBlockCount(int blockType) = 0;

    // ---- level flow (GameSceneFlow) -------------------------------------------------------------------
    static constexpr float endGamePopupDelay = 0.75f;
    UI::GameUi* gameUi = nullptr;
    std::string goalTemplate = "Templates/GoalUiElement";
    host::Text* levelText = nullptr;
    TutorialScript* tutorialScript = nullptr; // the overlay of levels 1 to 3
    std::vector<std::shared_ptr<host::AudioClip>> gameSounds;
    UI::BuyBoosterButton* buyBooster1Button = nullptr;
    UI::BuyBoosterButton* buyBooster2Button = nullptr;
    UI::BuyBoosterButton* buyBooster3Button = nullptr;
    UI::BuyBoosterButton* buyBooster4Button = nullptr;

    // A paid continue: the limit becomes the configured extra moves or seconds.
    virtual void Continue() = 0;
    // Giving up: one life, then the lose popup.
    virtual void OpenLosePopup() = 0;
    // A new attempt at the same level (no life is spent).
    virtual void RestartGame() = 0;
    // A replay button: restarts when a life is left (true), otherwise opens the lives shop (false).
    virtual bool ReplayOrOfferLives() = 0;
    // Opens the in-game settings, or closes the top popup when one is open.
    virtual void OnSettingsButtonPressed() = 0;
    // The in-game booster buttons: shown for the kinds the level allows, with the stock.
    virtual void SetPurchasableBoostersData() = 0;

    // ---- in-game boosters (GameSceneFlow, rules/ingame_boosters.cpp) --------------------------------
    // A bought booster is placed on a tapped mask while `boosterMode` is set; the overlay dims
    // everything but the board meanwhile and the clock stands still.
    // The dimming overlay (it carries UI::InGameBoosterOverlay) and its caption, each with a fading
    // group (host::CanvasGroup).
    host::Ref<host::GameObject> ingameBoosterPanel;
    host::Ref<host::GameObject> ingameBoosterText;
    UI::BuyBoosterButton* currentBoosterButton = nullptr;
    std::uint64_t ingameBoosterBgTweenId = 0; // the running fade-in

    virtual void BuildInGameBoosterOverlay(host::GameObject* canvas) = 0;
    virtual void OnBooster1ButtonPressed() = 0;
    virtual void OnBooster2ButtonPressed() = 0;
    virtual void OnBooster3ButtonPressed() = 0;
    virtual void OnBooster4ButtonPressed() = 0;
    // Uses the stock of the button's kind (booster mode), or opens the booster shop for it.
    virtual void OnBoosterButtonPressed(UI::BuyBoosterButton* button) = 0;
    virtual void EnableBoosterMode(UI::BuyBoosterButton* button) = 0;
    // Leaves booster mode without placing anything.
    virtual void DisableBoosterMode() = 0;
    virtual void FadeInInGameBoosterOverlay() = 0;
    virtual void FadeOutInGameBoosterOverlay() = 0;
    // The board's outline with its frame, in world units.
    virtual host::Rect BoardWorldRect() const = 0;
    virtual host::Routine Countdown() = 0;
    virtual host::Routine AnimateLimitDown(int penalty) = 0;
    virtual host::Routine AwardBoosters() = 0;
    virtual void OpenWinPopup() = 0;
    virtual bool countdownRunning() const = 0;

    // ---- board internals ---------------------------------------------------------------------------
    // Whether a popup is open on this scene's stack (taps and the hint timer wait meanwhile).
    bool AnyPopupOpen() const;
    void ReturnToPool(host::GameObject* obj);

private:
    // Tells the player the selected level cannot be played and goes back to the map.
    void RefuseLevel();
    // The first tap of an attempt hides the tutorial, and every tap clears the hint on show.
    void ClearHintForTap();

    BoardView view_{*this};
    Common::MoveFeedback moveFeedback_;

protected:
    // The routines of the current attempt (countdown, penalty, end-of-level steps, regeneration):
    // every ResetLevelData ends them, so no step of an abandoned attempt acts on the new one.
    host::RoutineScope attempt_;
};

// The level the next GameScene plays: PuzzleMatchManager.lastSelectedLevel once the game manager
// exists, until then a value kept here.
int SelectedLevel();
void SetSelectedLevel(int level);

} // namespace Vorlane::Game::Scenes
