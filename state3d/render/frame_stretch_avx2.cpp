// The AVX2 pixel loops of the frame stretch (frame_stretch_kernels.h); this
// file is compiled for AVX2. Intrinsics and plain pointers only.
#include "state3d/render/frame_stretch_kernels.h"

#include <immintrin.h>

namespace state3d::render::stretch {

namespace {

// The sums of two picture pixels, one in each 128-bit half, from their four
// frame pixels each (`pixels`) and their weights (`weights`: the first's
// four, then the second's): the bytes of frame pixels 0 and 1 (then 2 and
// 3) made 16-bit pairs, channel by channel, so that one multiply-add
// weighs both; in 1/64 of a level.
inline __m256i PairSums(__m256i pixels, const std::int16_t* weights) {
    const __m256i first = _mm256_setr_epi8(0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1,  //
                                           0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1);
    const __m256i second = _mm256_setr_epi8(8, -1, 12, -1, 9, -1, 13, -1, 10, -1, 14, -1, 11, -1, 15, -1,  //
                                            8, -1, 12, -1, 9, -1, 13, -1, 10, -1, 14, -1, 11, -1, 15, -1);
    // Each half's weights of frame pixels 0 and 1 four times over, then of 2 and 3.
    const __m256i w = _mm256_permute4x64_epi64(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(weights))), _MM_SHUFFLE(1, 1, 0, 0));
    const __m256i w01 = _mm256_shuffle_epi32(w, _MM_SHUFFLE(0, 0, 0, 0));
    const __m256i w23 = _mm256_shuffle_epi32(w, _MM_SHUFFLE(1, 1, 1, 1));
    const __m256i sum = _mm256_add_epi32(_mm256_madd_epi16(_mm256_shuffle_epi8(pixels, first), w01),
                                         _mm256_madd_epi16(_mm256_shuffle_epi8(pixels, second), w23));
    return _mm256_srai_epi32(_mm256_add_epi32(sum, _mm256_set1_epi32(128)), 8);
}

// The four frame pixels of picture pixels x (low half) and x + 1 (high half).
inline __m256i TwoPixelsTaps(const std::uint8_t* pixels, const int* first, int x) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 4 * first[x]));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 4 * first[x + 1]));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(a), b, 1);
}

}  // namespace

int AcrossAvx2(const AcrossRow& row, const std::int16_t* weights, int from, int to) {
    // The row's pointers held here: the stores below could otherwise be
    // taken to change them.
    const std::uint8_t* const pixels = row.pixels;
    const int* const first = row.first;
    std::int16_t* const values = row.values;
    std::uint8_t* const low = row.low;
    std::uint8_t* const high = row.high;
    int x = from;
    for (; x + 4 <= to; x += 4) {
        const __m256i a = TwoPixelsTaps(pixels, first, x), b = TwoPixelsTaps(pixels, first, x + 2);
        // Two pairs of sums packed to 16 bits and put in order.
        const __m256i packed = _mm256_packs_epi32(PairSums(a, weights + 4 * x), PairSums(b, weights + 4 * (x + 2)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(values + 4 * x),
                            _mm256_permute4x64_epi64(packed, _MM_SHUFFLE(3, 1, 2, 0)));
        // The middle two frame pixels are bytes 4..11 of each half: against
        // themselves four bytes on, bytes 4..7 hold their darker and brighter.
        const __m256i aNext = _mm256_srli_si256(a, 4), bNext = _mm256_srli_si256(b, 4);
        const __m256i lows = _mm256_unpacklo_epi32(_mm256_min_epu8(a, aNext), _mm256_min_epu8(b, bNext));
        const __m256i highs = _mm256_unpacklo_epi32(_mm256_max_epu8(a, aNext), _mm256_max_epu8(b, bNext));
        // Per half: low x, low x + 2, high x, high x + 2 (and x + 1, x + 3); in order.
        const __m256i both =
            _mm256_permutevar8x32_epi32(_mm256_unpackhi_epi64(lows, highs), _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(low + 4 * x), _mm256_castsi256_si128(both));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(high + 4 * x), _mm256_extracti128_si256(both, 1));
    }
    return x;
}

int DownAvx2(const DownRows& rows, int from, int to, std::uint32_t* out) {
    const __m256i w0 = _mm256_set1_epi16(rows.weights[0]), w1 = _mm256_set1_epi16(rows.weights[1]);
    const __m256i w2 = _mm256_set1_epi16(rows.weights[2]), w3 = _mm256_set1_epi16(rows.weights[3]);
    const __m256i half = _mm256_set1_epi16(16), opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    // RGBA bytes to BGRA, the bytes of 0xffRRGGBB.
    const __m256i swap = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15,  //
                                          2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
    int x = from;
    for (; x + 8 <= to; x += 8) {
        // Sixteen channel values (four pixels) at a time, twice.
        __m256i sums[2];
        for (int h = 0; h < 2; ++h) {
            const auto at = [&](int r) {
                return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows.values[r] + 4 * x + 16 * h));
            };
            const __m256i s =
                _mm256_add_epi16(_mm256_add_epi16(_mm256_mulhrs_epi16(at(0), w0), _mm256_mulhrs_epi16(at(1), w1)),
                                 _mm256_add_epi16(_mm256_mulhrs_epi16(at(2), w2), _mm256_mulhrs_epi16(at(3), w3)));
            sums[h] = _mm256_srai_epi16(_mm256_add_epi16(s, half), 5);
        }
        __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(sums[0], sums[1]), _MM_SHUFFLE(3, 1, 2, 0));
        const auto bytesOf = [&](const std::uint8_t* const* rowsOf, int r) {
            return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rowsOf[r] + 4 * x));
        };
        const __m256i low = _mm256_min_epu8(bytesOf(rows.low, 0), bytesOf(rows.low, 1));
        const __m256i high = _mm256_max_epu8(bytesOf(rows.high, 0), bytesOf(rows.high, 1));
        bytes = _mm256_min_epu8(_mm256_max_epu8(bytes, low), high);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                            _mm256_or_si256(_mm256_shuffle_epi8(bytes, swap), opaque));
    }
    return x;
}

}  // namespace state3d::render::stretch
