// The sample scene for the renderer's tests and benchmark; its looks are the game's own.
#include "bench/support/SampleScene.h"

#include <memory>
#include <optional>
#include <string>

#include "content/BuiltInResources.h"
#include "content/looks/Looks.h"
#include "engine/anim/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace sample {

using namespace engine;

// The single anchor point also goes in as the pivot, so `pos` runs from that point of the parent
// to the same point of the new box. Callers that want another pivot set it afterwards, as the buy
// buttons do.
static RectTransform* Node(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos,
                           Vector2 size) {
    GameObject* o = GameObject::Create(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetAnchorsAndPivot(anchor);
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
}

// The box is centred on its parent. The Text is returned so that a caller can restyle it, or reach
// its RectTransform through the game object to move it.
static Text* Label(Transform* parent, const std::string& text, float size, Vector2 boxSize) {
    auto* rt = Node("Text", parent, {0.5f, 0.5f}, {0, 0}, boxSize);
    auto* t = rt->gameObject().AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->outline = true;
    return t;
}

void RegisterGameLooks() {
    // The built-in text is only a view, so it is copied into a string for RegisterLooks. Without
    // the resource, nullopt is passed on rather than an empty string.
    std::optional<std::string_view> looks = content::BuiltInText("Data/looks");
    content::RegisterLooks(looks ? std::optional<std::string>(*looks) : std::nullopt);
}

// A health bar over a unit, as the game's: a dark back and a fill of the side's colour.
static void AddHealthBar(GameObject* unit, int index, bool enemy) {
    GameObject* bar = GameObject::Create("HpBar", &unit->transform());
    bar->transform().localPosition = {0, 2.6f, 0};
    // The bar is laid out in canvas units: at 0.01 its width of 90 becomes 0.9 in the unit's
    // space, and about 0.77 in the world once the unit's own 0.85 scale applies.
    bar->transform().localScale = {0.01f, 0.01f, 0.01f};
    auto* canvas = bar->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::WorldSpace;
    auto* crt = bar->AddComponent<RectTransform>();
    crt->sizeDelta = {90, 14};
    auto* bg = Node("Bg", &bar->transform(), {0.5f, 0.5f}, {0, 0}, {90, 14});
    bg->gameObject().AddComponent<Image>()->sprite = "bar_bg";
    // Smaller than the back by 6 by 5, which leaves a dark rim of 3 at the sides and 2.5 above and
    // below.
    auto* fill = Node("Fill", &bar->transform(), {0.5f, 0.5f}, {0, 0}, {84, 9});
    auto* img = fill->gameObject().AddComponent<Image>();
    img->sprite = "bar_fill";
    img->type = Image::Type::Filled;
    // Varied fills that repeat every ten units: index 0 gives 0.35, index 9 gives 0.935.
    img->SetFillAmount(0.35f + 0.065f * static_cast<float>(index % 10));
    img->color = enemy ? Color{0.95f, 0.25f, 0.25f, 1} : Color{0.35f, 0.9f, 0.3f, 1};
}

// The board's 30 tiles, and a unit on each of the first `options.units` of them. Rows 0..2 are
// the allies' (near the camera), 3..5 the enemies'.
static void BuildBoard(const SampleSceneOptions& options) {
    // One controller is built for the whole board and shared by every unit's Animator.
    auto controller = std::make_shared<AnimatorController>();
    controller->AddState({.name = "Idle", .length = 1, .loop = true, .events = {}});
    controller->AddState({.name = "Attack",
                          .length = 1,
                          .loop = true,
                          .events = {{.time = 0.4f, .name = "Attack"}}});
    controller->defaultState = "Idle";
    int placed = 0;
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 5; ++col) {
            bool enemy = row >= 3;
            // Columns run from x -2.2 to 2.2. The extra half unit pushes the sides apart: row 2
            // lies at z -1.05 and row 3 at 1.05, a gap of 2.1 where other rows are 1.1 apart.
            Vector3 p{(static_cast<float>(col) - 2) * 1.1f, 0,
                      (static_cast<float>(row) - 2.5f) * 1.1f + (enemy ? 0.5f : -0.5f)};
            GameObject* tile = GameObject::Create("Tile");
            tile->transform().SetPosition(p);
            auto* mr = tile->AddComponent<MeshRenderer>();
            mr->mesh = content::kMeshBoardTile;
            // A checkerboard within each side: variants 0 and 1 for allies, 2 and 3 for enemies.
            mr->variant = (enemy ? 2 : 0) + ((row + col) & 1);
            mr->outline = false;
            // Skips the unit but not its tile, so the board stays whole. Allies fill up first: 20
            // units make 15 allies and 5 enemies, and more than 30 still place 30.
            if (placed >= options.units) continue;
            int index = placed++;
            GameObject* unit = GameObject::Create(enemy ? "Enemy" : "Ally");
            unit->transform().SetPosition(p);
            unit->transform().SetEulerAngles({0, enemy ? 180.f : 0.f, 0});
            unit->transform().localScale = {0.85f, 0.85f, 0.85f};
            auto* body = unit->AddComponent<MeshRenderer>();
            body->mesh = (index % 2) ? content::kMeshWarrior : content::kMeshDino;
            // Variants run from 1 to 10. As the mesh also follows the index, dinosaurs get the odd
            // variants and warriors the even ones.
            body->variant = index % 10 + 1;
            if (enemy) body->color = {1, 0.82f, 0.82f, 1};
            auto* anim = unit->AddComponent<Animator>();
            anim->controller = controller;
            if (options.healthBars) AddHealthBar(unit, index, enemy);
        }
}

