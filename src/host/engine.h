#pragma once
#include <functional>
#include <string>

#include "host/core/math.h"

namespace host {

// The frame loop. A frame is one fixed step of 1/60 s: input, UI events, Start/Update, routines,
// tweens, LateUpdate, [draw], end-of-frame routines, deferred destruction. The windowed loop steps
// on time but shows a frame only when it differs from the one on screen, and sleeps on the event
// queue in between (see FramePacer).
class Engine {
public:
    struct Options {
        bool headless = false;
        int width = 540, height = 960;
        bool fullscreen = false;
        bool vsync = true;
        bool silent = false; // no audio output
        bool frameStats = false; // print the frame-time summary at exit
        bool loadOnWorkers = true;    // the windowed loop decodes art off the main thread
        double restAfterSeconds = 60; // without input, ambient looks hold still after this long
    };

    static bool Init(const Options& options);
    static void Shutdown();

    // One whole frame; draws it when `draw` is set (headless runs draw only when asked).
    static void Frame(bool draw);
    // The windowed loop until Application::Quit: real-time pacing, catch-up of at most a few steps.
    static void RunWindowed(const std::function<void()>& afterFrame = {});
    // Builds the picture of the current state and sends it to the renderer (a screenshot's frame).
    static void Draw();
    static bool SaveScreenshot(const std::string& path); // draws the current state first
    static void SimulateBackground(bool paused); // app to the background and back
    // Takes the events waiting in SDL's queue (the windowed loop does so every frame; headless
    // scripts and tests do after they push input through the queue).
    static void PumpEvents();

    static inline Color letterboxColor = Color::Hex(0x0e1610);

private:
    static void Step(bool build, bool submit);
    // One step of the browser's loop, paced as the desktop's: builds the frame when `build` is set;
    // true when the pacer sent it to the screen (it is then to be presented).
    static bool PacedStep(bool build);
    static void BuildFrame();
};

} // namespace host
