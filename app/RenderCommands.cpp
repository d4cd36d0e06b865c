/*
 * Registers the `shot` command in two forms that share one handler and differ only in the draw
 * callback that supplies the pixels. The handler checks the arguments, settles the size, calls the
 * callback and writes the PNG, and a failure at any step comes back as the command's error text.
 * Without a window the callback draws through an off-screen renderer; with one it captures from
 * the window's renderer.
 */
#include "app/RenderCommands.h"

#include <charconv>
#include <functional>
#include <memory>

#include "engine/core/Screen.h"
#include "render/FrameCapture.h"
#include "render/OffscreenRenderer.h"
#include "render/Window.h"

namespace app {

namespace {

using Draw = std::function<render::Pixels(int w, int h, std::string& error)>;

// Each number must fill its side of the 'x' exactly: "640x360" gives 640 and 360, while "640x",
// "640x360p" and "8x8" fail. On failure w and h may already be overwritten, so the caller must not
// use them.
bool ParseSize(const std::string& text, int& w, int& h) {
    auto x = text.find('x');
    if (x == std::string::npos) return false;
    const char* end = text.data() + text.size();
    auto [p1, e1] = std::from_chars(text.data(), text.data() + x, w);
    auto [p2, e2] = std::from_chars(text.data() + x + 1, end, h);
    return e1 == std::errc() && e2 == std::errc() && p1 == text.data() + x && p2 == end &&
           w >= 16 && h >= 16 && w <= 8192 && h <= 8192;
}

void AddShot(HeadlessDriver& driver, Draw draw) {
    driver.AddCommand("shot", [draw](const std::vector<std::string>& a) -> std::string {
        if (a.empty() || a.size() > 2) return "shot expects FILE [WxH]";
        int w = engine::Screen::width(), h = engine::Screen::height();
        if (a.size() == 2 && !ParseSize(a[1], w, h))
            return "shot takes a size WIDTHxHEIGHT from 16 to 8192, not '" + a[1] + "'";
        std::string error;
        render::Pixels pixels = draw(w, h, error);
        // Empty pixels are the callback's failure signal; its error text is optional.
        if (pixels.rgba.empty()) return "shot: " + (error.empty() ? "nothing rendered" : error);
        if (!render::WritePng(a[0], pixels, error)) return "shot: " + error;
        return "";
    });
}

}  // namespace

void AddRenderCommands(HeadlessDriver& driver, App&) {
    // Made at the first shot and kept; a failure is remembered so every shot reports it.
    struct State {
        std::unique_ptr<render::OffscreenRenderer> offscreen;
        std::string failure;
        bool tried = false;
    };
    // Shared because std::function copies its callable, and every copy must see the same renderer
    // and `tried` flag.
    auto state = std::make_shared<State>();
    AddShot(driver, [state](int w, int h, std::string& error) {
        if (!state->tried) {
            state->tried = true;
            state->offscreen = render::OffscreenRenderer::Create(state->failure);
            if (!state->offscreen) state->failure = "cannot render off screen: " + state->failure;
        }
        if (!state->offscreen) {
            error = state->failure;
            return render::Pixels{};
        }
        render::Pixels p = state->offscreen->RenderFrame(w, h);
        if (p.rgba.empty()) error = "cannot render a frame of that size";
        return p;
    });
}

void AddRenderCommands(HeadlessDriver& driver, App&, render::Window& window) {
    auto capture = std::make_shared<render::FrameCapture>();
    // Holds the window by reference, so the window must outlive the registered command.
    AddShot(driver, [capture, &window](int w, int h, std::string& error) {
        window.MakeCurrent();
        render::Pixels p = capture->Capture(window.renderer(), w, h);
        if (p.rgba.empty()) error = "cannot render a frame of that size";
        return p;
    });
}

}  // namespace app
