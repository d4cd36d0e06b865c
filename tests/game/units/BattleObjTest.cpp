// The unit base: the nearest-opponent search and the sound switch shared by units and the
// scene's sound player.
#include "game/units/BattleObj.h"

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "game/units/Dinosaur.h"
#include "game/units/OpponentGrid.h"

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

// In each physics step, after the units have run, searches both sides from every unit and from
// points around it, against the full scan.
class SearchProbe : public engine::Component {
public:
    int searches = 0, mismatches = 0;
    void FixedUpdate() override {
        BattleManager* bm = BattleManager::instance;
        if (!bm || bm->state != G_STATE::BATTLE) return;
        for (bool ally : {true, false}) {
            const std::vector<BattleObj*>& own = ally ? bm->liObjAlly : bm->liObjEnemy;
            const std::vector<BattleObj*>& other = ally ? bm->liObjEnemy : bm->liObjAlly;
            for (BattleObj* unit : own) {
                engine::Vector3 p = unit->transform().position();
                for (engine::Vector3 from : {p, p + engine::Vector3(1.3f, 0, -0.7f)}) {
                    ++searches;
                    if (BattleObj::NearestLivingOpponent(ally, from) !=
                        OpponentGrid::PlainNearest(other, from))
                        ++mismatches;
                }
            }
        }
    }
};

TEST_F(BattleObjTest, LargeSidesFindTheSameOpponentAsTheFullScanThroughABattle) {
    Begin();
    // Two running units a slot on each side: the sides are large enough to be bucketed.
    for (int round = 0; round < 2; ++round) {
        for (int slot = 0; slot < 15; ++slot) {
            for (ObjType side : {ObjType::ALLY, ObjType::ENEMY}) {
                BattleObj* unit = PlaceDino(slot, side);
                ASSERT_NE(unit, nullptr);
                engine::Vector3 p = unit->transform().position();
                unit->transform().SetPosition(p + engine::Vector3(0.3f * round, 0, 0));
            }
        }
    }
    auto* probe = engine::GameObject::Create("probe")->AddComponent<SearchProbe>();
    Fight();
    Frames(400);
    EXPECT_GT(probe->searches, 10000);
    EXPECT_EQ(probe->mismatches, 0);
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
