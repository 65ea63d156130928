#pragma once

// What the screen framework shows to scripted play (see host::Inspector); the app calls each once.

namespace Vorlane::Core {
// Dump fields "music" (the music player: track, playing, muted, starts) and "playingSounds" (the
// effects sounding now); left out without the sound objects.
void InspectSound();
// Commands "scene NAME" (load it through the transition), "click PATH" (a button by object path,
// or "PopupClass/Button" inside the top-most open popup of that class), "message TEXT" and
// "log-message TEXT" (a shown / log-only message), "alert TITLE | TEXT", "open-popup PATH" (on the
// active scene's BaseScene) and "toggle-log-panel". Dump fields "popups"
// (the open popups' class names, bottom to top), "toasts" (the toasts on screen, top row first, as
// [[TITLE, TEXT], ...]) and "canvasMatch" (the main canvas's width/height
// blend).
void InspectScreens();
// Dump field "textureMemory": per scene shown so far, the texture memory at its last sample ("kib";
// for a scene left, as it was left), the most it reached ("peakKib") and the textures holding
// pixels ("textures").
void InspectTextures();
} // namespace Vorlane::Core
