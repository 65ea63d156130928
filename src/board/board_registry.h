#pragma once
#include <functional>

namespace host {
class GameObject;
}

namespace Vorlane::Game::Scenes {
class GameScene;

// Registers the board's templates and popups and the scene "GameScene": its builder makes the
// camera, the backdrop, the pools and the canvas, and `addScene` adds the scene component (the
// play scene with its level flow) to the scene object.
void RegisterBoardScene(std::function<GameScene*(host::GameObject*)> addScene);
} // namespace Vorlane::Game::Scenes
