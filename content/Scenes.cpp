#include "content/Scenes.h"

#include "engine/core/Engine.h"
#include "engine/scene/Scene.h"

namespace content {

void RegisterScenes() {
    // The game scene has no content yet; it exists so that start-up and the driver run.
    engine::Engine::Get().scenes().RegisterScene("GamePlay", [](engine::Scene&) {});
}

}  // namespace content
