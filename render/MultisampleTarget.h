// An off-screen place to draw antialiased: a multisampled colour-and-depth framebuffer (up to
// 4x) and a single-sampled colour framebuffer of the same size that the drawing resolves into,
// to be read back or copied on.
#pragma once

#include <GLES3/gl3.h>

namespace render {

struct MultisampleTarget {
    GLuint msFbo = 0, msColor = 0, msDepth = 0;  // drawn into
    GLuint fbo = 0, color = 0;                   // resolved into

    // Makes both framebuffers at width x height, keeping the current framebuffer binding; false
    // when either is incomplete (the caller logs and releases).
    bool Create(int width, int height);
    void Release();
    // Copies the drawing into the single-sampled framebuffer, which is left bound for reading.
    void Resolve(int width, int height) const;
};

}  // namespace render
