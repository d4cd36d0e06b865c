#include "app/web/Canvas.h"

#include <emscripten.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "render/Renderer.h"

// clang-format off
// The safe area's insets (env(safe-area-inset-*), a notch, the home indicator) where they reach
// into the canvas, in CSS pixels: top, bottom, left, right. A probe element carries them as its
// padding, the one place a page can read them.
EM_JS(void, mb_safe_insets, (float* out), {
    var probe = Module.safeAreaProbe;
    if (!probe) {
        probe = Module.safeAreaProbe = document.createElement("div");
        probe.style.cssText = "position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;" +
            "pointer-events:none;padding:env(safe-area-inset-top) env(safe-area-inset-right) " +
            "env(safe-area-inset-bottom) env(safe-area-inset-left)";
        document.body.appendChild(probe);
    }
    var style = getComputedStyle(probe);
    var box = Module.canvas.getBoundingClientRect();
    var px = function(v) { return parseFloat(v) || 0; };
    HEAPF32[out >> 2] = Math.max(0, px(style.paddingTop) - box.top);
    HEAPF32[(out >> 2) + 1] = Math.max(0, px(style.paddingBottom) - (window.innerHeight - box.bottom));
    HEAPF32[(out >> 2) + 2] = Math.max(0, px(style.paddingLeft) - box.left);
    HEAPF32[(out >> 2) + 3] = Math.max(0, px(style.paddingRight) - (window.innerWidth - box.right));
});
// A render scale a measuring script holds the scene at (Module.pinnedRenderScale), 0 when none:
// two builds compared at the same scale, not at whatever each one's stepping settled on.
EM_JS(float, mb_pinned_render_scale, (), { return Number(Module.pinnedRenderScale) || 0; });
// clang-format on

namespace app::web {

namespace {

constexpr const char* kCanvas = "#canvas";
// A browser that also sends mouse events for a touch sends them within this time of it.
constexpr double kTouchMouseMs = 800;

}  // namespace

std::unique_ptr<Canvas> Canvas::Open(std::string& error) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    // Multisampling only where pixels are big enough to show jagged edges: at 2x and above it
    // costs a phone's GPU more than it shows.
    attrs.antialias = emscripten_get_device_pixel_ratio() < 2 ? EM_TRUE : EM_FALSE;
    attrs.premultipliedAlpha = EM_FALSE;
    // Not kept between frames: keeping it costs a read-back per frame on software GL.
    attrs.preserveDrawingBuffer = EM_FALSE;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attrs);
    if (context <= 0) {
        error = "this browser gives no WebGL 2 context";
        return nullptr;
    }
    emscripten_webgl_make_context_current(context);
    std::unique_ptr<Canvas> canvas(new Canvas());
    canvas->context_ = context;
    canvas->renderer_ = std::make_unique<render::Renderer>();
    if (!canvas->renderer_->ok()) {
        error = "the renderer's shaders do not build (see the console)";
        return nullptr;
    }
    // The canvas keeps showing its last frame until it is drawn again.
    canvas->renderer_->SetSkipUnchanged(true);
    canvas->InstallInput();
    return canvas;
}

