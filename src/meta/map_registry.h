#pragma once

#include <string>

#include "host/inspect/inspector.h"
#include "meta/facts_rewards_registry.h"

// The home screen, the level map and the level-start popup: their scenes ("HomeScene",
// "LevelScene"), templates (the level-start popup, "UI/LevelAvatar") and script support.
void RegisterMapScenes();

namespace MapScript {
// Dump fields, as JSON text ("" when the screen is not shown).
std::string ActiveScene(); // the name of the scene in front
std::string MapLooks();    // one letter per map button: C current, L locked, 0-3 yellow stars of a played one
std::string FocusedLevel();    // the button the map scrolled to
std::string FocusedOnScreen(); // whether that button lies inside the view
std::string AvatarLevel();     // the level the avatar stands on
std::string AvatarSpot();      // the button the avatar is over by its position (0: between buttons)
std::string AvatarFloating();
std::string Avatar();         // "girl" or "boy"
std::string MapScrolling();   // whether the player may scroll the map
std::string MapStones();      // levels whose stone marker shows
std::string StartGamePopup(); // what the open level-start popup shows
std::string AlertText();      // the body of the top alert
std::string AlertTitle();     // the title of the top alert
std::string LastSelectedLevel();
std::string HomeSwitches(); // what the home screen's sound and music buttons show
// Commands: what a finished level leaves on the game manager.
std::string SetUnlockedNextLevel(const std::string& args);
std::string SetLastSelectedLevel(const std::string& args);
} // namespace MapScript

// Called once from app::RegisterGame. Inline so that the script runner is reached only where the app
// is linked: the game library never depends on the app layer.
//
// Dump fields: "activeScene", "mapLooks", "focusedLevel", "focusedOnScreen", "avatarLevel",
// "avatarSpot", "avatarFloating", "avatar", "mapScrolling", "mapStones", "startGamePopup", "alertText",
// "alertTitle", "lastSelectedLevel", "homeSwitches". Commands: "set-unlocked-next-level 0|1",
// "set-last-selected-level N".
inline void RegisterMap() {
    RegisterMapScenes();
    RegisterFactsAndRewards(); // the map's fact popup and daily reward
    host::Inspector::AddDumpField("activeScene", MapScript::ActiveScene);
    host::Inspector::AddDumpField("mapLooks", MapScript::MapLooks);
    host::Inspector::AddDumpField("focusedLevel", MapScript::FocusedLevel);
    host::Inspector::AddDumpField("focusedOnScreen", MapScript::FocusedOnScreen);
    host::Inspector::AddDumpField("avatarLevel", MapScript::AvatarLevel);
    host::Inspector::AddDumpField("avatarSpot", MapScript::AvatarSpot);
    host::Inspector::AddDumpField("avatarFloating", MapScript::AvatarFloating);
    host::Inspector::AddDumpField("avatar", MapScript::Avatar);
    host::Inspector::AddDumpField("mapScrolling", MapScript::MapScrolling);
    host::Inspector::AddDumpField("mapStones", MapScript::MapStones);
    host::Inspector::AddDumpField("startGamePopup", MapScript::StartGamePopup);
    host::Inspector::AddDumpField("alertText", MapScript::AlertText);
    host::Inspector::AddDumpField("alertTitle", MapScript::AlertTitle);
    host::Inspector::AddDumpField("lastSelectedLevel", MapScript::LastSelectedLevel);
    host::Inspector::AddDumpField("homeSwitches", MapScript::HomeSwitches);
    host::Inspector::AddCommand("set-unlocked-next-level", MapScript::SetUnlockedNextLevel);
    host::Inspector::AddCommand("set-last-selected-level", MapScript::SetLastSelectedLevel);
}
