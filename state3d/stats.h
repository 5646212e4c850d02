// Engine statistics for the soak and performance scripts.
//
// The counters of live GL objects and of frames always run (a few integer
// increments). What the environment turns on (the statistics file
// STATE3D_STATS, the frame log STATE3D_FRAME_LOG, the frame marks
// STATE3D_FRAME_MARK) and the line STATE3D_stats_line gives are told in
// state3d/diagnostics.h. Times are seconds of the boot-time clock, the clock
// /proc/self/stat gives the process start in, so "process start to first
// frame" can be read off one line.
//
// Frames may be shown from a thread other than the GUI thread: everything
// here may be called from any thread.
#pragma once

#include <cstdint>

namespace state3d::stats {

enum class GlKind { Texture, Buffer, VertexArray, Framebuffer, Renderbuffer, Program, Count };

void Made(GlKind kind, int count = 1);
void Freed(GlKind kind, int count = 1);
int Live(GlKind kind);

// The first time each of these happened is kept (and written out), in the
// order a start goes through them.
enum class Moment {
    ContextMade,     // the engine's OpenGL context exists
    HardwareCheck,   // the hardware check answered
    LoadStart,       // the first world load call began
    Parsed,          // its world file was read
    ShadersBuilt,    // the shaders were compiled
    WorldUploaded,   // meshes built, textures decoded and on the GPU
    LoadEnd,         // the load call returned
    WarmedUp,        // the drawing code was built for every kind of surface
    FirstRenderCall, // the program asked for its first frame
    FirstRender,     // ... which was drawn
    FirstPresent,    // ... and shown
    Count
};
void Mark(Moment moment);

// Wall time spent drawing frames (a step of the world and its frame) and
// showing them, summed. A Timed inside another on the same thread is taken
// out of the outer one, so the two never count the same time.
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
    double inner_ = 0;  // time of Timed scopes inside this one
    Timed* outer_;
};

void TrackMade();
// The frame queue's pool now holds this many frame buffers (each a
// framebuffer and its colour renderbuffer, counted in the live GL objects
// too). It makes them as frames first outrun the renderer, up to its fixed
// size, so how many there are depends on timing, not on a leak.
void FramePool(int buffers);
// Memory of the frame queue, held by its owner and counted on the
// statistics line (frame_kb) until it goes: the pool's frame buffers and the
// frames read back for showing. Like the pool it grows with timing, as
// frames first outrun the renderer, up to a bound; a soak counts it apart
// from the rest of the process's memory. Move-only.
class FrameMemory {
public:
    FrameMemory() = default;
    ~FrameMemory() { Hold(0); }
    FrameMemory(FrameMemory&& other) noexcept : bytes_(other.bytes_) { other.bytes_ = 0; }
    FrameMemory& operator=(FrameMemory&& other) noexcept;
    FrameMemory(const FrameMemory&) = delete;
    FrameMemory& operator=(const FrameMemory&) = delete;

    void Hold(long long bytes);  // now this many bytes

private:
    long long bytes_ = 0;
};
void FrameRendered();   // a frame was drawn and queued
void FrameDropped();    // a drawn frame will never be shown
// A frame reached the window after waiting `waitedMs` since it was drawn;
// gives its number, 1 for the first.
std::uint32_t FramePresented(double waitedMs = -1);
long long FramesPresented();
// True when the shown frames should carry their number (STATE3D_FRAME_MARK).
bool MarkFrames();
// Seconds of the boot-time clock.
double BootSeconds();

}  // namespace state3d::stats
