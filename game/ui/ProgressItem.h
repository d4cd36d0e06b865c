// One position of the HUD's progress strip: the fill that marks a level reached, and the icons
// of a battle or boss level.
#pragma once

#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace game {

class ProgressItem : public engine::Component {
public:
    engine::Image* image = nullptr;  // enabled when the level is reached
    engine::GameObject* battleIcon = nullptr;
    engine::GameObject* bossIcon = nullptr;
};

}  // namespace game
