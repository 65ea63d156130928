/*
 * Blends rectangles of 32-bit pixels on the CPU in two ways: a tinted blend that divides by 255
 * exactly, and a plain one that follows SDL's coarser shift by 8. Each public call uses a row
 * routine chosen once by what the processor supports, and runs it down the picture by byte pitch.
 * The AVX2 row hands its leftover pixels to the SSE2 row, and that one to the scalar row, so the
 * three must agree bit for bit or a picture's right edge would differ. The plain blend can also be
 * tried against SDL's own blit, and the answer is kept.
 */
#include "host/render/pixel_blend.h"

#include <SDL.h>

#include <cstddef>
#include <cstring>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Defined for x86 targets alone; elsewhere the vector rows are left out and the scalar rows do the
// whole width.
#define MASKFALL_X86 1
#endif

namespace host {
namespace {
// x / 255 rounded down, exact for every product of two bytes.
inline uint32_t Div255(uint32_t x) {
    // 254 gives 255 >> 8 = 0, 255 gives 256 >> 8 = 1, and the largest product, 65025, gives 65280
    // >> 8 = 255.
    return (x + 1 + (x >> 8)) >> 8;
}

// The reference for the vector versions: tint, premultiply by the tinted alpha, then add the
// ground's share, rounding down after each product. Merging two of the divisions would change the
// rounding. `m` is red, green, blue, alpha, each 0 to 255.
inline uint32_t BlendPixel(uint32_t s, uint32_t d, const uint32_t m[4], bool dstAlpha) {
    const uint32_t a = Div255((s >> 24) * m[3]);
    const uint32_t r = Div255(Div255(((s >> 16) & 0xff) * m[0]) * a);
    const uint32_t g = Div255(Div255(((s >> 8) & 0xff) * m[1]) * a);
    const uint32_t b = Div255(Div255((s & 0xff) * m[2]) * a);
    // A premultiplied colour is at most `a` and the ground's share at most `keep`, so a channel's
    // sum stays within 255 and cannot carry into its neighbour. With a = 128, red 200 over red 100
    // gives 100 + 49 = 149.
    const uint32_t keep = 255 - a;
    uint32_t out = (r + Div255(((d >> 16) & 0xff) * keep)) << 16 |
                   (g + Div255(((d >> 8) & 0xff) * keep)) << 8 | (b + Div255((d & 0xff) * keep));
    // Without `dstAlpha` the top byte stays 0, whatever the ground held there.
    if (dstAlpha) out |= (a + Div255((d >> 24) * keep)) << 24;
    return out;
}

// Also finishes the last 0 to 3 pixels of a vector row; a width of 0 does nothing.
void BlendRowScalar(const uint32_t* s, uint32_t* d, int w, const uint32_t m[4], bool dstAlpha) {
    for (int x = 0; x < w; ++x)
        d[x] = BlendPixel(s[x], d[x], m, dstAlpha);
}

// SDL's plain blend: each channel's two products shifted down apart, alpha's own by 255.
inline uint32_t PlainPixel(uint32_t s, uint32_t d) {
    const uint32_t a = s >> 24;
    // The two ends need their own cases: the shift by 8 would take one off each nonzero channel of
    // a clear pixel's ground or of an opaque source.
    if (a == 0) return d;
    if (a == 255) return s;
    const uint32_t keep = 255 - a;
    // Each product is shifted before the sum, since adding first could carry a 1 up from the low
    // bits. Alpha 128 over an opaque ground gives 127 + 126 = 253, not 255.
    auto lane = [s, d, keep](int shift, uint32_t take) {
        return (((s >> shift) & 0xff) * take >> 8) + (((d >> shift) & 0xff) * keep >> 8);
    };
    return lane(24, 255) << 24 | lane(16, a) << 16 | lane(8, a) << 8 | lane(0, a);
}

void PlainRowScalar(const uint32_t* s, uint32_t* d, int w) {
    for (int x = 0; x < w; ++x)
        d[x] = PlainPixel(s[x], d[x]);
}

#if MASKFALL_X86
// The same in 16-bit lanes (b, g, r, a per pixel), SSE2 four pixels at a time and AVX2 eight (its
// last few by SSE2): x / 255 rounded down is (x * 0x8081) >> 23 for every 16-bit x.
inline __m128i Divide(__m128i x) {
    // The high half of the product is already a shift by 16, and 7 more make 23. The multiply must
    // be the unsigned one, as both 0x8081 and products up to 65025 pass the signed 16-bit range.
    return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
}

// Takes two pixels widened to 16-bit lanes and repeats BlendPixel's steps in the same order. Every
// product is of two bytes, so the low 16 bits hold it whole.
inline __m128i BlendLanes(__m128i sp, __m128i dp, __m128i mod) {
    sp = Divide(_mm_mullo_epi16(sp, mod));
    // Each pixel's alpha in its colour lanes and 255 in its alpha lane: the colours premultiplied,
    // the alpha kept.
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sp, 0xff), 0xff);
    // Lane 3 is alpha: multiplied by 255 and divided by 255 it comes back unchanged, so one
    // multiply serves colours and alpha alike.
    const __m128i alphaLanes = _mm_set1_epi64x(255ll << 48);
    const __m128i colourLanes = _mm_set1_epi64x(0x0000ffffffffffffll);
    sp = Divide(_mm_mullo_epi16(sp, _mm_or_si128(_mm_and_si128(a, colourLanes), alphaLanes)));
    return _mm_add_epi16(sp, Divide(_mm_mullo_epi16(dp, _mm_sub_epi16(_mm_set1_epi16(255), a))));
}

