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

#if defined(STATE3D_BUILDING)
#define STATE3D_STATS_API extern "C" __attribute__((visibility("default")))
#else
#define STATE3D_STATS_API extern "C"
#endif

// The line the statistics file would get now, whether or not one is
// written; for tests of the engine's library.
STATE3D_STATS_API const char* STATE3D_stats_line();

namespace state3d::stats {

enum class GlKind { Texture, Buffer, VertexArray, Framebuffer, Renderbuffer, Program, Count };

void Made(GlKind kind, int count = 1);
void Freed(GlKind kind, int count = 1);
int Live(GlKind kind);

// The first time each of these happened is kept (and written out).
enum class Moment { HardwareCheck, LoadStart, LoadEnd, FirstRender, FirstPresent, Count };
void Mark(Moment moment);

// Wall time of the GUI thread spent drawing frames (a step of the world
// and its frame) and showing them, summed: the frame time a script reads.
enum class Work { Render, Present, Count };
class Timed {
public:
    explicit Timed(Work work);
    ~Timed();
    Timed(const Timed&) = delete;
    Timed& operator=(const Timed&) = delete;

private:
    Work work_;
    double started_;
};

void TrackMade();
void FrameRendered();   // a frame was drawn and queued
void FramePresented();  // a frame reached the window

}  // namespace state3d::stats
