/*
 * Makes an antialiased framebuffer and a plain one of the same size: callers draw into msFbo
 * between Create and Release, and Resolve blits the drawing into fbo, where its pixels can be
 * read.
 */
#include "render/MultisampleTarget.h"

#include <algorithm>

namespace render {

bool MultisampleTarget::Create(int width, int height) {
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // 4 samples, or the driver's limit if lower; colour and depth must use the same count or the
    // framebuffer is incomplete.
    GLsizei samples = std::min(4, maxSamples);
    glGenFramebuffers(1, &msFbo);
    glGenRenderbuffers(1, &msColor);
    glGenRenderbuffers(1, &msDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, msColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, msDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, msFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // A multisampled drawing resolves only to a place of its own size.
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    ok = ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Reached on failure too, so the caller's binding comes back either way.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return ok;
}

// GL skips names that are 0, so a half-made target can be released; zeroing the names makes a
// second call do nothing.
void MultisampleTarget::Release() {
    GLuint fbos[] = {msFbo, fbo};
    GLuint rbs[] = {msColor, msDepth, color};
    if (msFbo || fbo) glDeleteFramebuffers(2, fbos);
    if (msColor || msDepth || color) glDeleteRenderbuffers(3, rbs);
    msFbo = msColor = msDepth = fbo = color = 0;
}

void MultisampleTarget::Resolve(int width, int height) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
    // A multisampled blit needs identical source and destination rectangles, so this copies
    // without scaling.
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
}

}  // namespace render
