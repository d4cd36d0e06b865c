// The primary pointer (mouse button 0 or the first touch), sampled once at the start of a frame.
// Positions are screen pixels with the origin at the bottom left, as cameras expect them.
#pragma once

#include "engine/math/Math.h"

namespace engine {

class Input {
public:
    // Fed by the window or the driver between frames; the last state wins.
    void SetPointer(bool down, Vector2 screenPos);
    void MovePointer(Vector2 screenPos);
    // Step 1 of the frame: what was fed becomes this frame's state.
    void BeginFrame();

    bool down() const { return down_; }
    bool held() const { return held_; }
    bool up() const { return up_; }
    Vector2 position() const { return position_; }

    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vector3 mousePosition();
    static int touchCount();

private:
    bool feedHeld_ = false;
    bool feedPressedSinceFrame_ = false;
    bool feedReleasedSinceFrame_ = false;
    Vector2 feedPos_{0, 0};
    bool down_ = false, held_ = false, up_ = false;
    Vector2 position_{0, 0};
};

}  // namespace engine
