#include "host/frame/frame_pacer.h"

namespace host {

void FramePacer::Input(double now) {
    lastInput_ = now;
    skippedInRow_ = 0;
}

bool FramePacer::Decide(const Picture& built, double now) {
    bool draw = forced_ || built.main != shown_.main;
    if (!draw && built.ambient != shown_.ambient)
        draw = now - lastInput_ < settings_.fullRateSeconds ||
               (!resting(now) && now - lastDraw_ >= 1.0 / settings_.ambientFps - 1e-9);
    if (!draw) {
        ++skippedInRow_;
        return false;
    }
    forced_ = false;
    shown_ = built;
    lastDraw_ = now;
    skippedInRow_ = 0;
    return true;
}

} // namespace host
