// Takes a copy of a frame for the pictures the program asked for, without
// waiting for it: the copy goes into a frame buffer of the capture's own
// (never one the frames are shown from, whichever way they are shown),
// made in the renderer's own time, and is read back once a fence says it
// is done.
#pragma once

#include "state3d/render/gl_name.h"

#include <QImage>
#include <QOpenGLExtraFunctions>
#include <QSize>

#include <cstdint>
#include <vector>

namespace state3d::render {

class PictureCapture {
public:
    bool Busy() const { return copied_ != nullptr; }
    // Copies the frame in `framebuffer` (of `size`) for these pictures; the
    // engine's context is current and no copy is under way.
    void Take(QOpenGLExtraFunctions& gl, GLuint framebuffer, QSize size, std::vector<std::int32_t> pictures);
    // Once the copy is done: its frame (RGBA rows from the bottom) and its
    // pictures; false while it is not. The engine's context is current.
    bool Collect(QOpenGLExtraFunctions& gl, QImage& frame, std::vector<std::int32_t>& pictures);
    // Deletes the GL objects; the engine's context is current. A copy under
    // way goes with them: its pictures are handed back.
    std::vector<std::int32_t> Release();

private:
    GlFramebuffer framebuffer_;
    GlRenderbuffer color_;
    QSize size_;
    GLsync copied_ = nullptr;
    std::vector<std::int32_t> pictures_;
};

}  // namespace state3d::render
