#pragma once

namespace app {

// The whole program: options, data folders, engine, scenes, the loop or the script. Returns the
// process exit status.
int RunMaskfall(int argc, char** argv);

// Registers every scene and template of the game and what scripted play can inspect (also used by
// tests and benchmarks).
void RegisterGame();

} // namespace app
