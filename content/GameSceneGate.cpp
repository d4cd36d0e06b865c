/*
 * Polls once per update until the configuration is ready, then activates the board and destroys
 * its own object, so the switch happens once.
 */
#include "content/GameSceneGate.h"

#include "engine/scene/GameObject.h"
#include "game/data/GlobalConfig.h"
#include "game/data/RemoteConfig.h"

namespace content {

bool GameSceneGate::Open() {
    return game::RemoteConfig::instance && game::RemoteConfig::instance->IsLoaded() &&
           game::GlobalConfig::instance && game::GlobalConfig::instance->isCacheIrcConsent;
}

void GameSceneGate::Update() {
    if (!Open()) return;
    // An empty reference skips the activation, but the gate still goes.
    if (engine::GameObject* b = board.get()) b->SetActive(true);
    engine::Destroy(&gameObject());
}

}  // namespace content
