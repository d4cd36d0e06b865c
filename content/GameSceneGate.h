// Holds the game board inactive until the remote configuration has loaded and the consent gate
// is open, as the loading scene will once it exists, so that the first level is prepared
// with the fetched tuning values and level design.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class GameObject;
}

namespace content {

class GameSceneGate : public engine::Component {
public:
    engine::Ref<engine::GameObject> board;  // activated once, then the gate removes itself

    // RemoteConfig has loaded and GlobalConfig has opened isCacheIrcConsent.
    static bool Open();

    void Update() override;
};

}  // namespace content
