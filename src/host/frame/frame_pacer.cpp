#include "host/frame/frame_pacer.h"

#include <algorithm>
#include <cmath>

namespace host {

void FramePacer::Input(double now) {
    lastInput_ = now;
    quietInRow_ = 0;
}

int FramePacer::stepsPerWake(double now) const {
    if (forced_ || !idle() || now - lastInput_ < settings_.fullRateSeconds) return 1;
    if (resting(now)) return std::max(1, settings_.restingStepsPerWake);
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
    shown_ = built;
    lastDraw_ = now;
    return true;
}

} // namespace host
