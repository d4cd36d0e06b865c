// Screen size in pixels, set by the window or by the headless driver (--screen).
#pragma once

namespace engine {

struct Screen {
    static int width();
    static int height();
    static void SetSize(int width, int height);
};

}  // namespace engine
