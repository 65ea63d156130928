#pragma once

namespace Vorlane::Game::Common {

// Registers every pool template of the board ("Game/Block3 pool template", "Game/Ice pool
// template", "Game/Dynamite particles pool template", ...) and the board's drawing layers.
void RegisterBoardTemplates();

} // namespace Vorlane::Game::Common
