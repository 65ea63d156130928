#include "host/platform/web/browser_loop.h"

#include <emscripten.h>

#include <algorithm>

#include "host/core/time.h"
#include "host/platform/application.h"
#include "host/render/renderer.h"

// browser_library.js: keeps the parts of emscripten's library that SDL's browser code uses.
extern "C" void maskfall_link_sdl_support();

namespace host {
namespace {
struct LoopState {
    BrowserLoop loop;
    double last = 0;    // ms, the previous callback
    double acc = 0;     // seconds not yet stepped
    int interval = 1;   // animation frames per callback
    bool drawn = false; // the first frame is on the page
    long presented = 0;
};
LoopState g_state;

// Below 60 frames a second the browser is asked for every 2nd, 3rd... animation frame instead of
// the desktop loop's sleep.
void FollowTargetFrameRate() {
    const int fps = Application::targetFrameRate();
    const int interval = fps > 0 && fps < 60 ? std::max(1, 60 / fps) : 1;
    if (interval != g_state.interval) {
        g_state.interval = interval;
        emscripten_set_main_loop_timing(EM_TIMING_RAF, interval);
    }
}

void Stop() {
    emscripten_cancel_main_loop();
    // A page cannot re-execute itself: a restart reloads it, a quit tells the page to show its end.
    if (Application::restartRequested()) {
        EM_ASM({ location.reload(); });
    } else {
        EM_ASM({
            if (Module.onGameQuit) Module.onGameQuit();
        });
    }
}

void OneAnimationFrame() {
    auto& s = g_state;
    const double step = Time::kFixedStep;
    s.loop.pollEvents();
    const double now = emscripten_get_now();
    s.acc += (now - s.last) / 1000.0;
    s.last = now;
    // After a long stall (the tab in the background, a breakpoint) drop the backlog: at most 4 steps.
    s.acc = std::min(s.acc, step * 4);
    const int steps = static_cast<int>(s.acc / step);
    const bool hidden = s.loop.hidden();
    bool drawn = false;
    for (int i = 0; i < steps && !Application::quitRequested(); ++i) {
        drawn = s.loop.step(i == steps - 1 && !hidden) || drawn;
        s.acc -= step;
        s.loop.afterFrame();
    }
    if (drawn) {
        Renderer::Present();
        ++s.presented;
        if (!s.drawn) {
            s.drawn = true;
            EM_ASM({
                if (Module.onFirstFrame) Module.onFirstFrame();
            });
        }
    }
    if (Application::quitRequested()) return Stop();
    FollowTargetFrameRate();
}
} // namespace

long BrowserLoop::presented() {
    return g_state.presented;
}

void BrowserLoop::Run(BrowserLoop loop) {
    maskfall_link_sdl_support();
    g_state.loop = std::move(loop);
    if (!g_state.loop.afterFrame) g_state.loop.afterFrame = [] {};
    g_state.last = emscripten_get_now();
    g_state.acc = Time::kFixedStep; // draw the first frame at once
    // 0 frames a second: the browser's animation frames; true: never return to the caller.
    emscripten_set_main_loop(OneAnimationFrame, 0, true);
    __builtin_unreachable();
}

} // namespace host
