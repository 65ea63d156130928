#pragma once

// What the play scene shows to scripted play (see host::Inspector); the app calls each once.

namespace Vorlane::Game::Scenes {
// Commands "play N" (start level N in the play scene) and "tap C R" (tap a board cell). Dump
// fields of the board and its tutorial: "level", "limitType", "currentLimit", "score",
// "gameStarted", "gameFinished", "gamePaused", "boosterMode", "width", "height", "cells", "ice",
// "collectedBlocks", "collectedBlockers", "hint", "tutorialShown", "tutorialVisible", "tutorial",
// "goalsComplete".
void InspectPlayScene();
// Dump fields of the level flow, its HUD and its popups: "limitText", "scoreText",
// "countdownRunning", "applyingPenalty", "awardingBoosters", "goalCounters", "winStars",
// "progress", "unlockedNextLevel", "livesCountdown", "nextLifeTime", "switches", "pauseSwitches",
// "inLevel", "boosterCount", "continuePopup", "livesPopup", "boosterStock", "boosterButtons",
// "boosterOverlay", "boosterShop".
void InspectLevelFlow();
} // namespace Vorlane::Game::Scenes
