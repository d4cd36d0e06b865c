// A small, complete scene for the renderer's tests, benchmark and screenshots: a camera over a
// board of 5 x 6 tiles, units of both families at every level on both sides, health bars, a
// burst of particles and a HUD panel with text. Objects go into the active scene of the engine;
// the game's looks are registered first.
#pragma once

#include "engine/math/Math.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

namespace sample {

struct SampleSceneOptions {
    int units = 30;  // placed on the 30 tiles, allies first
    bool healthBars = true;
    bool particles = true;
    bool hud = true;
};

struct SampleScene {
    engine::GameObject* camera = nullptr;
    engine::RectTransform* panel = nullptr;  // the HUD's top panel (sprite "panel")
    engine::Text* title = nullptr;           // the text on it
};

SampleScene BuildSampleScene(const SampleSceneOptions& options = {});
// The game's meshes and sprites (the built-in copy of resources/), for scenes built by hand.
void RegisterGameLooks();

}  // namespace sample
