#pragma once

// Templates of the persistent services and of the message popups.
void RegisterMetaTemplates();

// The long-lived objects, each created only when none exists yet and in the order they depend on
// each other: the message service (with its CallBackManager), the player data store, the game
// manager. The home scene creates them; until it exists the app creates them before the first scene.
void CreatePersistentObjects();
