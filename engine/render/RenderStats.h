// What the last drawn frame cost the GPU side: draw calls and triangles. Written by the renderer
// after each frame, read by benchmarks, tests and a debug overlay.
#pragma once

namespace engine {

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int meshInstances = 0;  // MeshRenderers drawn
    int uiQuads = 0;        // screen and world UI quads, glyphs and particles
    // The renderer's own CPU time: gathering the frame from the scene, no GL calls.
    double oursMicros = 0;

    // The figures of the last frame any renderer drew.
    static RenderStats& last() {
        static RenderStats stats;
        return stats;
    }
};

}  // namespace engine
