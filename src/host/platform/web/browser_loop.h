#pragma once
#include <functional>

namespace host {

// The frame loop of a page: the browser calls back once per animation frame and the same fixed-step
// accumulator as the desktop loop turns the time since the last call into whole 1/60 s steps. Never
// returns: the page keeps running after the start-up code has ended.
struct BrowserLoop {
    std::function<void()> pollEvents;
    std::function<bool()> hidden;     // the page is in the background: step without drawing
    std::function<bool(bool build)> step; // one fixed step; true when its frame is to be presented
    std::function<void()> afterFrame;     // after each step, as in the desktop loop

    [[noreturn]] static void Run(BrowserLoop loop);
    static long presented(); // frames sent to the page so far
};

} // namespace host
