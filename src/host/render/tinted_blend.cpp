/*
 * Draws tinted 32-bit pixels over a destination in software: each source pixel is multiplied by
 * the tint, its colours are then multiplied by the resulting alpha, and the destination is added
 * in the share that alpha leaves. BlendTinted picks one row function for the processor and runs it
 * on each row. The wider row functions pass their leftover pixels to the narrower ones, so the
 * scalar, SSE2 and AVX2 arithmetic must round alike or row ends would show.
 */
#include "host/render/tinted_blend.h"

#include <cstddef>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Left undefined on other processors, where the #if below reads it as 0 and only the scalar row is
// built.
#define MASKFALL_X86 1
#endif

namespace host {
namespace {
// x / 255 rounded down, exact for every product of two bytes.
inline uint32_t Div255(uint32_t x) {
    // For example 254 gives 255 >> 8 = 0, 255 gives 256 >> 8 = 1, and the largest product, 65025,
    // gives 65280 >> 8 = 255.
    return (x + 1 + (x >> 8)) >> 8;
}

// Pixels hold alpha in the top byte, then red, green and blue; m runs red, green, blue, alpha.
// Source alpha 128 with tint alpha 128 gives a = 64; an untinted red of 200 becomes 50, and a
// destination red of 100 adds 100 * 191 / 255 = 74, making 124.
inline uint32_t BlendPixel(uint32_t s, uint32_t d, const uint32_t m[4], bool dstAlpha) {
    const uint32_t a = Div255((s >> 24) * m[3]);
    const uint32_t r = Div255(Div255(((s >> 16) & 0xff) * m[0]) * a);
    const uint32_t g = Div255(Div255(((s >> 8) & 0xff) * m[1]) * a);
    const uint32_t b = Div255(Div255((s & 0xff) * m[2]) * a);
    const uint32_t keep = 255 - a;
    // No channel carries into its neighbour: rounding down keeps the source part within a and the
    // destination part within 255 - a.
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
// last few by SSE2): x / 255 rounded down is (x * 0x8081) >> 23 for every 16-bit x.
inline __m128i Divide(__m128i x) {
    // The high half of the product drops 16 bits and the shift 7 more, which makes the 23.
    return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
}

inline __m128i BlendLanes(__m128i sp, __m128i dp, __m128i mod) {
    // A product of two bytes is at most 65025, so the low 16 bits hold all of it, read as
    // unsigned.
    sp = Divide(_mm_mullo_epi16(sp, mod));
    // Each pixel's alpha in its colour lanes and 255 in its alpha lane: the colours premultiplied,
    // the alpha kept.
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sp, 0xff), 0xff);
    const __m128i alphaLanes = _mm_set1_epi64x(255ll << 48);
    const __m128i colourLanes = _mm_set1_epi64x(0x0000ffffffffffffll);
    sp = Divide(_mm_mullo_epi16(sp, _mm_or_si128(_mm_and_si128(a, colourLanes), alphaLanes)));
    return _mm_add_epi16(sp, Divide(_mm_mullo_epi16(dp, _mm_sub_epi16(_mm_set1_epi16(255), a))));
}

// The tint in the lanes of one pixel (b, g, r, a), repeated.
long long ModLanes(const uint32_t m[4]) {
    return static_cast<long long>(m[3]) << 48 | static_cast<long long>(m[0]) << 32 |
           static_cast<long long>(m[1]) << 16 | static_cast<long long>(m[2]);
}

void BlendRowSse2(const uint32_t* s, uint32_t* d, int w, const uint32_t m[4], bool dstAlpha) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i mod = _mm_set1_epi64x(ModLanes(m));
    // Without dstAlpha this clears the alpha byte, matching the 0 that BlendPixel leaves there.
    const __m128i keepAlpha = _mm_set1_epi32(dstAlpha ? -1 : 0x00ffffff);
    int x = 0;
    for (; x + 4 <= w; x += 4) {
        const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
        const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
        // Interleaving with zero widens bytes to 16-bit lanes, two pixels in each half; the pack
        // below narrows them again in order.
        const __m128i lo = BlendLanes(_mm_unpacklo_epi8(sp, zero), _mm_unpacklo_epi8(dp, zero), mod);
        const __m128i hi = BlendLanes(_mm_unpackhi_epi8(sp, zero), _mm_unpackhi_epi8(dp, zero), mod);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x),
                         _mm_and_si128(_mm_packus_epi16(lo, hi), keepAlpha));
    }
    BlendRowScalar(s + x, d + x, w - x, m, dstAlpha);
}

// The target attribute allows AVX2 instructions in this function alone, so it and its callers may
// run only after ChooseRow has found support.
__attribute__((target("avx2"))) inline __m256i Divide(__m256i x) {
    return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(static_cast<short>(0x8081))), 7);
}

__attribute__((target("avx2"))) inline __m256i BlendLanes(__m256i sp, __m256i dp, __m256i mod) {
    sp = Divide(_mm256_mullo_epi16(sp, mod));
    const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(sp, 0xff), 0xff);
    const __m256i alphaLanes = _mm256_set1_epi64x(255ll << 48);
    const __m256i colourLanes = _mm256_set1_epi64x(0x0000ffffffffffffll);
    sp = Divide(_mm256_mullo_epi16(sp, _mm256_or_si256(_mm256_and_si256(a, colourLanes), alphaLanes)));
    return _mm256_add_epi16(sp, Divide(_mm256_mullo_epi16(dp, _mm256_sub_epi16(_mm256_set1_epi16(255), a))));
}

__attribute__((target("avx2"))) void BlendRowAvx2(const uint32_t* s, uint32_t* d, int w, const uint32_t m[4],
                                                  bool dstAlpha) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i mod = _mm256_set1_epi64x(ModLanes(m));
    const __m256i keepAlpha = _mm256_set1_epi32(dstAlpha ? -1 : 0x00ffffff);
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        const __m256i sp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x));
        const __m256i dp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + x));
        // These unpacks work within each 128-bit half: lo gets pixels 0, 1, 4, 5 and hi gets 2, 3,
        // 6, 7. The pack works by halves too, which restores the order.
        const __m256i lo = BlendLanes(_mm256_unpacklo_epi8(sp, zero), _mm256_unpacklo_epi8(dp, zero), mod);
        const __m256i hi = BlendLanes(_mm256_unpackhi_epi8(sp, zero), _mm256_unpackhi_epi8(dp, zero), mod);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x),
                            _mm256_and_si256(_mm256_packus_epi16(lo, hi), keepAlpha));
    }
    BlendRowSse2(s + x, d + x, w - x, m, dstAlpha);
}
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
    // Chosen on the first call and kept, so the processor is asked once.
    static const BlendRow row = ChooseRow();
    const uint32_t m[4] = {mod[0], mod[1], mod[2], mod[3]};
    // Pitches count bytes and may exceed w * 4, hence the steps through byte pointers.
    for (int y = 0; y < h; ++y)
        row(reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(src) +
                                              static_cast<ptrdiff_t>(y) * srcPitch),
            reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(dst) +
                                        static_cast<ptrdiff_t>(y) * dstPitch),
            w, m, dstAlpha);
}

} // namespace host
