// Screen size in pixels, set by the window or by the headless driver (--screen), and the safe
// area's insets: the bands at the screen's edges that a notch, rounded corners or the home
// indicator cover (0 on a plain screen), set by the platform.
#pragma once

namespace engine {

struct SafeInsets {
    float top = 0, bottom = 0, left = 0, right = 0;  // pixels
};

struct Screen {
    static int width();
    static int height();
    static void SetSize(int width, int height);
    static SafeInsets safeInsets();
    // Insets that leave less than a quarter of the screen either way are taken as 0.
    static void SetSafeInsets(SafeInsets insets);
};

}  // namespace engine
