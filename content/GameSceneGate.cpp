/*
 * Polls SceneFaded on each update until it is ready, then activates the board and destroys the
 * gate's object.
 */
#include "content/GameSceneGate.h"

#include "engine/scene/GameObject.h"
#include "game/ui/SceneFaded.h"

namespace content {

bool GameSceneGate::Open() {
    return game::SceneFaded::ReadyToLoad();
}

void GameSceneGate::Update() {
    if (!Open()) return;
    // A null board is skipped, and the gate still goes.
    if (engine::GameObject* b = board.get()) b->SetActive(true);
    engine::Destroy(&gameObject());
}

}  // namespace content
