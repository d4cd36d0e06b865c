// The desktop window: GLFW with an OpenGL ES 3.0 context, portrait by default, resizable, HiDPI
// aware, vsync. A frame that would show what the window shows already is not drawn or swapped.
// It feeds the left mouse button to the engine's primary pointer (converted to
// framebuffer pixels from the bottom left) and keeps the engine's screen size equal to the
// framebuffer's.
//
//   std::string error;
//   auto window = render::Window::Open({}, error);
//   while (!window->ShouldClose()) { window->PollEvents(); engine.Tick(dt); window->Present(); }
#pragma once

#include <functional>
#include <memory>
#include <string>

struct GLFWwindow;

namespace render {

class Renderer;

struct WindowConfig {
    int width = 540;  // screen coordinates; the framebuffer may be larger on HiDPI screens
    int height = 960;
    std::string title = "mergeboard";
    bool vsync = true;
    int samples = 4;  // multisampling of the default framebuffer
};

class Window {
public:
    // Null with `error` set when GLFW or an ES 3 context is not available (no display).
    static std::unique_ptr<Window> Open(const WindowConfig& config, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool ShouldClose() const;
    void RequestClose();
    // Handles window events; pointer and size changes go straight into the engine.
    void PollEvents();
    // Draws the engine's current frame into the window and shows it (waits for vsync where the
    // driver does); false when the frame would show what the window shows already.
    bool DrawAndPresent();
    // Handles window events, waiting up to `seconds` for one.
    void WaitEvents(double seconds);
    // The display's frame interval in seconds (1/60 where the display does not say).
    double DisplayInterval() const;
    bool iconified() const { return iconified_; }
    // Seconds since the window opened, for frame times.
    double Time() const;

    int framebufferWidth() const { return fbWidth_; }
    int framebufferHeight() const { return fbHeight_; }
    Renderer& renderer() { return *renderer_; }
    // Makes the window's GL context current (after another context was used).
    void MakeCurrent();
    // Raised from PollEvents when the window goes to the background (loss of focus or
    // iconified: true) and when it is back (focused and shown: false), once per change.
    std::function<void(bool paused)> onPause;

private:
    Window() = default;
    void SyncSize();
    static void OnMouseButton(GLFWwindow* w, int button, int action, int mods);
    static void OnCursor(GLFWwindow* w, double x, double y);
    static void OnFocus(GLFWwindow* w, int focused);
    static void OnIconify(GLFWwindow* w, int iconified);
    static void OnRefresh(GLFWwindow* w);
    void UpdatePause();

    GLFWwindow* window_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    int fbWidth_ = 0, fbHeight_ = 0;
    bool held_ = false;
    bool focused_ = true, iconified_ = false, paused_ = false;
};

}  // namespace render
