// Renders a frame into an off-screen framebuffer of any size (4x multisampled, then resolved)
// and reads it back, in whatever GLES 3 context is current: the window's or a headless one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/MultisampleTarget.h"

namespace render {

class Renderer;

struct Pixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows from the top
    // The pixel at (x, y) counted from the top-left corner, as in the PNG.
    const uint8_t* At(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * width + x) * 4];
    }
};

class FrameCapture {
public:
    FrameCapture() = default;
    ~FrameCapture();
    FrameCapture(const FrameCapture&) = delete;
    FrameCapture& operator=(const FrameCapture&) = delete;

    // Draws the engine's current frame with `renderer` at width x height and reads it back.
    // Empty pixels when the size is bad or the framebuffer cannot be made (logged).
    Pixels Capture(Renderer& renderer, int width, int height);

private:
    bool Resize(int width, int height);
    void Release();
    int width_ = 0, height_ = 0;
    MultisampleTarget target_;
};

// Writes RGBA pixels as a PNG; false with `error` set when the file cannot be written.
bool WritePng(const std::string& path, const Pixels& pixels, std::string& error);

}  // namespace render
