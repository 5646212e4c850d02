// The stretch of a read-back frame onto the window's picture: against its
// filter worked out in floating point, its AVX2 path against the portable
// one, and what the eye sees of it: sharp edges without halos or steps, and
// no banding at 1680x1050 on a 1920x1080 screen.
#include "state3d/render/frame_stretch.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

namespace state3d::render {
namespace {

struct Frame {
    QSize size;
    std::vector<std::uint8_t> rgba;  // rows bottom-up, as OpenGL reads them
    double At(int x, int topDownY, int channel) const {
        x = std::clamp(x, 0, size.width() - 1);
        const int y = size.height() - 1 - std::clamp(topDownY, 0, size.height() - 1);
        return rgba[(static_cast<size_t>(y) * size.width() + x) * 4 + channel];
    }
};

Frame RandomFrame(QSize size, unsigned seed) {
    Frame f{size, std::vector<std::uint8_t>(static_cast<size_t>(size.width() * size.height() * 4))};
    std::mt19937 random(seed);
    for (auto& b : f.rgba) b = static_cast<std::uint8_t>(random());
    return f;
}

// A grey frame of `size` whose level at (x, y) (pixel centres, rows from
// the top) is `level(x, y)`.
Frame Drawn(QSize size, const std::function<double(double, double)>& level) {
    Frame f{size, std::vector<std::uint8_t>(static_cast<size_t>(size.width() * size.height() * 4))};
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const auto v = static_cast<std::uint8_t>(std::lround(std::clamp(level(x + 0.5, y + 0.5), 0.0, 255.0)));
            std::uint8_t* p = &f.rgba[(static_cast<size_t>(size.height() - 1 - y) * size.width() + x) * 4];
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    return f;
}

QImage Stretched(const Frame& f, QSize to, FrameStretch::Path path = FrameStretch::Path::Fastest) {
    QImage picture(to, QImage::Format_RGB32);
    picture.fill(Qt::magenta);
    FrameStretch(path).Stretch(f.rgba.data(), f.size, picture);
    return picture;
}

// The filter in floating point: the weights across and down, then kept
// between the darker and brighter of the 2 x 2 nearest frame pixels.
double Reference(const Frame& f, const std::vector<FrameStretch::Taps>& across,
                 const std::vector<FrameStretch::Taps>& down, int x, int y, int channel) {
    const FrameStretch::Taps& a = across[static_cast<size_t>(x)];
    const FrameStretch::Taps& d = down[static_cast<size_t>(y)];
    double sum = 0, low = 255, high = 0;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            const double p = f.At(a.first + i, d.first + j, channel);
            sum += p * a.weights[i] * d.weights[j] / (16384.0 * 16384.0);
            if ((i == 1 || i == 2) && (j == 1 || j == 2)) low = std::min(low, p), high = std::max(high, p);
        }
    return std::clamp(sum, low, high);
}

TEST(FrameStretch, FollowsItsFilterAtAnySizeWithRowsTurnedAndRedAndBlueSwapped) {
    struct Case {
        QSize from, to;
    };
    FrameStretch stretch;  // one stretch for all, as the presenter keeps one through size changes
    for (const Case c : {Case{{800, 600}, {1920, 1080}}, Case{{37, 23}, {101, 59}}, Case{{200, 100}, {64, 40}},
                         Case{{5, 4}, {5, 4}}, Case{{3, 2}, {1920, 7}}, Case{{1680, 1050}, {1920, 1080}}}) {
        const Frame f = RandomFrame(c.from, static_cast<unsigned>(c.to.width()));
        QImage picture(c.to, QImage::Format_RGB32);
        picture.fill(Qt::magenta);
        stretch.Stretch(f.rgba.data(), f.size, picture);
        const auto across = FrameStretch::Weights(c.from.width(), c.to.width());
        const auto down = FrameStretch::Weights(c.from.height(), c.to.height());
        int worst = 0;
        for (int y = 0; y < c.to.height(); ++y)
            for (int x = 0; x < c.to.width(); ++x) {
                const QRgb p = picture.pixel(x, y);
                ASSERT_EQ(qAlpha(p), 255);
                const int got[3] = {qRed(p), qGreen(p), qBlue(p)};
                for (int ch = 0; ch < 3; ++ch)
                    worst = std::max(
                        worst, static_cast<int>(std::lround(std::abs(got[ch] - Reference(f, across, down, x, y, ch)))));
            }
        // Fixed point: 1/64 of a level across, 1/32 down, one rounding at the end.
        EXPECT_LE(worst, 1) << c.from.width() << "x" << c.from.height() << " to " << c.to.width() << "x"
                            << c.to.height();
        if (c.from == c.to) {
            EXPECT_EQ(worst, 0) << "at the same size the frame is copied as it is";
        }
    }
}

TEST(FrameStretch, WeightsAddUpToOneAndAtTheSameSizeTakeOnePixel) {
    for (const auto& [from, to] : {std::pair{800, 1920}, {600, 1080}, {1680, 1920}, {1200, 1080}, {7, 3}, {640, 640}}) {
        for (const FrameStretch::Taps& t : FrameStretch::Weights(from, to)) {
            int sum = 0;
            for (const std::int16_t w : t.weights) sum += w;
            ASSERT_EQ(sum, 16384) << from << " to " << to;
            if (from == to) {
                ASSERT_EQ(t.weights[1], 16384) << from;
            }
        }
    }
}

// Eight pixels at a time with AVX2 and four with SSE2, with every width's
// leftover pixels, and odd sizes both ways: the same picture to the bit as
// the portable path.
TEST(FrameStretch, TheAvx2AndSse2PathsGiveThePortablePicture) {
    for (const auto& [from, to] : {std::pair{QSize(800, 600), QSize(1920, 1080)},
                                   {QSize(1680, 1050), QSize(1920, 1080)},
                                   {QSize(37, 23), QSize(101, 59)},
                                   {QSize(201, 3), QSize(7, 5)},
                                   {QSize(3, 2), QSize(1921, 7)},
                                   {QSize(64, 48), QSize(64, 48)}}) {
        SCOPED_TRACE(QStringLiteral("%1x%2 to %3x%4")
                         .arg(from.width())
                         .arg(from.height())
                         .arg(to.width())
                         .arg(to.height())
                         .toStdString());
        const Frame f = RandomFrame(from, static_cast<unsigned>(to.width() + from.height()));
        const QImage portable = Stretched(f, to, FrameStretch::Path::Portable);
        EXPECT_EQ(Stretched(f, to, FrameStretch::Path::Sse2), portable);
        if (FrameStretch::Avx2Available()) {
            EXPECT_EQ(Stretched(f, to, FrameStretch::Path::Fastest), portable);
        }
    }
    if (!FrameStretch::Avx2Available()) GTEST_SKIP() << "this processor has no AVX2: its path was not tried";
}

// Where along a line of the picture (`pixel(i)`, i = 0..count-1, a level)
// the level first reaches `share` of the way from its start to its end.
double Crossing(const std::function<double(int)>& pixel, int count, double share) {
    const double from = pixel(0), to = pixel(count - 1), level = from + share * (to - from);
    for (int i = 1; i < count; ++i) {
        const double a = pixel(i - 1), b = pixel(i);
        if ((b - level) * (to - from) >= 0) return i - 1 + (level - a) / (b - a);
    }
    return count - 1;
}

// A straight edge a little off the vertical (or the horizontal), drawn as
// the renderer draws a limb: the pixels it crosses covered as far as it
// goes, a ramp as wide as a frame pixel is high. At 800x600 on a 1920x1080
// screen its 10-90 % width is at most 1.8 screen pixels (a bilinear stretch
// gives 3.3 across and 2.7 down); no pixel is darker than the dark side or
// brighter than the bright side (no halo); and where it crosses the
// screen's lines wanders from a straight line no more than where a
// bilinear stretch puts it (the renderer's ramp across a frame pixel's
// width is three quarters of a pixel, and the frame shows its steps).
TEST(FrameStretch, AnEdgeStaysSharpWithoutHalosOrSteps) {
    const QSize from(800, 600), to(1920, 1080);
    constexpr double kDark = 20, kBright = 200, kSlope = 0.12;
    struct Case {
        bool acrossRows;
        double steps;  // the wandering a bilinear stretch shows, and a little more
    };
    for (const Case c : {Case{true, 0.32}, Case{false, 0.14}}) {
        const bool acrossRows = c.acrossRows;
        SCOPED_TRACE(acrossRows ? "a nearly vertical edge" : "a nearly horizontal edge");
        // Screen pixels are 2.4 frame pixels wide and 1.8 high: the edge is
        // drawn in screen units, so that it is straight on the screen.
        const double sx = 2.4, sy = 1.8;
        const Frame f = Drawn(from, [&](double x, double y) {
            const double u = x * sx, v = y * sy;  // screen units
            const double off = acrossRows ? u - 960 - kSlope * (v - 540) : v - 540 - kSlope * (u - 960);
            const double cover = std::clamp(0.5 - off / sy, 0.0, 1.0);
            return kDark + (kBright - kDark) * cover;
        });
        const QImage picture = Stretched(f, to);
        int darkest = 255, brightest = 0;
        for (int y = 0; y < to.height(); ++y)
            for (int x = 0; x < to.width(); ++x)
                darkest = std::min(darkest, qGreen(picture.pixel(x, y))),
                brightest = std::max(brightest, qGreen(picture.pixel(x, y)));
        EXPECT_GE(darkest, kDark - 1);
        EXPECT_LE(brightest, kBright + 1);
        // Across the edge along each screen line near the middle.
        std::vector<double> widths, middles;
        for (int line = -150; line <= 150; ++line) {
            const int x0 = 960 - 12, y0 = 540 - 12;
            const auto pixel = [&](int i) {
                return acrossRows ? qGreen(picture.pixel(x0 + i + static_cast<int>(kSlope * line), 540 + line))
                                  : qGreen(picture.pixel(960 + line, y0 + i + static_cast<int>(kSlope * line)));
            };
            widths.push_back(Crossing(pixel, 25, 0.1) - Crossing(pixel, 25, 0.9));
            middles.push_back(Crossing(pixel, 25, 0.5) + static_cast<int>(kSlope * line) - kSlope * line);
        }
        std::sort(widths.begin(), widths.end());
        const double width = std::abs(widths[widths.size() / 2]);
        EXPECT_LE(width, 1.8) << "the edge is blurred";
        // The crossings against their mean: where the edge really lies is
        // the same distance along every line.
        double mean = 0, squares = 0;
        for (const double m : middles) mean += m / static_cast<double>(middles.size());
        for (const double m : middles) squares += (m - mean) * (m - mean);
        EXPECT_LE(std::sqrt(squares / static_cast<double>(middles.size())), c.steps) << "the edge shows steps";
    }
}

// At 1680x1050 on a 1920x1080 screen every eighth column falls where the
// last did on the frame's pixels. A frame of fine detail (noise as the
// renderer's dither makes it, softened a little as a texture is): every
// column of the picture differs from the next about as much as any other
// does, none of them repeating its neighbour.
TEST(FrameStretch, NoColumnRepeatsItsNeighbourAt1680x1050) {
    const QSize from(1680, 1050), to(1920, 1080);
    std::mt19937 random(7);
    std::vector<double> noise(static_cast<size_t>(from.width() * from.height()));
    for (double& n : noise) n = static_cast<double>(random() % 128);
    const auto at = [&](int x, int y) {
        return noise[static_cast<size_t>(std::clamp(y, 0, from.height() - 1) * from.width() +
                                         std::clamp(x, 0, from.width() - 1))];
    };
    const Frame f = Drawn(from, [&](double fx, double fy) {
        const int x = static_cast<int>(fx), y = static_cast<int>(fy);
        return 64 + (4 * at(x, y) + 2 * (at(x - 1, y) + at(x + 1, y) + at(x, y - 1) + at(x, y + 1)) + at(x - 1, y - 1) +
                     at(x + 1, y - 1) + at(x - 1, y + 1) + at(x + 1, y + 1)) /
                        16;
    });
    const QImage picture = Stretched(f, to);
    std::vector<double> change(8, 0);
    for (int y = 0; y < to.height(); ++y)
        for (int x = 0; x + 1 < to.width(); ++x)
            change[x % 8] += std::abs(qGreen(picture.pixel(x + 1, y)) - qGreen(picture.pixel(x, y)));
    const double least = *std::min_element(change.begin(), change.end());
    const double most = *std::max_element(change.begin(), change.end());
    // A bilinear stretch gives 0.8 here (and 0.5 on noise as coarse as the
    // dither's), its columns at the middle of frame pixels the softest.
    EXPECT_GE(least / most, 0.9) << "some columns are softer than others: banding";
}

}  // namespace
}  // namespace state3d::render
