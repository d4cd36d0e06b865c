// Where the 3D scene is drawn when it is drawn at a lower resolution than the screen: a colour
// texture and a depth buffer of the scene's size, then stretched (bilinear) over the whole
// target, under the UI, which keeps the target's full resolution. Only the parts of the target
// that opaque UI does not paint over are filled (render/StretchRegion).
//
//   target.Begin(sceneW, sceneH);   // binds it; the scene draws
//   target.End(framebuffer, width, height, dim, region.rects());  // the scene stretched over it
#pragma once

#include <GLES3/gl3.h>

#include <vector>

#include "render/StretchRegion.h"

namespace render {

class SceneTarget {
public:
    SceneTarget();
    ~SceneTarget();
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;

    bool ok() const { return program_ != 0; }
    // Binds the scene's buffers at width x height (made again only when the size changes).
    void Begin(int width, int height);
    // Binds `framebuffer` and draws the scene over the `rects` of its width x height, replacing
    // what was there, with `dim` (a screen's dimmer) blended over it in the same pass.
    void End(GLuint framebuffer, int width, int height, const float dim[4],
             const std::vector<PixelRect>& rects);

private:
    void Free();
    GLuint program_ = 0, vao_ = 0, vbo_ = 0;
    GLint sizeAt_ = -1, sceneAt_ = -1, dimAt_ = -1;
    std::vector<float> corners_;  // two triangles a rect, reused
    GLuint framebuffer_ = 0, colour_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace render
