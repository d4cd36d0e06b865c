// Camera framing: pulled back on screens taller than 16:9, put back for each level, lifted by
// two units along its own up at the fight.
#include "game/units/CamFollow.h"

#include <gtest/gtest.h>

#include "../BattleFixture.h"
#include "engine/math/Vectors.h"

namespace game::test {
namespace {

using CamFollowTest = BattleFixture;

TEST_F(CamFollowTest, FramesTallScreensByDistanceFromTheGround) {
    struct Case {
        int w, h;
        float factor;
    };
    const engine::Vector3 start(0, 10, -10), groundAt(0, 0, 2);
    for (Case c : {Case{1080, 1920, 1.f}, Case{1080, 2340, 2340.f / 1080.f / 1.7777778f},
                   Case{1080, 2400, 1.25f}, Case{1536, 2048, 1.f}}) {
        SCOPED_TRACE(c.h);
        engine.screenWidth = c.w;
        engine.screenHeight = c.h;
        engine.BeginDeferAwake();
        engine::GameObject* ground = engine::GameObject::Create("g");
        ground->transform().SetPosition(groundAt);
        engine::GameObject* cam = engine::GameObject::Create("cam");
        cam->transform().SetPosition(start);
        cam->transform().LookAt(groundAt);
        engine::Quaternion look = cam->transform().rotation();
        CamFollow* follow = cam->AddComponent<CamFollow>();
        follow->ground = &ground->transform();
        engine.EndDeferAwake();
        float before = engine::Distance(start, groundAt);
        float after = engine::Distance(cam->transform().position(), groundAt);
        EXPECT_NEAR(after / before, c.factor, 1e-3f);
        EXPECT_EQ(follow->originPos, cam->transform().position());
        EXPECT_EQ(cam->transform().rotation(), look);
        // Still on the same line of sight.
        EXPECT_NEAR(engine::Dot(engine::Normalized(cam->transform().position() - groundAt),
                                engine::Normalized(start - groundAt)),
                    1.f, 1e-6f);
    }
    EXPECT_NEAR(2340.f / 1080.f / 1.7777778f, 1.22f, 0.005f);
}

TEST_F(CamFollowTest, LiftsAlongItsOwnUpAndEveryLevelStartsFromTheFramedPosition) {
    Begin();
    engine::Transform& cam = camFollow->transform();
    engine::Vector3 origin = camFollow->originPos;
    engine::Vector3 up = cam.up();
    ASSERT_LT(up.y, 0.99f);  // the camera looks down at the board: its up is not the world's
    for (int fight = 0; fight < 2; ++fight) {
        Fight();
        Frames(55);  // just over a second
        EXPECT_NEAR(engine::Distance(cam.position(), origin + up * 2.f), 0.f, 1e-4f);
        bm->ReloadLevel();
        EXPECT_EQ(cam.position(), origin);
    }
}

}  // namespace
}  // namespace game::test
