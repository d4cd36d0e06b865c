// Rendering with no window at all: a surfaceless EGL display with an OpenGL ES 3 context, a
// Renderer in it and a FrameCapture, for screenshots from the headless driver and for tests.
//
//   std::string error;
//   auto off = render::OffscreenRenderer::Create(error);   // null when EGL is unavailable
//   if (off) off->WritePng("shot.png", 1080, 1920, error);
#pragma once

#include <memory>
#include <string>

#include "render/FrameCapture.h"
#include "render/Renderer.h"

namespace render {

class OffscreenRenderer {
public:
    // Null, with `error` saying why, when no EGL display or ES 3 context can be made.
    static std::unique_ptr<OffscreenRenderer> Create(std::string& error,
                                                     const RendererConfig& config = {});
    ~OffscreenRenderer();

    // The engine's current frame at width x height.
    Pixels RenderFrame(int width, int height);
    bool WritePng(const std::string& path, int width, int height, std::string& error);
    Renderer& renderer() { return *renderer_; }

private:
    OffscreenRenderer() = default;
    void MakeCurrent();
    void* display_ = nullptr;
    void* surface_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<FrameCapture> capture_;
};

}  // namespace render
