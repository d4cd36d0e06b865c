// The tutorial's overlay for the game scene: the screen-covering blocker, the two pointing hands
// over the warrior and dinosaur coin buttons, and the two instruction panels. Drawn on its own
// canvas above the HUD; everything starts hidden and the tutorial shows what its step needs.
#pragma once

namespace engine {
class GameObject;
}

namespace content {

// Builds the overlay under `board` and hands its objects to the board's Tutorial. The HUD must
// be built first: the hands are placed over its coin buttons.
void BuildTutorialUI(engine::GameObject* board);

}  // namespace content
