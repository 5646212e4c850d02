// The stretch of a read-back frame onto the window's picture, against a
// plain bilinear filter worked out in floating point.
#include "state3d/render/frame_stretch.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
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

// The colour a pixel's centre finds between the four nearest frame pixels.
double Reference(const Frame& f, QSize to, int x, int y, int channel) {
    const double fx = std::clamp((x + 0.5) * f.size.width() / to.width() - 0.5, 0.0, f.size.width() - 1.0);
    const double fy = std::clamp((y + 0.5) * f.size.height() / to.height() - 0.5, 0.0, f.size.height() - 1.0);
    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    const double wx = fx - x0, wy = fy - y0;
    const double top = f.At(x0, y0, channel) * (1 - wx) + f.At(x0 + 1, y0, channel) * wx;
    const double bottom = f.At(x0, y0 + 1, channel) * (1 - wx) + f.At(x0 + 1, y0 + 1, channel) * wx;
    return top * (1 - wy) + bottom * wy;
}

TEST(FrameStretch, MatchesABilinearFilterAtAnySizeWithRowsTurnedAndRedAndBlueSwapped) {
    struct Case {
        QSize from, to;
    };
    FrameStretch stretch;  // one stretch for all, as the presenter keeps one through size changes
    for (const Case c : {Case{{800, 600}, {1920, 1080}}, Case{{37, 23}, {101, 59}}, Case{{200, 100}, {64, 40}},
                         Case{{5, 4}, {5, 4}}, Case{{3, 2}, {1920, 7}}}) {
        const Frame f = RandomFrame(c.from, static_cast<unsigned>(c.to.width()));
        QImage picture(c.to, QImage::Format_RGB32);
        picture.fill(Qt::magenta);
        stretch.Stretch(f.rgba.data(), f.size, picture);
        int worst = 0;
        for (int y = 0; y < c.to.height(); ++y)
            for (int x = 0; x < c.to.width(); ++x) {
                const QRgb p = picture.pixel(x, y);
                ASSERT_EQ(qAlpha(p), 255);
                const int got[3] = {qRed(p), qGreen(p), qBlue(p)};
                for (int ch = 0; ch < 3; ++ch)
                    worst = std::max(worst, static_cast<int>(std::lround(std::abs(got[ch] - Reference(f, c.to, x, y, ch)))));
            }
        // Weights of 1/256 and two roundings.
        EXPECT_LE(worst, 2) << c.from.width() << "x" << c.from.height() << " to " << c.to.width() << "x" << c.to.height();
        if (c.from == c.to) {
            EXPECT_EQ(worst, 0) << "at the same size the frame is copied as it is";
        }
    }
}

}  // namespace
}  // namespace state3d::render
