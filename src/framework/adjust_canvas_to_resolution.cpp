/*
 * At creation, asks the game configuration for the blend that suits the current screen and hands
 * it to the scaler on the same object.
 */
#include "framework/adjust_canvas_to_resolution.h"

#include <stdexcept>

#include "host/render/renderer.h"
#include "core/puzzle_match_manager.h"

namespace Vorlane::Game::UI {

void AdjustCanvasToResolution::Awake() {
    canvasScaler = GetComponent<host::CanvasScaler>();
    const PuzzleMatchManager* manager = PuzzleMatchManager::instance;
    if (!manager || !manager->gameConfig) {
        throw std::runtime_error("Quillmoor PuzzleMatchManager.instance.gameConfig is null -- reason: Didn't "
                                 "start from HomeScene");
    }
    // Tested after the configuration, so a missing configuration throws even where there is no
    // scaler.
    if (!canvasScaler) return;
    canvasScaler->matchWidthOrHeight =
        manager->gameConfig->GetCanvasScalingMatch(host::Screen::width(), host::Screen::height());
}

} // namespace Vorlane::Game::UI
