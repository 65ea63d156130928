#pragma once

// The home screen, the level map and the level-start popup: their scenes ("HomeScene",
// "LevelScene") and templates (the level-start popup, "UI/LevelAvatar").
void RegisterMapScenes();
