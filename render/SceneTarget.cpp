/*
 * Renders a scene into an off-screen colour texture with a depth buffer, then stretches that
 * texture over chosen rectangles of another framebuffer. Begin makes or reuses the buffers and
 * binds them, the caller draws, and End switches to the destination and fills the rectangles
 * through the composite program. The two must run as a pair, in that order, with the scene's
 * framebuffer still bound when End starts. The object owns its GL names, so it needs a current
 * context from construction to destruction.
 */
#include "render/SceneTarget.h"

#include "engine/log/Log.h"
#include "render/Shaders.h"

namespace render {

SceneTarget::SceneTarget() {
    program_ = BuildProgram(kCompositeShader, "composite");
    // If the build failed, program_ stays 0 and ok() reports it; the locations keep their -1.
    if (program_) {
        sizeAt_ = glGetUniformLocation(program_, "uSize");
        sceneAt_ = glGetUniformLocation(program_, "uScene");
        dimAt_ = glGetUniformLocation(program_, "uDim");
    }
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    // glVertexAttribPointer records the buffer bound at the time of the call, so vbo_ must be
    // bound first. End later refills the same buffer name, which keeps this setup valid.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindVertexArray(0);
}

SceneTarget::~SceneTarget() {
    Free();
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    if (program_) glDeleteProgram(program_);
}

void SceneTarget::Free() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (colour_) glDeleteTextures(1, &colour_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    // Zeroed names make a second call harmless and make Begin build everything anew.
    framebuffer_ = colour_ = depth_ = 0;
    width_ = height_ = 0;
}

void SceneTarget::Begin(int width, int height) {
    if (width != width_ || height != height_ || !framebuffer_) {
        // glTexStorage2D fixes a texture's size for good, so a new size needs a new texture rather
        // than a refill.
        Free();
        glGenTextures(1, &colour_);
        glBindTexture(GL_TEXTURE_2D, colour_);
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, width, height);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // The default wrap mode repeats, and linear filtering would then mix the opposite edge
        // into the border pixels.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            engine::Log::Error("render: the scene's buffers are incomplete");
        // Recorded even after the error above, so the same size does not rebuild and log again
        // every frame.
        width_ = width;
        height_ = height;
    }
    // Nothing is cleared here: the scene has to clear its own buffers, depth above all, since End
    // leaves that undefined.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width, height);
}

void SceneTarget::End(GLuint framebuffer, int width, int height, const float dim[4],
                      const std::vector<PixelRect>& rects) {
    // The depth buffer is not read again: telling the driver spares a tiled GPU storing it.
    const GLenum depth = GL_DEPTH_ATTACHMENT;
    // Acts on the framebuffer bound now, so it must come before the destination is bound.
    glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, &depth);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    corners_.clear();
    for (const PixelRect& r : rects) {
        if (r.empty()) continue;
        float x0 = static_cast<float>(r.x0), y0 = static_cast<float>(r.y0);
        float x1 = static_cast<float>(r.x1), y1 = static_cast<float>(r.y1);
        corners_.insert(corners_.end(), {x0, y0, x1, y0, x1, y1, x0, y0, x1, y1, x0, y1});
    }
    // With nothing to fill, the destination and its viewport are already set for whatever draws
    // next.
    if (corners_.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    // Depth writes stay off after this call, and glClear obeys the mask: turn them on again before
    // clearing depth.
    glDepthMask(GL_FALSE);
    glUseProgram(program_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, colour_);
    glUniform1i(sceneAt_, 0);
    glUniform2f(sizeAt_, static_cast<float>(width), static_cast<float>(height));
    glUniform4fv(dimAt_, 1, dim);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners_.size() * sizeof(float)),
                 corners_.data(), GL_STREAM_DRAW);
    // Two floats a corner: one rect gives 12 floats, so 6 vertices.
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(corners_.size() / 2));
}

}  // namespace render
