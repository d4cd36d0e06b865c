// The melee unit: reach, the attack cycle's rhythm, the hit at the animation event, the
// tutorial's softened hits, coins for hits on enemies, and death.
#include "game/units/Dinosaur.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../BattleFixture.h"
#include "engine/anim/Animator.h"
#include "engine/math/Vectors.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"

namespace game::test {
namespace {

struct DinosaurTest : BattleFixture {
    // A duel of two dinosaurs on the middle slots, two units apart, ready to fight.
    Dinosaur* ally = nullptr;
    Dinosaur* enemy = nullptr;
    void Duel(int hp = 100000) {
        config->liDinoCard[0].hp = hp;
        Begin();
        ally = PlaceDino(2, ObjType::ALLY);
        enemy = PlaceDino(2, ObjType::ENEMY);
        ally->atkRange = enemy->atkRange = 2.f;  // in reach from the start
        Frames(1);                               // the new units start
        Fight();
    }
};

TEST_F(DinosaurTest, AttacksAtExactlyItsReachAndRunsWhenFarther) {
    struct Case {
        float range;
        bool attacks;
    };
    Begin();
    for (Case c : {Case{2.f, true}, Case{1.99f, false}}) {
        SCOPED_TRACE(c.range);
        ally = PlaceDino(2, ObjType::ALLY);
        enemy = PlaceDino(2, ObjType::ENEMY);
        ally->atkRange = c.range;
        Frames(1);
        bm->state = G_STATE::BATTLE;
        Frames(1);  // one physics step
        EXPECT_EQ(ally->isAtk, c.attacks);
        EXPECT_EQ(ally->currState, c.attacks ? "Attack" : "Run");
        float z = ally->transform().position().z;
        EXPECT_FLOAT_EQ(z, c.attacks ? -1.f : -1.f + 5.f * 0.02f);  // speed x step, straight on
        EXPECT_EQ(ally->transform().position().y, 0.f);
        bm->ResetData();
        bm->Prepare();
    }
}

TEST_F(DinosaurTest, TurnsItsModelAboutTheVerticalAtTheTurnRateTheShortWayRound) {
    // Each side's unit at the left end of its front row, its one opponent off to the right and
    // ahead: the model turns 5 rad/s x 0.02 s a step towards it, never tilts, and ends facing it
    // while the root keeps facing the other side.
    Begin();
    for (ObjType side : {ObjType::ALLY, ObjType::ENEMY}) {
        SCOPED_TRACE(side == ObjType::ALLY ? "ally" : "enemy");
        bm->ResetData();
        Dinosaur* unit = PlaceDino(0, side);
        Dinosaur* other = PlaceDino(4, side == ObjType::ALLY ? ObjType::ENEMY : ObjType::ALLY);
        unit->atkRange = other->atkRange = 0.1f;  // both run at each other, the bearing steady
        Frames(1);
        bm->state = G_STATE::BATTLE;
        engine::Transform& pivot = *unit->anim->transform().parent();
        engine::Vector3 facing = unit->transform().forward();
        unit->FixedUpdate();
        engine::Vector3 now = pivot.forward();
        EXPECT_NEAR(std::acos(engine::Dot(facing, now)), 0.1f, 1e-4f);
        EXPECT_GT(now.x, 0.f);  // towards the opponent on its right, not round the back
        EXPECT_EQ(now.y, 0.f);
        for (int step = 0; step < 40; ++step) unit->FixedUpdate();
        engine::Vector3 bearing =
            engine::Normalized(other->transform().position() - unit->transform().position());
        EXPECT_NEAR(engine::Dot(pivot.forward(), bearing), 1.f, 1e-6f);
        EXPECT_EQ(unit->transform().forward(), facing);
        bm->state = G_STATE::PREPARE;
    }
}

TEST_F(DinosaurTest, HitLandsAtTheAnimationEventAndCyclesEveryQuarterPlusSecondPlusAStep) {
    Duel();
    std::vector<long long> starts;  // frames in which an attack cycle began
    long long frame = 0;
    bool wasAtk = false;
    int hpAtFirstStart = -1, hpBeforeEvent = -1;
    for (; frame < 300; ++frame) {
        engine.Tick(kStep);
        if (ally->isAtk && !wasAtk) {
            starts.push_back(frame);
            if (starts.size() == 1) hpAtFirstStart = enemy->Hp();
        }
        if (starts.size() == 1 && frame == starts[0] + 15) hpBeforeEvent = enemy->Hp();
        wasAtk = ally->isAtk;
    }
    ASSERT_GE(starts.size(), 3u);
    EXPECT_EQ(starts[0], 0);  // in reach: the first step starts the cycle
    // No damage until the event 0.4 s into "Attack", then exactly one hit per cycle.
    EXPECT_EQ(hpBeforeEvent, hpAtFirstStart);
    EXPECT_EQ(enemy->Hp(), 100000 - 10 * static_cast<int>(starts.size()));
    // 0.25 s (13 frames of 0.02 s: a wait ends on the first frame past it), 1 s (50 frames),
    // then the next physics step starts the next cycle.
    for (size_t i = 1; i < starts.size(); ++i) EXPECT_EQ(starts[i] - starts[i - 1], 64) << i;
}

TEST_F(DinosaurTest, TutorialStepsOneAndTwoSoftenHitsOnAlliesOnly) {
    Duel();
    ui->dinoPrice = ui->charPrice = 100;  // one coin per damage point at level 0
    struct Case {
        int step, atk;
        bool enemyAttacks;
        int damage;
    };
    for (Case c : {Case{0, 10, true, 10}, Case{1, 10, true, 3}, Case{2, 2, true, 0},
                   Case{3, 10, true, 10}, Case{1, 10, false, 10}, Case{2, 7, false, 7}}) {
        SCOPED_TRACE(testing::Message() << c.step << " " << c.atk << " " << c.enemyAttacks);
        tutorial->tutorialStep = c.step;
        Dinosaur* attacker = c.enemyAttacks ? enemy : ally;
        Dinosaur* victim = c.enemyAttacks ? ally : enemy;
        attacker->target = victim;
        attacker->atkDmg = c.atk;
        int hp = victim->Hp();
        float earned = bm->coinEarn;
        attacker->CheckAttack();
        EXPECT_EQ(hp - victim->Hp(), c.damage);
        // Coins only for hits on enemies, from the full attack.
        EXPECT_EQ(bm->coinEarn - earned, c.enemyAttacks ? 0.f : static_cast<float>(c.atk));
    }
    EXPECT_EQ(ActiveCount("HitEfx"), 6);
    EXPECT_EQ(ActiveCount("DropMoney"), 2);
}

TEST_F(DinosaurTest, DiesOnceAtZeroAndAHitOnTheDeadDoesNothing) {
    Duel(100);
    enemy->GetAtk(250);
    EXPECT_EQ(enemy->Hp(), 0);
    EXPECT_EQ(enemy->hpBar->fillAmount(), 0.f);
    EXPECT_TRUE(enemy->isDie);
    EXPECT_EQ(enemy->currState, "Die");
    EXPECT_TRUE(enemy->col->isTrigger);
    EXPECT_FALSE(enemy->hpObj->activeSelf());
    EXPECT_EQ(bm->state, G_STATE::END);
    EXPECT_EQ(bm->result, GAME_RESULT::WIN);
    EXPECT_EQ(ally->currState, "Victory");

    ally->target = enemy;
    int hits = ActiveCount("HitEfx");
    ally->CheckAttack();  // the target died before the event
    EXPECT_EQ(ActiveCount("HitEfx"), hits);
    EXPECT_EQ(CountPlayed("victory"), 1);
}

TEST_F(DinosaurTest, InitResetsAPooledUnitForItsNextLife) {
    Duel(100);
    enemy->GetAtk(500);
    Frames(5);
    bm->ResetData();
    PlaceDino(2, ObjType::ENEMY);
    Dinosaur* again = dynamic_cast<Dinosaur*>(bm->liObjEnemy.back());
    EXPECT_EQ(again, enemy);  // the same instance, back from the pool
    EXPECT_FALSE(again->isDie);
    EXPECT_FALSE(again->isAtk);
    EXPECT_EQ(again->Hp(), 100);
    EXPECT_EQ(again->hpBar->fillAmount(), 1.f);
    EXPECT_EQ(again->hpBar->sprite, "hp_enemy");
    EXPECT_TRUE(again->hpObj->activeSelf());
    EXPECT_EQ(again->currState, "Idle");
    // Enemies face the allies: a half turn about the vertical axis.
    EXPECT_NEAR(again->transform().forward().z, -1.f, 1e-5f);
}

}  // namespace
}  // namespace game::test

namespace game::test {
namespace {

TEST_F(DinosaurTest, UnitReturnedMidPopComesBackAtFullSize) {
    Begin();
    Dinosaur* first = PlaceDino(2, ObjType::ALLY);
    Frames(1);
    first->DoScale();
    Frames(3);  // part way through the 0.25 s pop
    ASSERT_NE(first->transform().localScale.x, 1.f);
    bm->ResetData();  // back to the pool mid-pop
    Dinosaur* again = PlaceDino(2, ObjType::ALLY);
    EXPECT_EQ(again, first);  // the same pooled instance
    EXPECT_EQ(again->transform().localScale, engine::Vector3(1, 1, 1));
}

}  // namespace
}  // namespace game::test
