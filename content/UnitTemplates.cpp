// Builders of the battle's pooled templates. Sizes, reach, speed and animation timing come
// from the rows; the structure is the same for every level of a family.
#include "content/UnitTemplates.h"

#include <cstdlib>

#include "content/Sounds.h"
#include "content/looks/Looks.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/ResourceStore.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/battle/DropMoney.h"
#include "game/data/GameDefine.h"
#include "game/units/Bullet.h"
#include "game/units/Character.h"
#include "game/units/DinoEvent.h"
#include "game/units/Dinosaur.h"
#include "game/units/WeaponEvent.h"

namespace content {

namespace {

// The level a template name ends with: "DinoLv7" gives 7.
int LevelInName(const std::string& name) {
    // Walks back from the end over the digits, so i stops at the first digit of the final run. For
    // "DinoLv12" it goes from 8 to 6 and atoi reads "12". A name that does not end in a digit
    // leaves i at the end and counts as level 1.
    size_t i = name.size();
    while (i > 0 && name[i - 1] >= '0' && name[i - 1] <= '9') --i;
    return i < name.size() ? std::atoi(name.c_str() + i) : 1;
}

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

// Creates an object placed relative to its parent, which is dereferenced and so must not be null.
GameObject* Child(const char* name, GameObject* parent, Vector3 local = {0, 0, 0}) {
    GameObject* o = GameObject::Create(name, &parent->transform());
    o->transform().localPosition = local;
    return o;
}

// The health bar: a small world-space canvas above the body, 1 x 0.14 world units.
engine::Image* BuildHpBar(GameObject* root, const UnitRow& row, engine::GameObject*& hpObj) {
    // Returns the fill image and hands the bar's root object back through hpObj, since the unit
    // needs both. The offset follows the unit's height: a body 1.2 high carries its bar at y =
    // 1.55.
    hpObj = Child("hpObj", root, {0, row.height + 0.35f, 0});
    auto* rect = hpObj->AddComponent<engine::RectTransform>();
    // Laid out in canvas units and shrunk by the 0.01 scale below, so 100 becomes 1 world unit.
    // The badge sizes and font size further down are in these same units.
    rect->sizeDelta = {100, 14};
    hpObj->transform().localScale = {0.01f, 0.01f, 0.01f};
    hpObj->AddComponent<engine::Canvas>()->renderMode = engine::RenderMode::WorldSpace;

    GameObject* bg = Child("bg", hpObj);
    bg->AddComponent<engine::RectTransform>()->Stretch();
    auto* back = bg->AddComponent<engine::Image>();
    back->color = {0.12f, 0.12f, 0.16f, 0.85f};
    back->raycastTarget = false;

    GameObject* fill = Child("fill", hpObj);
    fill->AddComponent<engine::RectTransform>()->Stretch();
    auto* bar = fill->AddComponent<engine::Image>();
    // A filled image shows part of its width according to its fill amount, so health can change
    // without resizing the rectangle.
    bar->type = engine::Image::Type::Filled;
    bar->fillMethod = engine::Image::FillMethod::Horizontal;
    bar->fillOrigin = 0;
    bar->raycastTarget = false;

    // The level badge rides at the bar's left end, so the two never cross whatever the unit's
    // height: a ring in the level's colour round a dark disc, the number in white on it.
    GameObject* badge = Child("badge", hpObj);
    auto* badgeRect = badge->AddComponent<engine::RectTransform>();
    // This call sets the anchors and the pivot together, so the pivot override has to come after
    // it. The badge hangs from its own right edge: with a width of 34 and an offset of 4 it spans
    // -30 to 4 measured from the bar's left end, overlapping the bar by 4.
    badgeRect->SetAnchorsAndPivot({0, 0.5f});
    badgeRect->pivot = {1, 0.5f};
    badgeRect->anchoredPosition = {4, 0};
    badgeRect->sizeDelta = {34, 34};
    auto* ring = badge->AddComponent<engine::Image>();
    ring->sprite = "circle";
    ring->color = LevelColor(LevelInName(row.name));
    ring->raycastTarget = false;
    GameObject* disc = Child("disc", badge);
    auto* discRect = disc->AddComponent<engine::RectTransform>();
    // Eight units smaller than the ring's 34, which leaves a coloured border 4 wide around the
    // disc.
    discRect->sizeDelta = {26, 26};
    auto* dark = disc->AddComponent<engine::Image>();
    dark->sprite = "circle";
    dark->color = {0.17f, 0.13f, 0.24f, 1};
    dark->raycastTarget = false;
    auto* number = disc->AddComponent<engine::Text>();
    number->text = std::to_string(LevelInName(row.name));
    number->fontSize = 22;
    number->bold = true;
    number->font = "title";
    number->raycastTarget = false;
    return bar;
}

// Root, collider, sound source, bar, centre, pivot and model shared by both families.
struct UnitParts {
    // Borrowed pointers into the object tree under root; this struct frees nothing. It carries the
    // pieces from BuildUnitBody to FillUnit.
    GameObject* root;
    GameObject* hpObj;
    engine::Image* hpBar;
    engine::SphereCollider* col;
    engine::AudioSource* audio;
    Transform* center;
    GameObject* model;
    engine::Animator* anim;
};

// Builds what both families share and leaves the unit component to the caller. The collider,
// rigidbody and audio source sit on the root, while the animator and renderer sit on the model
// under the pivot.
UnitParts BuildUnitBody(const UnitRow& row,
                        std::shared_ptr<const engine::AnimatorController> controller,
                        Transform* parent) {
    UnitParts p{};
    p.root = GameObject::Create(row.name, parent);
    p.col = p.root->AddComponent<engine::SphereCollider>();
    p.col->radius = row.radius;
    // Lifted by its own radius so that the sphere rests on the root's origin: a radius of 0.5
    // reaches from y = 0 to y = 1.
    p.col->center = {0, row.radius, 0};
    p.col->isTrigger = true;  // solid only during the fight
    p.root->AddComponent<engine::Rigidbody>();
    p.audio = p.root->AddComponent<engine::AudioSource>();
    p.audio->playOnAwake = false;

    p.hpBar = BuildHpBar(p.root, row, p.hpObj);
    // A point slightly above mid-height, at 55 percent: a unit 2 high gets it at y = 1.1.
    p.center = &Child("center", p.root, {0, row.height * 0.55f, 0})->transform();
    GameObject* pivot = Child("pivot", p.root);
    p.model = Child("model", pivot);
    // The scale is set on the model, not the root, so the collider, health bar and centre point
    // keep the sizes given in the row.
    p.model->transform().localScale = {row.modelScale, row.modelScale, row.modelScale};
    p.anim = p.model->AddComponent<engine::Animator>();
    p.anim->controller = std::move(controller);
    // The renderer builds the body from the family and level and poses it from the animator.
    auto* body = p.model->AddComponent<engine::MeshRenderer>();
    // rfind with position 0 tests whether the name starts with the prefix. A name without it gets
    // the warrior mesh, so the prefix in the unit rows decides the family's look.
    body->mesh = row.name.rfind(game::GameDefine::prefix_dino, 0) == 0 ? kMeshDino : kMeshWarrior;
    body->variant = LevelInName(row.name);
    return p;
}

// A template, so it accepts either unit class as long as it has these fields. It copies the
// pointers from the body and the tuning values from the row; sounds differ by family and are set
// by the callers.
template <class Unit>
void FillUnit(Unit* unit, const UnitParts& p, const UnitRow& row) {
    unit->audioSource = p.audio;
    unit->center = p.center;
    unit->col = p.col;
    unit->mesh = p.model;
    unit->outline = "unit_outline";
    unit->normal = "unit_normal";
    unit->getDmg = "unit_hit";
    unit->anim = p.anim;
    unit->hpObj = p.hpObj;
    unit->hpBar = p.hpBar;
    unit->atkRange = row.atkRange;
    unit->speed = row.speed;
}

}  // namespace

// Turns the row's animation states and their timed events into a controller. It is returned as
// const because the copies of a unit made from one template share it, so no copy may change it.
std::shared_ptr<const engine::AnimatorController> MakeController(const UnitRow& row) {
    auto ctrl = std::make_shared<engine::AnimatorController>();
    for (const AnimStateRow& s : row.states) {
        engine::AnimatorState state{
            .name = s.name, .length = s.length, .loop = s.loop, .events = {}};
        for (const AnimEventRow& e : s.events) state.events.push_back({e.time, e.name});
        ctrl->AddState(std::move(state));
    }
    // The starting state is chosen by name, so the row's states should include one called "Idle".
    ctrl->defaultState = "Idle";
    return ctrl;
}

GameObject* BuildDino(const UnitRow& row,
                      std::shared_ptr<const engine::AnimatorController> controller,
                      Transform* parent) {
    UnitParts p = BuildUnitBody(row, std::move(controller), parent);
    auto* dino = p.root->AddComponent<game::Dinosaur>();
    FillUnit(dino, p, row);
    SoundBank sounds = Sounds();
    dino->atkSound = sounds.dinoAttack;
    dino->spawnSound = sounds.dinoSpawn;
    dino->mergeSound = sounds.dinoMerge;
    // Placed on the model, the object that holds the animator, and pointed back at the unit on the
    // root.
    p.model->AddComponent<game::DinoEvent>()->dinosaur = dino;
    return p.root;
}

// Follows the same steps as BuildDino, with one addition: a hook that marks where shots leave the
// warrior.
GameObject* BuildCharacter(const UnitRow& row,
                           std::shared_ptr<const engine::AnimatorController> controller,
                           Transform* parent) {
    UnitParts p = BuildUnitBody(row, std::move(controller), parent);
    auto* warrior = p.root->AddComponent<game::Character>();
    FillUnit(warrior, p, row);
    SoundBank sounds = Sounds();
    warrior->atkSound = sounds.warriorAttack;
    warrior->spawnSound = sounds.warriorSpawn;
    warrior->mergeSound = sounds.warriorMerge;
    // The muzzle, in the model's units: chest height, a little in front.
    warrior->hook = &Child("hook", p.model, {0.25f, 0.75f, 0.5f})->transform();
    p.model->AddComponent<game::WeaponEvent>()->character = warrior;
    return p.root;
}

GameObject* BuildBullet(const BulletRow& row, Transform* parent) {
    GameObject* root = GameObject::Create(row.name, parent);
    auto* bullet = root->AddComponent<game::Bullet>();
    bullet->speed = row.speed;
    bullet->colAtk = row.colAtk;
    GameObject* mesh = Child("mesh", root);
    // The mesh is a child so that the stretch along z leaves the root unscaled. A radius of 0.1
    // gives a scale of 0.1 by 0.1 by 0.3.
    mesh->transform().localScale = {row.radius, row.radius, row.radius * 3};
    auto* look = mesh->AddComponent<engine::MeshRenderer>();
    look->mesh = kMeshBullet;
    look->variant = LevelInName(row.name);
    look->badge = false;
    return root;
}

GameObject* BuildEffect(const EffectRow& row, Transform* parent) {
    GameObject* root = GameObject::Create(row.name, parent);
    auto* ps = root->AddComponent<engine::ParticleSystem>();
    ps->duration = row.lifetime;
    ps->loop = false;
    ps->playOnAwake = true;  // replays each time the pool lends it
    ps->rateOverTime = 0;
    ps->bursts = {{.time = 0, .count = row.burst}};
    // Lifetimes range from 60 to 100 percent of the row's value. As the burst comes at time 0, the
    // longest-lived particle ends together with the duration set above.
    ps->startLifetime = {row.lifetime * 0.6f, row.lifetime};
    ps->startSpeed = {row.speed * 0.5f, row.speed};
    ps->startSize = {row.size * 0.7f, row.size};
    ps->startColor = {row.color[0], row.color[1], row.color[2], row.color[3]};
    ps->gravity = row.gravity;
    // A shape other than "cone", including a misspelt one, becomes a sphere.
    ps->shape.type = row.shape == "cone" ? engine::ParticleSystem::ShapeType::Cone
                                         : engine::ParticleSystem::ShapeType::Sphere;
    ps->shape.radius = 0.2f;
    // Equal to the burst, so the whole burst fits and no room is kept beyond it.
    ps->maxParticles = row.burst;
    return root;
}

GameObject* BuildDropMoney(const DropMoneyRow& row, Transform* parent) {
    GameObject* root = GameObject::Create(row.name, parent);
    auto* rect = root->AddComponent<engine::RectTransform>();
    // The box grows with the font to leave room for the amount: size 40 gives 200 by 56.
    rect->sizeDelta = {row.fontSize * 5, row.fontSize * 1.4f};
    auto* drop = root->AddComponent<game::DropMoney>();
    drop->duration = row.duration;
    drop->rise = row.rise;
    GameObject* label = Child("money", root);
    label->AddComponent<engine::RectTransform>()->Stretch();
    auto* text = label->AddComponent<engine::Text>();
    text->fontSize = row.fontSize;
    text->bold = true;
    text->outline = true;
    text->color = {1, 0.86f, 0.2f, 1};
    text->raycastTarget = false;
    drop->money = text;
    return root;
}

// Registers one builder per row under the row's name, which is therefore the name to ask for. The
// lambdas capture the rows by value because they run long after this call, when the tables may be
// gone. A unit's controller is made once here and shared by the objects its builder creates.
void RegisterUnitTemplates(engine::ResourceStore& store, const UnitTables& tables) {
    for (const UnitRow& row : tables.dinos)
        store.RegisterTemplate(row.name, [row, ctrl = MakeController(row)](Transform* parent) {
            return BuildDino(row, ctrl, parent);
        });
    for (const UnitRow& row : tables.characters)
        store.RegisterTemplate(row.name, [row, ctrl = MakeController(row)](Transform* parent) {
            return BuildCharacter(row, ctrl, parent);
        });
    for (const BulletRow& row : tables.bullets)
        store.RegisterTemplate(row.name,
                               [row](Transform* parent) { return BuildBullet(row, parent); });
    for (const EffectRow& row : tables.effects)
        store.RegisterTemplate(row.name,
                               [row](Transform* parent) { return BuildEffect(row, parent); });
    // The money label is a single row rather than a list, so it gets one registration.
    store.RegisterTemplate(tables.dropMoney.name, [row = tables.dropMoney](Transform* parent) {
        return BuildDropMoney(row, parent);
    });
}

void RegisterUnitTemplates(engine::ResourceStore& store) {
    // The tables are a temporary that dies at the end of this statement, which is why the builders
    // must hold copies. The store needs the "Data/units" text available before this call.
    RegisterUnitTemplates(store, LoadUnitTables(store.LoadText("Data/units")));
}

}  // namespace content
