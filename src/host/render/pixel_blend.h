#pragma once
#include <cstdint>

namespace host {

// Blends `w` x `h` pixels of 32-bit ARGB over 32-bit ARGB (or, `dstAlpha` false, XRGB whose top byte
// is left 0), each source pixel's colour and alpha first multiplied by `mod` (red, green, blue,
// alpha). The same pixels SDL's software blit gives for a colour- and alpha-modulated blend, which
// it draws pixel by pixel through a generic loop: this one does four at a time. Pitches in bytes.
void BlendTinted(const uint32_t* src, int srcPitch, uint32_t* dst, int dstPitch, int w, int h,
                 const uint8_t mod[4], bool dstAlpha);

// Blends `w` x `h` pixels of 32-bit ARGB, unmodulated, over 32-bit ARGB or XRGB: the pixels SDL's
// software blit gives for a plain see-through blend, all 32 bits of them. SDL takes its own
// shortcut there (each channel's two products shifted down by 8 apiece, so a blend lands a step or
// two below the exact one; a clear pixel left alone, an opaque one copied whole), which no exact
// blend reproduces. The same steps for either kind of ground: SDL's blend writes the top byte of
// an XRGB pixel as if it were alpha. Pitches in bytes.
void BlendPlain(const uint32_t* src, int srcPitch, uint32_t* dst, int dstPitch, int w, int h);

// Whether BlendPlain gives the pixels of the SDL this program runs on (its shortcut differs by
// build and version): tried once, on a picture of every alpha over both kinds of ground.
bool BlendPlainMatchesSdl();

} // namespace host
