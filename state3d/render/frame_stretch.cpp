#include "state3d/render/frame_stretch.h"

#include "state3d/render/frame_stretch_kernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace state3d::render {

namespace stretch {

namespace {

std::int16_t Saturate16(int v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); }

// The rounding multiply of 16-bit fixed point: (a * b + 2^14) >> 15.
std::int16_t MulHrs(std::int16_t a, std::int16_t b) { return static_cast<std::int16_t>((a * b + 0x4000) >> 15); }

}  // namespace

void AcrossPortable(const AcrossRow& row, const std::int16_t* weights, int from, int to) {
    for (int x = from; x < to; ++x) {
        const std::uint8_t* p[4];
        for (int k = 0; k < 4; ++k) p[k] = row.pixels + 4 * std::clamp(row.first[x] + k, 0, row.width - 1);
        const std::int16_t* w = weights + 4 * x;
        for (int c = 0; c < 4; ++c) {
            const int sum = p[0][c] * w[0] + p[1][c] * w[1] + p[2][c] * w[2] + p[3][c] * w[3];
            row.values[4 * x + c] = Saturate16((sum + 128) >> 8);
            row.low[4 * x + c] = std::min(p[1][c], p[2][c]);
            row.high[4 * x + c] = std::max(p[1][c], p[2][c]);
        }
    }
}

void DownPortable(const DownRows& rows, int from, int to, std::uint32_t* out) {
    for (int x = from; x < to; ++x) {
        std::uint8_t rgba[4];
        for (int c = 0; c < 4; ++c) {
            const int i = 4 * x + c;
            int sum = 0;
            for (int r = 0; r < 4; ++r) sum += MulHrs(rows.values[r][i], rows.weights[r]);
            const int low = std::min(rows.low[0][i], rows.low[1][i]), high = std::max(rows.high[0][i], rows.high[1][i]);
            rgba[c] = static_cast<std::uint8_t>(std::clamp(std::clamp((sum + 16) >> 5, 0, 255), low, high));
        }
        out[x] = 0xFF000000u | static_cast<std::uint32_t>(rgba[0]) << 16 | static_cast<std::uint32_t>(rgba[1]) << 8 |
                 rgba[2];
    }
}

}  // namespace stretch

namespace {

constexpr double kPi = 3.14159265358979323846;

double Lanczos2(double x) {
    x = std::abs(x);
    if (x < 1e-9) return 1;
    if (x >= 2) return 0;
    const double px = kPi * x;
    return 2 * std::sin(px) * std::sin(px / 2) / (px * px);
}

// The cubic B-spline: smooth, never negative, wider than Lanczos-2.
double Spline(double x) {
    x = std::abs(x);
    if (x < 1) return (4 - 6 * x * x + 3 * x * x * x) / 6;
    return x < 2 ? (2 - x) * (2 - x) * (2 - x) / 6 : 0;
}

// The weights of a picture pixel whose centre falls `t` (0..1) of the way
// from its second frame pixel to its third, magnified `m` times.
std::array<double, 4> TapWeights(double t, double m) {
    std::array<double, 4> lanczos{}, spline{};
    double ls = 0, ss = 0;
    for (int k = 0; k < 4; ++k) {
        ls += lanczos[k] = Lanczos2(t - (k - 1));
        ss += spline[k] = Spline(t - (k - 1));
    }
    std::array<double, 4> w{}, sharpen{};
    for (int k = 0; k < 4; ++k) {
        w[k] = lanczos[k] / ls;
        // Sharpening: Lanczos-2 less the smoother spline, an unsharp mask
        // in the weights. It adds up to nothing, so flat areas stay as they are.
        sharpen[k] = w[k] - spline[k] / ss;
    }
    if (m <= 1) return w;  // shrinking: Lanczos-2 alone
    // Enough that the weights' squares add up to 1, as at a frame pixel
    // (where the weights are 0, 1, 0, 0): a picture pixel then keeps as
    // much of the frame's fine detail wherever it falls.
    double dot = 0, squares = 0, size = 0;
    for (int k = 0; k < 4; ++k) dot += w[k] * sharpen[k], squares += w[k] * w[k], size += sharpen[k] * sharpen[k];
    const double even = (-dot + std::sqrt(std::max(0.0, dot * dot - size * (squares - 1)))) / size;
    // And more when magnifying much, so that edges stay sharp: none up to
    // 1.2 times, as much again as the mask from 1.8 times on.
    const double edges = std::clamp((m - 1.2) / 0.6, 0.0, 1.3);
    for (int k = 0; k < 4; ++k) w[k] += (even + edges) * sharpen[k];
    return w;
}

}  // namespace

