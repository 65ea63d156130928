#pragma once
#include <cstdint>

namespace host {

// Blends `w` x `h` pixels of 32-bit ARGB over 32-bit ARGB (or, `dstAlpha` false, XRGB whose top byte
// is left 0), each source pixel's colour and alpha first multiplied by `mod` (red, green, blue,
// alpha). The same pixels SDL's software blit gives for a colour- and alpha-modulated blend, which
// it draws pixel by pixel through a generic loop: this one does four at a time. Pitches in bytes.
void BlendTinted(const uint32_t* src, int srcPitch, uint32_t* dst, int dstPitch, int w, int h,
                 const uint8_t mod[4], bool dstAlpha);

} // namespace host
