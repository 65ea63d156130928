#include "app/script_runner.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "host/core/log.h"
#include "host/core/scene.h"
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
#include "framework/base_scene.h"
#include "framework/transition.h"

namespace app {
namespace {
struct RunnerState {
    std::vector<std::string> log;
    int logListener = 0;
    std::string lastDump;
};
RunnerState& RS() {
    static RunnerState s;
    return s;
}

// The fields every dump starts with.
std::optional<std::string> BuiltinField(const std::string& key) {
    if (key == "frame") return std::to_string(host::Time::frameCount());
    if (key == "time") {
        char t[32];
        std::snprintf(t, sizeof t, "%.4f", host::Time::time());
        return std::string(t);
    }
    if (key == "scene") return ScriptRunner::Quote(host::SceneManager::GetActiveScene()->name());
    return std::nullopt;
}

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// Removes whitespace outside strings so two JSON texts compare by content.
// Two JSON texts holding the same value, however their strings are escaped ("\n" or "\u000a").
bool SameJson(const std::string& a, const std::string& b) {
    try {
        return host::json::Parse(a, "dump") == host::json::Parse(b, "expect");
    } catch (const host::json::Error&) {
        return false;
    }
}

std::string Compact(const std::string& json) {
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
            out += c;
        }
    }
    return out;
}

// The canvas point (reference 1080 x 1920, origin top-left) as a screen point (origin bottom-left).
host::Vector2 CanvasToScreen(float x, float y) {
    float sx = static_cast<float>(host::Screen::width()) / 1080.0f;
    float sy = static_cast<float>(host::Screen::height()) / 1920.0f;
    return {x * sx, static_cast<float>(host::Screen::height()) - y * sy};
}

host::GameObject* FindButton(const std::string& path) {
    if (auto* o = host::GameObject::Find(path)) return o;
    // "PopupClass/ButtonName": a button inside the top-most open popup of that class.
    auto slash = path.find('/');
    if (slash == std::string::npos) return nullptr;
    std::string popupClass = path.substr(0, slash), rest = path.substr(slash + 1);
    host::GameObject* found = nullptr;
    host::SceneManager::ForEachObject([&](host::GameObject* o) {
        if (o->activeInHierarchy() && !o->isDestroyed() && o->name == popupClass &&
            o->GetComponent<Vorlane::Core::Popup>()) {
            if (auto* b = o->FindChild(rest))
                found = b;
            else {
                // By name anywhere below the popup.
                std::function<host::GameObject*(host::GameObject*)> byName =
                    [&](host::GameObject* n) -> host::GameObject* {
                    for (auto& ch : n->children()) {
                        if (ch->activeInHierarchy() && ch->name == rest) return ch.get();
                        if (auto* f = byName(ch.get())) return f;
                    }
                    return nullptr;
                };
                if (auto* b2 = byName(o)) found = b2;
            }
        }
    });
    return found;
}

std::string RunLine(const std::string& cmd, const std::string& args) {
    std::istringstream in(args);
    if (cmd == "frames") {
        long n = -1;
        if (!(in >> n) || n < 0) return "frames needs a number of frames";
        ScriptRunner::RunFrames(n);
    } else if (cmd == "wait") {
        double sec = -1;
        if (!(in >> sec) || sec < 0) return "wait needs a number of seconds";
        ScriptRunner::RunFrames(static_cast<long>(std::ceil(sec / host::Time::kFixedStep - 1e-6)));
    } else if (cmd == "scene") {
        std::string name = Trim(args);
        if (!host::SceneManager::IsRegistered(name)) return "no scene named '" + name + "'";
        int loads = host::SceneManager::loadCount();
        Vorlane::Core::Transition::LoadLevel(name, 1.0f, host::Color(0, 0, 0, 1));
        if (!ScriptRunner::RunUntil([&] { return host::SceneManager::loadCount() > loads; }, 600))
            return "scene '" + name + "' did not load";
        ScriptRunner::RunFrames(1); // its Start hooks
    } else if (cmd == "tap-at") {
        float x, y;
        if (!(in >> x >> y)) return "tap-at needs X Y";
        host::Vector2 p = CanvasToScreen(x, y);
        host::Input::PointerDown(p);
        ScriptRunner::RunFrames(1);
        host::Input::PointerUp(p);
        ScriptRunner::RunFrames(1);
    } else if (cmd == "click") {
        std::string path = Trim(args);
        host::GameObject* obj = FindButton(path);
        if (!obj) return "no active object '" + path + "'";
        if (!host::EventSystem::SimulateClick(obj)) return "'" + path + "' is not a button";
        ScriptRunner::RunFrames(1);
    } else if (cmd == "back") {
        host::Input::KeyDown(host::Key::Escape);
        ScriptRunner::RunFrames(1);
    } else if (cmd == "dump") {
        std::string d = ScriptRunner::Dump();
        std::printf("%s\n", d.c_str());
        std::fflush(stdout);
    } else if (cmd == "expect") {
        std::string key;
        in >> key;
        std::string want;
        std::getline(in, want);
        want = Trim(want);
        if (key.empty() || want.empty()) return "expect needs KEY VALUE";
        std::optional<std::string> got = BuiltinField(key);
        for (auto& [k, f] : host::Inspector::DumpFields())
            if (!got && k == key) got = f();
        if (!got) return "no dump field '" + key + "'";
        if (Compact(*got) != Compact(want) && !SameJson(*got, want))
            return "expected " + key + " = " + want + ", got " + *got;
        return "";
    } else if (cmd == "screenshot") {
        std::string file = Trim(args);
        if (file.empty()) return "screenshot needs a file name";
        if (!host::Engine::SaveScreenshot(file)) return "couldn't write '" + file + "'";
    } else if (cmd == "background") {
        double sec = -1;
        if (!(in >> sec) || sec < 0) return "background needs a number of seconds";
        host::Engine::SimulateBackground(true);
        host::Clock::AdvanceVirtual(sec);
        host::Engine::SimulateBackground(false);
        ScriptRunner::RunFrames(1);
    } else if (const auto* command = host::Inspector::FindCommand(cmd)) {
        return (*command)(args);
    } else {
        return "unknown command '" + cmd + "'";
    }
    return "";
}
} // namespace

