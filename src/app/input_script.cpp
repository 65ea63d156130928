#include "app/input_script.h"

#include <sstream>
#include <string>

#include "app/script_runner.h"
#include "host/core/text.h"
#include "host/engine.h"
#include "host/input/sdl_events.h"
#include "host/inspect/inspector.h"

namespace app {
namespace {
// Takes the pushed events, then runs the frame that sees them and the one after.
std::string Deliver() {
    host::Engine::PumpEvents();
    host::Inspector::RunFrames(2);
    return "";
}
} // namespace

void RegisterInputScript() {
    host::Inspector::AddCommand("key", [](const std::string& args) -> std::string {
        const std::string name = host::Trim(args);
        if (!host::PushKey(name))
            return "key: no key named '" + name + "' (up down left right enter space tab shift-tab escape p)";
        return Deliver();
    });
    host::Inspector::AddCommand("pad", [](const std::string& args) -> std::string {
        const std::string name = host::Trim(args);
        if (!host::PushPadButton(name))
            return "pad: no button named '" + name +
                   "' (a b start up down left right stick-left stick-right stick-up stick-down)";
        return Deliver();
    });
    // A finger as a phone sends it: "finger down|move|up ID X Y", X and Y the share of the window's
    // width and height from its top-left corner.
    host::Inspector::AddCommand("finger", [](const std::string& args) -> std::string {
        std::istringstream in(args);
        std::string phase;
        long long id = 0;
        float x = 0, y = 0;
        std::string usage =
            "finger needs down|move|up ID X Y (X and Y from 0 to 1), got '" + host::Trim(args) + "'";
        if (!(in >> phase >> id >> x >> y) || x < 0 || x > 1 || y < 0 || y > 1) return usage;
        if (phase == "down")
            host::PushFinger(host::FingerPhase::Down, id, x, y);
        else if (phase == "move")
            host::PushFinger(host::FingerPhase::Move, id, x, y);
        else if (phase == "up")
            host::PushFinger(host::FingerPhase::Up, id, x, y);
        else
            return usage;
        return Deliver();
    });
}

} // namespace app
