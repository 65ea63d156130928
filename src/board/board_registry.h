#pragma once

// Registers the play scene, the board's templates and popups, and the board's script commands and
// dump fields ("play N", "tap C R", "cells", ...). Called once from app::RegisterGame(); defined
// beside the script runner (app/board_script.cpp).
void RegisterBoard();

namespace Vorlane::Game::Scenes {
// The scene "GameScene", the board's pool templates and the board's popups, without the script
// commands (tests call this directly).
void RegisterGameScene();
} // namespace Vorlane::Game::Scenes