std::vector<FrameStretch::Taps> FrameStretch::Weights(int from, int to) {
    std::vector<Taps> taps(static_cast<size_t>(std::max(to, 0)));
    const double m = static_cast<double>(to) / from;
    for (int i = 0; i < to; ++i) {
        const double at = (i + 0.5) * from / to - 0.5;
        const int base = static_cast<int>(std::floor(at));
        const std::array<double, 4> w = TapWeights(at - base, m);
        Taps& tap = taps[static_cast<size_t>(i)];
        tap.first = base - 1;
        int sum = 0;
        for (int k = 0; k < 4; ++k) sum += tap.weights[k] = static_cast<std::int16_t>(std::lround(w[k] * 16384));
        // Rounding must not make flat areas lighter or darker.
        const auto largest = std::max_element(tap.weights.begin(), tap.weights.end());
        *largest = static_cast<std::int16_t>(*largest + 16384 - sum);
    }
    return taps;
}

bool FrameStretch::Avx2Available() {
#if !defined(STATE3D_NO_AVX2)
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

namespace {

constexpr bool kSse2 =
#if defined(__SSE2__)
    true;
#else
    false;
#endif

}  // namespace

FrameStretch::FrameStretch(Path path) : path_(path) {
    if (path_ == Path::Fastest && !Avx2Available()) path_ = Path::Sse2;
    if (path_ == Path::Sse2 && !kSse2) path_ = Path::Portable;
}

void FrameStretch::Prepare(QSize from, QSize to) {
    if (from == from_ && to == to_) return;
    from_ = from;
    to_ = to;
    across_ = Weights(from.width(), to.width());
    down_ = Weights(from.height(), to.height());
    const int width = to.width();
    first_.resize(static_cast<size_t>(width));
    weights_.resize(static_cast<size_t>(width) * 4);
    inside_ = {width, width};
    for (int x = 0; x < width; ++x) {
        const Taps& t = across_[static_cast<size_t>(x)];
        first_[static_cast<size_t>(x)] = t.first;
        std::copy(t.weights.begin(), t.weights.end(), weights_.begin() + 4 * x);
        // Where all four frame pixels lie inside the row.
        if (t.first >= 0 && t.first + 3 < from.width()) inside_ = {std::min(inside_.first, x), x + 1};
    }
    for (Row& row : rows_) {
        row.source = -1;
        row.values.assign(static_cast<size_t>(width) * 4, 0);
        row.low.assign(static_cast<size_t>(width) * 4, 0);
        row.high.assign(static_cast<size_t>(width) * 4, 0);
    }
}

// Frame row `row` (counted from the top) stretched across, made once per frame.
const FrameStretch::Row& FrameStretch::Across(const std::uint8_t* frame, int row) {
    Row& out = rows_[row & 3];
    if (out.source == row) return out;
    out.source = row;
    // The frame's rows run bottom-up.
    const stretch::AcrossRow across{frame + static_cast<size_t>(from_.height() - 1 - row) * from_.width() * 4,
                                    from_.width(),
                                    first_.data(),
                                    out.values.data(),
                                    out.low.data(),
                                    out.high.data()};
    auto [from, to] = inside_;
    if (from < to && path_ == Path::Fastest)
        to = stretch::AcrossAvx2(across, weights_.data(), from, to);
    else if (from < to && path_ == Path::Sse2)
        to = stretch::AcrossSse2(across, weights_.data(), from, to);
    else
        from = to = 0;
    // The ends, where a pixel's frame pixels run past the row, and what is left.
    stretch::AcrossPortable(across, weights_.data(), 0, from);
    stretch::AcrossPortable(across, weights_.data(), to, to_.width());
    return out;
}

void FrameStretch::Stretch(const std::uint8_t* frame, QSize size, QImage& into) {
    const QSize to = into.size();
    if (size.isEmpty() || to.isEmpty() || into.depth() != 32) return;
    Prepare(size, to);
    for (Row& row : rows_) row.source = -1;  // a new frame
    const int last = size.height() - 1;
    for (int y = 0; y < to.height(); ++y) {
        const Taps& tap = down_[static_cast<size_t>(y)];
        stretch::DownRows rows{};
        for (int k = 0; k < 4; ++k) {
            const Row& r = Across(frame, std::clamp(tap.first + k, 0, last));
            rows.values[k] = r.values.data();
            rows.weights[k] = tap.weights[k];
            if (k == 1 || k == 2) {  // the two nearest rows
                rows.low[k - 1] = r.low.data();
                rows.high[k - 1] = r.high.data();
            }
        }
        auto* out = reinterpret_cast<std::uint32_t*>(into.scanLine(y));
        const int done = path_ == Path::Fastest ? stretch::DownAvx2(rows, 0, to.width(), out)
                         : path_ == Path::Sse2  ? stretch::DownSse2(rows, 0, to.width(), out)
                                                : 0;
        stretch::DownPortable(rows, done, to.width(), out);
    }
}

}  // namespace state3d::render
