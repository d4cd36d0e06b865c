// The loading scene, built in code: the kit's start-up objects and the loading overlay (a
// full-screen panel with the title, a turning spinner and a label) for a 1080x1920 layout.
#include "content/LoadingScene.h"
#include "content/ui/SafeArea.h"

#include "content/ui/UiBuild.h"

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

void BuildStartUpObject() {
    GameObject* startUp = GameObject::Create(kStartUpObjectName);
    startUp->AddComponent<vsdk::FirebaseSDK>();
    engine::DontDestroyOnLoad(startUp);
}

void BuildOverlay() {
    GameObject* root = ui::StretchedNode(kSceneFadedObjectName, nullptr);
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->sortingOrder = kLoadingSortingOrder;
    ui::UseExpandingCanvas(canvas);
    auto* faded = root->AddComponent<game::SceneFaded>();

    const Vector2 centre{0.5f, 0.5f};
    GameObject* loading = ui::StretchedNode("LoadingUI", root);
    auto* group = loading->AddComponent<engine::CanvasGroup>();
    loading->GetComponent<engine::RectTransform>()->coverScreen = true;
    engine::Image* background = ui::AddImage(loading, "panel_dark", true);
    background->color = {0.16f, 0.2f, 0.32f, 1};  // blocks taps on the screens below

    ui::TextNode("textTitle", loading, centre, {0, 360}, {960, 200}, 90, "MERGEBOARD", "title");
    ui::TextNode("textSubtitle", loading, centre, {0, 230}, {960, 80}, 44, "MERGE  &  BATTLE");

    engine::Image* spinner =
        ui::ImageNode("spinner", loading, centre, {0, -120}, {200, 200}, "spinner");
    spinner->gameObject().AddComponent<LoadingSpinner>();
    ui::TextNode("textLoading", loading, centre, {0, -330}, {700, 80}, 48, "LOADING...");

    faded->loadingUI = loading;
    faded->canvasGroup = group;
    // Slow out, slow in: opaque to clear over the fade.
    faded->fadeCurve = engine::AnimationCurve::EaseInOut(0, 1, 1, 0);
    engine::DontDestroyOnLoad(root);
}

}  // namespace

void EnsureConfigObject() {
    if (game::RemoteConfig::instance || game::GlobalConfig::instance) return;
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
    EnsureConfigObject();
    if (!game::SceneFaded::instance) BuildOverlay();
}

}  // namespace content
