// The unit base: the nearest-opponent search and the sound switch shared by units and the
// scene's sound player.
#include "game/units/BattleObj.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/math/Vectors.h"
#include "engine/render/MeshRenderer.h"
#include "game/units/Dinosaur.h"

#include "../BattleFixture.h"

namespace game::test {
namespace {

using BattleObjTest = BattleFixture;

TEST_F(BattleObjTest, FindTargetTakesTheNearestLivingOpponentTiesToTheEarlier) {
    Begin();
    BattleObj* ally = PlaceDino(2, ObjType::ALLY);    // (0, 0, -1)
    BattleObj* right = PlaceDino(3, ObjType::ENEMY);  // (2, 0, 1): as far as the left one
    BattleObj* left = PlaceDino(1, ObjType::ENEMY);
    ally->FindTarget();
    EXPECT_EQ(ally->target.get(), right);

    BattleObj* front = PlaceChar(2, ObjType::ENEMY);  // straight ahead, nearer
    ally->FindTarget();
    EXPECT_EQ(ally->target.get(), front);
    front->FindTarget();  // an enemy searches the ally side
    EXPECT_EQ(front->target.get(), ally);

    front->isDie = true;
    ally->FindTarget();
    EXPECT_EQ(ally->target.get(), right);

    // All opponents dead: the target stays, dead.
    right->isDie = left->isDie = true;
    ally->FindTarget();
    EXPECT_EQ(ally->target.get(), right);

    // In END nothing changes even with living opponents.
    right->isDie = false;
    left->isDie = false;
    ally->target = left;
    bm->state = G_STATE::END;
    ally->FindTarget();
    EXPECT_EQ(ally->target.get(), left);
}

// Large crowded sides: every answer a unit takes from the opponents it kept must be the full
// scan's, whatever happens to the field between frames. Each case fights 45 a side (dinosaurs
// and warriors, three to a slot) and does its thing at frames 60 and 120.
struct Jolt {
    const char* name;
    void (*apply)(BattleManager& bm, int moment);
};
const Jolt kJolts[] = {
    {"Nothing", [](BattleManager&, int) {}},
    {"EnemyTakenToTheAlliesFront",
     [](BattleManager& bm, int moment) {
         BattleObj* enemy = bm.liObjEnemy[moment == 0 ? 44 : 30];
         enemy->transform().SetPosition(bm.liObjAlly[7]->transform().position() +
                                        engine::Vector3(0.2f, 0, 0.1f));
     }},
    {"AlliesDieAndComeBackWhereTheyStood",
     [](BattleManager& bm, int moment) {
         for (size_t i = 0; i < 15; ++i) bm.liObjAlly[i]->isDie = moment == 0;
     }},
    {"AllyPastAnyFloatSquare",
     [](BattleManager& bm, int moment) {
         if (moment == 0) bm.liObjAlly[3]->transform().SetPosition(engine::Vector3(1e30f, 0, 0));
     }},
    {"EnemyAtNaN",
     [](BattleManager& bm, int moment) {
         if (moment == 0)
             bm.liObjEnemy[5]->transform().SetPosition(
                 engine::Vector3(std::numeric_limits<float>::quiet_NaN(), 0, 0));
     }},
};

void PrintTo(const Jolt& jolt, std::ostream* out) {
    *out << jolt.name;
}

class KeptOpponentsTest : public BattleFixture, public ::testing::WithParamInterface<Jolt> {};

TEST_P(KeptOpponentsTest, AnswerAsTheFullScanThroughACrowdedBattle) {
    Begin();
    for (int round = 0; round < 3; ++round)
        for (int slot = 0; slot < 15; ++slot)
            for (ObjType side : {ObjType::ALLY, ObjType::ENEMY}) {
                BattleObj* unit = slot % 2 ? static_cast<BattleObj*>(PlaceChar(slot, side))
                                           : PlaceDino(slot, side);
                ASSERT_NE(unit, nullptr);
                engine::Vector3 p = unit->transform().position();
                unit->transform().SetPosition(p + engine::Vector3(0.3f * round, 0, 0));
            }
    BattleObj::checkKept = true;
    BattleObj::searchCounts = {};
    Fight();
    Frames(60);
    GetParam().apply(*bm, 0);
    Frames(60);
    GetParam().apply(*bm, 1);
    Frames(240);
    BattleObj::checkKept = false;
    const SearchCounts counts = BattleObj::searchCounts;
    EXPECT_EQ(counts.contradicted, 0u);
    EXPECT_GT(counts.measured, 0u);
    EXPECT_GT(counts.kept, counts.measured);  // most steps answer from the kept ones
}

INSTANTIATE_TEST_SUITE_P(Jolts, KeptOpponentsTest, ::testing::ValuesIn(kJolts),
                         [](const ::testing::TestParamInfo<Jolt>& info) {
                             return std::string(info.param.name);
                         });

// Searches in its physics steps, every one or every other one, standing still.
class Seeker : public BattleObj {
public:
    int every = 1;
    int steps = 0;
    void FixedUpdate() override {
        if (++steps % every == 0) FindTarget();
    }
};

// Runs straight at `goal`, `reach` a physics step.
class Runner : public BattleObj {
public:
    float reach = 0;
    engine::Vector3 goal{};
    float StepReach() const override { return reach; }
    void FixedUpdate() override {
        engine::Vector3 p = transform().position();
        if (reach > 0) transform().SetPosition(p + engine::Normalized(goal - p) * reach);
    }
};

// A unit that runs after one seeker has brought the bound up to date and before another one
// searches: the second seeker's kept opponents must allow for that run. The runner passes the
// still opponent in a step whose update came before it ran, while the kept set was taken in a
// step whose update came after.
TEST_F(BattleObjTest, KeptOpponentsAllowForARunBetweenTheUpdateAndTheSearch) {
    Begin();
    auto make = [&](auto* unit, ObjType type, engine::Vector3 at) {
        unit->detail.type = type;
        unit->transform().SetPosition(at);
        (type == ObjType::ALLY ? bm->liObjAlly : bm->liObjEnemy).push_back(unit);
        return unit;
    };
    auto* early = make(engine::GameObject::Create("early")->AddComponent<Seeker>(), ObjType::ALLY,
                       engine::Vector3(0, 0, 0));
    early->every = 2;
    auto* runner = make(engine::GameObject::Create("runner")->AddComponent<Runner>(),
                        ObjType::ENEMY, engine::Vector3(0, 0, -4));
    runner->reach = 0.1f;
    auto* late = make(engine::GameObject::Create("late")->AddComponent<Seeker>(), ObjType::ALLY,
                      engine::Vector3(0, 0, 0));
    make(engine::GameObject::Create("still")->AddComponent<Runner>(), ObjType::ENEMY,
         engine::Vector3(0, 0, 2.05f));
    for (int i = 0; i < 23; ++i)  // far off, so that the side is a large one
        make(engine::GameObject::Create("far")->AddComponent<Runner>(), ObjType::ENEMY,
             engine::Vector3(static_cast<float>(i), 0, 100));
    bm->state = G_STATE::BATTLE;
    BattleObj::checkKept = true;
    BattleObj::searchCounts = {};
    Frames(1);  // the new units start; their physics steps begin with the next frame
    // No unit moves after the late seeker in a step: after each frame its target is the full
    // scan's from where it stands.
    bool passed = false;
    for (int frame = 0; frame < 40; ++frame) {
        Frames(1);
        ASSERT_EQ(late->target.get(), BattleObj::PlainNearest(bm->liObjEnemy, {}))
            << "frame " << frame;
        passed = passed || late->target.get() == runner;
    }
    EXPECT_TRUE(passed);
    EXPECT_EQ(early->target.get(), runner);
    BattleObj::checkKept = false;
    EXPECT_EQ(BattleObj::searchCounts.contradicted, 0u);
    EXPECT_GT(BattleObj::searchCounts.kept, 10u);
}

TEST_F(BattleObjTest, SoundsPlayAsOneShotsOnlyWhileSoundIsOn) {
    Begin();
    BattleObj* unit = PlaceDino(0, ObjType::ALLY);
    auto playAll = [&] {
        unit->PlayAtkSound();
        unit->PlaySpawnSound();
        unit->PlayMergeSound();
        sound->PlayButton();
        sound->PlayButton();  // quick clicks overlap
        sound->PlayCoin();
        sound->PlayVictory();
        sound->PlayDefeat();
    };
    config->isTurnOnSound = false;
    playAll();
    EXPECT_TRUE(audio().played.empty());
    config->isTurnOnSound = true;
    playAll();
    EXPECT_EQ(audio().playedNames(),
              (std::vector<std::string>{"atk", "spawn", "merge", "btn", "btn", "coin", "victory",
                                        "defeat"}));
    for (const auto& p : audio().played) EXPECT_EQ(p.sourceId, -1);  // one-shots
}

}  // namespace
TEST_F(BattleObjTest, AHitFlashesTheModelWhiteAndFadesBack) {
    Begin();
    Dinosaur* unit = PlaceDino(3, ObjType::ENEMY);
    engine::GameObject* model = unit->anim ? &unit->anim->gameObject() : nullptr;
    ASSERT_TRUE(model);
    auto* look = model->AddComponent<engine::MeshRenderer>();
    unit->mesh = model;
    unit->GetAtk(1);
    Frames(1);
    EXPECT_GT(look->flash, 0.6f);
    float earlier = look->flash;
    Frames(6);
    EXPECT_LT(look->flash, earlier) << "fading";
    EXPECT_GT(look->flash, 0.f);
    Frames(12);  // past a quarter of a second
    EXPECT_EQ(look->flash, 0.f);
}

}  // namespace game::test
