#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace app {

// Drives the real game headless from a script (see --help). Subsystems add fields to `dump` and
// commands of their own through host::Inspector.
class ScriptRunner {
public:
    // Runs the whole file; returns the process exit status (0, or 2 on a failed line).
    static int Run(const std::string& path);
    // The dump as one line of JSON.
    static std::string Dump();
    // Runs frames until `done` holds or `maxFrames` pass; false on timeout.
    static bool RunUntil(const std::function<bool()>& done, int maxFrames);
    static void RunFrames(long n);

    // Helpers for JSON text.
    static std::string Quote(const std::string& s);
};

} // namespace app