std::string ScriptRunner::Quote(const std::string& s) {
    return host::json::Quote(s);
}

std::string ScriptRunner::Dump() {
    auto& s = RS();
    std::string out = "{";
    auto add = [&](const std::string& k, const std::string& v) {
        if (v.empty()) return;
        if (out.size() > 1) out += ",";
        out += Quote(k) + ":" + v;
    };
    for (const char* k : {"frame", "time", "scene"})
        add(k, *BuiltinField(k));
    for (auto& [k, f] : host::Inspector::DumpFields())
        add(k, f());
    std::string log = "[";
    for (size_t i = 0; i < s.log.size(); ++i) {
        if (i) log += ",";
        log += Quote(s.log[i]);
    }
    log += "]";
    s.log.clear();
    add("log", log);
    return out + "}";
}

void ScriptRunner::RunFrames(long n) {
    for (long i = 0; i < n && !host::Application::quitRequested(); ++i)
        host::Engine::Frame(false);
}

bool ScriptRunner::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        host::Engine::Frame(false);
    }
    return done();
}

int ScriptRunner::Run(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "script:0: error: can't open '%s'\n", path.c_str());
        return 2;
    }
    auto& s = RS();
    s.logListener =
        host::Log::AddListener([](host::LogLevel, const std::string& line) { RS().log.push_back(line); });
    // The popup class names of the open popups, bottom to top, in every scene object's stack.
    host::Inspector::AddDumpField("popups", [] {
        std::string out = "[";
        bool first = true;
        host::SceneManager::ForEachObject([&](host::GameObject* o) {
            if (auto* scene = o->GetComponent<Vorlane::Core::BaseScene>(); scene && !o->isDestroyed())
                for (auto& p : scene->currentPopups)
                    if (p) {
                        if (!first) out += ",";
                        out += Quote(p->name);
                        first = false;
                    }
        });
        return out + "]";
    });
    // The width/height blend of the screen's main canvas.
    host::Inspector::AddDumpField("canvasMatch", [] {
        const host::GameObject* canvas = host::GameObject::Find("Canvas");
        const auto* scaler = canvas ? canvas->GetComponent<host::CanvasScaler>() : nullptr;
        if (!scaler) return std::string();
        char t[32];
        std::snprintf(t, sizeof t, "%.2f", scaler->matchWidthOrHeight);
        return std::string(t);
    });
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string t = Trim(line);
        if (t.empty() || t[0] == '#') continue;
        auto sp = t.find_first_of(" \t");
        std::string cmd = t.substr(0, sp), args = sp == std::string::npos ? "" : Trim(t.substr(sp + 1));
        std::string err;
        try {
            err = RunLine(cmd, args);
        } catch (const std::exception& e) {
            err = e.what();
        }
        if (!err.empty()) {
            std::fprintf(stderr, "script:%d: error: %s\n", number, err.c_str());
            host::Log::RemoveListener(s.logListener);
            return 2;
        }
        if (host::Application::quitRequested()) break;
    }
    host::Log::RemoveListener(s.logListener);
    return 0;
}

} // namespace app
