// The ads test panel over the game scene: four buttons that call the ads manager directly
// ("AdTesting.ShowBanner", "AdTesting.HideBanner", "AdTesting.ShowInter",
// "AdTesting.ShowReward") and a label telling what happened. Shown only when the app is asked to.
#pragma once

namespace engine {
class GameObject;
}

namespace content {

inline constexpr const char* kAdTestPanelName = "AdTestingPanel";
// Over the HUD, under the loading overlay and the ad overlay.
inline constexpr int kAdTestPanelSortingOrder = 10000;

// Builds the panel in the active scene; returns its root, which carries vsdk::AdTesting.
engine::GameObject* BuildAdTestPanel();

}  // namespace content
