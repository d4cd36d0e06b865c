// Procedural unit animation read from the Animator's state.
#include <gtest/gtest.h>

#include <memory>

#include "content/looks/UnitPose.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"

using namespace engine;

namespace {

// Plays states on a real Animator, ticks the engine and samples the resulting pose. Every state
// lasts one second, so the seconds played are also the fraction of the clip.
class UnitPoseTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto c = std::make_shared<AnimatorController>();
        for (const char* s : {"Idle", "Run", "Die", "Victory"})
            c->AddState({.name = s, .length = 1, .loop = true, .events = {}});
        c->AddState({.name = "Attack",
                     .length = 1,
                     .loop = true,
                     .events = {{.time = 0.6f, .name = "Attack"}}});
        anim_ = GameObject::Create("Unit")->AddComponent<Animator>();
        anim_->controller = c;
    }
    // The pose after playing `state` for `seconds`.
    Matrix4 After(const char* state, float seconds) {
        anim_->Play(state);
        // The small margin keeps accumulated rounding from adding a tick: 0.5 s is 30 steps.
        for (float t = 0; t < seconds - 1e-4f; t += 1.f / 60) engine_.Tick(1.f / 60);
        return content::UnitPose(anim_, 1, 0);
    }
    // A w of 0 rotates the axis without moving it. A y near 1 means upright, near 0 lying down.
    static Vector3 Up(const Matrix4& m) { return glm::normalize(Vector3(m * Vector4(0, 1, 0, 0))); }
    static Vector3 Offset(const Matrix4& m) { return Vector3(m[3]); }

    Engine engine_;
    Animator* anim_ = nullptr;
};

TEST_F(UnitPoseTest, DieFallsOverAndIdleStaysUpright) {
    EXPECT_GT(Up(After("Idle", 0.5f)).y, 0.99f);
    EXPECT_LT(Up(After("Die", 0.8f)).y, 0.1f);
    EXPECT_GT(Up(content::UnitPose(nullptr, 1, 0.3f)).y, 0.99f);  // no animator: idle
}

TEST_F(UnitPoseTest, AttackLungesForwardAtItsHitMoment) {
    // The samples lie before the event at 0.6, just after it, and near the clip's end. All use one
    // animator, so Play has to restart the state each time.
    float before = Offset(After("Attack", 0.3f)).z;
    float atHit = Offset(After("Attack", 0.65f)).z;
    float late = Offset(After("Attack", 0.95f)).z;
    EXPECT_GT(atHit, 0.15f);
    EXPECT_LT(before, 0.05f);
    EXPECT_LT(late, atHit * 0.5f);
}

TEST_F(UnitPoseTest, RunAndVictoryLeaveTheGround) {
    EXPECT_GT(Offset(After("Run", 0.2f)).y, 0.03f);
    EXPECT_GT(Offset(After("Victory", 0.35f)).y, 0.2f);
}

}  // namespace
