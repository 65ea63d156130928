#pragma once
#include <string>

union SDL_Event;

namespace host {

// Turns one SDL event into the game's input: the primary pointer (mouse, or the first finger of a
// touch screen; other fingers are ignored), the keys, the gamepad (D-pad and left stick as the
// arrows, A as Enter, B as Escape, Start as Pause; pads plugged in while running are taken), and the
// window going to the background and back (minimised, hidden or out of focus).
void HandleSdlEvent(const SDL_Event& event);

// Opens the gamepads present at start-up; later ones arrive as hot-plug events.
void OpenGamepads();
void CloseGamepads();

// Input pushed into SDL's own event queue, as the devices would send it, so scripts and tests run
// the real input path (Engine::PumpEvents takes it). Names: "up", "down", "left", "right", "enter",
// "space", "tab", "shift-tab", "escape", "p" for keys; "a", "b", "start", "up", "down", "left",
// "right" (the D-pad), "stick-left", "stick-right", "stick-up", "stick-down" for the gamepad. False
// for a name it does not know.
bool PushKey(const std::string& name);
bool PushPadButton(const std::string& name);
// A finger at (x, y), normalised over the window (0..1, origin top-left).
enum class FingerPhase { Down, Move, Up };
void PushFinger(FingerPhase phase, long long fingerId, float x, float y);

} // namespace host
