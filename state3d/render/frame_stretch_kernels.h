// The pixel loops of FrameStretch (frame_stretch.h), three times: portable
// (frame_stretch.cpp), with SSE2 (frame_stretch_sse2.cpp, every x86-64
// processor) and with AVX2 (frame_stretch_avx2.cpp, which is compiled for
// AVX2 and so must only be called where the processor has it). All give
// the same result to the bit. Plain pointers only: the AVX2 file must not
// compile any inline function another file might share (it would then
// carry AVX2 instructions into code run on any processor).
//
// Fixed point: weights in 1/16384; a row stretched across in 1/64 of a
// level; summing the four rows down, each product is rounded to 1/32
// ((a * b + 2^14) >> 15, as the processor's rounding multiply does).
#pragma once

#include <cstdint>

namespace state3d::render::stretch {

// Across one frame row of `width` RGBA pixels, picture pixels from..to-1:
// pixel x is the sum of the four frame pixels from first[x] on (clamped to
// the row), weighted by weights[4 * x ...], in 1/64 of a level (4 values,
// RGBA), and low / high get the darker and brighter of its two middle
// frame pixels, channel by channel (4 bytes each).
struct AcrossRow {
    const std::uint8_t* pixels;
    int width;
    const int* first;
    std::int16_t* values;
    std::uint8_t* low;
    std::uint8_t* high;
};
void AcrossPortable(const AcrossRow& row, const std::int16_t* weights, int from, int to);
// The same, four picture pixels at a time; all four frame pixels of every
// picture pixel must lie inside the row. Returns where it stopped (the
// caller does the rest).
int AcrossAvx2(const AcrossRow& row, const std::int16_t* weights, int from, int to);
int AcrossSse2(const AcrossRow& row, const std::int16_t* weights, int from, int to);  // two at a time

// Down: four stretched rows weighted by weights[0..3] into one picture row
// of 32-bit xRGB pixels (0xffRRGGBB), each channel kept between the lower
// of low[0..1] and the higher of high[0..1], the ranges of the two middle
// rows: within the 2 x 2 frame pixels nearest the picture pixel.
struct DownRows {
    const std::int16_t* values[4];
    const std::uint8_t* low[2];
    const std::uint8_t* high[2];
    std::int16_t weights[4];
};
void DownPortable(const DownRows& rows, int from, int to, std::uint32_t* out);
// Whole groups of eight (four) pixels from `from` on; returns where it stopped.
int DownAvx2(const DownRows& rows, int from, int to, std::uint32_t* out);
int DownSse2(const DownRows& rows, int from, int to, std::uint32_t* out);

}  // namespace state3d::render::stretch
