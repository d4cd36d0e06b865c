// The driver's screenshot command:
//
//   shot FILE [WxH]   writes the current frame as a PNG, at the screen size unless WxH is given
//
// Headless, the frame is drawn through a surfaceless EGL context made at the first shot; when
// none can be made the command fails (the script stops with exit code 2) and the game itself
// never needs one. In a window the window's own context draws it.
#pragma once

#include "app/App.h"
#include "app/HeadlessDriver.h"

namespace render {
class Window;
}

namespace app {

void AddRenderCommands(HeadlessDriver& driver, App& app);
void AddRenderCommands(HeadlessDriver& driver, App& app, render::Window& window);

}  // namespace app
