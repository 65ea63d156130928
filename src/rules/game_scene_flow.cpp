// The level flow of the play scene: the limit (moves or a countdown), penalties, the end check, the
// booster award, the win and lose openings, continues, restarts and the HUD calls the board makes.
#include <algorithm>
#include <set>
#include <string>

#include "rules/game_scene_flow.h"
#include "board/board_registry.h"
#include "board/tile_entity.h"
#include "host/audio/audio.h"
#include "host/core/log.h"
#include "host/core/random.h"
#include "host/core/time.h"
#include "host/render/animator.h"
#include "host/resources/resources.h"
#include "host/ui/canvas.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"
#include "core/player_data.h"
#include "framework/animated_button.h"
#include "framework/sound_manager.h"
#include "rules/tutorial_script.h"
#include "framework/ui_kit.h"
#include "framework/theme.h"
#include "rules/buy_booster_button.h"
#include "rules/buy_boosters_popup.h"
#include "rules/end_game_popups.h"
#include "rules/flow_services.h"
#include "rules/game_ui.h"
#include "rules/goal_ui.h"
#include "rules/level_popups.h"
#include "core/lives_system.h"
#include "rules/no_moves_or_time_popup.h"
#include "rules/progress_bar.h"
#include "core/puzzle_match_manager.h"
#include "rules/settings_popups.h"
#include "rules/shop_popups.h"
#include "core/star_rule.h"
#include "core/time_format.h"

// The finale's hurry: the pointer, and the banner it cuts short.
#include "framework/popup_lookup.h"
#include "host/input/input.h"

