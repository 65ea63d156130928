#pragma once

// Reduced motion, for players whom movement on screen troubles: every rule and every timing stays,
// but the screen does not shake, the comic camera cuts from panel to panel instead of gliding and
// zooming, the biggest flashes stay dark and particle bursts are thinner.
//
// The player's switch is stored under "reduced_motion" (integer, 1 on); --reduced-motion turns it
// on for one run without touching the store.
namespace Motion {
inline constexpr const char* kReducedMotionKey = "reduced_motion";
// The share of a particle burst that is emitted while motion is reduced.
inline constexpr float kThinBurstShare = 0.4f;

// Whether motion is reduced now: the command line's choice or the player's switch.
bool Reduced();
// The player's switch, as stored (false without a live store).
bool Stored();
void SetStored(bool on);
// The player's choice from a settings switch: stored; turned off, it also lifts the run's
// --reduced-motion, since the player has now chosen.
void Choose(bool on);
// --reduced-motion: on for this run, whatever the store says.
void Force(bool on);
bool Forced();

// How many of a burst of `count` particles to emit: all of them, or with reduced motion a thinner
// burst that keeps at least one particle of any burst.
int BurstCount(int count);
} // namespace Motion
