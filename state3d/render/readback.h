// Looking at what the renderer made, for tests and benchmarks only.
//
// Exported from the engine library beside the STATE_* operations; the
// program itself never calls these.
#pragma once

#include <cstdint>

#if defined(STATE3D_BUILDING)
#define STATE3D_READBACK_API extern "C" __attribute__((visibility("default")))
#else
#define STATE3D_READBACK_API extern "C"
#endif

// Copies the last drawn frame as RGBA rows, top row first, into `rgba`
// (room for `capacity` bytes) and gives its size. Returns the bytes needed;
// 0 when no frame has been drawn. Nothing is copied when `capacity` is short.
STATE3D_READBACK_API std::int64_t STATE3D_readback_last_frame(std::uint8_t* rgba, std::int64_t capacity,
                                                              std::int32_t* width, std::int32_t* height);

// Copies up to `capacity` times (ms of the steady clock) at which frames
// reached the screen, the most recent last; returns how many there are.
STATE3D_READBACK_API std::int32_t STATE3D_readback_presented_times(double* times, std::int32_t capacity);

// Frames drawn but never shown (the queue was full or the window hidden).
STATE3D_READBACK_API std::int32_t STATE3D_readback_dropped_frames();

// GL_RENDERER of the engine's context, or "" without one.
STATE3D_READBACK_API const char* STATE3D_readback_renderer_name();

// Triangles of the prepared world's meshes.
STATE3D_READBACK_API std::int32_t STATE3D_readback_world_triangles();

// The mipmap levels of the prepared texture of an object (0 when it has
// none), and its minifying filter (a GL enum) in `minFilter`.
STATE3D_READBACK_API std::int32_t STATE3D_readback_texture_levels(std::int32_t object, std::int32_t* minFilter);
