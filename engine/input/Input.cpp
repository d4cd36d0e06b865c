#include "engine/input/Input.h"

#include "engine/core/Engine.h"

namespace engine {

void Input::SetPointer(bool isDown, Vector2 screenPos) {
    feedPos_ = screenPos;
    if (isDown && !feedHeld_) feedPressedSinceFrame_ = true;
    if (!isDown && feedHeld_) feedReleasedSinceFrame_ = true;
    feedHeld_ = isDown;
}

void Input::MovePointer(Vector2 screenPos) {
    feedPos_ = screenPos;
}

void Input::BeginFrame() {
    // A press and a release fed between the same two frames still give one frame of "down"
    // and a later frame of "up", so no tap is lost.
    position_ = feedPos_;
    down_ = up_ = false;
    if (!held_ && feedPressedSinceFrame_) {
        down_ = held_ = true;
        feedPressedSinceFrame_ = false;
        feedReleasedSinceFrame_ = !feedHeld_;
    } else if (held_ && (feedReleasedSinceFrame_ || !feedHeld_)) {
        up_ = true;
        held_ = false;
        feedReleasedSinceFrame_ = false;
    } else {
        feedPressedSinceFrame_ = false;
    }
}

bool Input::GetMouseButtonDown(int button) {
    return button == 0 && Engine::Get().input().down();
}
bool Input::GetMouseButton(int button) {
    return button == 0 && Engine::Get().input().held();
}
bool Input::GetMouseButtonUp(int button) {
    return button == 0 && Engine::Get().input().up();
}
Vector3 Input::mousePosition() {
    Vector2 p = Engine::Get().input().position();
    return {p.x, p.y, 0};
}
int Input::touchCount() {
    return Engine::Get().input().held() ? 1 : 0;
}

}  // namespace engine
