// The idle hint, the tutorial's fixed cells and regenerating a stuck board.
#include <algorithm>

#include "board/game_pools.h"
#include "board/game_scene.h"
#include "board/regen_level_popup.h"
#include "board/tile_entity.h"
#include "host/core/log.h"
#include "host/core/random.h"
#include "host/render/animator.h"

namespace Vorlane::Game::Scenes {
using namespace host;
using namespace Vorlane::Game::Common;

namespace {
// A hint probes at most this many occupied cells (the 100th attempt ends the search).
constexpr int kMaxAttempts = 100;
} // namespace

int GameScene::TutorialCellIndex(int levelId) {
    switch (levelId) {
    case 1: return 6;
    case 2: return 36;
    case 3: return 7;
    default: return -1;
    }
}

void GameScene::HighlightRandomMatch() {
    if (suggestedMatch()) return;
    suggestedMatchBlocks.clear();
    const int cells = cellCount();
    // A board with nothing on it has nothing to probe (the search below would never end).
    if (std::none_of(tileEntities.begin(), tileEntities.end(), [](TileEntity* e) { return e != nullptr; })) return;
    int attempts = 0;
    while (true) {
        int index = Random::Range(0, cells);
        bool tutorialPick = false;
        if (isActiveTutorial() && TutorialCellIndex(selectedLevelID) >= 0) {
            const int fixed = TutorialCellIndex(selectedLevelID);
            Log::Info(std::to_string(fixed));
            Log::Info("Selected Level ID: " + std::to_string(selectedLevelID));
            Log::Info("is active tutorial: True");
            if (fixed < cells) {
                index = fixed;
                tutorialPick = true;
                if (TileEntity* at = tileEntities[static_cast<size_t>(index)])
                    ShowTutorialIndicator(at->transform().position(), selectedLevelID);
            }
        }
        TileEntity* entity = tileEntities[static_cast<size_t>(index)];
        // A vacant tutorial cell counts as an attempt: it would be picked again forever.
        if (!entity && !tutorialPick) continue;
        if (++attempts >= kMaxAttempts) break;
        if (entity && IsColorBlock(entity)) {
            // A group wholly under ice cannot be started by any tap.
            const std::vector<int> group = board.Group(index);
            if (!std::all_of(group.begin(), group.end(), [this](int i) { return board[i].iced; }))
                for (int i : group) suggestedMatchBlocks.push_back(tileEntities[static_cast<size_t>(i)]->gameObject());
        }
        if (!suggestedMatchBlocks.empty()) break;
    }
    if (!suggestedMatchBlocks.empty()) {
        for (GameObject* obj : suggestedMatchBlocks)
            if (auto* animator = obj->GetComponent<Animator>()) animator->SetTrigger("SuggestedMatch");
        phase.Set(PlayPhase::Hint, true);
        return;
    }
    OpenPopup<Vorlane::Game::Popups::RegenLevelPopup>();
    attempt_.Start(this, RegenerateLevel());
    PauseGameTimer();
    Log::Info(std::string("No matches possible, regenerating level. Time passed: ") + (gamePaused() ? "True" : "False"));
}

Routine GameScene::RegenerateLevel() {
    // A restart while the popup is up lays out the level afresh and ends this with its attempt.
    co_await WaitSeconds(2.0);
    PlaySound("Shuffle");
    for (int x = 0; x < level.width; ++x) {
        for (int y = 0; y < level.height; ++y) {
            const size_t i =
                static_cast<size_t>(y) * static_cast<size_t>(level.width) + static_cast<size_t>(x);
            TileEntity* entity = tileEntities[i];
            if (!IsColorBlock(entity)) continue;
            ReturnToPool(entity->gameObject());
            // The new masks pop in with a quick wave instead of dropping.
            GameObject* obj = CreateNewBlock(0.02f * static_cast<float>(x + y));
            auto* fresh = obj->GetComponent<TileEntity>();
            SetEntity(static_cast<int>(i), fresh);
            obj->transform.SetPosition(Vector3(tilePositions[i]));
            fresh->SetSortingOrder(level.height - y);
        }
    }
    UnpauseGameTimer();
    Log::Info(std::string("Level regenerated. Time passed: ") + (gamePaused() ? "True" : "False"));
}

} // namespace Vorlane::Game::Scenes
