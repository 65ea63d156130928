#include "app/input_script.h"

#include <string>

#include "app/script_runner.h"
#include "host/engine.h"
#include "host/input/sdl_events.h"
#include "host/inspect/inspector.h"

namespace app {
namespace {
std::string Trimmed(const std::string& s) {
    const auto a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// Takes the pushed events, then runs the frame that sees them and the one after.
std::string Deliver() {
    host::Engine::PumpEvents();
    host::Inspector::RunFrames(2);
    return "";
}
} // namespace

void RegisterInputScript() {
    host::Inspector::AddCommand("key", [](const std::string& args) -> std::string {
        const std::string name = Trimmed(args);
        if (!host::PushKey(name))
            return "key: no key named '" + name + "' (up down left right enter space tab shift-tab escape p)";
        return Deliver();
    });
    host::Inspector::AddCommand("pad", [](const std::string& args) -> std::string {
        const std::string name = Trimmed(args);
        if (!host::PushPadButton(name))
            return "pad: no button named '" + name +
                   "' (a b start up down left right stick-left stick-right stick-up stick-down)";
        return Deliver();
    });
}

} // namespace app
