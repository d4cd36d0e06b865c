/*
 * Passes reads and writes of the screen size to the current Engine, which must exist.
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

}  // namespace engine
