// The "GamePlay" scene, built in code. Layout (world units, y up, the camera behind the ally
// side looking towards +z): the ally half of the board at z < 0, the enemy half mirrored at
// z > 0, slots 1.6 apart (content/BoardLayout.h); the world origin lies on the centre line,
// outside every slot's cell, which is where the pool first puts a unit before it is moved.
#include "content/Scenes.h"

#include "content/BoardLayout.h"
#include "content/BuiltInResources.h"
#include "content/ContentData.h"
#include "content/DropHints.h"
#include "content/GameSceneGate.h"
#include "content/LoadingScene.h"
#include "content/Sounds.h"
#include "content/UnitTemplates.h"
#include "content/looks/Looks.h"
#include "content/ui/CardDialogs.h"
#include "content/ui/DailyGiftUI.h"
#include "content/ui/HudUI.h"
#include "content/ui/SmallDialogs.h"
#include "content/ui/TutorialUI.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/ResourceStore.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/battle/BattleEvent.h"
#include "game/battle/BattleManager.h"
#include "game/battle/Tutorial.h"
#include "game/ui/UIController.h"
#include "game/units/CamFollow.h"
#include "game/units/SoundManager.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

// Creates an object at `at` relative to its parent; with a null parent the object is a scene root
// and `at` is a world position.
GameObject* Make(const char* name, GameObject* parent, Vector3 at = {0, 0, 0}) {
    GameObject* o = GameObject::Create(name, parent ? &parent->transform() : nullptr);
    o->transform().localPosition = at;
    return o;
}

// Creates one side's slot objects under a named parent and returns their transforms in slot order:
// element i stands at slot position i, so the index in the vector is the slot number. The pointers
// are borrowed; the objects belong to the scene.
std::vector<Transform*> BuildSlots(const char* name, GameObject* board, bool enemy) {
    GameObject* side = Make(name, board);
    std::vector<Transform*> slots;
    for (int i = 0; i < kSlotsPerSide; ++i) {
        std::string slotName =
            std::string(enemy ? "enemy_slot_" : "ally_slot_") + std::to_string(i);
        GameObject* slot =
            Make(slotName.c_str(), side, enemy ? EnemySlotPosition(i) : AllySlotPosition(i));
        slots.push_back(&slot->transform());
    }
    return slots;
}

// The checkered floor of both halves: warm on the ally side, cool on the enemy side.
void BuildFloor(GameObject* board) {
    GameObject* floor = Make("floor", board);
    // Side 0 is the ally half and side 1 the enemy half; the same number picks both the position
    // function and the colour pair below.
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < kSlotsPerSide; ++i) {
            Vector3 at = side ? EnemySlotPosition(i) : AllySlotPosition(i);
            GameObject* tile = Make("floor_tile", floor, at);
            tile->transform().localScale = {kSlotSpacing, 1, kSlotSpacing};
            auto* look = tile->AddComponent<engine::MeshRenderer>();
            look->mesh = kMeshBoardTile;
            // The low bit is the checker parity and side * 2 selects the pair, giving variants 0
            // and 1 for allies, 2 and 3 for enemies. The cell in row 1, column 2 has an odd sum of
            // 3, so it gets variant 1 on the ally half and 3 on the enemy half.
            look->variant = side * 2 + ((i / kSlotsPerRow + i % kSlotsPerRow) & 1);
            look->outline = false;
            look->badge = false;
        }
}

// Outlines of the ally cells: where the player can put units; hidden during the fight.
GameObject* BuildGrid(GameObject* board) {
    GameObject* grid = Make("grid", board);
    for (int i = 0; i < kSlotsPerSide; ++i) {
        std::string name = "tile_" + std::to_string(i);
        // Raised by 0.01 because the floor tile sits at the same slot position, and two flat
        // surfaces at one height would flicker against each other.
        GameObject* tile = Make(name.c_str(), grid, AllySlotPosition(i) + Vector3(0, 0.01f, 0));
        // Slightly smaller than the cell so that neighbouring outlines stay apart: with slots 1.6
        // apart the scale is 1.504, which leaves about 0.1 between them.
        tile->transform().localScale = {kSlotSpacing * 0.94f, 1, kSlotSpacing * 0.94f};
        auto* look = tile->AddComponent<engine::MeshRenderer>();
        look->mesh = kMeshSlotHighlight;
        look->color = {1, 1, 1, 0.55f};
        look->outline = false;
        look->badge = false;
    }
    return grid;
}

