// "Loading": the scene the app opens on. It starts the service check (FirebaseSDK), the tuning
// values (RemoteConfig) and the saved progress (GlobalConfig), and covers the screen with the
// loading overlay (SceneFaded) until "GamePlay" is in. Every object here survives scene loads.
#pragma once

namespace engine {
class Scene;
}

namespace content {

void BuildLoading(engine::Scene& scene);

// The persistent object carrying RemoteConfig and GlobalConfig with its card tables, made
// unless either lives already: by the loading scene, and by a game scene started alone (tests).
void EnsureConfigObject();

inline constexpr const char* kLoadingSceneName = "Loading";
inline constexpr const char* kStartUpObjectName = "[FirebaseSDK]";
inline constexpr const char* kSceneFadedObjectName = "[SceneFaded]";
// Drawn over the game's screens, under the ad overlay of the local ad network.
inline constexpr int kLoadingSortingOrder = 20000;

}  // namespace content