// The tint in the lanes of one pixel (b, g, r, a), repeated.
long long ModLanes(const uint32_t m[4]) {
    // `m` starts with red but a pixel's lowest byte is blue, so m[2] goes in the lowest lane and
    // m[0] in the third.
    return static_cast<long long>(m[3]) << 48 | static_cast<long long>(m[0]) << 32 |
           static_cast<long long>(m[1]) << 16 | static_cast<long long>(m[2]);
}

void BlendRowSse2(const uint32_t* s, uint32_t* d, int w, const uint32_t m[4], bool dstAlpha) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i mod = _mm_set1_epi64x(ModLanes(m));
    // Clears the top byte of each result for an XRGB ground, as BlendPixel leaves it 0.
    const __m128i keepAlpha = _mm_set1_epi32(dstAlpha ? -1 : 0x00ffffff);
    int x = 0;
    for (; x + 4 <= w; x += 4) {
        const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
        const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
        // Interleaving with zero widens bytes to 16-bit lanes, two pixels in each half. The sums
        // never pass 255, so the saturating pack below only narrows them.
        const __m128i lo = BlendLanes(_mm_unpacklo_epi8(sp, zero), _mm_unpacklo_epi8(dp, zero), mod);
        const __m128i hi = BlendLanes(_mm_unpackhi_epi8(sp, zero), _mm_unpackhi_epi8(dp, zero), mod);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x),
                         _mm_and_si128(_mm_packus_epi16(lo, hi), keepAlpha));
    }
    BlendRowScalar(s + x, d + x, w - x, m, dstAlpha);
}

// The target attribute allows AVX2 in this function without building the whole file for it. Such
// code may run only after the processor check in ChooseRow or ChoosePlainRow.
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
        // The 256-bit unpack works within each 128-bit half, so `lo` holds pixels 0, 1, 4, 5 and
        // `hi` 2, 3, 6, 7. The pack works by halves too and restores the order; no permute is
        // needed.
        const __m256i lo = BlendLanes(_mm256_unpacklo_epi8(sp, zero), _mm256_unpacklo_epi8(dp, zero), mod);
        const __m256i hi = BlendLanes(_mm256_unpackhi_epi8(sp, zero), _mm256_unpackhi_epi8(dp, zero), mod);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x),
                            _mm256_and_si256(_mm256_packus_epi16(lo, hi), keepAlpha));
    }
    // Up to 7 pixels remain: at most one SSE2 step of four, then up to 3 scalar ones.
    BlendRowSse2(s + x, d + x, w - x, m, dstAlpha);
}

// The plain blend of two pixels in 16-bit lanes: the source's alpha taken for its colours, 255 for
// its alpha, and the ground's share of each.
inline __m128i PlainLanes(__m128i sp, __m128i dp) {
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sp, 0xff), 0xff);
    const __m128i take =
        _mm_or_si128(_mm_and_si128(a, _mm_set1_epi64x(0x0000ffffffffffffll)), _mm_set1_epi64x(255ll << 48));
    // Alpha is at most 255, so flipping its low eight bits is the same as 255 - a.
    const __m128i keep = _mm_xor_si128(a, _mm_set1_epi16(255));
    return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(sp, take), 8),
                         _mm_srli_epi16(_mm_mullo_epi16(dp, keep), 8));
}

// Takes `yes` where the mask is all ones and `no` where it is zero; built from and/or because SSE2
// has no blend instruction.
inline __m128i Pick(__m128i where, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(where, yes), _mm_andnot_si128(where, no));
}

