// The page's canvas: a WebGL 2 context on #canvas with the renderer, sized to the canvas's CSS box
// times devicePixelRatio, and the primary pointer from the browser's touch events (the first
// finger down: press, move, release) or, on a desktop browser, the left mouse button. Touch
// events are consumed (preventDefault), so a tap is one press and the page neither scrolls nor
// zooms under a finger. The 3D scene is drawn at the render scale (render/RenderScale) its
// frame times allow; a frame that would show what the canvas shows already is not drawn.
#pragma once

#include <emscripten/html5.h>

#include <memory>
#include <string>

#include "render/RenderScale.h"

namespace render {
class Renderer;
}

namespace app::web {

class Canvas {
public:
    // Null with `error` set when the page gives no WebGL 2 context.
    static std::unique_ptr<Canvas> Open(std::string& error);
    ~Canvas();

    // Matches the drawing buffer to the CSS box; true when the size is usable. The engine's
    // screen and its safe-area insets follow it unless `keepScreen` (a script fixes the screen
    // size).
    bool SyncSize(bool keepScreen);
    // Draws the engine's frame unless it would show what the canvas shows; true when drawn.
    bool Draw();
    // The share of the canvas's resolution the scene was last drawn at.
    float renderScale() const;
    // Frames drawn since the page opened.
    unsigned framesDrawn() const { return framesDrawn_; }
    render::Renderer& renderer() { return *renderer_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    Canvas() = default;
    void InstallInput();
    // CSS pixels from the canvas's top-left corner to drawing-buffer pixels from the bottom left.
    void Pointer(bool setDown, bool down, double cssX, double cssY);

    static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* self);
    static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* self);

    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
    std::unique_ptr<render::Renderer> renderer_;
    int width_ = 0, height_ = 0;
    double cssWidth_ = 1, cssHeight_ = 1;
    long primaryTouch_ = -1;  // the finger that is the pointer, -1 when none
    bool mouseHeld_ = false;
    double lastTouchMs_ = -1e9;
    render::RenderScale scale_;
    double lastDrawnMs_ = -1;  // when the previous frame was drawn, -1 when it was not
    unsigned framesDrawn_ = 0;
};

}  // namespace app::web
