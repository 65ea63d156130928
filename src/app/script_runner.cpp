/*
 * Runs a text script against the engine, one command per line, and prints the game state as JSON
 * on request. Run reads and splits the lines, and RunLine carries each one out, trying its own
 * commands before those registered with host::Inspector. An empty string means success throughout;
 * other text is the reason for a failure and ends the run. While a script runs, a log listener
 * collects lines in a shared state, which Dump reports and then empties.
 */
#include "app/script_runner.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "host/core/log.h"
#include "host/core/scene.h"
#include "host/core/text.h"
#include "host/core/time.h"
#include "host/engine.h"
#include "host/input/input.h"
#include "host/inspect/inspector.h"
#include "host/json/json_reader.h"
#include "host/json/json_writer.h"
#include "host/platform/application.h"
#include "host/render/renderer.h"
#include "host/ui/canvas.h"
#include "host/ui/event_system.h"

namespace app {
namespace {
// `log` holds the lines since the last Dump, and `logListener` the handle Run needs to take its
// listener off again.
struct RunnerState {
    std::vector<std::string> log;
    int logListener = 0;
};
// One instance, created on first use and shared by Run, its log listener and Dump.
RunnerState& RS() {
    static RunnerState s;
    return s;
}

// The fields every dump starts with.
std::optional<host::json::Value> BuiltinField(const std::string& key) {
    using host::json::Value;
    if (key == "frame") return Value::MakeInt(host::Time::frameCount());
    if (key == "time") return Value::MakeFixed(host::Time::time(), 4);
    if (key == "scene") return Value::MakeString(host::SceneManager::GetActiveScene()->name());
    return std::nullopt;
}

// Two JSON texts holding the same value, however their strings are escaped ("\n" or "\u000a").
bool SameJson(const std::string& a, const std::string& b) {
    // A text that does not parse counts as different, so a mistyped expected value gives the usual
    // mismatch message and not a parser error.
    try {
        return host::json::Parse(a, "dump") == host::json::Parse(b, "expect");
    } catch (const host::json::Error&) {
        return false;
    }
}

// Removes whitespace outside strings so two JSON texts compare by content.
std::string Compact(const std::string& json) {
    // For example {"a b": 1} becomes {"a b":1}: the space inside the string stays.
    std::string out;
    bool inString = false, escaped = false;
    for (char c : json) {
        if (inString) {
            out += c;
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
            out += c;
        } else if (!std::isspace(static_cast<unsigned char>(c))) {
            // The cast is needed because isspace is undefined for negative values, which bytes of
            // UTF-8 text can be where char is signed.
            out += c;
        }
    }
    return out;
}

// The canvas point (reference 1080 x 1920, origin top-left) as a screen point (origin bottom-left).
host::Vector2 CanvasToScreen(float x, float y) {
    // In a 540 x 960 window both factors are 0.5, so canvas point (270, 480) becomes (135, 960 -
    // 240) = (135, 720).
    float sx = static_cast<float>(host::Screen::width()) / 1080.0f;
    float sy = static_cast<float>(host::Screen::height()) / 1920.0f;
    return {x * sx, static_cast<float>(host::Screen::height()) - y * sy};
}

// The whole of `text` as one number from 0 to `most`; anything else (trailing text, a second
// number, a fraction where a count is wanted, out of range) is refused.
template <class T> std::optional<T> WholeNumber(const std::string& text, T most) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (!(value >= T(0) && value <= most)) return std::nullopt; // also NaN
    return value;
}

// 4 MiB, checked before the file is opened.
constexpr std::uintmax_t kMostScriptBytes = std::uintmax_t{4} * 1024 * 1024;

// Longer runs than these are typing mistakes, and their frame counts would not fit.
constexpr long kMostFrames = 100'000'000;
constexpr double kMostWaitSeconds = 1'000'000;
constexpr double kMostBackgroundSeconds = 1e9;

// Carries out one command and returns "" or the reason it failed. A registered command with the
// name of a built-in one is never reached.
std::string RunLine(const std::string& cmd, const std::string& args) {
    std::istringstream in(args);
    if (cmd == "frames") {
        const auto n = WholeNumber<long>(args, kMostFrames);
        if (!n)
            return "frames needs a whole number of frames from 0 to " + std::to_string(kMostFrames) +
                   ", got '" + args + "'";
        host::Inspector::RunFrames(*n);
    } else if (cmd == "wait") {
        const auto sec = WholeNumber<double>(args, kMostWaitSeconds);
        if (!sec) return "wait needs a number of seconds from 0 to 1000000, got '" + args + "'";
        // Rounds up so that at least the wanted time passes. The small subtraction keeps
        // floating-point error from adding a frame: a quotient of 90.0000001 gives 90 frames,
        // while 90.4 gives 91.
        host::Inspector::RunFrames(static_cast<long>(std::ceil(*sec / host::Time::kFixedStep - 1e-6)));
    } else if (cmd == "tap-at") {
        float x, y;
        if (!(in >> x >> y)) return "tap-at needs X Y";
        host::Vector2 p = CanvasToScreen(x, y);
        // Press and release each get a frame of their own, so the game sees them one after the
        // other.
        host::Input::PointerDown(p);
        host::Inspector::RunFrames(1);
        host::Input::PointerUp(p);
        host::Inspector::RunFrames(1);
    } else if (cmd == "back") {
        host::Input::KeyDown(host::Key::Escape);
        host::Inspector::RunFrames(1);
    } else if (cmd == "dump") {
        std::string d = ScriptRunner::Dump();
        std::printf("%s\n", d.c_str());
        // Output to a pipe is buffered, so without the flush a reader would get the dump late.
        std::fflush(stdout);
    } else if (cmd == "expect") {
        std::string key;
        in >> key;
        std::string want;
        // Takes the rest of the line, so VALUE may contain spaces.
        std::getline(in, want);
        want = host::Trim(want);
        if (key.empty() || want.empty()) return "expect needs KEY VALUE";
        std::optional<host::json::Value> value = BuiltinField(key);
        // Kept apart from `value` because a field can exist and still return nothing. The two
        // cases get different messages below.
        bool known = value.has_value();
        for (auto& [k, f] : host::Inspector::DumpFields())
            if (!known && k == key) {
                known = true;
                value = f();
            }
        if (!known) return "no dump field '" + key + "'";
        if (!value) return "expected " + key + " = " + want + ", but the dump leaves it out";
        const std::string got = host::json::WriteLine(*value);
        // Compares the texts first and parses only when they differ, for instance in how a string
        // is escaped.
        if (got != Compact(want) && !SameJson(got, want))
            return "expected " + key + " = " + want + ", got " + got;
        return "";
    } else if (cmd == "screenshot") {
        std::string file = host::Trim(args);
        if (file.empty()) return "screenshot needs a file name";
        if (!host::Engine::SaveScreenshot(file)) return "couldn't write '" + file + "'";
    } else if (cmd == "draw") {
        host::Engine::Draw();
    } else if (cmd == "background") {
        const auto sec = WholeNumber<double>(args, kMostBackgroundSeconds);
        if (!sec) return "background needs a number of seconds from 0 to 1000000000, got '" + args + "'";
        // The clock moves on while the app is in the background and no frame runs; the single
        // frame afterwards lets the game react to its return.
        host::Engine::SimulateBackground(true);
        host::Clock::AdvanceVirtual(*sec);
        host::Engine::SimulateBackground(false);
        host::Inspector::RunFrames(1);
    } else if (const auto* command = host::Inspector::FindCommand(cmd)) {
        return (*command)(args);
    } else {
        return "unknown command '" + cmd + "'";
    }
    return "";
}
} // namespace

