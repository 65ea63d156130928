#pragma once

#include <string>

#include "host/inspect/inspector.h"
#include "meta/achievement_popup.h"
#include "framework/sound_manager.h"

// Templates of the persistent services and of the message popups.
void RegisterMetaTemplates();

// The long-lived objects, each created only when none exists yet and in the order they depend on
// each other: the message service (with its CallBackManager), the player data store, the game
// manager. The home scene creates them; until it exists the app creates them before the first scene.
void CreatePersistentObjects();

// The script runner's commands for the player data and the messages; each returns an error text or
// "" (see RegisterMeta).
namespace MetaScript {
std::string SetInt(const std::string& args);
std::string SetString(const std::string& args);
std::string Message(const std::string& args);
std::string LogMessage(const std::string& args);
std::string Alert(const std::string& args);
std::string OpenPopup(const std::string& args);
std::string ToggleLogPanel(const std::string& args);
// An integer key of the player data as JSON, or "" (field left out) without a store.
std::string DumpInt(const std::string& key);
// "show-keys KEY...": the player data keys that the dump field "keys" shows from now on.
std::string ShowKeys(const std::string& args);
// {"KEY": value, ...} of the keys named by show-keys, in their order; null for a key not stored.
std::string Keys();
// What the open settings popup's controls show.
std::string SettingsPopup();
} // namespace MetaScript

// Everything the meta-game registers, called once from app::RegisterGame.
//
// Script commands: "set-int KEY V", "set-string KEY V" (V runs to the end of the line),
// "message TEXT" and "log-message TEXT" (a shown / log-only message), "alert TITLE | TEXT",
// "open-popup PATH" (on the active scene's BaseScene), "toggle-log-panel", "show-keys KEY...".
// Dump fields "coins", "lives" and "keys" come from the player data; "settingsPopup" from the
// settings popup; "achievements", "achievementPopup" and "achievementButton" from the achievements.
//
// Inline so that the script runner's symbols are resolved where the app is linked: the game library
// itself does not depend on the app layer.
inline void RegisterMeta() {
    RegisterMetaTemplates();
    RegisterAchievements();
    host::Inspector::AddCommand("set-int", MetaScript::SetInt);
    host::Inspector::AddCommand("set-string", MetaScript::SetString);
    host::Inspector::AddCommand("message", MetaScript::Message);
    host::Inspector::AddCommand("log-message", MetaScript::LogMessage);
    host::Inspector::AddCommand("alert", MetaScript::Alert);
    host::Inspector::AddCommand("open-popup", MetaScript::OpenPopup);
    host::Inspector::AddCommand("toggle-log-panel", MetaScript::ToggleLogPanel);
    host::Inspector::AddCommand("show-keys", MetaScript::ShowKeys);
    host::Inspector::AddDumpField("coins", [] { return MetaScript::DumpInt("num_coins"); });
    host::Inspector::AddDumpField("lives", [] { return MetaScript::DumpInt("num_lives"); });
    host::Inspector::AddDumpField("keys", MetaScript::Keys);
    host::Inspector::AddDumpField("settingsPopup", MetaScript::SettingsPopup);
    host::Inspector::AddDumpField("achievements", AchievementScript::Counters);
    host::Inspector::AddDumpField("achievementPopup", AchievementScript::Popup);
    host::Inspector::AddDumpField("achievementButton", AchievementScript::Button);
    host::Inspector::AddDumpField("music", Vorlane::Core::SoundScript::Music);
    host::Inspector::AddDumpField("playingSounds", Vorlane::Core::SoundScript::PlayingSounds);
}
