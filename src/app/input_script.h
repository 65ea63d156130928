#pragma once

namespace app {

// The script commands "key NAME" and "pad BUTTON": a key or a gamepad button pressed and released
// through SDL's event queue, so the real input path runs.
void RegisterInputScript();

} // namespace app
