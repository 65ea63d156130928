#include "host/render/picture_turn.h"

#include <cmath>
#include <cstddef>

namespace host {
namespace {
// a and b weighed by (256 - w) and w, channel by channel, two at a time.
inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t w) {
    const uint32_t rb = (((a & 0xff00ffu) * (256 - w) + (b & 0xff00ffu) * w) >> 8) & 0xff00ffu;
    const uint32_t ag = (((a >> 8) & 0xff00ffu) * (256 - w) + ((b >> 8) & 0xff00ffu) * w) & 0xff00ff00u;
    return rb | ag;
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
            uint32_t p00, p10, p01, p11;
            if (x0 >= 0 && y0 >= 0 && x0 + 1 < fromW && y0 + 1 < fromH) {
                const auto* top =
                    reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels) +
                                                      static_cast<ptrdiff_t>(fromY + y0) * pitch) +
                    fromX + x0;
                const auto* bottom =
                    reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(top) + pitch);
                p00 = top[0], p10 = top[1], p01 = bottom[0], p11 = bottom[1];
            } else {
                p00 = at(x0, y0), p10 = at(x0 + 1, y0), p01 = at(x0, y0 + 1), p11 = at(x0 + 1, y0 + 1);
            }
            // Glows and rays are mostly clear, or alike across four pixels: no weighing needed.
            if (p00 == p10 && p00 == p01 && p00 == p11) {
                row[x] = p00;
                continue;
            }
            row[x] = Lerp(Lerp(p00, p10, wx), Lerp(p01, p11, wx), wy);
        }
    }
}

} // namespace host
