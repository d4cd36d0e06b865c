// The loading overlay: covers the screen from the first frame of the loading scene, loads the
// game scene once the tuning values have loaded and the consent gate is open, and fades out
// whenever a scene has loaded. Lives on an object that survives scene loads.
#pragma once

#include <string>

#include "engine/anim/AnimationCurve.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/SingleInstance.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {
class Scene;
}

namespace game {

class SceneFaded : public engine::SingleInstance<SceneFaded> {
public:
    static constexpr float kFadeSeconds = 0.5f;

    engine::Ref<engine::GameObject> loadingUI;     // the full-screen overlay
    engine::Ref<engine::CanvasGroup> canvasGroup;  // its alpha is the overlay's opacity
    engine::AnimationCurve fadeCurve;              // opacity over the fade's 0..1 ratio

    // Shows the overlay, waits (frame by frame, without limit) for the remote configuration and
    // the consent gate, then loads `scene`.
    engine::Routine Loading(std::string scene);
    void OnSceneLoaded(engine::Scene& scene);
    // Fades the overlay out over kFadeSeconds, then hides it.
    engine::Routine FadeIn();
    void ShowOverlay();
    // Hides the overlay; its alpha stays as it is.
    void HideOverlay();

    // RemoteConfig has loaded and GlobalConfig has opened the consent gate.
    static bool ReadyToLoad();

protected:
    void Awake() override;
    void Start() override;

private:
    void SetAlpha(float alpha);
};

}  // namespace game
