#pragma once
#include <functional>
#include <string>

#include "host/core/math.h"

namespace host {

// The frame loop. A frame is one fixed step of 1/60 s: input, UI events, Start/Update, routines,
// tweens, LateUpdate, [draw], end-of-frame routines, deferred destruction.
class Engine {
public:
    struct Options {
        bool headless = false;
        int width = 540, height = 960;
        bool fullscreen = false;
        bool vsync = true;
        bool silent = false; // no audio output
    };

    static bool Init(const Options& options);
    static void Shutdown();

    // One whole frame; draws it when `draw` is set (headless runs draw only when asked).
    static void Frame(bool draw);
    // The windowed loop until Application::Quit: real-time pacing, catch-up of at most a few steps.
    static void RunWindowed(const std::function<void()>& afterFrame = {});
    static void Draw();
    static bool SaveScreenshot(const std::string& path); // draws the current state first
    static void SimulateBackground(bool paused); // app to the background and back

    static inline Color letterboxColor = Color::Hex(0x0e1610);
};

} // namespace host
