#include "host/render/tinted_blend.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define MASKFALL_X86 1
#endif

namespace host {
namespace {
// x / 255 rounded down, exact for every product of two bytes.
inline uint32_t Div255(uint32_t x) {
    return (x + 1 + (x >> 8)) >> 8;
}

inline uint32_t BlendPixel(uint32_t s, uint32_t d, const uint32_t m[4], bool dstAlpha) {
    const uint32_t a = Div255((s >> 24) * m[3]);
    const uint32_t r = Div255(Div255(((s >> 16) & 0xff) * m[0]) * a);
    const uint32_t g = Div255(Div255(((s >> 8) & 0xff) * m[1]) * a);
    const uint32_t b = Div255(Div255((s & 0xff) * m[2]) * a);
    const uint32_t keep = 255 - a;
    uint32_t out = (r + Div255(((d >> 16) & 0xff) * keep)) << 16 |
                   (g + Div255(((d >> 8) & 0xff) * keep)) << 8 | (b + Div255((d & 0xff) * keep));
    if (dstAlpha) out |= (a + Div255((d >> 24) * keep)) << 24;
    return out;
}

void BlendRowScalar(const uint32_t* s, uint32_t* d, int w, const uint32_t m[4], bool dstAlpha) {
    for (int x = 0; x < w; ++x)
        d[x] = BlendPixel(s[x], d[x], m, dstAlpha);
}

#if MASKFALL_X86
// The same in 16-bit lanes (b, g, r, a per pixel), SSE2 four pixels at a time and AVX2 eight (its
// last few by SSE2):
// x / 255 rounded down is (x * 0x8081) >> 23 for every 16-bit x.
#define MASKFALL_BLEND_ROW(NAME, TARGET, VEC, W, P, TAIL)                                                    \
    TARGET inline VEC NAME##Divide(VEC x) {                                                                  \
        return P##_srli_epi16(P##_mulhi_epu16(x, P##_set1_epi16(static_cast<short>(0x8081))), 7);            \
    }                                                                                                        \
    TARGET inline VEC NAME##Blend(VEC sp, VEC dp, VEC mod) {                                                 \
        sp = NAME##Divide(P##_mullo_epi16(sp, mod));                                                         \
        /* Each pixel's alpha in its colour lanes and 255 in its alpha lane: the colours premultiplied,      \
           the alpha kept. */                                                                                \
        const VEC a = P##_shufflehi_epi16(P##_shufflelo_epi16(sp, 0xff), 0xff);                              \
        const VEC alphaLanes = P##_set1_epi64x(255ll << 48);                                                 \
        const VEC colourLanes = P##_set1_epi64x(0x0000ffffffffffffll);                                       \
        sp = NAME##Divide(P##_mullo_epi16(sp, P##_or_si##W(P##_and_si##W(a, colourLanes), alphaLanes)));     \
        return P##_add_epi16(sp, NAME##Divide(P##_mullo_epi16(dp, P##_sub_epi16(P##_set1_epi16(255), a))));  \
    }                                                                                                        \
    TARGET void NAME(const uint32_t* s, uint32_t* d, int w, const uint32_t m[4], bool dstAlpha) {            \
        const VEC zero = P##_setzero_si##W();                                                                \
        const VEC mod =                                                                                      \
            P##_set1_epi64x(static_cast<long long>(m[3]) << 48 | static_cast<long long>(m[0]) << 32 |        \
                            static_cast<long long>(m[1]) << 16 | static_cast<long long>(m[2]));              \
        const VEC keepAlpha = P##_set1_epi32(dstAlpha ? -1 : 0x00ffffff);                                    \
        constexpr int n = W / 32;                                                                            \
        int x = 0;                                                                                           \
        for (; x + n <= w; x += n) {                                                                         \
            const VEC sp = P##_loadu_si##W(reinterpret_cast<const VEC*>(s + x));                             \
            const VEC dp = P##_loadu_si##W(reinterpret_cast<const VEC*>(d + x));                             \
            const VEC lo = NAME##Blend(P##_unpacklo_epi8(sp, zero), P##_unpacklo_epi8(dp, zero), mod);       \
            const VEC hi = NAME##Blend(P##_unpackhi_epi8(sp, zero), P##_unpackhi_epi8(dp, zero), mod);       \
            P##_storeu_si##W(reinterpret_cast<VEC*>(d + x),                                                  \
                             P##_and_si##W(P##_packus_epi16(lo, hi), keepAlpha));                            \
        }                                                                                                    \
        TAIL(s + x, d + x, w - x, m, dstAlpha);                                                              \
    }

MASKFALL_BLEND_ROW(BlendRowSse2, , __m128i, 128, _mm, BlendRowScalar)
MASKFALL_BLEND_ROW(BlendRowAvx2, __attribute__((target("avx2"))), __m256i, 256, _mm256, BlendRowSse2)
#undef MASKFALL_BLEND_ROW
#endif

using BlendRow = void (*)(const uint32_t*, uint32_t*, int, const uint32_t*, bool);

BlendRow ChooseRow() {
#if MASKFALL_X86
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? BlendRowAvx2 : BlendRowSse2;
#else
    return BlendRowScalar;
#endif
}
} // namespace

void BlendTinted(const uint32_t* src, int srcPitch, uint32_t* dst, int dstPitch, int w, int h,
                 const uint8_t mod[4], bool dstAlpha) {
    static const BlendRow row = ChooseRow();
    const uint32_t m[4] = {mod[0], mod[1], mod[2], mod[3]};
    for (int y = 0; y < h; ++y)
        row(reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(src) + y * srcPitch),
            reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(dst) + y * dstPitch), w, m, dstAlpha);
}

} // namespace host
