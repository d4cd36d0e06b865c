// The first-levels tutorial: on the first level it holds back the buy buttons, then points a
// hand at the warrior buy button, and on the second level at the dinosaur buy button, each
// followed by an instruction panel. Its progress is the stored "tutorial_step":
// 0 nothing done, 1 first press made, 2 warrior step finished, 3 finished.
#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/SingleInstance.h"

namespace engine {
class GameObject;
}

namespace game {

class Tutorial : public engine::SingleInstance<Tutorial> {
public:
    // Scene objects of the tutorial's overlay; any may be absent.
    engine::GameObject* blockBG = nullptr;  // covers the screen behind the hand
    engine::GameObject* tutStep1 = nullptr;
    engine::GameObject* tutStep2 = nullptr;
    engine::GameObject* handStep1 = nullptr;
    engine::GameObject* handStep2 = nullptr;

    // "tutorial_step" as read at the last evaluation; a step finished since then counts from
    // the next level start.
    int tutorialStep = 0;

    // At every level start, after the HUD's buy buttons were refreshed: shows and starts the
    // step that the stored progress and the level call for. A running sequence carries on
    // unless this start begins one, which replaces it (the overlay starts over too).
    void CheckTutorial();
    void DisableUITut();

    engine::Routine TutorialStep0();
    engine::Routine TutorialStep1();
    engine::Routine TutorialStep2();

    void Awake() override;

private:
    // Steps 1 and 2: a press hides the hand, the panel follows, a press on it ends the step.
    engine::Routine HandThenPanel(engine::GameObject* panel, int finishedStep);
    // Shows only the named coin button of the four buy buttons.
    void ShowOnlyBuyButton(engine::GameObject* keep);
    void StartSequence(engine::Routine sequence);

    engine::RoutineHandle sequence_;
};

}  // namespace game
