#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace app {

// Drives the real game headless from a script (see --help). Subsystems add fields to `dump` and
// commands of their own through the registries below.
class ScriptRunner {
public:
    // A field of the dump: the value as JSON text, or empty to leave the field out.
    using DumpField = std::function<std::string()>;
    static void AddDumpField(const std::string& key, DumpField field);
    // A command: gets the rest of the line; returns an error text, or "" on success.
    using Command = std::function<std::string(const std::string& args)>;
    static void AddCommand(const std::string& name, Command command);
    // The names of the added commands (the built-in ones are not listed), in alphabetical order.
    static std::vector<std::string> CommandNames();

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
