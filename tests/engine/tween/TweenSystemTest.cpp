// Tween values, callback order, delays, kills and the lifetime rules of the TweenSystem.

#include "engine/tween/TweenSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"

namespace engine {
namespace {

// Quarter-second frames keep the elapsed times exact in float.
constexpr float kFrame = 0.25f;

// Members are initialised in declaration order: the engine must exist before the object is
// created, and obj before t binds to its transform. Keep this order. Each test gets a fresh
// fixture.
struct TweenTest : ::testing::Test {
    Engine engine;
    GameObject* obj = GameObject::Create("obj");
    Transform& t = obj->transform();
};

enum class Kind { Move, LocalMove, Scale };

// Reads back the value that the tween of this kind drives. Move is read as the world position, the
// other two as local fields.
Vector3 Read(Kind kind, const Transform& t) {
    switch (kind) {
        case Kind::Move:
            return t.position();
        case Kind::LocalMove:
            return t.localPosition;
        case Kind::Scale:
            return t.localScale;
    }
    // Reached only if kind holds none of the listed values; it gives every path a return value.
    return {};
}

TEST_F(TweenTest, TransformTweensPassOutQuadMidpointAndEndExactly) {
    // These decimals have no exact float form, so a last step computed as from + (to - from) could
    // round to a neighbour of the target. That is why the end is compared with == and only the
    // midpoint with a tolerance.
    const Vector3 to(3.7f, -1.3f, 0.1f);
    for (Kind kind : {Kind::Move, Kind::LocalMove, Kind::Scale}) {
        SCOPED_TRACE(static_cast<int>(kind));
        // The previous pass left one of these at the target, so both are reset and every kind
        // starts from the same values.
        t.localPosition = Vector3(1, 2, 3);
        t.localScale = Vector3(1, 2, 3);
        const Vector3 from(1, 2, 3);
        TweenHandle h = kind == Kind::Move        ? Tween::Move(t, to, 1.f)
                        : kind == Kind::LocalMove ? Tween::LocalMove(t, to, 1.f)
                                                  : Tween::Scale(t, to, 1.f);
        engine.Tick(kFrame);
        engine.Tick(kFrame);
        Vector3 mid = Read(kind, t);
        // Two frames make 0.5 of the 1 s duration, and 1 - (1 - 0.5)^2 = 0.75. For x that is 1 +
        // 2.7 * 0.75 = 3.025. No ease was set, so this also pins the default curve.
        Vector3 expected = from + (to - from) * 0.75f;  // out-quad at half time
        EXPECT_NEAR(mid.x, expected.x, 1e-5f);
        EXPECT_NEAR(mid.y, expected.y, 1e-5f);
        EXPECT_NEAR(mid.z, expected.z, 1e-5f);
        EXPECT_TRUE(h.IsActive());
        engine.Tick(kFrame);
        engine.Tick(kFrame);
        EXPECT_EQ(Read(kind, t), to);
        EXPECT_FALSE(h.IsActive());
    }
}

TEST_F(TweenTest, MoveIsInWorldSpaceUnderAParent) {
    GameObject* parent = GameObject::Create("parent");
    parent->transform().localPosition = Vector3(10, 0, 0);
    t.SetParent(&parent->transform(), false);
    Tween::Move(t, Vector3(4, 4, 0), 0.5f);
    engine.Tick(kFrame);
    engine.Tick(kFrame);
    EXPECT_NEAR(t.position().x, 4, 1e-5f);
    // The parent sits at x = 10 without rotation or scale, so world 4 is local 4 - 10 = -6.
    EXPECT_NEAR(t.localPosition.x, -6, 1e-5f);
}

TEST_F(TweenTest, EachTickUpdatesThenTheLastCompletes) {
    std::vector<std::string> log;
    // Declared apart from its assignment because the OnComplete lambda captures it by reference
    // and reads it later. The handle must already be inactive when that callback runs, or the log
    // shows "c-active".
    TweenHandle h;
    h = Tween::LocalMove(t, Vector3(8, 0, 0), 1.f)
            .SetEase(Ease::Linear)
            .OnUpdate(
                [&] { log.push_back("u" + std::to_string(static_cast<int>(t.localPosition.x))); })
            .OnComplete([&] { log.push_back(h.IsActive() ? "c-active" : "c"); });
    // Four frames fill the second, moving 8 * 0.25 = 2 units each. The two extra ticks would
    // expose a callback that fires again after completion.
    for (int i = 0; i < 6; ++i) engine.Tick(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"u2", "u4", "u6", "u8", "c"}));
}

TEST_F(TweenTest, ZeroDurationCompletesOnItsFirstTick) {
    std::vector<std::string> log;
    Tween::Scale(t, Vector3(2, 2, 2), 0.f).OnUpdate([&] { log.push_back("u"); }).OnComplete([&] {
        log.push_back("c");
    });
    // Creating the tween runs nothing, even at zero duration, so callbacks attached after Scale
    // returns still see the first tick.
    EXPECT_TRUE(log.empty());
    engine.Tick(kFrame);
    EXPECT_EQ(t.localScale, Vector3(2, 2, 2));
    EXPECT_EQ(log, (std::vector<std::string>{"u", "c"}));
}

TEST_F(TweenTest, DelayWaitsThenReadsTheStartValue) {
    // The start value is read when the delay is over, not here, so the change on the next line
    // counts.
    Tween::LocalMove(t, Vector3(10, 0, 0), 1.f).SetDelay(0.5f);
    t.localPosition.x = 2;  // moved before the tween starts: it starts from here
    engine.Tick(kFrame);
    EXPECT_EQ(t.localPosition.x, 2);
    engine.Tick(kFrame);  // the delay ends exactly here: starts at its beginning
    EXPECT_EQ(t.localPosition.x, 2);
    engine.Tick(kFrame);
    // One frame into the tween, out-quad gives 1 - 0.75^2 = 0.4375 of the way from 2 to 10, which
    // is 5.5.
    EXPECT_FLOAT_EQ(t.localPosition.x, 2 + 8 * 0.4375f);
}

