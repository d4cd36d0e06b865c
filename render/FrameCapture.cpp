/*
 * Draws a frame through a Renderer into an off-screen target and hands it back as RGBA rows from
 * the top, which can then be written as a PNG. Capture needs a current GL context; it sizes the
 * target, renders, resolves the samples, reads and flips, in that order. The target is kept
 * between captures and rebuilt when the size changes. Failures give empty pixels, which WritePng
 * refuses with an error.
 */
#include "render/FrameCapture.h"

#include <cstring>

#include "engine/log/Log.h"
#include "render/Renderer.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace render {

FrameCapture::~FrameCapture() {
    Release();
}

void FrameCapture::Release() {
    target_.Release();
    width_ = height_ = 0;
}

bool FrameCapture::Resize(int width, int height) {
    if (width == width_ && height == height_ && target_.fbo) return true;
    // The recorded size drops to zero before anything can fail, so a failed attempt is not
    // mistaken for a usable target next time.
    Release();
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (width > maxSize || height > maxSize) {
        engine::Log::Error("render: " + std::to_string(width) + "x" + std::to_string(height) +
                           " is larger than the GPU allows (" + std::to_string(maxSize) + ")");
        return false;
    }
    if (!target_.Create(width, height)) {
        engine::Log::Error("render: cannot make an off-screen framebuffer");
        Release();
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

Pixels FrameCapture::Capture(Renderer& renderer, int width, int height) {
    Pixels out;
    if (width <= 0 || height <= 0 || !Resize(width, height)) return out;
    GLint previous = 0;
    // Taken after Resize and put back once the pixels are read.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, target_.msFbo);
    renderer.Render(width, height);
    // glReadPixels cannot read a multisampled framebuffer, so the resolve has to come first.
    target_.Resolve(width, height);
    out.width = width;
    out.height = height;
    out.rgba.resize(static_cast<size_t>(width) * height * 4);
    // Asks for rows without padding, matching the tightly sized buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    // GL reads from the bottom row; images start at the top.
    size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> tmp(row);
    // Swaps rows from both ends inwards; at height 5, rows 0 and 4 and rows 1 and 3 trade places
    // and row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = &out.rgba[static_cast<size_t>(y) * row];
        uint8_t* b = &out.rgba[static_cast<size_t>(height - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    return out;
}

bool WritePng(const std::string& path, const Pixels& pixels, std::string& error) {
    if (pixels.width <= 0 || pixels.height <= 0) {
        error = "nothing was rendered";
        return false;
    }
    if (!stbi_write_png(path.c_str(), pixels.width, pixels.height, 4, pixels.rgba.data(),
                        pixels.width * 4)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace render
