// Where the 3D scene is drawn when it is drawn at a lower resolution than the screen: a colour
// texture and a depth buffer of the scene's size, then stretched (bilinear) over the whole
// target, under the UI, which keeps the target's full resolution.
//
//   target.Begin(sceneW, sceneH);   // binds it; the scene draws
//   target.End(framebuffer, width, height);  // back to the target, the scene stretched over it
#pragma once

#include <GLES3/gl3.h>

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
    // Binds `framebuffer` and draws the scene over its width x height, replacing what was there,
    // with `dim` (a screen's dimmer) blended over it in the same pass.
    void End(GLuint framebuffer, int width, int height, const float dim[4]);

private:
    void Free();
    GLuint program_ = 0, vao_ = 0;
    GLuint framebuffer_ = 0, colour_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace render