// Most of a picture is wholly clear or wholly opaque: four such pixels skip the blend.
void PlainRowSse2(const uint32_t* s, uint32_t* d, int w) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xff000000u));
    int x = 0;
    for (; x + 4 <= w; x += 4) {
        const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
        const __m128i alpha = _mm_and_si128(sp, alphaMask);
        const __m128i clear = _mm_cmpeq_epi32(alpha, zero), opaque = _mm_cmpeq_epi32(alpha, alphaMask);
        const int clearBits = _mm_movemask_ps(_mm_castsi128_ps(clear));
        const int opaqueBits = _mm_movemask_ps(_mm_castsi128_ps(opaque));
        // Clear pixels leave the ground as it is, so it is neither read nor written.
        if (clearBits == 0xf) continue;
        auto* out = reinterpret_cast<__m128i*>(d + x);
        if (opaqueBits == 0xf) {
            _mm_storeu_si128(out, sp);
            continue;
        }
        const __m128i dp = _mm_loadu_si128(out);
        __m128i blended = dp;
        // When the four are a mix of clear and opaque only, the picks below never take from
        // `blended`, and the arithmetic is skipped.
        if ((clearBits | opaqueBits) != 0xf)
            blended = _mm_packus_epi16(PlainLanes(_mm_unpacklo_epi8(sp, zero), _mm_unpacklo_epi8(dp, zero)),
                                       PlainLanes(_mm_unpackhi_epi8(sp, zero), _mm_unpackhi_epi8(dp, zero)));
        // PlainLanes is a step low at alpha 0 and 255, so those pixels are put back from the
        // ground and the source, as PlainPixel does.
        _mm_storeu_si128(out, Pick(opaque, sp, Pick(clear, dp, blended)));
    }
    PlainRowScalar(s + x, d + x, w - x);
}

__attribute__((target("avx2"))) inline __m256i PlainLanes(__m256i sp, __m256i dp) {
    const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(sp, 0xff), 0xff);
    const __m256i take = _mm256_or_si256(_mm256_and_si256(a, _mm256_set1_epi64x(0x0000ffffffffffffll)),
                                         _mm256_set1_epi64x(255ll << 48));
    const __m256i keep = _mm256_xor_si256(a, _mm256_set1_epi16(255));
    return _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(sp, take), 8),
                            _mm256_srli_epi16(_mm256_mullo_epi16(dp, keep), 8));
}

__attribute__((target("avx2"))) inline __m256i Pick(__m256i where, __m256i yes, __m256i no) {
    // The instruction takes the `no` value first and looks at the top bit of each byte, which the
    // comparison masks set or clear throughout.
    return _mm256_blendv_epi8(no, yes, where);
}

__attribute__((target("avx2"))) void PlainRowAvx2(const uint32_t* s, uint32_t* d, int w) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        const __m256i sp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x));
        const __m256i alpha = _mm256_and_si256(sp, alphaMask);
        const __m256i clear = _mm256_cmpeq_epi32(alpha, zero), opaque = _mm256_cmpeq_epi32(alpha, alphaMask);
        const int clearBits = _mm256_movemask_ps(_mm256_castsi256_ps(clear));
        const int opaqueBits = _mm256_movemask_ps(_mm256_castsi256_ps(opaque));
        if (clearBits == 0xff) continue;
        auto* out = reinterpret_cast<__m256i*>(d + x);
        if (opaqueBits == 0xff) {
            _mm256_storeu_si256(out, sp);
            continue;
        }
        const __m256i dp = _mm256_loadu_si256(out);
        __m256i blended = dp;
        if ((clearBits | opaqueBits) != 0xff)
            blended = _mm256_packus_epi16(
                PlainLanes(_mm256_unpacklo_epi8(sp, zero), _mm256_unpacklo_epi8(dp, zero)),
                PlainLanes(_mm256_unpackhi_epi8(sp, zero), _mm256_unpackhi_epi8(dp, zero)));
        _mm256_storeu_si256(out, Pick(opaque, sp, Pick(clear, dp, blended)));
    }
    PlainRowSse2(s + x, d + x, w - x);
}
#endif

using BlendRow = void (*)(const uint32_t*, uint32_t*, int, const uint32_t*, bool);
using PlainRow = void (*)(const uint32_t*, uint32_t*, int);

BlendRow ChooseRow() {
#if MASKFALL_X86
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? BlendRowAvx2 : BlendRowSse2;
#else
    return BlendRowScalar;
#endif
}

