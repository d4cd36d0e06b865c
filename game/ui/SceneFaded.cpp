// The loading wait and the overlay's fade.
#include "game/ui/SceneFaded.h"

#include "engine/core/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "game/data/GlobalConfig.h"
#include "game/data/RemoteConfig.h"

namespace game {

// Holds the overlay up while the game scene waits to load, then fades it out. Start subscribes to
// scene loads before it starts the loading routine, so the load that routine triggers is heard.
// The fade is started by the scene-loaded event, not by the loading routine, and so runs for other
// scene loads as well.
void SceneFaded::Awake() {
    ClaimInstance();
}

void SceneFaded::Start() {
    // Never removed: the handler holds a weak reference, so it is safe once this is gone.
    engine::Ref<SceneFaded> self(this);
    engine::Engine::Get().scenes().sceneLoaded.Add([self](engine::Scene& scene) {
        if (SceneFaded* faded = self.get()) faded->OnSceneLoaded(scene);
    });
    StartRoutine(Loading("GamePlay"));
}

bool SceneFaded::ReadyToLoad() {
    return RemoteConfig::HasLoaded() && GlobalConfig::ConsentGateOpen();
}

engine::Routine SceneFaded::Loading(std::string scene) {
    // Comes before the first wait, so the screen is covered at once; if both conditions already
    // hold, the load is requested without waiting a frame.
    ShowOverlay();
    while (!ReadyToLoad()) co_await engine::NextFrame();
    engine::Engine::Get().scenes().LoadSceneAsync(scene);
}

void SceneFaded::OnSceneLoaded(engine::Scene&) {
    StartRoutine(FadeIn());
}

engine::Routine SceneFaded::FadeIn() {
    float t = 0;
    while (t < kFadeSeconds) {
        t += engine::Time::deltaTime();
        // Time is added before sampling, so the last ratio can pass 1: 0.49 s plus a 0.03 s frame
        // gives 0.52 / 0.5 = 1.04.
        SetAlpha(fadeCurve.Evaluate(t / kFadeSeconds));
        co_await engine::NextFrame();
    }
    // Whatever the curve's last sample gave.
    SetAlpha(0);
    if (engine::GameObject* ui = loadingUI.get()) ui->SetActive(false);
}

void SceneFaded::ShowOverlay() {
    if (engine::GameObject* ui = loadingUI.get()) ui->SetActive(true);
    // Needed on every showing, because a finished fade leaves the alpha at 0.
    SetAlpha(1);
}

void SceneFaded::HideOverlay() {
    if (engine::GameObject* ui = loadingUI.get()) ui->SetActive(false);
}

void SceneFaded::SetAlpha(float alpha) {
    if (engine::CanvasGroup* group = canvasGroup.get()) group->alpha = alpha;
}

}  // namespace game
