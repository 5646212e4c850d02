/*
 * Blits a drawn frame into a private renderbuffer and reads its pixels back on a later call. Take
 * issues the blit and sets the fence copied_; Collect polls that fence and, once it has passed,
 * fills the image and hands the numbers over. Since copied_ also marks the capture as busy, a
 * second Take before Collect or Release would lose the first one's fence and numbers.
 */
#include "state3d/render/picture_capture.h"

#include <utility>

namespace state3d::render {

void PictureCapture::Take(QOpenGLExtraFunctions& gl, GLuint framebuffer, QSize size,
                          std::vector<std::int32_t> pictures) {
    if (!framebuffer_) {
        framebuffer_ = GlFramebuffer::Make(gl);
        color_ = GlRenderbuffer::Make(gl);
    }
    // A default QSize is -1 by -1, so the first copy, and the first after Release, allocates
    // storage here.
    if (size != size_) {
        gl.glBindRenderbuffer(GL_RENDERBUFFER, color_.Id());
        gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.width(), size.height());
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.Id());
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_.Id());
        size_ = size;
    }
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_.Id());
    gl.glBlitFramebuffer(0, 0, size.width(), size.height(), 0, 0, size.width(), size.height(), GL_COLOR_BUFFER_BIT,
                         GL_NEAREST);
    copied_ = gl.glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    pictures_ = std::move(pictures);
    // The frame's own buffer is bound again for whatever follows.
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

bool PictureCapture::Collect(QOpenGLExtraFunctions& gl, QImage& frame, std::vector<std::int32_t>& pictures) {
    if (!copied_) return false;
    // A zero timeout only polls; the flush bit gets the fence to the GPU, without which polling
    // might never succeed.
    const GLenum state = gl.glClientWaitSync(copied_, GL_SYNC_FLUSH_COMMANDS_BIT, 0);
    // A failed wait counts as done, or the capture would stay busy for good.
    if (state != GL_ALREADY_SIGNALED && state != GL_CONDITION_SATISFIED && state != GL_WAIT_FAILED) return false;
    gl.glDeleteSync(copied_);
    copied_ = nullptr;
    frame = QImage(size_, QImage::Format_RGBA8888);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_.Id());
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl.glReadPixels(0, 0, size_.width(), size_.height(), GL_RGBA, GL_UNSIGNED_BYTE, frame.bits());
    pictures = std::exchange(pictures_, {});
    return true;
}

std::vector<std::int32_t> PictureCapture::Release() {
    if (copied_) {
        if (QOpenGLContext* context = QOpenGLContext::currentContext())
            context->extraFunctions()->glDeleteSync(copied_);
        copied_ = nullptr;
    }
    framebuffer_.Reset();
    color_.Reset();
    size_ = {};
    return std::exchange(pictures_, {});
}

}  // namespace state3d::render