TEST_F(TweenTest, ValueTweenFeedsItsSetter) {
    std::vector<float> seen;
    Tween::Value(*obj, 1.f, 0.f, 0.5f, [&](float v) { seen.push_back(v); }).SetEase(Ease::Linear);
    // The first two ticks give 0.5 and 0. The third must not call the setter again.
    for (int i = 0; i < 3; ++i) engine.Tick(kFrame);
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 0.f}));
}

TEST_F(TweenTest, KilledTweensStopWithoutCallbacks) {
    GameObject* other = GameObject::Create("other");
    int callbacks = 0;
    // Shared by one tween's OnComplete and another's OnUpdate, so a single counter catches either
    // kind of call after the kill.
    auto count = [&] { ++callbacks; };
    TweenHandle a = Tween::LocalMove(t, Vector3(1, 0, 0), 1.f).OnComplete(count);
    Tween::Value(*obj, 0.f, 1.f, 1.f, [](float) {}).OnUpdate(count);
    float otherScale = 0;
    Tween::Value(*other, 0.f, 1.f, 1.f, [&](float v) { otherScale = v; });
    engine.Tick(kFrame);
    // The first tick rightly ran an OnUpdate, so the count restarts here and covers only what
    // follows the kills.
    callbacks = 0;
    float stoppedAt = t.localPosition.x;

    a.Kill();
    EXPECT_FALSE(a.IsActive());
    a.Kill();  // a stale handle is harmless
    Tween::KillAll(*obj);
    // Five more frames bring the total to 1.5 s, past every duration used here, so a tween that
    // survived its kill would have moved or completed by then.
    for (int i = 0; i < 5; ++i) engine.Tick(kFrame);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(t.localPosition.x, stoppedAt);
    EXPECT_EQ(otherScale, 1.f);  // another object's tween ran on
    EXPECT_EQ(engine.tweens().activeCount(), 0u);
}

TEST_F(TweenTest, DestroyedTargetIsDroppedSilently) {
    int callbacks = 0;
    TweenHandle h =
        Tween::Move(t, Vector3(5, 0, 0), 1.f).OnUpdate([&] { ++callbacks; }).OnComplete([&] {
            ++callbacks;
        });
    Destroy(obj);
    // Six frames are longer than the 1 s tween, so a completion would have been counted too. The
    // single callback expected below is one OnUpdate.
    for (int i = 0; i < 6; ++i) engine.Tick(kFrame);
    // The frame of Destroy still ticks it; the object is gone from the next one.
    EXPECT_EQ(callbacks, 1);
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(engine.tweens().activeCount(), 0u);
}

TEST_F(TweenTest, CallbacksMayStartKillAndDestroy) {
    GameObject* victim = GameObject::Create("victim");
    std::vector<std::string> log;
    // Still empty when the first tween is built. The lambda holds it by reference and so sees the
    // handle assigned further down, before the first tick.
    TweenHandle later;
    Tween::Scale(t, Vector3(2, 2, 2), 0.f).OnComplete([&] {
        log.push_back("a");
        later.Kill();
        Destroy(victim);
        // Started inside a callback: ticks from the next Advance on.
        Tween::Value(*obj, 0.f, 1.f, 0.f, [&](float) { log.push_back("b"); });
    });
    // Ticks after the first tween in the same Advance, so the kill must stop it there.
    later = Tween::Value(*victim, 0.f, 1.f, 1.f, [&](float) { log.push_back("v"); });
    // The first tween completes and logs "a". The kill reaches the later tween before its turn, so
    // no "v" appears, and the newly started tween waits, so no "b" yet.
    engine.Tick(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    // The tween started in the callback has zero duration, so it logs "b" once and finishes in
    // this same tick.
    engine.Tick(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(engine.tweens().activeCount(), 0u);
}

TEST_F(TweenTest, TweensScaleWithGameTime) {
    engine.clock().timeScale = 0.5f;
    Tween::LocalMove(t, Vector3(1, 0, 0), 0.25f).SetEase(Ease::Linear);
    engine.Tick(kFrame);
    // The 0.25 s frame counts as 0.125 s of game time, half of the 0.25 s duration.
    EXPECT_FLOAT_EQ(t.localPosition.x, 0.5f);
}

TEST(EaseTest, CurvesStartAtZeroAndEndAtOne) {
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::OutCubic,
                   Ease::OutBack}) {
        EXPECT_NEAR(EaseValue(e, 0.f), 0.f, 1e-6f);
        EXPECT_NEAR(EaseValue(e, 1.f), 1.f, 1e-6f);
    }
    // Worked values: 0.5^2 = 0.25 for InQuad, 2 * 0.25^2 = 0.125 in the first half of InOutQuad,
    // and 1 - 0.5^3 = 0.875 for OutCubic.
    EXPECT_FLOAT_EQ(EaseValue(Ease::InQuad, 0.5f), 0.25f);
    EXPECT_FLOAT_EQ(EaseValue(Ease::InOutQuad, 0.25f), 0.125f);
    EXPECT_FLOAT_EQ(EaseValue(Ease::OutCubic, 0.5f), 0.875f);
    EXPECT_GT(EaseValue(Ease::OutBack, 0.8f), 1.f);  // it overshoots
}

}  // namespace
}  // namespace engine
