#pragma once
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/json/json_value.h"

namespace host {

// What scripted play and bug reports can look at and do: subsystems register named dump fields and
// commands here, below every game layer, and the script runner at the top reads them back. Nothing
// in it knows a feature.
class Inspector {
public:
    // A field of the dump: its value, or nothing to leave the field out.
    using DumpField = std::function<std::optional<json::Value>()>;
    // A command: gets the rest of the line; returns an error text, or "" on success.
    using Command = std::function<std::string(const std::string& args)>;

    // A later field of the same key replaces the earlier one in its place.
    static void AddDumpField(const std::string& key, DumpField field);
    static void AddCommand(const std::string& name, Command command);

    // The fields in the order they were first added.
    static const std::vector<std::pair<std::string, DumpField>>& DumpFields();
    // The command of that name, or null.
    static const Command* FindCommand(const std::string& name);
    // The names of the registered commands, in alphabetical order.
    static std::vector<std::string> CommandNames();

    // For commands that let the game move on: runs headless frames, stopping early once the game
    // quits.
    static void RunFrames(long n);
    // Runs frames until `done` holds or `maxFrames` pass; false on timeout.
    static bool RunUntil(const std::function<bool()>& done, int maxFrames);
};

} // namespace host
