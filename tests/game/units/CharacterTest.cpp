// The warrior and its projectile: firing at the event, the projectile template by level and
// side, pursuit and the first-step hit, retargeting when the target dies, and spent shots.
#include "game/units/Character.h"

#include <gtest/gtest.h>

#include "../BattleFixture.h"
#include "engine/anim/Animator.h"
#include "engine/math/Vectors.h"
#include "engine/scene/Transform.h"
#include "game/units/Bullet.h"
#include "game/units/Dinosaur.h"

namespace game::test {
namespace {

struct CharacterTest : BattleFixture {
    Bullet* FindBullet(int lv) {
        for (const auto& obj : engine.objects())
            if (obj->name == "BulletLv" + std::to_string(lv) && obj->activeSelf())
                return obj->GetComponent<Bullet>();
        return nullptr;
    }
    Bullet* Shoot(BattleObj* target, engine::Vector3 from, bool isAlly, int dmg = 7) {
        engine::GameObject* obj =
            engine.pool().Spawn("BulletLv1", from, engine::IdentityRotation());
        Bullet* b = obj->GetComponent<Bullet>();
        b->Init(target, dmg, isAlly);
        return b;
    }
};

TEST_F(CharacterTest, FiresTheProjectileOfItsLevelAndSideAtTheNearestLivingOpponent) {
    Begin();
    Character* ally = PlaceChar(2, ObjType::ALLY, 1);
    Character* enemy = PlaceChar(0, ObjType::ENEMY, 4);
    BattleObj* near = PlaceDino(2, ObjType::ENEMY);
    PlaceDino(7, ObjType::ALLY);  // (0, 0, -3): an ally farther from the enemy warrior
    bm->state = G_STATE::BATTLE;

    near->isDie = true;  // died before the firing moment: not shot at
    ally->CheckAttack();
    Bullet* shot = FindBullet(1);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->target.get(), enemy);
    EXPECT_TRUE(shot->isAlly);
    EXPECT_EQ(shot->dmg, 8);
    EXPECT_EQ(shot->transform().position(), ally->hook->position());
    engine::Vector3 aim = engine::Normalized(enemy->CenterPosition() - ally->hook->position());
    EXPECT_NEAR(engine::Dot(shot->transform().forward(), aim), 1.f, 1e-5f);
    EXPECT_EQ(CountPlayed("atk"), 1);

    enemy->CheckAttack();
    Bullet* back = FindBullet(4);
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->isAlly);
    EXPECT_EQ(back->target.get(), ally);
    EXPECT_EQ(back->dmg, 32);

    // After the end a firing moment fires nothing.
    bm->state = G_STATE::END;
    ally->CheckAttack();
    EXPECT_EQ(ActiveCount("BulletLv1"), 1);
}

// A warrior facing its target skips working the bearing out again while the offset holds; a
// new life or a moved target must still turn it.
TEST_F(CharacterTest, TurnsAgainAfterANewLifeOrWhenItsTargetMoves) {
    Begin();
    Character* unit = PlaceChar(0, ObjType::ALLY);
    Dinosaur* other = PlaceDino(4, ObjType::ENEMY);
    bm->state = G_STATE::BATTLE;
    engine::Transform& pivot = *unit->anim->transform().parent();
    auto facesOther = [&] {
        engine::Vector3 bearing =
            engine::Normalized(other->transform().position() - unit->transform().position());
        return engine::Dot(pivot.forward(), bearing) > 1.f - 1e-6f;
    };
    unit->target = other;
    for (int step = 0; step < 40; ++step) unit->FixedUpdate();
    ASSERT_TRUE(facesOther());

    other->transform().SetPosition(other->transform().position() + engine::Vector3(-3, 0, 0));
    for (int step = 0; step < 40; ++step) unit->FixedUpdate();
    EXPECT_TRUE(facesOther());
    other->transform().SetPosition(other->transform().position() + engine::Vector3(3, 0, 0));
    for (int step = 0; step < 40; ++step) unit->FixedUpdate();
    ASSERT_TRUE(facesOther());

    bm->ResetData();
    Character* again = PlaceChar(0, ObjType::ALLY);
    ASSERT_EQ(again, unit);  // the pooled instance, its model straight again
    EXPECT_EQ(pivot.localRotation, engine::IdentityRotation());
    bm->state = G_STATE::BATTLE;
    unit->target = other;  // at the very offset it last faced
    unit->FixedUpdate();
    EXPECT_NE(pivot.localRotation, engine::IdentityRotation());
    for (int step = 0; step < 40; ++step) unit->FixedUpdate();
    EXPECT_TRUE(facesOther());
}

