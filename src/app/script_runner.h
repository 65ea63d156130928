#pragma once
#include <string>

namespace app {

// Drives the real game headless from a script (see --help). Subsystems add fields to `dump` and
// commands of their own through host::Inspector.
class ScriptRunner {
public:
    // Runs the whole file; returns the process exit status (0, or 2 on a failed line).
    static int Run(const std::string& path);
    // The dump as one line of JSON.
    static std::string Dump();
};

} // namespace app
