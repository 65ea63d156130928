/*
 * Picks which built frames reach the screen and how far apart builds may be. Decide compares new
 * hashes with those last shown and counts builds without a main change; stepsPerWake turns that
 * count and the time since the last input into a batch size.
 */
#include "host/frame/frame_pacer.h"

#include <algorithm>
#include <cmath>

namespace host {

void FramePacer::Input(double now) {
    lastInput_ = now;
    quietInRow_ = 0;
}

int FramePacer::stepsPerWake(double now, double secondsUntilDue) const {
    const bool rest = resting(now);
    const int quiet =
        rest ? std::min(settings_.restingIdleAfterSkips, settings_.idleAfterSkips) : settings_.idleAfterSkips;
    if (forced_ || quietInRow_ < quiet || now - lastInput_ < settings_.fullRateSeconds) return 1;
    if (rest) {
        if (secondsUntilDue <= 0) return std::max(1, settings_.restingStepsPerWake);
        // The step whose clock reaches the due time is the last of the batch, so what it changes
        // is built and shown at once.
        const double steps = std::ceil(secondsUntilDue * 60.0 - 1e-6);
        // With 0.1 s to go this is 6 steps; the 1e-6 keeps rounding noise from making it 7.
        return static_cast<int>(
            std::clamp(steps, 1.0, static_cast<double>(std::max(1, settings_.restingMaxStepsPerWake))));
    }
    // The default 20 a second gives 60 / 20 = 3 steps.
    return std::max(1, static_cast<int>(std::lround(60.0 / std::max(1.0, settings_.ambientFps))));
}

bool FramePacer::Decide(const Picture& built, double now) {
    bool draw = forced_ || built.main != shown_.main;
    quietInRow_ = draw ? 0 : quietInRow_ + 1;
    if (!draw && built.ambient != shown_.ambient)
        draw = now - lastInput_ < settings_.fullRateSeconds ||
               (!resting(now) && now - lastDraw_ >= 1.0 / settings_.ambientFps - 1e-9);
    if (!draw) return false;
    forced_ = false;
    // Stays as it was on a skip, so the next comparison is still with what is on screen.
    shown_ = built;
    lastDraw_ = now;
    return true;
}

} // namespace host
