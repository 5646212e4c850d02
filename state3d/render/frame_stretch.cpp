#include "state3d/render/frame_stretch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace state3d::render {

namespace {

// Where the centre of each of `to` pixels falls among `from` pixels: the
// lower neighbour and the upper one's share of 256. Beyond the outer
// centres the outer pixel stands alone.
void Spread(int from, int to, std::vector<int>& lower, std::vector<std::uint16_t>& share) {
    lower.resize(static_cast<size_t>(to));
    share.resize(static_cast<size_t>(to));
    for (int i = 0; i < to; ++i) {
        const double at = (i + 0.5) * from / to - 0.5;
        int low = static_cast<int>(std::floor(at));
        int w = static_cast<int>(std::lround((at - low) * 256));
        if (w == 256) ++low, w = 0;
        if (low < 0) low = 0, w = 0;
        if (low >= from - 1) low = from - 1, w = 0;
        lower[static_cast<size_t>(i)] = low;
        share[static_cast<size_t>(i)] = static_cast<std::uint16_t>(w);
    }
}

// Between two rows of bytes, `w` of 256 towards `b`.
void Blend(const std::uint8_t* a, const std::uint8_t* b, unsigned w, std::uint8_t* out, size_t n) {
    const auto wb = static_cast<std::uint16_t>(w), wa = static_cast<std::uint16_t>(256 - w);
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), va = _mm_set1_epi16(static_cast<short>(wa)),
                  vb = _mm_set1_epi16(static_cast<short>(wb));
    for (; i + 16 <= n; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const __m128i low = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(x, zero), va),
                                                         _mm_mullo_epi16(_mm_unpacklo_epi8(y, zero), vb)), 8);
        const __m128i high = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(x, zero), va),
                                                          _mm_mullo_epi16(_mm_unpackhi_epi8(y, zero), vb)), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low, high));
    }
#endif
    for (; i < n; ++i) out[i] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(a[i] * wa + b[i] * wb) >> 8);
}

}  // namespace

const std::uint32_t* FrameStretch::Row(const std::uint8_t* frame, QSize size, int row, int slot) {
    std::vector<std::uint32_t>& out = rows_[slot];
    if (cached_[slot] == row) return out.data();
    cached_[slot] = row;
    // The frame's rows run bottom-up.
    const std::uint8_t* source = frame + static_cast<size_t>(size.height() - 1 - row) * size.width() * 4;
    const int last = size.width() - 1;
    size_t x = 0;
#if defined(__SSE2__)
    // A pixel and its right neighbour lie side by side: one 8-byte load,
    // widened to 16 bits and weighted; four picture pixels at a time, the
    // halves of each pair added, red and blue changing places before the
    // bytes are packed again. The last frame pixel has no neighbour and
    // takes the plain way below.
    const __m128i zero = _mm_setzero_si128(), opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const auto pairs = [&](size_t at) {
        const auto load = [&](size_t i) {
            return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(source + columns_[i] * 4));
        };
        const auto weigh = [&](__m128i pair, size_t i) {
            return _mm_mullo_epi16(_mm_unpacklo_epi8(pair, zero),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairWeights_[i].data())));
        };
        const __m128i a = weigh(load(at), at), b = weigh(load(at + 1), at + 1);
        const __m128i sum = _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(a, b), _mm_unpackhi_epi64(a, b)), 8);
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(sum, _MM_SHUFFLE(3, 0, 1, 2)), _MM_SHUFFLE(3, 0, 1, 2));
    };
    for (; x + 4 <= out.size() && columns_[x + 3] < last; x += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out.data() + x),
                         _mm_or_si128(_mm_packus_epi16(pairs(x), pairs(x + 2)), opaque));
#endif
    constexpr std::uint32_t kEven = 0x00FF00FF;  // bytes 0 and 2: red and blue
    for (; x < out.size(); ++x) {
        const int c = columns_[x];
        std::uint32_t p0, p1;
        std::memcpy(&p0, source + c * 4, 4);
        std::memcpy(&p1, source + std::min(c + 1, last) * 4, 4);
        const std::uint32_t w = weights_[x], v = 256 - w;
        // Two channels to a multiplication: red and blue, then green.
        const std::uint32_t rb = (((p0 & kEven) * v + (p1 & kEven) * w) >> 8) & kEven;
        const std::uint32_t g = (((p0 >> 8) & 0xFF) * v + ((p1 >> 8) & 0xFF) * w) & 0xFF00;
        // RGBA bytes to 0xffRRGGBB: red and blue change places.
        out[x] = 0xFF000000u | (rb << 16 & 0x00FF0000u) | (rb >> 16) | g;
    }
    return out.data();
}

void FrameStretch::Stretch(const std::uint8_t* frame, QSize size, QImage& into) {
    const QSize to = into.size();
    if (size.isEmpty() || to.isEmpty() || into.depth() != 32) return;
    if (size != from_ || to != to_) {
        Spread(size.width(), to.width(), columns_, weights_);
        pairWeights_.resize(weights_.size());
        for (size_t i = 0; i < weights_.size(); ++i) {
            const auto w = weights_[i], v = static_cast<std::uint16_t>(256 - w);
            pairWeights_[i] = {v, v, v, v, w, w, w, w};
        }
        from_ = size;
        to_ = to;
    }
    for (auto& row : rows_) row.resize(static_cast<size_t>(to.width()));
    cached_[0] = cached_[1] = -1;  // a new frame
    std::vector<int> lines;
    std::vector<std::uint16_t> shares;
    Spread(size.height(), to.height(), lines, shares);
    const size_t bytes = static_cast<size_t>(to.width()) * 4;
    for (int y = 0; y < to.height(); ++y) {
        const int r = lines[static_cast<size_t>(y)];
        const unsigned w = shares[static_cast<size_t>(y)];
        auto* out = reinterpret_cast<std::uint8_t*>(into.scanLine(y));
        const auto* a = reinterpret_cast<const std::uint8_t*>(Row(frame, size, r, r & 1));
        if (w == 0) {
            std::memcpy(out, a, bytes);
            continue;
        }
        const auto* b = reinterpret_cast<const std::uint8_t*>(Row(frame, size, r + 1, (r + 1) & 1));
        Blend(a, b, w, out, bytes);
    }
}

}  // namespace state3d::render
