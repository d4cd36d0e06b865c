// The headless driver inside the page: window.mergeboard.run(scriptText) runs a script with the
// same commands and fixed 1/60 s frames as `mergeboard --headless --script`, on the game the page
// is showing, and answers {"code": 0|2, "output": [lines], "errors": [lines]}. `shot FILE [WxH]`
// draws into the page's file system through the canvas's context.
#pragma once

#include <string>

#include "app/App.h"

namespace app::web {

class Canvas;

// The result document for one script. `canvas` may be null (no WebGL: `shot` then fails).
std::string RunPageScript(App& app, Canvas* canvas, const std::string& script);

}  // namespace app::web
