#pragma once

namespace app {

// The script commands "key NAME" and "pad BUTTON" (a key or a gamepad button pressed and released)
// and "finger PHASE ID X Y" (a touch-screen finger), sent through SDL's event queue so the real
// input path runs.
void RegisterInputScript();

} // namespace app
