#pragma once

// Registers the play scene ("GameScene"), the board's pool templates and popups, the board's script
// commands and dump fields. Called once from app::RegisterGame().
void RegisterBoard();