PlainRow ChoosePlainRow() {
#if MASKFALL_X86
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? PlainRowAvx2 : PlainRowSse2;
#else
    return PlainRowScalar;
#endif
}

template <typename Row>
inline void EachRow(const uint32_t* src, int srcPitch, uint32_t* dst, int dstPitch, int h, Row row) {
    // Pitches are in bytes, so rows are stepped through byte pointers, and `y` is widened first to
    // keep the offset from overflowing an int.
    for (int y = 0; y < h; ++y)
        row(reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(src) +
                                              static_cast<ptrdiff_t>(y) * srcPitch),
            reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(dst) +
                                        static_cast<ptrdiff_t>(y) * dstPitch));
}

// SDL's blit of `src` over a copy of `ground` in `format`, against BlendPlain's.
bool SameAsSdl(SDL_Surface* src, const std::vector<uint32_t>& ground, uint32_t format) {
    SDL_Surface* theirs = SDL_CreateRGBSurfaceWithFormat(0, src->w, src->h, 32, format);
    bool same = false;
    // Ground and result are compared as one unbroken block, which holds only when the rows have no
    // padding.
    if (theirs && theirs->pitch == src->w * 4 && !SDL_MUSTLOCK(theirs)) {
        std::memcpy(theirs->pixels, ground.data(), ground.size() * 4);
        std::vector<uint32_t> ours = ground;
        BlendPlain(static_cast<const uint32_t*>(src->pixels), src->pitch, ours.data(), src->w * 4, src->w,
                   src->h);
        SDL_Rect at{0, 0, src->w, src->h};
        // Compares all 32 bits, the top byte of an XRGB ground included. A failed blit counts as a
        // mismatch.
        same = SDL_BlitSurface(src, nullptr, theirs, &at) == 0 &&
               std::memcmp(theirs->pixels, ours.data(), ours.size() * 4) == 0;
    }
    SDL_FreeSurface(theirs);
    return same;
}

bool TryBlendPlain() {
    // A row for each alpha, colours and grounds (top bytes too) running through their range.
    constexpr int kW = 23, kH = 256;
    // A width of 23 goes through each kind of row: with AVX2, two steps of eight, one SSE2 step of
    // four and 3 scalar pixels.
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    // If the trial picture cannot be set up the answer is false, and DrawBlended then leaves plain
    // draws to SDL.
    if (!src || src->pitch != kW * 4 || SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND) != 0) {
        SDL_FreeSurface(src);
        return false;
    }
    std::vector<uint32_t> ground(size_t{kW} * kH);
    auto* px = static_cast<uint32_t*>(src->pixels);
    for (uint32_t y = 0; y < kH; ++y)
        for (uint32_t x = 0; x < kW; ++x) {
            px[y * kW + x] = y << 24 | ((x * 37 + y) & 0xff) << 16 | ((x * 11 + y * 3) & 0xff) << 8 |
                             ((255 - x * 9 - y) & 0xff);
            ground[y * kW + x] = ((x * 53 + y * 7) & 0xff) << 24 | ((y * 5 + x) & 0xff) << 16 |
                                 ((255 - y) & 0xff) << 8 | ((x * y) & 0xff);
        }
    const bool same =
        SameAsSdl(src, ground, SDL_PIXELFORMAT_ARGB8888) && SameAsSdl(src, ground, SDL_PIXELFORMAT_RGB888);
    SDL_FreeSurface(src);
    return same;
}
} // namespace

void BlendTinted(const uint32_t* src, int srcPitch, uint32_t* dst, int dstPitch, int w, int h,
                 const uint8_t mod[4], bool dstAlpha) {
    static const BlendRow row = ChooseRow();
    // Widened to 32 bits once here, for the products in the scalar row and the shifts in ModLanes.
    const uint32_t m[4] = {mod[0], mod[1], mod[2], mod[3]};
    EachRow(src, srcPitch, dst, dstPitch, h,
            [&](const uint32_t* s, uint32_t* d) { row(s, d, w, m, dstAlpha); });
}

void BlendPlain(const uint32_t* src, int srcPitch, uint32_t* dst, int dstPitch, int w, int h) {
    static const PlainRow row = ChoosePlainRow();
    EachRow(src, srcPitch, dst, dstPitch, h, [&](const uint32_t* s, uint32_t* d) { row(s, d, w); });
}

bool BlendPlainMatchesSdl() {
    // Runs at the first call and is remembered. The trial calls BlendPlain, so BlendPlain must not
    // ask this function in turn: that would re-enter the static's initialisation.
    static const bool same = TryBlendPlain();
    return same;
}

} // namespace host
