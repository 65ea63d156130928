#pragma once
#include <cstdint>

namespace host {

// Decides, after each fixed step of the windowed loop, whether the frame just built goes to the
// screen. A frame that matches the one shown is skipped; a change of the ambient looks alone is
// shown at most `ambientFps` times a second (at the full rate shortly after an input, while the
// player's eye is on the screen), and not at all once the player has rested for
// `restAfterSeconds` (the loop then holds the ambient objects still until the next input).
// Times are seconds of unscaled game time.
class FramePacer {
public:
    struct Picture {
        uint64_t main = 0, ambient = 0; // hashes of the frame: without and of the ambient draws
    };
    struct Settings {
        double ambientFps = 20;
        double fullRateSeconds = 1.5; // after an input ambient looks move at the full rate
        double restAfterSeconds = 60;
        int idleAfterSkips = 30;      // frames in a row without a main change before the loop sleeps longer
        // The same while resting: what changes then is mostly a single step (a clock's second, a
        // hint), and anything that goes on moving keeps the loop at the full rate anyway.
        int restingIdleAfterSkips = 6;
        int restingStepsPerWake = 15; // resting and idle: four wakes a second
        // Resting with nothing that looks every frame: wake when the next timed thing is due,
        // at least this often (what counts seconds in an update, a lives clock, shows on time).
        int restingMaxStepsPerWake = 60;
    };

    FramePacer() = default;
    explicit FramePacer(Settings settings) : settings_(settings) {}

    // Something must be shown whatever the hashes say (first frame, window exposed or resized).
    void ForceNext() { forced_ = true; }
    void Input(double now);
    // True: draw and present the frame; it becomes the one shown.
    bool Decide(const Picture& built, double now);

    bool resting(double now) const { return now - lastInput_ >= settings_.restAfterSeconds; }
    // Only ambient looks (or nothing) changed for a while, and no input since: the loop may build
    // frames less often.
    bool idle() const { return quietInRow_ >= settings_.idleAfterSkips; }
    // How many fixed steps the loop runs per wake (it builds a frame only after the last): one while
    // anything but ambient looks moves or shortly after an input, the ambient rate when idle, a few
    // wakes a second once the player rests. Resting, `secondsUntilDue` (of the routines, delayed
    // calls and tweens: 0 while one looks every frame) lets the loop sleep until the step in which
    // the next of them is due, up to `restingMaxStepsPerWake`. Input wakes the loop at once
    // whatever this says.
    int stepsPerWake(double now, double secondsUntilDue = 0) const;
    const Settings& settings() const { return settings_; }

private:
    Settings settings_;
    Picture shown_;
    bool forced_ = true;
    double lastInput_ = 0;
    double lastDraw_ = -1e9;
    int quietInRow_ = 0;
};

} // namespace host
