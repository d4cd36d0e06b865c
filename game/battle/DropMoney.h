// The floating coin label of one hit on an enemy: it pops in, rises and fades over its display
// time, beside recent labels rather than on them, then gives itself back to the object pool.
#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Text;
}

namespace game {

class DropMoney : public engine::Component {
public:
    engine::Text* money = nullptr;
    float duration = 1.0f;  // seconds on screen
    float rise = 1.0f;      // world units climbed over the display

    void OnEnable() override;
    void Update() override;

private:
    float elapsed_ = 0;
    engine::Vector3 startLocal_{0, 0, 0};
    bool started_ = false;
};

}  // namespace game
