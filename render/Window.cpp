/*
 * Runs a GLFW window with an OpenGL ES 3 context, passes its size and left-button pointer to the
 * engine and shows the renderer's frames. Open builds GLFW, window, context and renderer in that
 * order, and the destructor takes them down in reverse. PollEvents and WaitEvents run the static
 * callbacks, which reach their Window through GLFW's user pointer, then refresh the framebuffer
 * size that DrawAndPresent uses. Focus and minimising are joined into one pause state, reported
 * only when it changes.
 */
#include "render/Window.h"

#include <GLFW/glfw3.h>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "render/Renderer.h"

namespace render {

// glfwGetError also clears the error, so a second call would find none. The text is copied because
// GLFW owns it.
static std::string LastGlfwError() {
    const char* text = nullptr;
    glfwGetError(&text);
    return text ? text : "unknown error";
}

std::unique_ptr<Window> Window::Open(const WindowConfig& config, std::string& error) {
    if (!glfwInit()) {
        error = "cannot start GLFW: " + LastGlfwError();
        return nullptr;
    }
    // Hints affect only windows created after them, so they all come before glfwCreateWindow.
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
    glfwWindowHint(GLFW_SAMPLES, config.samples);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    GLFWwindow* w =
        glfwCreateWindow(config.width, config.height, config.title.c_str(), nullptr, nullptr);
    if (!w) {
        error = "cannot open an OpenGL ES 3 window: " + LastGlfwError();
        glfwTerminate();
        return nullptr;
    }
    // From here on the destructor cleans up, so a later failure need only return null.
    std::unique_ptr<Window> window(new Window());
    window->window_ = w;
    // The swap interval applies to the current context, and the renderer needs one to build its
    // shaders.
    glfwMakeContextCurrent(w);
    glfwSwapInterval(config.vsync ? 1 : 0);
    // The object stays at this address when the unique_ptr is moved, so the callbacks' pointer
    // lasts as long as the Window.
    glfwSetWindowUserPointer(w, window.get());
    glfwSetMouseButtonCallback(w, &Window::OnMouseButton);
    glfwSetCursorPosCallback(w, &Window::OnCursor);
    glfwSetWindowFocusCallback(w, &Window::OnFocus);
    glfwSetWindowIconifyCallback(w, &Window::OnIconify);
    glfwSetWindowRefreshCallback(w, &Window::OnRefresh);
    window->renderer_ = std::make_unique<Renderer>();
    window->renderer_->SetSkipUnchanged(true);
    if (!window->renderer_->ok()) {
        error = "the renderer's shaders do not build (see the log)";
        return nullptr;
    }
    window->SyncSize();
    return window;
}

// The renderer goes while its context still exists and is current; its GL objects cannot be
// released afterwards.
Window::~Window() {
    if (!window_) return;
    glfwMakeContextCurrent(window_);
    renderer_.reset();
    glfwDestroyWindow(window_);
    glfwTerminate();
}

bool Window::ShouldClose() const {
    return glfwWindowShouldClose(window_);
}

void Window::RequestClose() {
    glfwSetWindowShouldClose(window_, GLFW_TRUE);
}

void Window::MakeCurrent() {
    glfwMakeContextCurrent(window_);
}

double Window::Time() const {
    return glfwGetTime();
}

// The stored size does drop to 0 when minimised, and DrawAndPresent then draws nothing.
void Window::SyncSize() {
    glfwGetFramebufferSize(window_, &fbWidth_, &fbHeight_);
    // A minimised window has no size; the engine keeps the last one.
    if (fbWidth_ > 0 && fbHeight_ > 0 && engine::Engine::HasInstance())
        engine::Screen::SetSize(fbWidth_, fbHeight_);
}

void Window::PollEvents() {
    glfwPollEvents();
    SyncSize();
}

void Window::WaitEvents(double seconds) {
    glfwWaitEventsTimeout(seconds);
    SyncSize();
}

// A window that is not full screen has no monitor of its own, so the primary one stands in. 144 Hz
// gives about 6.9 ms; a missing rate or one outside 24 to 500 gives 1/60 s.
double Window::DisplayInterval() const {
    GLFWmonitor* monitor = glfwGetWindowMonitor(window_);
    if (!monitor) monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    int rate = mode ? mode->refreshRate : 0;
    return rate >= 24 && rate <= 500 ? 1.0 / rate : 1.0 / 60;
}

// The window's contents were damaged (uncovered, resized): the next frame draws them again.
void Window::OnRefresh(GLFWwindow* w) {
    auto* self = static_cast<Window*>(glfwGetWindowUserPointer(w));
    if (self->renderer_) self->renderer_->Invalidate();
}

void Window::OnFocus(GLFWwindow* w, int focused) {
    auto* self = static_cast<Window*>(glfwGetWindowUserPointer(w));
    self->focused_ = focused == GLFW_TRUE;
    self->UpdatePause();
}

void Window::OnIconify(GLFWwindow* w, int iconified) {
    auto* self = static_cast<Window*>(glfwGetWindowUserPointer(w));
    self->iconified_ = iconified == GLFW_TRUE;
    self->UpdatePause();
}

// Losing focus and then being minimised calls onPause once, and it is called again only when the
// window is both focused and restored.
void Window::UpdatePause() {
    bool paused = !focused_ || iconified_;
    if (paused == paused_) return;
    paused_ = paused;
    if (onPause) onPause(paused);
}

bool Window::DrawAndPresent() {
    if (fbWidth_ <= 0 || fbHeight_ <= 0) return false;
    MakeCurrent();
    if (!renderer_->Render(fbWidth_, fbHeight_)) return false;
    // Swapped only after a draw, as the back buffer's contents are undefined after the previous
    // swap.
    glfwSwapBuffers(window_);
    return true;
}

// Window coordinates to framebuffer pixels from the bottom left, as the engine counts them.
static engine::Vector2 PointerPosition(GLFWwindow* w, double x, double y) {
    // The scale covers displays with more pixels than window units: in an 800 by 600 window with a
    // 1600 by 1200 framebuffer, (100, 50) from the top left becomes (200, 1100) from the bottom
    // left.
    int ww = 0, wh = 0, fw = 0, fh = 0;
    glfwGetWindowSize(w, &ww, &wh);
    glfwGetFramebufferSize(w, &fw, &fh);
    double sx = ww > 0 ? static_cast<double>(fw) / ww : 1;
    double sy = wh > 0 ? static_cast<double>(fh) / wh : 1;
    return {static_cast<float>(x * sx), static_cast<float>(fh - y * sy)};
}

void Window::OnMouseButton(GLFWwindow* w, int button, int action, int) {
    if (button != GLFW_MOUSE_BUTTON_LEFT || !engine::Engine::HasInstance()) return;
    auto* self = static_cast<Window*>(glfwGetWindowUserPointer(w));
    double x, y;
    // GLFW's button callback carries no position, so it is asked for here.
    glfwGetCursorPos(w, &x, &y);
    self->held_ = action == GLFW_PRESS;
    engine::Engine::Get().input().SetPointer(self->held_, PointerPosition(w, x, y));
}

void Window::OnCursor(GLFWwindow* w, double x, double y) {
    if (!engine::Engine::HasInstance()) return;
    engine::Engine::Get().input().MovePointer(PointerPosition(w, x, y));
}

}  // namespace render
