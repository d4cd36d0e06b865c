// The first-levels tutorial. For now it only reads the stored step, which the dinosaur's
// attack consults (hits on allies are softened during steps 1 and 2).
#pragma once

#include "engine/scene/Component.h"

namespace game {

class Tutorial : public engine::Component {
public:
    static inline Tutorial* instance = nullptr;

    int tutorialStep = 0;  // "tutorial_step" as read at the last evaluation

    // Re-reads the stored step at a level start.
    void CheckTutorial();

    void Awake() override;
    void OnDestroy() override;
    // Also on engine teardown, which destroys objects without OnDestroy.
    ~Tutorial() override;
};

}  // namespace game
