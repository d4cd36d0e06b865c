// The bucketed nearest-unit search must give exactly the unit-by-unit answer, ties and the
// units that moved or died since the build included.
#include "game/units/OpponentGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/units/BattleObj.h"

namespace game::test {
namespace {

using engine::Vector3;

// A unit that may run this far in a step, as the melee units do.
class Runner : public BattleObj {
public:
    float reach = 0;
    float StepReach() const override { return reach; }
};

class OpponentGridTest : public ::testing::Test {
protected:
    engine::Engine engine;
    std::vector<BattleObj*> side;

    void Make(const std::vector<Vector3>& positions) {
        for (Vector3 p : positions) {
            auto* unit = engine::GameObject::Create("unit")->AddComponent<Runner>();
            unit->transform().SetPosition(p);
            side.push_back(unit);
        }
    }
    // Every query point must name the same unit both ways.
    void ExpectSame(const OpponentGrid& grid, const std::vector<Vector3>& from,
                    const std::string& what) {
        for (Vector3 f : from) {
            bool usable = false;
            BattleObj* fast = grid.Nearest(side, f, usable);
            ASSERT_TRUE(usable) << what;
            ASSERT_EQ(fast, OpponentGrid::PlainNearest(side, f))
                << what << " from " << f.x << ", " << f.y << ", " << f.z;
        }
    }
};

// Layouts of 90 units: spread, clusters, everyone on one spot, a lattice of equal distances, a
// line, and a field off the ground plane.
std::vector<Vector3> Layout(int kind, std::mt19937& rng) {
    std::uniform_real_distribution<float> wide(-20, 20), near(-0.3f, 0.3f);
    std::vector<Vector3> out;
    for (int i = 0; i < 90; ++i) {
        switch (kind) {
            case 0:
                out.push_back({wide(rng), 0, wide(rng)});
                break;
            case 1: {
                float cx = (i % 3) * 15.f - 15, cz = (i % 2) * 12.f;
                out.push_back({cx + near(rng), 0, cz + near(rng)});
                break;
            }
            case 2:
                out.push_back({3, 0, -2});
                break;
            case 3:
                out.push_back({static_cast<float>(i % 10) * 2, 0, (i / 10) * 2.f});
                break;
            case 4:
                out.push_back({wide(rng), 0, 5});
                break;
            default:
                out.push_back({wide(rng), near(rng) * 10, wide(rng)});
                break;
        }
    }
    return out;
}

TEST_F(OpponentGridTest, AnswersAsTheFullScanOverManyFields) {
    std::mt19937 rng(12);
    std::uniform_real_distribution<float> wide(-30, 30), unit(0, 1), angle(0, 6.2831853f);
    for (int kind = 0; kind < 7; ++kind) {
        for (int round = 0; round < 8; ++round) {
            for (BattleObj* u : side) engine::Destroy(&u->gameObject());
            side.clear();
            // The last kind: a spread field with a few survivors.
            Make(Layout(kind == 6 ? 0 : kind, rng));
            const float dead = kind == 6 ? 0.9f : 0.2f;
            for (BattleObj* u : side) u->isDie = unit(rng) < dead;
            const float drift = round % 2 ? 0.1f : 0.f;
            // The allowance comes from the caller or, in rounds 3 and 7, from the units' own
            // reach in a step.
            const bool ownReach = round % 4 == 3;
            for (BattleObj* u : side) static_cast<Runner*>(u)->reach = ownReach ? drift : 0;
            OpponentGrid grid;
            ASSERT_TRUE(grid.Build(side, ownReach ? 0 : drift));

            std::vector<Vector3> from;
            for (int q = 0; q < 60; ++q)
                from.push_back({wide(rng), round == 3 ? 1.5f : 0, wide(rng)});
            for (int q = 0; q < 10; ++q)
                from.push_back(side[static_cast<size_t>(q * 9)]->transform().position());
            from.push_back({500, 0, -700});   // far outside the grid
            from.push_back({2.5f, 0, 2.5f});  // between lattice points: ties
            std::string what = "layout " + std::to_string(kind) + " round " + std::to_string(round);
            ExpectSame(grid, from, what);

            if (drift > 0) {
                // Units run up to the allowed distance and some die after the build.
                for (BattleObj* u : side) {
                    float a = angle(rng), r = drift * unit(rng);
                    u->transform().SetPosition(u->transform().position() +
                                               Vector3(std::cos(a) * r, 0, std::sin(a) * r));
                    if (unit(rng) < 0.1f) u->isDie = true;
                }
                ExpectSame(grid, from, what + " after moving");
            }
        }
    }
}

TEST_F(OpponentGridTest, NonFiniteOrEmptyFieldsAreHandedBackOrAnswerNone) {
    Make({{1, 0, 1}, {2, 0, 2}});
    OpponentGrid grid;
    bool usable = false;
    for (BattleObj* u : side) u->isDie = true;
    ASSERT_TRUE(grid.Build(side, 0));
    EXPECT_EQ(grid.Nearest(side, {0, 0, 0}, usable), nullptr);
    EXPECT_TRUE(usable) << "none alive";

    side[1]->isDie = false;
    ASSERT_TRUE(grid.Build(side, 0));
    side[1]->isDie = true;
    EXPECT_EQ(grid.Nearest(side, {5, 0, 5}, usable), nullptr);
    EXPECT_TRUE(usable) << "all died since the build";

    side[1]->isDie = false;
    ASSERT_TRUE(grid.Build(side, 0));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    grid.Nearest(side, {nan, 0, 0}, usable);
    EXPECT_FALSE(usable) << "a NaN origin is measured unit by unit";
    grid.Nearest(side, {1e30f, 0, 0}, usable);
    EXPECT_FALSE(usable) << "too far for the rings";

    side[0]->isDie = false;
    side[0]->transform().SetPosition({nan, 0, 0});
    EXPECT_FALSE(grid.Build(side, 0));
}

}  // namespace
}  // namespace game::test
