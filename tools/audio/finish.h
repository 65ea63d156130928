// Turns a raw FluidSynth render into the shipped sound: a seamless loop or a trimmed one-shot.
#pragma once

#include "wav.h"

namespace audio_tools {

// `render` holds one pass of a loop of `loopFrames` frames followed by the first `headFrames` of a
// second pass. The loop starts with that second head, which carries the first pass's ringing tails
// exactly as looped playback will, and crosses over to the first pass over `crossfadeFrames` before
// `headFrames`, where both passes play the same music. The last frame is then the very frame the
// synthesiser rendered right before the head, so the end leads straight into the start.
Sound CutLoop(const Sound& render, size_t loopFrames, size_t headFrames, size_t crossfadeFrames);

// Takes each channel's mean off: a constant offset only costs headroom and thumps when playback
// starts or stops. A constant leaves a loop's join exactly as it was.
void RemoveDc(Sound& sound);

// Drops the silent tail (below `floorDb` under the peak), then fades the last `fadeFrames` out.
Sound TrimOneShot(const Sound& render, double floorDb, size_t fadeFrames);

} // namespace audio_tools
