// The primary pointer as the game sees it: down, held and up, one frame each edge.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

using namespace engine;

TEST(Input, PressHoldReleaseAndTapWithinOneFrame) {
    Engine engine;
    Input& in = engine.input();
    in.SetPointer(true, {10, 20});
    engine.Tick(1.f / 60);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vector3(10, 20, 0));
    in.MovePointer({30, 40});
    engine.Tick(1.f / 60);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vector3(30, 40, 0));
    in.SetPointer(false, {30, 40});
    engine.Tick(1.f / 60);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    engine.Tick(1.f / 60);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));

    // Pressed and released between two frames: a down frame, then an up frame.
    in.SetPointer(true, {1, 1});
    in.SetPointer(false, {1, 1});
    engine.Tick(1.f / 60);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    engine.Tick(1.f / 60);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(1));
}
