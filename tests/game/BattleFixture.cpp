// The test scene and templates of BattleFixture.
#include "BattleFixture.h"

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/resources/ResourceStore.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "game/battle/DropMoney.h"
#include "game/units/Bullet.h"
#include "game/units/DinoEvent.h"
#include "game/units/WeaponEvent.h"

namespace game::test {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

namespace {

// The name is the text that tests count plays by, see CountPlayed.
std::shared_ptr<engine::AudioClip> Clip(const std::string& name) {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = name;
    clip->lengthSeconds = 0.1f;
    return clip;
}

// Builds the five states a unit's animator can be in. The attack event's time has to lie within
// the Attack state's length of 1 to fall inside it.
std::shared_ptr<engine::AnimatorController> UnitController(float attackEvent, bool attackLoops) {
    auto ctrl = std::make_shared<engine::AnimatorController>();
    ctrl->AddState({.name = "Idle", .length = 1.f, .loop = true, .events = {}});
    ctrl->AddState({.name = "Run", .length = 0.5f, .loop = true, .events = {}});
    // With attackLoops the state starts over by itself and passes its event again on each round;
    // without it, one entry gives one pass.
    ctrl->AddState({.name = "Attack",
                    .length = 1.f,
                    .loop = attackLoops,
                    .events = {{.time = attackEvent, .name = "Attack"}}});
    ctrl->AddState({.name = "Die", .length = 0.5f, .loop = false, .events = {}});
    ctrl->AddState({.name = "Victory", .length = 1.f, .loop = true, .events = {}});
    ctrl->defaultState = "Idle";
    return ctrl;
}

// Root (unit, collider, sound) > centre, hp bar, pivot > model (animator, event receiver).
template <class Unit>
GameObject* BuildUnit(const std::string& name, Transform* parent,
                      std::shared_ptr<const engine::AnimatorController> ctrl, Unit*& unit) {
    GameObject* root = GameObject::Create(name, parent);
    // Handed back through the reference parameter, so that each template can go on to set the
    // fields only its own type has, such as atkRange or hook.
    unit = root->AddComponent<Unit>();
    unit->col = root->AddComponent<engine::BoxCollider>();
    unit->audioSource = root->AddComponent<engine::AudioSource>();
    unit->atkSound = Clip("atk");
    unit->spawnSound = Clip("spawn");
    unit->mergeSound = Clip("merge");
    GameObject* center = GameObject::Create("center", &root->transform());
    // A local offset, so the centre stays one unit above the root wherever the unit is placed.
    center->transform().localPosition = Vector3(0, 1, 0);
    unit->center = &center->transform();
    GameObject* bar = GameObject::Create("hp", &root->transform());
    unit->hpObj = bar;
    unit->hpBar = bar->AddComponent<engine::Image>();
    unit->hpBar->type = engine::Image::Type::Filled;
    GameObject* pivot = GameObject::Create("pivot", &root->transform());
    GameObject* model = GameObject::Create("model", &pivot->transform());
    // The animator sits on the model, not on the root; the templates add the event receiver to
    // this same object.
    unit->anim = model->AddComponent<engine::Animator>();
    // One controller is shared by all units of a kind, which is why it is held as const.
    unit->anim->controller = std::move(ctrl);
    return root;
}

}  // namespace

// Builds the whole scene in a fixed order: managers first, since SetLevels writes through rc, then
// HUD and board, then the templates. Options that shape the attack animations must be set before
// this runs.
void BattleFixture::SetUp() {
    // A test may have set a data component's instance by hand: forget it before this scene
    // registers its own.
    RemoteConfig::instance = nullptr;
    GlobalConfig::instance = nullptr;
    auto log = std::make_unique<AnalyticsLog>();
    // The raw pointer is taken before ownership moves to the platform, and is valid only while the
    // platform keeps this log.
    analytics = log.get();
    engine.platform().analytics = std::move(log);
    engine.screenWidth = 1080;
    engine.screenHeight = 1920;

    // Awake is held back until all three builders are done, because they assign fields after
    // AddComponent, such as ui->textCoin and bm->cam, that would still be unset in an immediate
    // Awake.
    engine.BeginDeferAwake();
    BuildManagers();
    BuildHud();
    BuildBoard();
    engine.EndDeferAwake();
    RegisterTemplates();
    // One level with no units on either side, so there is a design in place until a test sets its
    // own.
    SetLevels({Level({})});
}

// The data components, the battle event, the tutorial and the sound, on one object.
void BattleFixture::BuildManagers() {
    GameObject* managers = GameObject::Create("managers");
    rc = managers->AddComponent<RemoteConfig>();
    rc->SetEnabled(false);  // no remote load: the tests set the level design themselves
    config = managers->AddComponent<GlobalConfig>();
    config->SetEnabled(false);  // no first-run coins: the tests set the balance
    config->isTurnOnSound = true;
    config->spHpAlly = "hp_ally";
    config->spHpEnemy = "hp_enemy";
    for (int lv = 1; lv <= 10; ++lv) {
        Card dino, warrior;
        // Ids count from 0 while levels count from 1: level 3 gets id 2, a dino with 300 hp and 30
        // atk, and a warrior with 240 hp and 24 atk. Cards stop at level 10, though templates go
        // on to 12.
        dino.id = warrior.id = lv - 1;
        dino.hp = 100 * lv;
        dino.atk = 10 * lv;
        warrior.type = CharacterType::CHARACTER;
        warrior.hp = 80 * lv;
        warrior.atk = 8 * lv;
        config->liDinoCard.push_back(dino);
        config->liCharCard.push_back(warrior);
    }
    battleEvent = managers->AddComponent<BattleEvent>();
    tutorial = managers->AddComponent<Tutorial>();
    sound = managers->AddComponent<SoundManager>();
    sound->audioSource = managers->AddComponent<engine::AudioSource>();
    sound->btnSound = Clip("btn");
    sound->coinSound = Clip("coin");
    sound->victorySound = Clip("victory");
    sound->defeatSound = Clip("defeat");
}

void BattleFixture::BuildHud() {
    GameObject* hud = GameObject::Create("hud");
    ui = hud->AddComponent<UIController>();
    ui->uiPrepare = GameObject::Create("prepare", &hud->transform());
    // Kept in the fixture as well as in the controller, so tests can read what the HUD shows.
    textCoin = GameObject::Create("coin", &hud->transform())->AddComponent<engine::Text>();
    textLevel = GameObject::Create("level", &hud->transform())->AddComponent<engine::Text>();
    ui->textCoin = textCoin;
    ui->lv = textLevel;
    ui->textDinoPrice = GameObject::Create("dino", &hud->transform())->AddComponent<engine::Text>();
    ui->textCharPrice = GameObject::Create("char", &hud->transform())->AddComponent<engine::Text>();
}

// The battle manager with 15 slots a side and the camera.
void BattleFixture::BuildBoard() {
    GameObject* board = GameObject::Create("board");
    bm = board->AddComponent<BattleManager>();
    bm->curveScale = engine::AnimationCurve::Linear(0, 0, 1, 1);
    bm->grid = GameObject::Create("grid", &board->transform());
    bm->worldCanvas = GameObject::Create("worldCanvas", &board->transform());
    // Ally row r at z = -1 - 2r, enemy row r at z = 1 + 2r; columns at x = -4 .. 4.
    for (int i = 0; i < 15; ++i) {
        // The remainder gives the column and the integer division the row: slot 8 is column 3 of
        // row 1, so x = 2 and z = 3, with the ally at z = -3 and the enemy facing it at z = 3.
        float x = static_cast<float>(i % 5 - 2) * 2.f, z = 1.f + 2.f * static_cast<float>(i / 5);
        GameObject* a = GameObject::Create("ally" + std::to_string(i), &board->transform());
        a->transform().SetPosition(Vector3(x, 0, -z));
        // Pushed in slot order, so the index in the list is the slot number.
        bm->liAllyPos.push_back(&a->transform());
        GameObject* e = GameObject::Create("enemy" + std::to_string(i), &board->transform());
        e->transform().SetPosition(Vector3(x, 0, z));
        bm->liEnemyPos.push_back(&e->transform());
    }
    GameObject* ground = GameObject::Create("ground", &board->transform());
    GameObject* camObj = GameObject::Create("camera");
    camObj->transform().SetPosition(Vector3(0, 10, -10));
    // Comes after SetPosition, since the direction to the origin depends on where the camera
    // stands.
    camObj->transform().LookAt(Vector3(0, 0, 0));
    bm->cam = camObj->AddComponent<engine::Camera>();
    camFollow = camObj->AddComponent<CamFollow>();
    camFollow->ground = &ground->transform();
    bm->camFollow = camFollow;
}

// Unit, bullet, effect and coin templates of levels 1 to 12, built to `options`.
void BattleFixture::RegisterTemplates() {
    engine::ResourceStore& store = engine.resources();
    // The hit times are copied into the controllers here, so changing them in options later has no
    // effect on units.
    auto dinoCtrl = UnitController(options.dinoHitTime, false);
    auto charCtrl = UnitController(options.charFireTime, true);
    for (int lv = 1; lv <= 12; ++lv) {
        std::string n = std::to_string(lv);
        // The lambda takes n by value because the string ends with this loop pass, and this by
        // pointer, so a template may only be used while the fixture lives.
        store.RegisterTemplate("DinoLv" + n, [this, dinoCtrl, n](Transform* parent) {
            Dinosaur* dino = nullptr;
            GameObject* root = BuildUnit("DinoLv" + n, parent, dinoCtrl, dino);
            // Read each time a unit is built, so a test can change range and speed after SetUp and
            // the next dino gets the new values.
            dino->atkRange = options.dinoAtkRange;
            dino->speed = options.dinoSpeed;
            dino->anim->gameObject().AddComponent<DinoEvent>()->dinosaur = dino;
            return root;
        });
        store.RegisterTemplate("CharacterLv" + n, [this, charCtrl, n](Transform* parent) {
            Character* warrior = nullptr;
            GameObject* root = BuildUnit("CharacterLv" + n, parent, charCtrl, warrior);
            warrior->anim->gameObject().AddComponent<WeaponEvent>()->character = warrior;
            GameObject* hook = GameObject::Create("hook", &warrior->anim->transform());
            // One unit up and half a unit forward of the model, and parented to it, so the hook
            // moves with the animated object.
            hook->transform().localPosition = Vector3(0, 1, 0.5f);
            warrior->hook = &hook->transform();
            return root;
        });
        store.RegisterTemplate("BulletLv" + n, [this, n](Transform* parent) {
            GameObject* o = GameObject::Create("BulletLv" + n, parent);
            o->AddComponent<Bullet>()->colAtk = options.bulletColAtk;
            return o;
        });
    }
    // Bare objects under the right names are enough here. Capturing efx copies a pointer to a
    // string literal, which lasts as long as the process.
    for (const char* efx : {"merge_vfx", "summon_vfx", "HitEfx"})
        store.RegisterTemplate(
            efx, [efx](Transform* parent) { return GameObject::Create(efx, parent); });
    store.RegisterTemplate("DropMoney", [](Transform* parent) {
        GameObject* o = GameObject::Create("DropMoney", parent);
        DropMoney* drop = o->AddComponent<DropMoney>();
        drop->money = o->AddComponent<engine::Text>();
        return o;
    });
}

// Clears the same two instances as SetUp, so that no pointer to this scene's components is left
// for the next test.
void BattleFixture::TearDown() {
    RemoteConfig::instance = nullptr;
    GlobalConfig::instance = nullptr;
}

// Enemies come first and allies second, the reverse of the usual ally-then-enemy order on the
// board; both have the same type, so a swap would compile.
LvData BattleFixture::Level(std::vector<BObjData> enemies, std::vector<BObjData> allies) {
    LvData level;
    level.liEOData = std::move(enemies);
    level.liAOData = std::move(allies);
    return level;
}

// Replaces the whole design rather than adding to it, and needs rc, so it can only be called once
// the managers exist.
void BattleFixture::SetLevels(std::vector<LvData> levels) {
    rc->configLvDesign = ConfigLvDesign{std::move(levels)};
}

// Runs a single frame, the same as Frames(1).
void BattleFixture::Begin() {
    engine.Tick(kStep);
}

// A count of zero or less runs no frame.
void BattleFixture::Frames(int count) {
    for (int i = 0; i < count; ++i) engine.Tick(kStep);
}

// The cast is to a reference, so it throws std::bad_cast if the engine runs on a backend of
// another type.
engine::SilentAudioBackend& BattleFixture::audio() {
    return dynamic_cast<engine::SilentAudioBackend&>(engine.audio().backend());
}

// Each comparison adds 0 or 1. The list is not cleared here, so to count the plays of one step,
// take the number before and after it.
int BattleFixture::CountPlayed(const std::string& clip) {
    int n = 0;
    for (const auto& p : audio().played) n += p.clip == clip;
    return n;
}

}  // namespace game::test
