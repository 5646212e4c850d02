// The engine's diagnostics: what the tests, the benchmarks and the soak ask
// of the engine beside its STATE_* operations (engine/state_engine.h). The
// engine library exports them; the program itself never calls them. Plain
// C, like the engine's interface, under the same rules.
//
// The environment turns on the engine's own records:
// - STATE3D_STATS=FILE: once a second a line of name=value fields is
//   appended to FILE (the line STATE3D_stats_line gives).
// - STATE3D_FRAME_LOG=FILE: "N TIME WAITED" for every frame N that reached
//   the screen (TIME: seconds of the boot-time clock; WAITED: ms since it
//   was drawn).
// - STATE3D_FRAME_MARK=1: N painted into each shown frame's bottom right
//   corner, for an outside frame watcher.
#ifndef STATE3D_DIAGNOSTICS_H
#define STATE3D_DIAGNOSTICS_H

#include <stdint.h>

#if defined(STATE3D_BUILDING)
#define STATE3D_DIAGNOSTICS_API __attribute__((visibility("default")))
#else
#define STATE3D_DIAGNOSTICS_API
#endif

#if defined(__cplusplus)
extern "C" {
#endif

// clang-format off

// ---- Without a display ----------------------------------------------------
// While headless is on, STATE_engine_render steps engine time (camera rides,
// spins) and answers 0 without OpenGL or a window; STATE_engine_load_world
// loads worlds without preparing them for drawing; the 3D card operations do
// nothing (no hardware, success).
STATE3D_DIAGNOSTICS_API void STATE3D_testing_set_headless(int on);                       // nonzero = headless, 0 = drawing (default)

// ---- Statistics -----------------------------------------------------------
STATE3D_DIAGNOSTICS_API const char *STATE3D_stats_line(void);                            // the statistics line as it stands now (live GL objects, frames, start-up moments, times), whether or not STATE3D_STATS writes one; valid until the next call

// ---- What the renderer made ------------------------------------------------
STATE3D_DIAGNOSTICS_API int64_t STATE3D_readback_last_frame(uint8_t *rgba, int64_t capacity, int32_t *width,
                                                            int32_t *height);            // the last frame drawn, RGBA rows top first, into rgba if capacity (bytes) is enough, its size in width, height (not null): the bytes it takes, 0 = no frame yet
STATE3D_DIAGNOSTICS_API int32_t STATE3D_readback_presented_times(double *times, int32_t capacity);  // up to capacity times (ms of the steady clock) at which frames reached the screen, the latest last: how many there are
STATE3D_DIAGNOSTICS_API int32_t STATE3D_readback_dropped_frames(void);                   // frames drawn but never shown (the queue was full or the window hidden)
STATE3D_DIAGNOSTICS_API const char *STATE3D_readback_renderer_name(void);                // GL_RENDERER of the engine's context, "" without one; valid until the next call
STATE3D_DIAGNOSTICS_API int32_t STATE3D_readback_world_triangles(void);                  // triangles of the prepared world's meshes
STATE3D_DIAGNOSTICS_API int32_t STATE3D_readback_labels(int32_t *objects, int32_t *boxes, int32_t capacity);  // the labels of the last frame drawn: up to capacity objects, and their boxes (x, y, width, height in pixels of the frame from its top left, outline included, four numbers a label), into objects and boxes (either may be null): how many there are
STATE3D_DIAGNOSTICS_API int32_t STATE3D_readback_texture_levels(int32_t object, int32_t *minFilter);  // mipmap levels of the object's prepared texture (0: none), its minifying filter (a GL enum) in minFilter (not null)

// clang-format on

#if defined(__cplusplus)
}
#endif

#endif  // STATE3D_DIAGNOSTICS_H
