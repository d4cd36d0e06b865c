/*
 * Static accessors with no state of their own: they read and write fields of the current Engine,
 * so one must exist before any call.
 */
#include "engine/core/Screen.h"

#include "engine/core/Engine.h"

namespace engine {

int Screen::width() {
    return Engine::Get().screenWidth;
}
int Screen::height() {
    return Engine::Get().screenHeight;
}
void Screen::SetSize(int width, int height) {
    Engine::Get().screenWidth = width;
    Engine::Get().screenHeight = height;
}
SafeInsets Screen::safeInsets() {
    return Engine::Get().safeInsets;
}
void Screen::SetSafeInsets(SafeInsets insets) {
    // Each edge is judged alone: top 90 with bottom -5 is stored as 90 and 0, and 1e5 or more also
    // becomes 0.
    auto usable = [](float a) { return a > 0 && a < 1e5f ? a : 0.f; };  // NaN, negative: none
    insets = {usable(insets.top), usable(insets.bottom), usable(insets.left), usable(insets.right)};
    Engine::Get().safeInsets = insets;
}

}  // namespace engine
