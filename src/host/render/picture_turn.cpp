#include "host/render/picture_turn.h"

#include <cmath>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace host {
namespace {
// a and b weighed by (256 - w) and w, channel by channel, two at a time.
inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t w) {
    const uint32_t rb = (((a & 0xff00ffu) * (256 - w) + (b & 0xff00ffu) * w) >> 8) & 0xff00ffu;
    const uint32_t ag = (((a >> 8) & 0xff00ffu) * (256 - w) + ((b >> 8) & 0xff00ffu) * w) & 0xff00ff00u;
    return rb | ag;
}

// The four pixels round a place, weighed across by `wx` and then down by `wy` (of 256): the same
// as Lerp(Lerp(top[0], top[1], wx), Lerp(bottom[0], bottom[1], wx), wy), a pixel's channels at once.
inline uint32_t Weigh(const uint32_t* top, const uint32_t* bottom, uint32_t wx, uint32_t wy) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    // 16 bits a channel: the left pixel in the low half, the right one in the high half.
    const __m128i t = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top)), zero);
    const __m128i b = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom)), zero);
    const __m128i across = _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(256 - wx)),
                                              _mm_set1_epi16(static_cast<short>(wx)));
    // Each product and their sum stay below 65536: 255 * 256 at most.
    const __m128i tw = _mm_mullo_epi16(t, across), bw = _mm_mullo_epi16(b, across);
    const __m128i rows = _mm_unpacklo_epi64(_mm_srli_epi16(_mm_add_epi16(tw, _mm_srli_si128(tw, 8)), 8),
                                            _mm_srli_epi16(_mm_add_epi16(bw, _mm_srli_si128(bw, 8)), 8));
    const __m128i down = _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(256 - wy)),
                                            _mm_set1_epi16(static_cast<short>(wy)));
    const __m128i rw = _mm_mullo_epi16(rows, down);
    const __m128i mixed = _mm_srli_epi16(_mm_add_epi16(rw, _mm_srli_si128(rw, 8)), 8);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(mixed, zero)));
#else
    return Lerp(Lerp(top[0], top[1], wx), Lerp(bottom[0], bottom[1], wx), wy);
#endif
}
} // namespace

void TurnPicture(const uint32_t* pixels, int pitch, int fromX, int fromY, int fromW, int fromH, int drawW,
                 int drawH, double degrees, bool flipAcross, bool flipUp, uint32_t* out, int outW, int outH) {
    const double radians = degrees * 3.14159265358979323846 / 180.0;
    const double cs = std::cos(radians), sn = std::sin(radians);
    // Source pixels per drawn pixel; flips mirror the source about the draw's centre.
    const double kx = (flipAcross ? -1.0 : 1.0) * fromW / drawW, ky = (flipUp ? -1.0 : 1.0) * fromH / drawH;
    const double cx = outW / 2.0, cy = outH / 2.0;
    // A source pixel, clear beyond the part.
    auto at = [&](int x, int y) -> uint32_t {
        if (x < 0 || y < 0 || x >= fromW || y >= fromH) return 0;
        return reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels) +
                                                 static_cast<ptrdiff_t>(fromY + y) * pitch)[fromX + x];
    };
    // In 16.16 fixed point: the source place of each out pixel's centre, turned back (screen y runs
    // down, so clockwise turns x towards y), stepping along a row.
    constexpr double kOne = 65536.0;
    const auto du = static_cast<int64_t>(cs * kx * kOne), dv = static_cast<int64_t>(-sn * ky * kOne);
    for (int y = 0; y < outH; ++y) {
        const double dy = y + 0.5 - cy, dx = 0.5 - cx;
        auto u = static_cast<int64_t>(((dx * cs + dy * sn) * kx + fromW / 2.0 - 0.5) * kOne);
        auto v = static_cast<int64_t>(((-dx * sn + dy * cs) * ky + fromH / 2.0 - 0.5) * kOne);
        uint32_t* row = out + static_cast<ptrdiff_t>(y) * outW;
        for (int x = 0; x < outW; ++x, u += du, v += dv) {
            const auto x0 = static_cast<int>(u >> 16), y0 = static_cast<int>(v >> 16);
            if (x0 < -1 || y0 < -1 || x0 >= fromW || y0 >= fromH) {
                row[x] = 0;
                continue;
            }
            const auto wx = static_cast<uint32_t>((u >> 8) & 0xff),
                       wy = static_cast<uint32_t>((v >> 8) & 0xff);
            if (x0 >= 0 && y0 >= 0 && x0 + 1 < fromW && y0 + 1 < fromH) {
                const auto* top =
                    reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels) +
                                                      static_cast<ptrdiff_t>(fromY + y0) * pitch) +
                    fromX + x0;
                const auto* bottom =
                    reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(top) + pitch);
                // Glows and rays are mostly clear, or alike across four pixels: nothing to weigh.
                const uint32_t p = top[0];
                row[x] = p == top[1] && p == bottom[0] && p == bottom[1] ? p : Weigh(top, bottom, wx, wy);
                continue;
            }
            // At the part's edge, clear beyond it.
            const uint32_t edge[4] = {at(x0, y0), at(x0 + 1, y0), at(x0, y0 + 1), at(x0 + 1, y0 + 1)};
            row[x] = Weigh(edge, edge + 2, wx, wy);
        }
    }
}

} // namespace host