struct BoardCamera {
    engine::Camera* cam;
    game::CamFollow* follow;
};

// The camera behind the ally side, following the fight over `ground`.
BoardCamera BuildCamera(GameObject* board, GameObject* ground) {
    GameObject* camObj = Make("Main Camera", board, {0, 12.6f, -11.9f});
    camObj->tag = "MainCamera";
    camObj->transform().LookAt(Vector3(0, 0, -1.5f));
    auto* cam = camObj->AddComponent<engine::Camera>();
    cam->fieldOfView = 60;
    auto* camFollow = camObj->AddComponent<game::CamFollow>();
    camFollow->ground = &ground->transform();
    return {cam, camFollow};
}

// The surface the board input's ray casts hit, and what the board stands on.
void BuildBoardGround(GameObject* board) {
    // A trigger, so it never pushes units.
    GameObject* surface = Make("BoardSurface", board, {0, -0.05f, 0});
    surface->layer = kBoardLayer;
    auto* box = surface->AddComponent<engine::BoxCollider>();
    box->size = {kBoardWidth, 0.1f, kBoardDepth};
    box->isTrigger = true;

    // The board stands on a plinth in a meadow, not in the sky.
    GameObject* base = Make("boardBase", board, {0, -0.28f, 0});
    base->transform().localScale = {kBoardWidth + 0.7f, 0.6f, kBoardDepth + 0.7f};
    auto* baseLook = base->AddComponent<engine::MeshRenderer>();
    baseLook->mesh = kMeshBoardBase;
    baseLook->badge = false;
    GameObject* meadow = Make("meadow", board, {0, -0.5f, 0});
    meadow->transform().localScale = {70, 0.2f, 70};
    auto* meadowLook = meadow->AddComponent<engine::MeshRenderer>();
    meadowLook->mesh = kMeshGround;
    meadowLook->outline = false;
    meadowLook->badge = false;
    meadowLook->castShadow = false;
}

// The glow under the slot a carried unit would land on; hidden until one is carried.
GameObject* BuildPointSelect(GameObject* board) {
    GameObject* pointSelect = Make("pointSelect", board);
    pointSelect->transform().localScale = {kSlotSpacing, 1, kSlotSpacing};
    auto* highlight = pointSelect->AddComponent<engine::MeshRenderer>();
    highlight->mesh = kMeshSlotHighlight;
    highlight->color = {1, 0.9f, 0.3f, 1};
    highlight->outline = false;
    highlight->badge = false;
    pointSelect->SetActive(false);
    return pointSelect;
}

// The burst over the board when a level is won.
engine::ParticleSystem* BuildConfetti(GameObject* board) {
    GameObject* confettiObj = Make("Confetti", board, {0, 1, 1});
    auto* confetti = confettiObj->AddComponent<engine::ParticleSystem>();
    confetti->loop = false;
    confetti->playOnAwake = false;
    confetti->duration = 2;
    confetti->rateOverTime = 0;
    confetti->bursts = {{.time = 0, .count = 120}};
    confetti->startLifetime = {1.2f, 2.0f};
    confetti->startSpeed = {6, 10};
    confetti->startSize = {0.08f, 0.16f};
    confetti->startColor = {1, 0.8f, 0.3f, 1};
    confetti->gravity = 0.6f;
    confetti->shape = {.type = engine::ParticleSystem::ShapeType::Cone, .radius = 1, .angle = 35};
    confetti->maxParticles = 120;
    return confetti;
}

// What the battle manager is handed of the scene.
struct BattleParts {
    BoardCamera camera;
    std::vector<Transform*> allySlots, enemySlots;
    GameObject *cube, *pointSelect, *grid, *worldCanvas;
    engine::ParticleSystem* confetti;
};

