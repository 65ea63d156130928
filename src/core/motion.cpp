#include "core/motion.h"

#include <algorithm>
#include <cmath>

#include "core/player_data.h"
#include "core/save_game_manager.h"

namespace Motion {
namespace {
bool g_forced = false;
}

// The effects ask many times a second, and board tests run without a store: only a live store is
// asked, so a missing one stays quiet.
bool Stored() {
    return SaveGameManager::Instance() && PlayerData::GetInt(kReducedMotionKey, 0) == 1;
}

void SetStored(bool on) { PlayerData::SetInt(kReducedMotionKey, on ? 1 : 0); }

void Choose(bool on) {
    SetStored(on);
    if (!on) g_forced = false;
}

void Force(bool on) { g_forced = on; }
bool Forced() { return g_forced; }

bool Reduced() { return g_forced || Stored(); }

int BurstCount(int count) {
    if (count <= 0 || !Reduced()) return count;
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(count) * kThinBurstShare)));
}
} // namespace Motion
