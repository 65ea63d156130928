// First bodies of the level-flow plug points of GameScene: just enough for a level to start and
// be played. The level flow (limits, end check, HUD, goals popup, sounds, achievements) replaces
// this whole file from src/rules/.
#include "board/game_scene.h"
#include "host/audio/audio.h"
#include "host/core/log.h"
#include "host/core/time.h"
#include "host/resources/resources.h"
#include "host/ui/rect_transform.h"
#include "presentation/ui_kit.h"

namespace Vorlane::Game::Scenes {
using namespace host;

namespace {
// Shows the level's goals, then starts the level 2.4 s after it opened.
class StubLevelGoalsPopup : public Vorlane::Core::Popup {
public:
    host::Text* goalsText = nullptr;

    void SetGoals(const std::vector<std::unique_ptr<Common::Goal>>& goals) {
        std::string lines;
        for (const auto& goal : goals) lines += (lines.empty() ? "" : "\n") + goal->ToString();
        if (goalsText) goalsText->text = lines;
    }
    void Start() override {
        Popup::Start();
        StartRoutine(CloseAndStart());
    }

private:
    host::Routine CloseAndStart() {
        co_await WaitSeconds(2.4);
        Ref<Vorlane::Core::BaseScene> scene = parentScene;
        Close();
        if (auto* game = dynamic_cast<GameScene*>(scene.get())) game->StartGame();
    }
};

std::string g_lastSound;
int64_t g_lastSoundFrame = -1;
} // namespace

void RegisterFlowTemplates() {
    if (Resources::TemplateExists("Popups/LevelGoalsPopup")) return;
    Resources::RegisterTemplate("Popups/LevelGoalsPopup", [](GameObject& root) {
        Rt(&root)->Place({0.5f, 0.5f}, {0, 80}, {900, 620});
        ui::AddSlicedImage(&root, "UI/Panel", 60);
        auto* popup = root.AddComponent<StubLevelGoalsPopup>();
        Vorlane::Core::Popup::AddPopupAnimations(root);
        GameObject* title = ui::Node("Title", &root, {0.5f, 0.8f}, {0, 0}, {760, 120});
        ui::AddTitle(title, "Goals", 84);
        GameObject* text = ui::Node("Goals", &root, {0.5f, 0.42f}, {0, 0}, {760, 320});
        popup->goalsText = ui::AddText(text, "", 54, Color::Hex(0x4a2a12));
        popup->goalsText->wrap = true;
    });
}

void GameScene::BuildFlowObjects(GameObject*) {}

void GameScene::StartFlow() {}

void GameScene::ResetHud() {}

void GameScene::OpenLevelGoalsPopup() {
    Ref<GameScene> self(this);
    OpenPopup<StubLevelGoalsPopup>("Popups/LevelGoalsPopup", [self](StubLevelGoalsPopup* popup) {
        if (popup && self) popup->SetGoals(self->level.goals);
    });
}

void GameScene::StartGame() {
    currentLimit = level.limit;
    UpdateLimitText();
    gameStarted = true;
}

void GameScene::PerformMove(bool updateLimits) {
    if (currentlyAwardingBoosters) return;
    if (level.limitType == Common::LimitType::Moves && updateLimits) {
        currentLimit = std::max(0, currentLimit - 1);
        UpdateLimitText();
    }
}

void GameScene::ApplyPenalty() {}

void GameScene::CheckEndGame() {}

void GameScene::UpdateLimitText() {}

void GameScene::UpdateScoreHud() {}

void GameScene::PauseGameTimer() {
    gamePaused = true;
    Log::Info("Game paused");
}

void GameScene::UnpauseGameTimer() {
    gamePaused = false;
    Log::Info("Game unpaused");
}

void GameScene::HandleBoosterModeInput() {}

void GameScene::ShowTutorialIndicator(Vector3, int) {}

void GameScene::HideTutorial() {}

void GameScene::PlaySound(const std::string& name) {
    // One play per name and frame: a group of twenty masks makes one pop, not twenty.
    if (name == g_lastSound && g_lastSoundFrame == Time::frameCount()) return;
    g_lastSound = name;
    g_lastSoundFrame = Time::frameCount();
    if (!sfx_) return;
    if (auto clip = AudioClip::Load("Audio/Sfx/" + name)) sfx_->PlayOneShot(clip);
}

void GameScene::RaiseIncrementBlockCount(int) {}

} // namespace Vorlane::Game::Scenes
