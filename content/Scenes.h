// The game's scenes and templates. RegisterContent registers the built-in copies of the
// resource documents, the looks, the pooled templates (from resources/Data/units.json) and
// every scene the game can load, by name; the app calls it once the resource store's root is set.
#pragma once

namespace engine {
class Scene;
}

namespace content {

void RegisterContent();
void RegisterScenes();

// "GamePlay": the board, the camera, the battle's managers and the HUD; on the first load also
// the persistent object carrying GlobalConfig and RemoteConfig.
void BuildGamePlay(engine::Scene& scene);

// Names of the objects the scene is found by.
inline constexpr const char* kConfigObjectName = "[GameConfig]";
inline constexpr const char* kBoardRootName = "GameBoard";

}  // namespace content
