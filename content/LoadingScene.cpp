// The loading scene, built in code: the kit's start-up objects and the loading overlay (a
// full-screen panel with the title, a turning spinner and a label) for a 1080x1920 layout.
#include "content/LoadingScene.h"
#include "content/ui/SafeArea.h"

#include <string>

#include "content/ContentData.h"
#include "content/Scenes.h"
#include "engine/resources/ResourceStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/GlobalConfig.h"
#include "game/data/RemoteConfig.h"
#include "game/ui/SceneFaded.h"
#include "vsdk/FirebaseSDK.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Vector2;

// Turns the spinner so the player sees the app is busy.
class LoadingSpinner : public engine::Component {
public:
    float degreesPerSecond = -240;

    void Update() override {
        angle_ += degreesPerSecond * engine::Time::deltaTime();
        if (angle_ <= -360 || angle_ >= 360) angle_ = 0;
        transform().SetLocalEulerAngles({0, 0, angle_});
    }

private:
    float angle_ = 0;
};

engine::RectTransform* Node(const char* name, GameObject* parent, Vector2 anchor, Vector2 at,
                            Vector2 size) {
    GameObject* o = GameObject::Create(name, &parent->transform());
    auto* rect = o->AddComponent<engine::RectTransform>();
    rect->SetAnchorsAndPivot(anchor);
    rect->anchoredPosition = at;
    rect->sizeDelta = size;
    return rect;
}

engine::Text* Label(const char* name, GameObject* parent, Vector2 at, Vector2 size, float fontSize,
                    const char* font, const std::string& text) {
    auto* t = Node(name, parent, {0.5f, 0.5f}, at, size)->gameObject().AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->font = font;
    t->bold = true;
    t->outline = true;
    t->raycastTarget = false;
    return t;
}

void BuildStartUpObject() {
    GameObject* startUp = GameObject::Create(kStartUpObjectName);
    startUp->AddComponent<vsdk::FirebaseSDK>();
    engine::DontDestroyOnLoad(startUp);
}

void BuildOverlay() {
    GameObject* root = GameObject::Create(kSceneFadedObjectName);
    root->AddComponent<engine::RectTransform>()->Stretch();
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->sortingOrder = kLoadingSortingOrder;
    ui::UseExpandingCanvas(canvas);
    auto* faded = root->AddComponent<game::SceneFaded>();

    GameObject* ui = GameObject::Create("LoadingUI", &root->transform());
    ui->AddComponent<engine::RectTransform>()->Stretch();
    auto* group = ui->AddComponent<engine::CanvasGroup>();
    auto* background = ui->AddComponent<engine::Image>();
    background->sprite = "panel_dark";
    background->color = {0.16f, 0.2f, 0.32f, 1};  // blocks taps on the screens below

    Label("textTitle", ui, {0, 360}, {960, 200}, 90, "title", "MERGEBOARD");
    Label("textSubtitle", ui, {0, 230}, {960, 80}, 44, "hud", "MERGE  &  BATTLE");

    engine::RectTransform* spinner = Node("spinner", ui, {0.5f, 0.5f}, {0, -120}, {200, 200});
    auto* spinnerImage = spinner->gameObject().AddComponent<engine::Image>();
    spinnerImage->sprite = "spinner";
    spinnerImage->raycastTarget = false;
    spinner->gameObject().AddComponent<LoadingSpinner>();
    Label("textLoading", ui, {0, -330}, {700, 80}, 48, "hud", "LOADING...");

    faded->loadingUI = ui;
    faded->canvasGroup = group;
    // Slow out, slow in: opaque to clear over the fade.
    faded->fadeCurve = engine::AnimationCurve::EaseInOut(0, 1, 1, 0);
    engine::DontDestroyOnLoad(root);
}

}  // namespace

void BuildConfigObject() {
    GameObject* config = GameObject::Create(kConfigObjectName);
    // RemoteConfig first: its start applies the cached values before GlobalConfig's first-run
    // setup reads StartCoin.
    config->AddComponent<game::RemoteConfig>();
    auto* global = config->AddComponent<game::GlobalConfig>();
    CardTables cards = LoadCardTables(engine::Resources::LoadText("Data/cards"));
    global->liDinoCard = std::move(cards.liDinoCard);
    global->liCharCard = std::move(cards.liCharCard);
    global->spHpAlly = cards.spHpAlly;
    global->spHpEnemy = cards.spHpEnemy;
    engine::DontDestroyOnLoad(config);
}

void BuildLoading(engine::Scene& /*scene*/) {
    // A later visit finds the survivors of the first one; duplicates would remove themselves,
    // but making none keeps the overlay and its subscription single.
    if (!vsdk::FirebaseSDK::instance) BuildStartUpObject();
    if (!game::RemoteConfig::instance && !game::GlobalConfig::instance) BuildConfigObject();
    if (!game::SceneFaded::instance) BuildOverlay();
}

}  // namespace content
