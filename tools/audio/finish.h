// Turns a raw FluidSynth render into the shipped sound: a seamless loop or a trimmed one-shot.
#pragma once

#include "wav.h"

namespace audio_tools {

// `render` holds two passes of a loop of `loopFrames` frames. Returns one pass taken from the second
// (so it carries the first pass's ringing tails, as the looped playback will), with its last
// `crossfadeFrames` blended into the end of the first pass: the final sample then leads straight
// into the first one, even where the synthesiser's effects are not periodic.
Sound CutLoop(const Sound& render, size_t loopFrames, size_t crossfadeFrames);

// Drops the silent tail (below `floorDb` under the peak), then fades the last `fadeFrames` out.
Sound TrimOneShot(const Sound& render, double floorDb, size_t fadeFrames);

} // namespace audio_tools