static void AddSparkles() {
    GameObject* fx = GameObject::Create("Sparkles");
    fx->transform().SetPosition({0, 0.6f, 0});
    auto* ps = fx->AddComponent<ParticleSystem>();
    // No steady emission and no loop: the burst of 40 below is all there is.
    ps->rateOverTime = 0;
    ps->loop = false;
    ps->startSpeed = {1.5f, 3};
    ps->startSize = {0.15f, 0.3f};
    ps->startLifetime = {1.5f, 2};
    ps->startColor = {1, 0.85f, 0.3f, 1};
    ps->shape.type = ParticleSystem::ShapeType::Sphere;
    ps->Emit(40);
    // Moves the burst on so that it has already spread when first drawn. The shortest lifetime is
    // 1.5, so no particle has expired by 0.3.
    ps->Simulate(0.3f);
}

// A HUD like the game's: the level panel, the coins, Fight and the two buy buttons.
static void BuildHud(SampleScene& scene) {
    GameObject* root = GameObject::Create("Canvas");
    root->AddComponent<Canvas>();
    root->AddComponent<RectTransform>();
    scene.panel = Node("TopPanel", &root->transform(), {0.5f, 1}, {0, -40}, {900, 170});
    scene.panel->gameObject().AddComponent<Image>()->sprite = "panel_dark";
    scene.title = Label(&scene.panel->transform(), "LEVEL 12", 96, {860, 140});
    auto* coins = Node("Coins", &root->transform(), {0, 1}, {40, -260}, {340, 110});
    coins->pivot = {0, 1};
    coins->gameObject().AddComponent<Image>()->sprite = "panel_dark";
    auto* coin = Node("Coin", &coins->transform(), {0, 0.5f}, {60, 0}, {84, 84});
    coin->gameObject().AddComponent<Image>()->sprite = "coin";
    auto* amount = Label(&coins->transform(), "12.5K", 72, {220, 100});
    // Shifted right of centre to make room for the coin: the 220 wide box spans 110 to 330 of the
    // panel's 340.
    amount->transform().gameObject().GetComponent<RectTransform>()->anchoredPosition = {50, 0};
    auto* fight = Node("Fight", &root->transform(), {0.5f, 0}, {0, 90}, {520, 170});
    fight->pivot = {0.5f, 0};
    fight->gameObject().AddComponent<Image>()->sprite = "button_orange";
    Label(&fight->transform(), "FIGHT", 100, {500, 150})->bold = true;
    for (int i = 0; i < 2; ++i) {
        auto* buy = Node("Buy", &root->transform(), {i ? 0.82f : 0.18f, 0}, {0, 110}, {300, 140});
        // The anchors at 0.18 and 0.82 would otherwise be the pivots too, and the pair would not
        // sit centred on its mirrored points.
        buy->pivot = {0.5f, 0};
        buy->gameObject().AddComponent<Image>()->sprite = i ? "button_blue" : "button_green";
        Label(&buy->transform(), i ? "300" : "250", 72, {280, 120});
    }
}

// Looks are registered before any object names a mesh or sprite. Without the HUD, the result's
// `panel` and `title` keep their initial values.
SampleScene BuildSampleScene(const SampleSceneOptions& options) {
    RegisterGameLooks();
    SampleScene scene;
    scene.camera = GameObject::Create("Main Camera");
    scene.camera->tag = "MainCamera";
    auto* cam = scene.camera->AddComponent<Camera>();
    cam->fieldOfView = 50;
    scene.camera->transform().SetPosition({0, 12.5f, -8.4f});
    // Follows SetPosition because the direction is worked out from where the camera stands.
    scene.camera->transform().LookAt({0, 0, 0.9f});
    BuildBoard(options);
    if (options.particles) AddSparkles();
    if (options.hud) BuildHud(scene);
    return scene;
}

}  // namespace sample
