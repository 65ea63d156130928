#pragma once
#include <cstdint>

namespace host {

// Turns a part of a 32-bit ARGB picture: the part `fromX`, `fromY`, `fromW` x `fromH` of `pixels`
// (`pitch` bytes a row), scaled to `drawW` x `drawH`, flipped across and up as asked, then turned
// clockwise by `degrees` about its centre, into `out` (`outW` x `outH`, pitch outW * 4) centred,
// clear round it. Smoothed as SDL's software turn smooths, with straight alpha.
void TurnPicture(const uint32_t* pixels, int pitch, int fromX, int fromY, int fromW, int fromH, int drawW,
                 int drawH, double degrees, bool flipAcross, bool flipUp, uint32_t* out, int outW, int outH);

} // namespace host
