// Stretching a frame read back from OpenGL onto the picture shown in the
// window, on the CPU, so that edges stay sharp and smooth.
//
// A software renderer draws at the render size and the frame is stretched
// to the window: 800x600 to 1920x1080 is 2.4 times across. A bilinear
// stretch blurs a body's limb over three screen pixels and lets every
// render pixel's step show; at 1680x1050 it blurs every eighth column more
// than the others, a faint vertical banding. This stretch is an edge-aware
// upscale of our own, separable (rows across, then columns down), four
// frame pixels wide each way:
//
// - Lanczos-2 weights, sharper than bilinear;
// - between frame pixels a little more sharpening (an unsharp mask in the
//   weights), just enough that a picture pixel holds as much of the
//   frame's fine detail wherever it falls among them: the columns no longer
//   differ in sharpness, so there is no banding;
// - when the frame is magnified by more than 1.2, more sharpening, growing
//   with the magnification, so that a limb keeps a sharp edge;
// - each result kept within the darker and brighter of the 2 x 2 frame
//   pixels nearest it, so that the sharpening cannot ring: no dark or
//   bright halo along an edge.
//
// The work is in 16-bit fixed point; with AVX2 (checked at run time) eight
// picture pixels go at a time, else SSE2 four; a portable path (other
// processors, the checks) gives the same result to the bit, slower.
#pragma once

#include <QImage>
#include <QSize>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace state3d::render {

class FrameStretch {
public:
    // Fastest: AVX2 where the processor has it, else SSE2.
    enum class Path { Fastest, Sse2, Portable };
    explicit FrameStretch(Path path = Path::Fastest);

    // `frame`: `size` pixels of RGBA bytes, rows bottom-up (as glReadPixels
    // gives them). `into`: a 32-bit xRGB picture (QImage::Format_RGB32),
    // rows top-down, of any size; every pixel of it is written. A pixel
    // takes its colour from the 4 x 4 frame pixels round where its centre
    // falls in the frame, within the range of the nearest 2 x 2; the
    // frame's outer pixels reach to the edge. At the same size the frame is
    // copied as it is.
    void Stretch(const std::uint8_t* frame, QSize size, QImage& into);

    // True when this machine takes the AVX2 path.
    static bool Avx2Available();

    // The weights of one picture row or column: its four frame pixels, the
    // first of them `first` (before clamping to the frame), and their
    // shares in 1/16384, which add up to 16384.
    struct Taps {
        int first;
        std::array<std::int16_t, 4> weights;
    };
    static std::vector<Taps> Weights(int from, int to);

private:
    // One frame row stretched across: 16-bit values (1/64 of a level) and,
    // per picture pixel, the darker and brighter of its two nearest frame pixels.
    struct Row {
        int source = -1;
        std::vector<std::int16_t> values;     // 4 per pixel, RGBA
        std::vector<std::uint8_t> low, high;  // 4 per pixel, RGBA
    };
    void Prepare(QSize from, QSize to);
    const Row& Across(const std::uint8_t* frame, int row);

    Path path_;  // the one taken: Fastest only with AVX2
    QSize from_, to_;
    std::vector<Taps> across_, down_;
    std::vector<int> first_;             // per picture column, its first frame pixel
    std::vector<std::int16_t> weights_;  // per picture column, its four weights
    std::pair<int, int> inside_;         // the picture columns whose frame pixels all lie inside the frame
    Row rows_[4];
};

}  // namespace state3d::render