TEST_F(CharacterTest, FiresAtItsAnimationEventAndStaysInItsSlotUntilTheBattleIsWon) {
    config->liCharCard[0].atk = 50;  // two shots kill a level-1 dinosaur
    Begin();
    Character* ally = PlaceChar(2, ObjType::ALLY);
    BattleObj* enemy = PlaceDino(12, ObjType::ENEMY);  // (0, 0, 5): out of its reach at first
    enemy->transform().SetPosition(engine::Vector3(0, 0, 30));
    engine::Vector3 home = ally->transform().position();
    Frames(1);
    Fight();
    EXPECT_EQ(ally->currState, "Attack");
    Frames(20);  // the event is 0.5 s into the loop
    EXPECT_EQ(ActiveCount("BulletLv1"), 0);
    Frames(10);
    EXPECT_EQ(ActiveCount("BulletLv1"), 1);
    ASSERT_TRUE(RunUntil([&] { return bm->state == G_STATE::END; }, 500));
    EXPECT_EQ(bm->result, GAME_RESULT::WIN);
    EXPECT_EQ(ally->transform().position(), home);
    EXPECT_EQ(ally->currState, "Victory");
    // The model turned towards the enemy, the root did not.
    EXPECT_EQ(ally->transform().forward(), engine::Vector3(0, 0, 1));
}

TEST_F(CharacterTest, ProjectileHitsWithinReachOnItsFirstStepAndPaysForEnemies) {
    Begin();
    ui->dinoPrice = ui->charPrice = 100;
    BattleObj* enemy = PlaceDino(2, ObjType::ENEMY);
    BattleObj* ally = PlaceDino(2, ObjType::ALLY);
    Frames(1);
    Shoot(enemy, enemy->CenterPosition() + engine::Vector3(0, 0, -0.3f), true, 25);
    Shoot(ally, ally->CenterPosition() + engine::Vector3(0, 0, 0.3f), false, 25);
    Frames(2);  // a fresh instance starts, then flies
    EXPECT_EQ(dynamic_cast<Dinosaur*>(enemy)->Hp(), 75);
    EXPECT_EQ(dynamic_cast<Dinosaur*>(ally)->Hp(), 75);
    EXPECT_EQ(bm->coinEarn, 25.f);  // only the hit on the enemy pays
    EXPECT_EQ(ActiveCount("HitEfx"), 2);
    EXPECT_EQ(ActiveCount("BulletLv1"), 0);

    // A reused projectile flies on its first step: speed x step towards the centre.
    Bullet* b = Shoot(enemy, enemy->CenterPosition() + engine::Vector3(0, 0, -5), true);
    Frames(1);
    EXPECT_NEAR(engine::Distance(b->transform().position(), enemy->CenterPosition()), 4.6f, 1e-4f);
}

TEST_F(CharacterTest, ProjectileRetargetsWhenItsTargetDiesOrIsSpent) {
    Begin();
    BattleObj* first = PlaceDino(0, ObjType::ENEMY);
    BattleObj* second = PlaceDino(4, ObjType::ENEMY);
    Frames(1);
    bm->state = G_STATE::BATTLE;
    Bullet* b = Shoot(first, engine::Vector3(3, 1, 0), true);
    Frames(2);
    first->isDie = true;
    float before = engine::Distance(b->transform().position(), second->CenterPosition());
    Frames(1);
    EXPECT_EQ(b->target.get(), second);
    engine::Vector3 toSecond =
        engine::Normalized(second->CenterPosition() - b->transform().position());
    EXPECT_NEAR(engine::Dot(b->transform().forward(), toSecond), 1.f, 1e-3f);
    // It flew on towards the new target in the same step.
    EXPECT_NEAR(engine::Distance(b->transform().position(), second->CenterPosition()),
                before - 0.4f, 1e-4f);

    // No living opponent left, or the battle over: spent without a hit.
    for (bool ended : {false, true}) {
        SCOPED_TRACE(ended);
        first->isDie = second->isDie = false;
        bm->state = G_STATE::BATTLE;
        Bullet* shot = Shoot(first, engine::Vector3(0, 1, -20), true);
        Frames(1);
        first->isDie = true;
        second->isDie = !ended;  // in END a living opponent is not searched for
        bm->state = ended ? G_STATE::END : G_STATE::BATTLE;
        int effects = ActiveCount("HitEfx");
        Frames(1);
        EXPECT_FALSE(shot->gameObject().activeSelf());
        EXPECT_EQ(ActiveCount("HitEfx"), effects);
        EXPECT_EQ(bm->coinEarn, 0.f);
    }
}

}  // namespace
}  // namespace game::test
