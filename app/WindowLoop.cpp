#include "app/WindowLoop.h"

#include <chrono>
#include <functional>
#include <streambuf>
#include <string>
#include <thread>

#include "app/Commands.h"
#include "app/FramePacer.h"
#include "app/HeadlessDriver.h"
#include "app/RenderCommands.h"
#include "engine/core/Engine.h"
#include "engine/prefs/Preferences.h"
#include "render/Window.h"

namespace app {

namespace {

// An iconified window draws nothing; the game goes on at a few frames a second until it is back.
constexpr double kIconifiedFrame = 0.25;

// Hands the driver the script a line at a time, and reads as ended once the window is closed.
// At the end of the script it runs the interactive loop first, so the driver only finishes (and
// quits the app) when the player closes the window.
class WindowScript : public std::streambuf {
public:
    WindowScript(std::istream& in, render::Window& window, std::function<void()> playOn)
        : in_(in), window_(window), playOn_(std::move(playOn)) {}

protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        if (window_.ShouldClose()) return traits_type::eof();
        if (std::getline(in_, line_)) {
            line_ += '\n';
            setg(line_.data(), line_.data(), line_.data() + line_.size());
            return traits_type::to_int_type(*gptr());
        }
        if (!playedOn_) {
            playedOn_ = true;
            playOn_();
        }
        return traits_type::eof();
    }

private:
    std::istream& in_;
    render::Window& window_;
    std::function<void()> playOn_;
    std::string line_;
    bool playedOn_ = false;
};

}  // namespace

int RunWindow(App& app, std::istream* script, std::ostream& out, std::ostream& errors) {
    std::string error;
    render::WindowConfig config;
    auto window = render::Window::Open(config, error);
    if (!window) {
        errors << "mergeboard: " << error << '\n';
        app.Quit();
        return 1;
    }
    engine::Engine& engine = app.engine();
    // Losing focus or being iconified is where a desktop or phone app is most often killed.
    window->onPause = [&app](bool paused) { app.Pause(paused); };
    // Every frame, scripted or real, is drawn and shown, at most one a display frame and only
    // when its picture differs from the one shown; after the window closes the rest of a
    // running script command finishes undrawn.
    FramePacer pacer;
    engine.onDraw = [&] {
        if (window->ShouldClose()) return;
        if (window->iconified()) {
            window->WaitEvents(kIconifiedFrame);
            return;
        }
        double wait = pacer.Wait(window->Time(), window->DisplayInterval());
        if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        window->DrawAndPresent();
        window->PollEvents();
    };
    auto playOn = [&] {
        double last = window->Time() - 1.0 / 60;
        while (!window->ShouldClose()) {
            double now = window->Time();
            app.Frame(static_cast<float>(now - last));
            last = now;
        }
    };

    int code = 0;
    if (script) {
        HeadlessDriver driver(app, out);
        AddCommonCommands(driver, app);
        AddRenderCommands(driver, app, *window);
        WindowScript buffer(*script, *window, playOn);
        std::istream lines(&buffer);
        code = driver.Run(lines, errors);
    } else {
        playOn();
    }
    engine.onDraw = nullptr;
    window->onPause = nullptr;
    app.Quit();
    // Quit flushes once; a script that ended before the player played on already used it.
    engine.prefs().Save();
    return code;
}

}  // namespace app
