// The templates built from the rows: the structure the unit code relies on, and values
// taken from the row rather than from the components' defaults.
#include "content/UnitTemplates.h"

#include <gtest/gtest.h>

#include "ContentTestSupport.h"
#include "audio/ClipSynth.h"
#include "content/looks/Looks.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/pool/ObjectPool.h"
#include "engine/resources/ResourceStore.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/battle/BattleManager.h"
#include "game/battle/DropMoney.h"
#include "game/units/Bullet.h"
#include "game/units/Character.h"
#include "game/units/DinoEvent.h"
#include "game/units/Dinosaur.h"
#include "game/units/WeaponEvent.h"

namespace content {
namespace {

// Registers the templates from its own copy of the unit tables, then lets each test instantiate
// them and compare the result with the same rows. The order in SetUp matters: rows are changed
// first, then the clips and finally the templates are registered. Game-wide instances are reset
// before and after each test, so no test sees another's.
class UnitTemplates : public ::testing::Test {
protected:
    engine::Engine engine;
    UnitTables tables = BuiltInUnitTables();
    void SetUp() override {
        test::ResetGameInstances();
        // Rows unlike every default, so a value the builder forgot shows.
        tables.dinos[2].atkRange = 2.75f;
        tables.dinos[2].speed = 4.25f;
        tables.dinos[2].radius = 0.61f;
        // Index 6 is the row behind BulletLv7, which the pool test spawns and expects to carry
        // this 0.77.
        tables.bullets[6].colAtk = 0.77f;
        tables.bullets[6].speed = 31;
        // ExpectUnitStructure requires the attack, spawn and merge sounds to be set, so the clips
        // are registered before any unit is built.
        audio::RegisterGameClips(engine.audio());  // the app registers them at start-up
        RegisterUnitTemplates(engine.resources(), tables);
    }
    void TearDown() override { test::ResetGameInstances(); }
};

// The parts both families share; returns the model.
template <class Unit>
engine::GameObject* ExpectUnitStructure(Unit* unit, const UnitRow& row) {
    // Only EXPECT checks are used here, because gtest's ASSERT macros need a function that returns
    // void and this one returns the model.
    engine::GameObject& root = unit->gameObject();
    EXPECT_EQ(root.name, row.name);
    auto* col = root.GetComponent<engine::SphereCollider>();
    // The field must name the very collider on this instance's root; one still pointing into the
    // template would differ.
    EXPECT_EQ(unit->col, col);
    EXPECT_FLOAT_EQ(col->radius, row.radius);
    EXPECT_TRUE(col->isTrigger) << "placed units pass through each other";
    auto* body = root.GetComponent<engine::Rigidbody>();
    EXPECT_TRUE(body && !body->isKinematic);
    EXPECT_TRUE(unit->audioSource && !unit->audioSource->playOnAwake);
    EXPECT_TRUE(unit->atkSound && unit->spawnSound && unit->mergeSound);
    EXPECT_FLOAT_EQ(unit->atkRange, row.atkRange);
    EXPECT_FLOAT_EQ(unit->speed, row.speed);

    EXPECT_EQ(&unit->hpObj->transform().parent()->gameObject(), &root);
    // The template keyword is needed because the type of unit depends on the parameter; without it
    // the compiler would read the angle bracket as less-than.
    auto* canvas = unit->hpObj->template GetComponent<engine::Canvas>();
    EXPECT_TRUE(canvas && canvas->renderMode == engine::RenderMode::WorldSpace);
    EXPECT_EQ(unit->hpBar->type, engine::Image::Type::Filled);
    EXPECT_TRUE(unit->hpBar->transform().IsChildOf(&unit->hpObj->transform()));
    EXPECT_EQ(unit->center->parent(), &root.transform());
    EXPECT_GT(unit->center->localPosition.y, 0.f);

    // anim sits on the model, whose parent is the pivot under the root.
    engine::Transform* pivot = unit->anim->transform().parent();
    EXPECT_EQ(pivot->parent(), &root.transform());
    EXPECT_EQ(&unit->anim->gameObject(), unit->mesh);
    // FindState yields an index, and a negative one counts as missing. Run is not listed, as only
    // the dinosaur test asks for it.
    for (const char* state : {"Idle", "Attack", "Die", "Victory"})
        EXPECT_GE(unit->anim->controller->FindState(state), 0) << state;
    return unit->mesh;
}

TEST_F(UnitTemplates, DinosaursCarryTheirRow) {
    for (const UnitRow& row : tables.dinos) {
        engine::GameObject* o = engine.resources().Instantiate(row.name);
        ASSERT_TRUE(o) << row.name;
        auto* dino = o->GetComponent<game::Dinosaur>();
        ASSERT_TRUE(dino) << row.name;
        engine::GameObject* model = ExpectUnitStructure(dino, row);
        auto* ev = model->GetComponent<game::DinoEvent>();
        ASSERT_TRUE(ev);
        // The event component sits on the model, away from the unit on the root, so the link must
        // lead back to this instance and not to another dinosaur.
        EXPECT_EQ(ev->dinosaur, dino);
        EXPECT_GE(dino->anim->controller->FindState("Run"), 0);
    }
}

TEST_F(UnitTemplates, WarriorsCarryTheirRowAndAMuzzle) {
    for (const UnitRow& row : tables.characters) {
        engine::GameObject* o = engine.resources().Instantiate(row.name);
        ASSERT_TRUE(o) << row.name;
        auto* warrior = o->GetComponent<game::Character>();
        ASSERT_TRUE(warrior) << row.name;
        engine::GameObject* model = ExpectUnitStructure(warrior, row);
        auto* ev = model->GetComponent<game::WeaponEvent>();
        ASSERT_TRUE(ev);
        EXPECT_EQ(ev->character, warrior);
        ASSERT_TRUE(warrior->hook);
        // Being under the model lets the muzzle follow the model's movement; directly under the
        // root it would stay behind.
        EXPECT_TRUE(warrior->hook->IsChildOf(&model->transform()));
        const auto& attack =
            warrior->anim->controller->states()[warrior->anim->controller->FindState("Attack")];
        EXPECT_TRUE(attack.loop) << "the warrior fires from a repeating state";
        // This guards the index on the next line, and a single event means one shot per pass of
        // the loop.
        ASSERT_EQ(attack.events.size(), 1u);
        EXPECT_EQ(attack.events[0].name, "Attack");
    }
}

// The animation event reaches the unit through the model's event component.
TEST_F(UnitTemplates, AttackEventOfTheModelReachesTheDinosaur) {
    // The hit places its effect through the battle manager; this one never prepares a level.
    auto* bm = engine::GameObject::Create("BattleManager")->AddComponent<game::BattleManager>();
    // Disabled before the first tick: the manager only has to exist for the hit to find it.
    bm->SetEnabled(false);
    engine::GameObject* o = engine.resources().Instantiate("DinoLv1");
    auto* dino = o->GetComponent<game::Dinosaur>();
    game::BObjDetail detail{.hp = 50,
                            .atk = 7,
                            .type = game::ObjType::ALLY,
                            .charType = game::CharacterType::DINOSAUR,
                            .posIndex = 0,
                            .lv = 1};
    // The same detail serves attacker and victim, so both start with 50 health and an attack of 7.
    dino->Init(detail);
    engine::GameObject* victimObj = engine.resources().Instantiate("DinoLv1");
    auto* victim = victimObj->GetComponent<game::Dinosaur>();
    detail.type = game::ObjType::ALLY;  // an ally target: no coins, no battle manager needed
    victim->Init(detail);
    dino->target = victim;
    dino->anim->Play("Attack");
    // The time comes from the row, so retiming the attack does not break the test. The loop then
    // runs 0.1 s past it: for a hit at 0.4 s that is about 30 ticks, enough to reach the event but
    // too short for a second pass.
    float hitTime = tables.dinos[0].states[2].events[0].time;
    for (float t = 0; t < hitTime + 0.1f; t += 1.f / 60) engine.Tick(1.f / 60);
    // Exactly one hit leaves 43. A result of 50 would mean the event never reached the unit, and
    // 36 that it struck twice.
    EXPECT_EQ(victim->Hp(), 50 - 7);
}

// The level badge sits beside the health bar, never on it, and reads against any body colour:
// the number on a dark disc inside a ring of the level's colour.
TEST_F(UnitTemplates, TheLevelBadgeRidesBesideTheHealthBar) {
    // The level colours come from this document, so it is registered before units are built and
    // compared with LevelColor.
    RegisterLooks(test::ReadResource("Data/looks.json"));
    for (const char* name : {"DinoLv1", "DinoLv10", "CharacterLv4", "CharacterLv10"}) {
        SCOPED_TRACE(name);
        engine::GameObject* unit = engine::Resources::Instantiate(name, nullptr);
        ASSERT_TRUE(unit);
        engine::GameObject* bar = nullptr;
        // Both searches look at direct children only: hpObj must hang from the root and the badge
        // from hpObj, under exactly these names.
        for (engine::Transform* c : unit->transform().children())
            if (c->gameObject().name == "hpObj") bar = &c->gameObject();
        ASSERT_TRUE(bar);
        engine::GameObject* badge = nullptr;
        for (engine::Transform* c : bar->transform().children())
            if (c->gameObject().name == "badge") badge = &c->gameObject();
        ASSERT_TRUE(badge);
        engine::Rect barRect = bar->GetComponent<engine::RectTransform>()->WorldRect();
        engine::Rect badgeRect = badge->GetComponent<engine::RectTransform>()->WorldRect();
        // The badge may reach at most 5 units into the bar: if the bar starts at x = -50, the
        // badge has to end at -45 or further left.
        EXPECT_LE(badgeRect.xMax(), barRect.xMin() + 5) << "the badge covers the bar";
        // Together with the next check, this makes the badge span at least the bar's full height.
        EXPECT_LE(badgeRect.yMin(), barRect.yMin());
        EXPECT_GE(badgeRect.yMax(), barRect.yMax());

        // Everything after "Lv" is the level, so CharacterLv10 gives "10", where taking just the
        // last character would give "0".
        std::string level = std::string(name).substr(std::string(name).find("Lv") + 2);
        // The ring is the image on the badge object itself; the dark disc is a separate image,
        // found below on the object that holds the number.
        engine::Color ring = badge->GetComponent<engine::Image>()->color;
        engine::Color expected = LevelColor(std::stoi(level));
        EXPECT_EQ(ring.r, expected.r);
        EXPECT_EQ(ring.g, expected.g);
        auto* text = badge->GetComponentInChildren<engine::Text>();
        ASSERT_TRUE(text);
        EXPECT_EQ(text->text, level);
        auto* disc = text->gameObject().GetComponent<engine::Image>();
        ASSERT_TRUE(disc);
        // Weighted brightness in which green counts most. A grey of 0.2 gives 0.2 and passes the
        // limit below, while pure red gives 0.3 and fails.
        auto luma = [](engine::Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; };
        EXPECT_LT(luma(disc->color), 0.25f) << "white digits need a dark ground";
        engine::Destroy(unit);
    }
}

TEST_F(UnitTemplates, ProjectilesEffectsAndCoinLabel) {
    // Every row is instantiated, so a row whose template was not registered fails under its own
    // name.
    for (const BulletRow& row : tables.bullets) {
        engine::GameObject* o = engine.resources().Instantiate(row.name);
        ASSERT_TRUE(o) << row.name;
        auto* b = o->GetComponent<game::Bullet>();
        ASSERT_TRUE(b);
        EXPECT_FLOAT_EQ(b->speed, row.speed);
        EXPECT_FLOAT_EQ(b->colAtk, row.colAtk);
    }
    for (const EffectRow& row : tables.effects) {
        auto* ps = engine.resources().Instantiate(row.name)->GetComponent<engine::ParticleSystem>();
        ASSERT_TRUE(ps) << row.name;
        // A looping effect would keep emitting for as long as it is out of the pool, so each one
        // must play just once.
        EXPECT_FALSE(ps->loop);
        EXPECT_TRUE(ps->playOnAwake) << "a pooled effect replays when lent again";
        ASSERT_EQ(ps->bursts.size(), 1u);
        // The particle count is the row's own, delivered in the single burst that the line above
        // makes sure exists.
        EXPECT_EQ(ps->bursts[0].count, row.burst);
        EXPECT_LE(ps->startLifetime.max, 3.f) << "effects go back to the pool after 3 s";
    }
    auto* drop = engine.resources().Instantiate("DropMoney")->GetComponent<game::DropMoney>();
    ASSERT_TRUE(drop && drop->money);
    EXPECT_FLOAT_EQ(drop->duration, tables.dropMoney.duration);
}

// Pooled instances are built from the registered rows too, and reused.
TEST_F(UnitTemplates, PoolLendsAndReusesInstances) {
    engine::ObjectPool& pool = engine.pool();
    engine::GameObject* a = pool.Spawn("BulletLv7", {1, 2, 3}, engine::IdentityRotation());
    ASSERT_TRUE(a);
    // This is the value written in SetUp, so a bullet built from the unchanged tables or from the
    // component's default would fail.
    EXPECT_FLOAT_EQ(a->GetComponent<game::Bullet>()->colAtk, 0.77f);
    pool.Despawn(a);
    // The same pointer shows that the returned bullet is lent again. Despawn has to come first:
    // while the bullet is still out, the pool would need a second one.
    EXPECT_EQ(pool.Spawn("BulletLv7", {0, 0, 0}, engine::IdentityRotation()), a);
}

}  // namespace
}  // namespace content
