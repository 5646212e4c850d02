// The SSE2 pixel loops of the frame stretch (frame_stretch_kernels.h), for
// processors without AVX2: SSE2 is part of every x86-64 processor. It lacks
// a byte shuffle and the rounding multiply, which are made of other steps.
#include "state3d/render/frame_stretch_kernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include <cstring>

namespace state3d::render::stretch {

namespace {

// A picture pixel's sum of its four frame pixels (`taps`, RGBA bytes) with
// its four weights, channel by channel, in 1/64 of a level (32-bit).
inline __m128i PixelSum(__m128i taps, const std::int16_t* weights) {
    const __m128i zero = _mm_setzero_si128();
    // Frame pixels 0 and 1, then 2 and 3, as 16-bit pairs channel by channel.
    const __m128i first = _mm_unpacklo_epi8(taps, zero), second = _mm_unpackhi_epi8(taps, zero);
    const __m128i pair01 = _mm_unpacklo_epi16(first, _mm_srli_si128(first, 8));
    const __m128i pair23 = _mm_unpacklo_epi16(second, _mm_srli_si128(second, 8));
    const __m128i w = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(weights));
    const __m128i sum = _mm_add_epi32(_mm_madd_epi16(pair01, _mm_shuffle_epi32(w, _MM_SHUFFLE(0, 0, 0, 0))),
                                      _mm_madd_epi16(pair23, _mm_shuffle_epi32(w, _MM_SHUFFLE(1, 1, 1, 1))));
    return _mm_srai_epi32(_mm_add_epi32(sum, _mm_set1_epi32(128)), 8);
}

// (a * b + 2^14) >> 15 from the high and low halves of the product: twice
// the high half, and the low half's top bits rounded.
inline __m128i MulHrs(__m128i a, __m128i b) {
    const __m128i high = _mm_mulhi_epi16(a, b), low = _mm_mullo_epi16(a, b);
    const __m128i rounded = _mm_srli_epi16(_mm_add_epi16(_mm_srli_epi16(low, 14), _mm_set1_epi16(1)), 1);
    return _mm_add_epi16(_mm_add_epi16(high, high), rounded);
}

}  // namespace

int AcrossSse2(const AcrossRow& row, const std::int16_t* weights, int from, int to) {
    const std::uint8_t* const pixels = row.pixels;
    const int* const first = row.first;
    int x = from;
    for (; x + 2 <= to; x += 2) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 4 * first[x]));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 4 * first[x + 1]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row.values + 4 * x),
                         _mm_packs_epi32(PixelSum(a, weights + 4 * x), PixelSum(b, weights + 4 * x + 4)));
        // The middle two frame pixels against each other: bytes 4..7.
        for (int k = 0; k < 2; ++k) {
            const __m128i taps = k == 0 ? a : b, next = _mm_srli_si128(taps, 4);
            const int low = _mm_cvtsi128_si32(_mm_srli_si128(_mm_min_epu8(taps, next), 4));
            const int high = _mm_cvtsi128_si32(_mm_srli_si128(_mm_max_epu8(taps, next), 4));
            std::memcpy(row.low + 4 * (x + k), &low, 4);
            std::memcpy(row.high + 4 * (x + k), &high, 4);
        }
    }
    return x;
}

int DownSse2(const DownRows& rows, int from, int to, std::uint32_t* out) {
    const __m128i w[4] = {_mm_set1_epi16(rows.weights[0]), _mm_set1_epi16(rows.weights[1]),
                          _mm_set1_epi16(rows.weights[2]), _mm_set1_epi16(rows.weights[3])};
    const __m128i half = _mm_set1_epi16(16), opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i greenAlpha = _mm_set1_epi32(static_cast<int>(0xFF00FF00u)), byte = _mm_set1_epi32(0xFF);
    int x = from;
    for (; x + 4 <= to; x += 4) {
        __m128i sums[2];
        for (int h = 0; h < 2; ++h) {
            __m128i s = _mm_setzero_si128();
            for (int r = 0; r < 4; ++r)
                s = _mm_add_epi16(
                    s, MulHrs(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rows.values[r] + 4 * x + 8 * h)), w[r]));
            sums[h] = _mm_srai_epi16(_mm_add_epi16(s, half), 5);
        }
        const auto bytesOf = [x](const std::uint8_t* p) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4 * x));
        };
        const __m128i low = _mm_min_epu8(bytesOf(rows.low[0]), bytesOf(rows.low[1]));
        const __m128i high = _mm_max_epu8(bytesOf(rows.high[0]), bytesOf(rows.high[1]));
        const __m128i rgba = _mm_min_epu8(_mm_max_epu8(_mm_packus_epi16(sums[0], sums[1]), low), high);
        // Red and blue change places: 0xAABBGGRR to 0xAARRGGBB.
        const __m128i bgra = _mm_or_si128(
            _mm_and_si128(rgba, greenAlpha),
            _mm_or_si128(_mm_and_si128(_mm_srli_epi32(rgba, 16), byte), _mm_slli_epi32(_mm_and_si128(rgba, byte), 16)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_or_si128(bgra, opaque));
    }
    return x;
}

}  // namespace state3d::render::stretch
#endif
