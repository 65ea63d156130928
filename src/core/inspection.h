#pragma once

// What the shared records show to scripted play (see host::Inspector); the app calls it once.

// Commands "set-int KEY V", "set-string KEY V" (V runs to the end of the line) and "show-keys
// KEY...". Dump fields "coins" and "lives" (from the player data) and "keys" (the keys named by
// show-keys, in their order, null for one not stored); all left out without a player data store.
void InspectPlayerData();
