/*
 * Keeps one process-wide table of dump fields and commands, which callers fill and later read
 * back, and steps the engine for commands that need game time to pass.
 */
#include "host/inspect/inspector.h"

#include <map>

#include "host/engine.h"
#include "host/platform/application.h"

namespace host {
namespace {
struct Registry {
    std::vector<std::pair<std::string, Inspector::DumpField>> fields;
    std::map<std::string, Inspector::Command> commands;
};
// The table is built on the first call, so code that registers from its own static initialiser
// finds it ready whatever the initialisation order.
Registry& R() {
    static Registry r;
    return r;
}
} // namespace

void Inspector::AddDumpField(const std::string& key, DumpField field) {
    auto& fields = R().fields;
    for (auto& [k, f] : fields)
        if (k == key) {
            f = std::move(field);
            return;
        }
    fields.emplace_back(key, std::move(field));
}

void Inspector::AddCommand(const std::string& name, Command command) { R().commands[name] = std::move(command); }

const std::vector<std::pair<std::string, Inspector::DumpField>>& Inspector::DumpFields() { return R().fields; }

// The pointer aims into a map node, so adding other commands leaves it valid; registering the same
// name again changes the command behind it.
const Inspector::Command* Inspector::FindCommand(const std::string& name) {
    auto it = R().commands.find(name);
    return it == R().commands.end() ? nullptr : &it->second;
}

std::vector<std::string> Inspector::CommandNames() {
    std::vector<std::string> names;
    for (const auto& entry : R().commands) names.push_back(entry.first);
    return names;
}

void Inspector::RunFrames(long n) {
    for (long i = 0; i < n && !Application::quitRequested(); ++i)
        Engine::Frame(false);
}

// The condition is tested before each frame and once after the last, so one that already holds
// runs no frame.
bool Inspector::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Engine::Frame(false);
    }
    return done();
}

} // namespace host