// Writes the built-in fields, then the registered ones, then the log. Fields without a value are
// left out. Calling it changes state: each log line appears in one dump only.
std::string ScriptRunner::Dump() {
    auto& s = RS();
    host::json::Value dump = host::json::Value::MakeObject();
    auto add = [&](const std::string& k, std::optional<host::json::Value> v) {
        if (v) dump.AsObject().push_back({k, std::move(*v)});
    };
    for (const char* k : {"frame", "time", "scene"})
        add(k, BuiltinField(k));
    for (auto& [k, f] : host::Inspector::DumpFields())
        add(k, f());
    // Read after the fields, so lines logged while they were computed are included.
    host::json::Value log = host::json::Value::MakeArray();
    for (const std::string& line : s.log)
        log.AsArray().push_back(host::json::Value::MakeString(line));
    s.log.clear();
    add("log", std::move(log));
    return host::json::WriteLine(dump);
}

int ScriptRunner::Run(const std::string& path) {
    // A folder opens as an empty stream, and /dev/zero or a pipe would never end: only a file of
    // script size is run.
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::is_regular_file(status)) {
        std::fprintf(stderr, "script:0: error: '%s' is not a script file\n", path.c_str());
        return 2;
    }
    // On failure file_size sets ec and returns the largest possible value, so the file is refused
    // either way.
    if (std::filesystem::file_size(path, ec) > kMostScriptBytes || ec) {
        std::fprintf(stderr, "script:0: error: '%s' is larger than a script can be (%ju bytes)\n",
                     path.c_str(), static_cast<std::uintmax_t>(kMostScriptBytes));
        return 2;
    }
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "script:0: error: can't open '%s'\n", path.c_str());
        return 2;
    }
    auto& s = RS();
    // From here on each way out must remove the listener, or it would go on collecting lines after
    // the run.
    s.logListener =
        host::Log::AddListener([](host::LogLevel, const std::string& line) { RS().log.push_back(line); });
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank lines and comments are skipped, so error messages give the line's
        // place in the file.
        ++number;
        std::string t = host::Trim(line);
        if (t.empty() || t[0] == '#') continue;
        auto sp = t.find_first_of(" \t");
        // "wait 1.5" splits into "wait" and "1.5". Without a blank, sp is npos and the whole line
        // is the command.
        std::string cmd = t.substr(0, sp), args = sp == std::string::npos ? "" : host::Trim(t.substr(sp + 1));
        std::string err;
        try {
            err = RunLine(cmd, args);
        } catch (const std::exception& e) {
            // An exception from a command is reported like any other failure, with its line
            // number.
            err = e.what();
        }
        if (!err.empty()) {
            std::fprintf(stderr, "script:%d: error: %s\n", number, err.c_str());
            host::Log::RemoveListener(s.logListener);
            return 2;
        }
        // A quit requested by the game ends the script early and still counts as success.
        if (host::Application::quitRequested()) break;
    }
    host::Log::RemoveListener(s.logListener);
    return 0;
}

} // namespace app