Canvas::~Canvas() {
    renderer_.reset();
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

bool Canvas::SyncSize(bool keepScreen) {
    emscripten_get_element_css_size(kCanvas, &cssWidth_, &cssHeight_);
    double ratio = emscripten_get_device_pixel_ratio();
    int w = static_cast<int>(std::lround(cssWidth_ * ratio));
    int h = static_cast<int>(std::lround(cssHeight_ * ratio));
    if (w < 16 || h < 16) return false;  // hidden, or not laid out yet
    if (w != width_ || h != height_) {
        emscripten_set_canvas_element_size(kCanvas, w, h);
        width_ = w;
        height_ = h;
    }
    if (!keepScreen && engine::Engine::HasInstance()) {
        engine::Screen::SetSize(w, h);
        float css[4] = {0, 0, 0, 0};
        mb_safe_insets(css);
        float k = static_cast<float>(ratio);
        engine::Screen::SetSafeInsets({css[0] * k, css[1] * k, css[2] * k, css[3] * k});
    }
    return true;
}

bool Canvas::Draw() {
    if (width_ <= 0 || height_ <= 0) return false;
    emscripten_webgl_make_context_current(context_);
    // The time between two drawn frames is what the scale is judged by: it holds the GPU's work,
    // which the browser makes the next animation frame wait for.
    double now = emscripten_get_now();
    scale_.Resize(width_, height_);
    if (lastDrawnMs_ >= 0) scale_.Frame((now - lastDrawnMs_) / 1000);
    float pinned = mb_pinned_render_scale();
    renderer_->SetRenderScale(pinned > 0 ? pinned : scale_.scale());
    bool drawn = renderer_->Render(width_, height_);
    lastDrawnMs_ = drawn ? now : -1;
    framesDrawn_ += drawn ? 1 : 0;
    return drawn;
}

float Canvas::renderScale() const {
    return renderer_ ? renderer_->renderScale() : 0;
}

void Canvas::Pointer(bool setDown, bool down, double cssX, double cssY) {
    if (!engine::Engine::HasInstance() || cssWidth_ <= 0 || cssHeight_ <= 0) return;
    // Pixels of the engine's screen, which is the drawing buffer unless a script fixed it.
    double sw = engine::Screen::width(), sh = engine::Screen::height();
    engine::Vector2 p{static_cast<float>(cssX * sw / cssWidth_),
                      static_cast<float>(sh - cssY * sh / cssHeight_)};
    engine::Input& input = engine::Engine::Get().input();
    if (setDown)
        input.SetPointer(down, p);
    else
        input.MovePointer(p);
}

EM_BOOL Canvas::OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    auto* self = static_cast<Canvas*>(user);
    self->lastTouchMs_ = emscripten_get_now();
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART && self->primaryTouch_ < 0) {
            self->primaryTouch_ = t.identifier;
            self->Pointer(true, true, t.targetX, t.targetY);
        } else if (t.identifier == self->primaryTouch_) {
            if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                self->Pointer(false, false, t.targetX, t.targetY);
            } else if (type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL) {
                self->Pointer(true, false, t.targetX, t.targetY);
                self->primaryTouch_ = -1;
            }
        }
    }
    return EM_TRUE;  // no scrolling, no zoom, no mouse events made up from the touch
}

EM_BOOL Canvas::OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    auto* self = static_cast<Canvas*>(user);
    if (emscripten_get_now() - self->lastTouchMs_ < kTouchMouseMs) return EM_TRUE;
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        self->Pointer(false, false, e->targetX, e->targetY);
        return EM_FALSE;
    }
    if (e->button != 0) return EM_FALSE;
    bool down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
    if (!down && !self->mouseHeld_) return EM_FALSE;  // a press that began outside the canvas
    self->mouseHeld_ = down;
    if (down) {
        self->Pointer(true, true, e->targetX, e->targetY);
    } else if (engine::Engine::HasInstance()) {
        // Heard on the document, where the canvas's coordinates are not given: the last move's.
        engine::Input& input = engine::Engine::Get().input();
        input.SetPointer(false, input.position());
    }
    return EM_TRUE;
}

void Canvas::InstallInput() {
    emscripten_set_touchstart_callback(kCanvas, this, EM_FALSE, &Canvas::OnTouch);
    emscripten_set_touchmove_callback(kCanvas, this, EM_FALSE, &Canvas::OnTouch);
    emscripten_set_touchend_callback(kCanvas, this, EM_FALSE, &Canvas::OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_FALSE, &Canvas::OnTouch);
    emscripten_set_mousedown_callback(kCanvas, this, EM_FALSE, &Canvas::OnMouse);
    emscripten_set_mousemove_callback(kCanvas, this, EM_FALSE, &Canvas::OnMouse);
    // On the document, so a press dragged off the canvas still ends.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_FALSE,
                                    &Canvas::OnMouse);
}

}  // namespace app::web