namespace Vorlane::Game::Scenes {
using namespace host;
using namespace Vorlane::Game::Common;
using Vorlane::Core::SoundManager;
using Vorlane::Game::Popups::BoosterAwardPopup;
using Vorlane::Game::Popups::InGameSettingsPopup;
using Vorlane::Game::Popups::LevelGoalsPopup;
using Vorlane::Game::Popups::LosePopup;
using Vorlane::Game::Popups::NoMovesOrTimePopup;
using Vorlane::Game::Popups::WinPopup;

namespace {
// The effects the play scene registers with the sound manager while it lives.
constexpr const char* kGameSounds[] = {
    "BoosterAward", "BoosterSpawn", "Bomb",     "ColorBomb",   "Dynamite",    "CubePress", "CubePressError",
    "Stone",        "Ball",         "IceBreak", "Collectable", "ReachedGoal", "Shuffle",   "StarBurst1",
    "StarBurst2",   "StarBurst3",   "LevelWin", "LevelLose",   "ClockTick",
};

// Unregisters the play scene's effects when the scene goes.
class GameSoundsRegistration : public Component {
public:
    std::vector<std::shared_ptr<AudioClip>> clips;
    void OnDestroy() override {
        if (auto* sm = SoundManager::instance) sm->RemoveSounds(clips);
    }
};

std::set<std::string> g_soundsThisFrame; // the board sounds already played in g_soundFrame
int64_t g_soundFrame = -1;

GameObject* GoalGroupOf(UI::GameUi* ui) {
    return ui && ui->goalUi ? ui->goalUi->group.get() : nullptr;
}
} // namespace

void RegisterFlowTemplates() {
    UI::RegisterGoalUiTemplates();
    Popups::RegisterLevelPopupTemplates();
    Popups::RegisterEndGamePopupTemplates();
    Popups::RegisterNoMovesOrTimePopupTemplate();
    Popups::RegisterSettingsPopupTemplates();
    Popups::RegisterShopPopupTemplates();
    Popups::RegisterBuyBoostersPopupTemplate();
}

void RegisterGameScene() {
    RegisterFlowTemplates();
    // Decoding the effects takes some 50 ms: the windowed game does it in spare time long before
    // the first board, which then finds them ready.
    for (const char* name : kGameSounds)
        AudioClip::Prefetch(std::string("Audio/Sfx/") + name);
    RegisterBoardScene([](GameObject* obj) -> GameScene* { return obj->AddComponent<GameSceneFlow>(); });
}

// ---- scene build and start ---------------------------------------------------------------------------

void GameSceneFlow::BuildFlowObjects(GameObject* canvasObj) {
    gameUi = UI::BuildGameUi(canvasObj);
    levelText = gameUi->levelText;

    UI::BuyBoosterButton* boosters[4] = {};
    UI::BuildBoosterButtons(canvasObj, boosters);
    buyBooster1Button = boosters[0];
    buyBooster2Button = boosters[1];
    buyBooster3Button = boosters[2];
    buyBooster4Button = boosters[3];
    BuildInGameBoosterOverlay(canvasObj);
    tutorialScript = BuildTutorialOverlay(canvasObj);
    Ref<GameScene> scene(this);
    tutorialScript->covered = [scene] { return scene && scene->AnyPopupOpen(); };

    // The settings button lives on the canvas behind the popups; the settings popup lifts it above
    // itself so that a second press closes it.
    GameObject* background = GameObject::Find("/BackgroundCanvas");
    if (!background) background = ui::MakeCanvas("BackgroundCanvas", -1);
    auto* settings =
        ui::MakeButton(background, "SettingsButton", "UI/ButtonRoundGreen", {0, 0}, {20, 26}, {118, 118});
    Rt(settings->gameObject())->pivot = {0, 0};
    moreFocusCanvases.emplace_back(background);
    GameObject* icon = ui::Node("Icon", settings->gameObject(), {0.5f, 0.5f}, {0, 4}, {88, 88});
    ui::AddImage(icon, "UI/IconSettings")->raycastTarget = false;
    Ref<GameScene> self(this);
    settings->onClick.AddListener([self] {
        if (self) self->OnSettingsButtonPressed();
    });

    auto* registration = gameObject()->AddComponent<GameSoundsRegistration>();
    for (const char* name : kGameSounds)
        if (Resources::Locate(std::string("Audio/Sfx/") + name, {".ogg", ".wav"}))
            if (auto clip = AudioClip::Load(std::string("Audio/Sfx/") + name)) gameSounds.push_back(clip);
    registration->clips = gameSounds;
}

void GameSceneFlow::StartFlow() {
    if (levelText) levelText->text = std::to_string(selectedLevelID);
    SetPurchasableBoostersData();
    if (auto* sm = SoundManager::instance) {
        sm->SetBgMusic(level.limitType == LimitType::Moves ? Vorlane::Core::musicType::MoveType
                                                           : Vorlane::Core::musicType::TimeType);
        sm->AddSounds(gameSounds);
    }
}

void GameSceneFlow::SetPurchasableBoostersData() {
    UI::BuyBoosterButton* buttons[4] = {buyBooster1Button, buyBooster2Button, buyBooster3Button,
                                        buyBooster4Button};
    for (int k = 0; k < 4; ++k) {
        if (!buttons[k]) continue;
        auto it = level.availableBoosters.find(static_cast<BoosterType>(k));
        bool available = it != level.availableBoosters.end() && it->second;
        buttons[k]->gameObject()->SetActive(available);
        if (available) buttons[k]->UpdateAmount(PlayerData::GetInt("num_boosters_" + std::to_string(k), 0));
    }
    UI::LayoutBoosterButtons(buttons);
}

void GameSceneFlow::ResetHud() {
    // A new attempt builds a new board: the hand would point at a mask that is gone. The re-armed
    // tutorial shows again with the next hint.
    HideTutorial();
    if (!gameUi) return;
    if (gameUi->limitText) gameUi->limitText->text = "";
    if (gameUi->scoreText) gameUi->scoreText->text = "0";
    if (gameUi->progressBar) gameUi->progressBar->Fill(level.score1, level.score2, level.score3);
}

void GameSceneFlow::OpenLevelGoalsPopup() {
    Ref<GameScene> self(this);
    OpenPopup<LevelGoalsPopup>([self](LevelGoalsPopup* popup) {
        if (popup && self) popup->SetGoals(self->level.goals);
    });
}

// ---- the limit -----------------------------------------------------------------------------------------

void GameSceneFlow::StartGame() {
    currentLimit = level.limit;
    UpdateLimitText();
    if (gameUi && gameUi->limitText) {
        // The clock's five characters shrink into a narrower box than a move count's, so even the
        // beat of its last seconds (a third larger) stays inside the medallion.
        Rt(gameUi->limitText->gameObject())->sizeDelta.x = level.limitType == LimitType::Time ? 150.0f : 190.0f;
    }
    if (level.limitType == LimitType::Time) {
        if (gameUi && gameUi->limitTitleText) gameUi->limitTitleText->text = "Time";
        StopRoutine(countdownRoutine); // only ever one countdown
        countdownRoutine = attempt_.Start(this, Countdown());
    } else if (gameUi && gameUi->limitTitleText) {
        gameUi->limitTitleText->text = "Moves";
    }
    if (gameUi) gameUi->SetGoals(level.goals, goalTemplate);
    phase.StartGame();
}

void GameSceneFlow::UpdateLimitText() {
    if (!gameUi || !gameUi->limitText) return;
    Text* text = gameUi->limitText;
    text->text = level.limitType == LimitType::Moves ? std::to_string(currentLimit)
                                                     : FormatMinutesSeconds(currentLimit);
    // The last few moves or seconds turn the number warm and make it beat.
    bool low =
        gameStarted() && currentLimit > 0 && currentLimit <= (level.limitType == LimitType::Moves ? 5 : 10);
    text->color = low ? theme::kLowLimit : Color::white();
    if (low)
        if (auto* anim = text->GetComponent<Animator>()) anim->SetTrigger("GoalAchieved");
}

Routine GameSceneFlow::Countdown() {
    while (currentLimit > 0) {
        if (!gamePaused()) {
            --currentLimit;
            UpdateLimitText();
            if (currentLimit > 0 && currentLimit <= 10) PlaySound("ClockTick"); // the last seconds tick
        }
        co_await WaitSeconds(1.0);
    }
    CheckEndGame();
}

bool GameSceneFlow::countdownRunning() const {
    return Routines::IsRunning(countdownRoutine);
}

void GameSceneFlow::PerformMove(bool updateLimits) {
    if (currentlyAwardingBoosters()) return;
    if (level.limitType == LimitType::Moves && updateLimits) {
        currentLimit = std::max(0, currentLimit - 1);
        UpdateLimitText();
    }
    if (gameUi && gameUi->goalUi) gameUi->goalUi->UpdateGoals(gameState);
}

void GameSceneFlow::ApplyPenalty() {
    if (applyingPenalty() || level.penalty < 1) return;
    phase.Set(PlayPhase::Penalty, true);
    attempt_.Start(this, AnimateLimitDown(level.penalty));
}

Routine GameSceneFlow::AnimateLimitDown(int penalty) {
    const bool timed = level.limitType == LimitType::Time;
    if (timed) StopRoutine(countdownRoutine);
    // The restarted countdown takes the last second at once.
    const int target = currentLimit - penalty + (timed ? 1 : 0);
    while (currentLimit >= 1 && currentLimit != target && !gameFinished()) {
        --currentLimit;
        UpdateLimitText();
        co_await WaitSeconds(0.1);
    }
    // A level won meanwhile keeps its clock stopped.
    if (timed && !gameFinished()) countdownRoutine = attempt_.Start(this, Countdown());
    phase.Set(PlayPhase::Penalty, false);
}

// ---- the end of an attempt ---------------------------------------------------------------------------

void GameSceneFlow::CheckEndGame() {
    if (currentlyAwardingBoosters() || gameFinished()) return;
    bool allComplete = true;
    for (const auto& goal : level.goals)
        if (!goal->IsComplete(gameState)) {
            allComplete = false;
            break;
        }
    if (currentLimit == 0) {
        phase.Finish();
        StopRoutine(countdownRoutine);
    }
    Ref<GameScene> self(this);
    if (allComplete) {
        phase.Finish();
        StopRoutine(countdownRoutine);
        int n = PlayerData::GetInt("next_level", 0);
        if (n == 0) n = 1;
        bool unlocked = level.id == n;
        if (unlocked) PlayerData::SetInt("next_level", n + 1);
        if (auto* manager = PuzzleMatchManager::instance) manager->unlockedNextLevel = unlocked;
        if (level.awardBoostersWithRemainingMoves && currentLimit >= 1) {
            attempt_.Start(this, AwardBoosters());
        } else {
            attempt_.Invoke(
                this,
                [self] {
                    if (self) self->OpenWinPopup();
                },
                endGamePopupDelay);
        }
    } else if (gameFinished()) {
        attempt_.Invoke(
            this,
            [self] {
                if (!self) return;
                const Ref<GameScene>& scene = self;
                self->OpenPopup<NoMovesOrTimePopup>(
                                                    [scene](NoMovesOrTimePopup* popup) {
                                                        if (popup && scene) popup->SetGameScene(scene.get());
                                                    });
            },
            endGamePopupDelay);
    }
}

WaitUntil GameSceneFlow::AwardWait(float seconds, float hurriedSeconds) {
    const double start = Time::time();
    return WaitUntil([this, start, seconds, hurriedSeconds] {
        if (Input::GetMouseButtonDown(0)) awardHurried_ = true;
        // Ends where WaitSeconds would, so an unhurried finale keeps its beat.
        return Time::time() + 1e-7 >= start + (awardHurried_ ? hurriedSeconds : seconds);
    });
}

Routine GameSceneFlow::AwardBoosters() {
    // A tap anywhere hurries the finale: the same banner, placements and blasts in the same order,
    // only the waits between them shorten.
    awardHurried_ = false;
    co_await AwardWait(1.0f, kHurriedAwardWaits.beforeBanner);
    OpenPopup<BoosterAwardPopup>();
    co_await AwardWait(BoosterAwardPopup::kShowSeconds, kHurriedAwardWaits.banner);
    if (awardHurried_)
        if (auto* banner = Vorlane::Core::TopPopupInStack<BoosterAwardPopup>(); banner && !banner->closing())
            banner->Close();
    phase.Award();
    co_await Await(PlaceAwardedBoosters());
    co_await Await(SetOffAwardedBoosters());
    OpenWinPopup();
}

// Every remaining move or second (at most 10) puts the level's award booster on a random mask or
// free cell, a quarter second apart.
Routine GameSceneFlow::PlaceAwardedBoosters() {
    currentLimit = std::clamp(currentLimit, 0, 10);
    const int cells = cellCount();
    auto takesBooster = [this](int i) {
        TileEntity* e = tileEntities[static_cast<size_t>(i)];
        return !e || IsColorBlock(e);
    };
    while (currentLimit > 0) {
        // A board with no free cell and no colour block left cannot take another booster.
        bool any = false;
        for (int i = 0; i < cells && !any; ++i)
            any = takesBooster(i);
        if (!any) break;
        int index = Random::Range(0, cells);
        while (!takesBooster(index))
            index = Random::Range(0, cells);
        if (TileEntity* old = tileEntities[static_cast<size_t>(index)]) ReturnToPool(old->gameObject());
        SetEntity(index, nullptr);
        CreateBooster(level.awardedBoosterType, index);
        PlaySound("BoosterAward");
        --currentLimit;
        UpdateLimitText();
        co_await AwardWait(0.25f, kHurriedAwardWaits.placement);
    }
}

// Then the boosters on the board go off one by one, half a second apart.
Routine GameSceneFlow::SetOffAwardedBoosters() {
    while (true) {
        TileEntity* first = nullptr;
        for (TileEntity* e : tileEntities)
            if (IsBoosterBlock(e)) {
                first = e;
                break;
            }
        if (!first) break;
        DestroyBooster(first);
        co_await AwardWait(0.5f, kHurriedAwardWaits.blast);
    }
}

void GameSceneFlow::OpenWinPopup() {
    Ref<GameScene> self(this);
    OpenPopup<WinPopup>([self](WinPopup* popup) {
        if (!popup || !self) return;
        GameScene& s = *self;
        const int id = s.level.id;
        const std::string starsKey = "level_stars_" + std::to_string(id);
        const int old = PlayerData::GetInt(starsKey, 0);
        const int score = s.gameState.score;
        const int stars = StarsForScore(s.level, score);
        // Stored stars never go down. Three stars are written before their event, the others after.
        switch (stars) {
        case 3:
            PlayerData::SetInt(starsKey, 3);
            flow::RaiseStarAchieved(3, id, score);
            popup->SetStars(3);
            break;
        case 2:
            flow::RaiseStarAchieved(2, id, score);
            popup->SetStars(2);
            if (old <= 2) PlayerData::SetInt(starsKey, 2);
            break;
        case 1:
            flow::RaiseStarAchieved(1, id, score);
            popup->SetStars(1);
            if (old <= 1) PlayerData::SetInt(starsKey, 1);
            break;
        default:
            flow::RaiseStarAchieved(0, id, score);
            popup->SetStars(0);
            break;
        }
        popup->SetLevel(id);
        const std::string scoreKey = "level_score_" + std::to_string(id);
        if (PlayerData::GetInt(scoreKey, 0) < score) PlayerData::SetInt(scoreKey, score);
        popup->SetScore(score);
        popup->SetGoals(GoalGroupOf(s.gameUi));
        flow::PlaySound("LevelWin");
        flow::UploadSave();
    });
}

void GameSceneFlow::Continue() {
    phase.Continue();
    if (level.limitType == LimitType::Moves) {
        currentLimit = gameConfig.numExtraMoves;
        if (gameUi && gameUi->limitText) gameUi->limitText->text = std::to_string(currentLimit);
    } else {
        currentLimit = gameConfig.numExtraTime;
        if (gameUi && gameUi->limitText) gameUi->limitText->text = std::to_string(currentLimit);
        StopRoutine(countdownRoutine);
        countdownRoutine = attempt_.Start(this, Countdown());
    }
}

void GameSceneFlow::OpenLosePopup() {
    flow::Lives().RemoveLife();
    Ref<GameScene> self(this);
    OpenPopup<LosePopup>([self](LosePopup* popup) {
        if (!popup || !self) return;
        popup->SetLevel(self->level.id);
        popup->SetScore(self->gameState.score);
        popup->SetGoals(GoalGroupOf(self->gameUi));
        flow::PlaySound("LevelLose");
        flow::UploadSave();
    });
}

bool GameSceneFlow::ReplayOrOfferLives() {
    if (PlayerData::GetInt("num_lives", 0) >= 1) {
        RestartGame();
        return true;
    }
    OpenPopup<Popups::BuyLivesPopup>();
    return false;
}

void GameSceneFlow::RestartGame() {
    flow::RaiseResetAchievementsTemp();
    Log::Info("Restarting game");
    StopRoutine(countdownRoutine);
    // A penalty still counting down belonged to the abandoned attempt, whose routines the new one
    // ends.
    phase.Set(PlayPhase::Penalty, false);
    ResetLevelData();
}

void GameSceneFlow::PauseGameTimer() {
    phase.Set(PlayPhase::Paused, true);
    Log::Info("Game paused");
}

void GameSceneFlow::UnpauseGameTimer() {
    phase.Set(PlayPhase::Paused, false);
    Log::Info("Game unpaused");
}

void GameSceneFlow::OnSettingsButtonPressed() {
    Ref<GameScene> self(this);
    if (auto* manager = PuzzleMatchManager::instance) {
        manager->pauseMethod = [self] {
            if (self) self->PauseGameTimer();
        };
        manager->UnpauseMethod = [self] {
            if (self) self->UnpauseGameTimer();
        };
    }
    if (AnyPopupOpen()) {
        CloseCurrentPopup();
        UnpauseGameTimer();
        return;
    }
    PauseGameTimer();
    OpenPopup<InGameSettingsPopup>([self](InGameSettingsPopup* popup) {
        if (popup)
            popup->onClose.AddListener([self] {
                if (self) self->UnpauseGameTimer();
            });
    });
}

// ---- calls from the board ------------------------------------------------------------------------------

void GameSceneFlow::UpdateScoreHud() {
    if (!gameUi) return;
    if (gameUi->scoreText) gameUi->scoreText->text = std::to_string(gameState.score);
    if (gameUi->progressBar) gameUi->progressBar->UpdateProgressBar(gameState.score);
}

void GameSceneFlow::ShowTutorialIndicator(Vector3 worldPosition, int levelId) {
    if (!tutorialScript) return;
    if (!tilePositions.empty()) {
        tutorialScript->boardWorldRect = BoardWorldRect();
        // The group the hand points at, cell edges included.
        std::vector<GameObject*> group;
        const int cell = TutorialCellIndex(levelId);
        if (cell >= 0 && cell < cellCount())
            if (TileEntity* e = tileEntities[static_cast<size_t>(cell)]; e && IsColorBlock(e))
                GetMatches(e->gameObject(), group);
        std::optional<Rect> cells;
        for (GameObject* obj : group) {
            const int i = IndexOf(obj);
            if (i < 0) continue;
            const Vector2 c = tilePositions[static_cast<size_t>(i)];
            const Rect r{c.x - blockWidth / 2, c.y - blockHeight / 2, blockWidth, blockHeight};
            if (!cells) {
                cells = r;
                continue;
            }
            const float x1 = std::max(cells->x + cells->width, r.x + r.width);
            const float y1 = std::max(cells->y + cells->height, r.y + r.height);
            cells->x = std::min(cells->x, r.x), cells->y = std::min(cells->y, r.y);
            cells->width = x1 - cells->x, cells->height = y1 - cells->y;
        }
        tutorialScript->groupWorldRect = cells;
    }
    tutorialScript->SetIndicatorPosition(worldPosition, levelId);
}

void GameSceneFlow::HideTutorial() {
    if (tutorialScript) tutorialScript->HideTutorial();
}

void GameSceneFlow::PlaySound(const std::string& name) { PlaySoundAtPitch(name, 0); }

void GameSceneFlow::PlaySoundAtPitch(const std::string& name, int semitones) {
    // One play per name and frame: a group of twenty masks makes one pop, not twenty.
    if (g_soundFrame != Time::frameCount()) {
        g_soundFrame = Time::frameCount();
        g_soundsThisFrame.clear();
    }
    if (!g_soundsThisFrame.insert(name).second) return;
    if (auto* sm = SoundManager::instance) {
        sm->PlaySoundPitched(name, semitones);
        return;
    }
    // No sound manager (tests): the scene object's own player plays it.
    auto* player = GetComponent<AudioSource>();
    if (!player || PlayerData::GetInt("sound_enabled", 0) != 1) return;
    if (auto clip = AudioClip::Load("Audio/Sfx/" + name))
        player->PlayOneShot(AudioClip::Pitched(clip, semitones));
}

void GameSceneFlow::RaiseIncrementBlockCount(int blockType) {
    flow::RaiseIncrementBlockCount(blockType);
}

} // namespace Vorlane::Game::Scenes
