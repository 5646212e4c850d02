// Engine statistics for the soak and performance scripts.
//
// The counters of live GL objects and of frames always run (a few integer
// increments). Only when the environment variable STATE3D_STATS names a file
// does the engine write them out: one line a second, appended, each a list
// of name=value fields. Times are seconds of the boot-time clock, the clock
// /proc/self/stat gives the process start in, so "process start to first
// frame" can be read off one line. The counters are touched only from the
// GUI thread, where every engine call and every frame happens.
#pragma once

namespace state3d::stats {

enum class GlKind { Texture, Buffer, VertexArray, Framebuffer, Renderbuffer, Program, Count };

void Made(GlKind kind, int count = 1);
void Freed(GlKind kind, int count = 1);
int Live(GlKind kind);

// The first time each of these happened is kept (and written out).
enum class Moment { HardwareCheck, LoadStart, LoadEnd, FirstRender, FirstPresent, Count };
void Mark(Moment moment);

void TrackMade();
void FrameRendered();   // a frame was drawn and queued
void FramePresented();  // a frame reached the window

// One line as it would be written now, for tests.
const char* LineForTesting();

}  // namespace state3d::stats