void BuildBattleManager(GameObject* board, BattleParts parts) {
    GameObject* managers = Make("BattleManager", board);
    auto* bm = managers->AddComponent<game::BattleManager>();
    bm->cam = parts.camera.cam;
    bm->camFollow = parts.camera.follow;
    bm->liAllyPos = std::move(parts.allySlots);
    bm->liEnemyPos = std::move(parts.enemySlots);
    bm->cube = parts.cube;
    // The scale pop: up past full size, then settle.
    bm->curveScale = engine::AnimationCurve({{0, 0, 0, 4}, {0.6f, 1.2f, 0, 0}, {1, 1, 0, 0}});
    bm->pointSelect = parts.pointSelect;
    bm->grid = parts.grid;
    bm->worldCanvas = parts.worldCanvas;
    bm->confettiEfx = parts.confetti;
}

void BuildSoundManager(GameObject* board) {
    GameObject* soundObj = Make("SoundManager", board);
    auto* source = soundObj->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    auto* sound = soundObj->AddComponent<game::SoundManager>();
    sound->audioSource = source;
    SoundBank sounds = Sounds();
    sound->btnSound = sounds.button;
    sound->coinSound = sounds.coin;
    sound->victorySound = sounds.victory;
    sound->defeatSound = sounds.defeat;
}

}  // namespace

void BuildGamePlay(engine::Scene& /*scene*/) {
    EnsureConfigObject();

    // Everything below waits, inactive, for the gate.
    GameObject* board = Make(kBoardRootName, nullptr);
    GameObject* ground = Make("ground", board);
    BattleParts parts;
    parts.camera = BuildCamera(board, ground);
    BuildBoardGround(board);
    parts.allySlots = BuildSlots("AllySlots", board, false);
    parts.enemySlots = BuildSlots("EnemySlots", board, true);
    BuildFloor(board);
    parts.grid = BuildGrid(board);
    parts.pointSelect = BuildPointSelect(board);
    parts.cube = Make("cube", board);
    parts.cube->transform().localScale = {0.2f, 0.2f, 0.2f};

    parts.worldCanvas = Make("WorldCanvas", board);
    parts.worldCanvas->AddComponent<engine::RectTransform>()->sizeDelta = {kBoardWidth,
                                                                           kBoardDepth};
    parts.worldCanvas->AddComponent<engine::Canvas>()->renderMode = engine::RenderMode::WorldSpace;
    parts.confetti = BuildConfetti(board);

    BuildBattleManager(board, std::move(parts));
    Make("BattleEvent", board)->AddComponent<game::BattleEvent>();
    AddDropHints(board);
    Make("Tutorial", board)->AddComponent<game::Tutorial>();
    BuildSoundManager(board);

    BuildHudUI(board);
    AddSmallDialogs(*board);
    BuildTutorialUI(board);

    board->SetActive(false);
    GameObject* gate = Make("SceneGate", nullptr);
    gate->AddComponent<GameSceneGate>()->board = board;
}

// Ties scene names to builder functions; nothing is built here. A builder runs when its scene is
// loaded by that name, so the strings must match the ones used for loading.
void RegisterScenes() {
    engine::Engine::Get().scenes().RegisterScene("GamePlay", BuildGamePlay);
    engine::Engine::Get().scenes().RegisterScene(kLoadingSceneName, BuildLoading);
}

// The built-in documents go in first, because the looks and the unit templates are read from
// resource text in the steps after it. The scenes come last, so the templates they rely on are
// registered before one can be loaded.
void RegisterContent() {
    RegisterBuiltInResources(engine::Engine::Get().resources());
    RegisterLooks(engine::Resources::LoadText("Data/looks"));
    RegisterUnitTemplates(engine::Engine::Get().resources());
    RegisterCardDialogs(engine::Engine::Get().resources());
    RegisterDailyGiftUI(engine::Engine::Get().resources());
    RegisterScenes();
}

}  // namespace content
