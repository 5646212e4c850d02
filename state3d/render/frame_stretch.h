// Stretching a frame read back from OpenGL onto the picture shown in the
// window, filtered bilinearly, on the CPU.
//
// A software renderer draws at the render size and the frame is stretched
// to the window (800x600 to 1920x1080 is 2.4 times across): without a
// filter every render pixel becomes a block. Qt's painter filters well but
// converts every source pixel from the read-back byte order on the way and
// spreads the work over its thread pool, some 6 ms of CPU a frame; this
// stretch works the rows once each, in two passes a compiler vectorises,
// and takes about a third of that on one thread.
#pragma once

#include <QImage>
#include <QSize>

#include <array>
#include <cstdint>
#include <vector>

namespace state3d::render {

class FrameStretch {
public:
    // `frame`: `size` pixels of RGBA bytes, rows bottom-up (as glReadPixels
    // gives them). `into`: a 32-bit xRGB picture (QImage::Format_RGB32),
    // rows top-down, of any size; every pixel of it is written. A pixel's
    // colour is taken where its centre falls in the frame, between the four
    // nearest frame pixels; the frame's outer pixels reach to the edge.
    void Stretch(const std::uint8_t* frame, QSize size, QImage& into);

private:
    // One frame row stretched across, in the picture's byte order.
    const std::uint32_t* Row(const std::uint8_t* frame, QSize size, int row, int slot);

    std::vector<int> columns_;            // per picture column: the left frame pixel
    std::vector<std::uint16_t> weights_;  // per picture column: the right one's share, of 256
    std::vector<std::array<std::uint16_t, 8>> pairWeights_;  // the left one's share four times, the right one's
    std::vector<std::uint32_t> rows_[2];  // two frame rows stretched across
    int cached_[2] = {-1, -1};
    QSize from_, to_;
};

}  // namespace state3d::render
