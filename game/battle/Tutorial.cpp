// The tutorial's evaluation at each level start and its three timed sequences.
#include "game/battle/Tutorial.h"

#include <utility>

#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "game/data/GameDefine.h"
#include "game/data/GlobalConfig.h"
#include "game/ui/UIController.h"

namespace game {

namespace {

// At each level start the stored step and the level index pick at most one sequence, which then
// waits across frames for presses and stores the next step when it finishes. Sequences never
// change tutorialStep, so a finished step takes effect only when CheckTutorial next reads the
// store.
constexpr float kPanelDelay = 0.25f;

void Show(engine::GameObject* obj, bool visible) {
    if (obj) obj->SetActive(visible);
}

bool Pressed() {
    return engine::Input::GetMouseButtonDown(0);
}

}  // namespace

void Tutorial::Awake() {
    ClaimInstance();
}

void Tutorial::DisableUITut() {
    for (engine::GameObject* obj : {blockBG, tutStep1, tutStep2, handStep1, handStep2})
        Show(obj, false);
}

void Tutorial::ShowOnlyBuyButton(engine::GameObject* keep) {
    UIController* ui = UIController::instance;
    if (!ui) return;
    for (engine::GameObject* button :
         {ui->btnSpawnCharCoin, ui->btnSpawnCharAds, ui->btnSpawnDinoCoin, ui->btnSpawnDinoAds})
        Show(button, button == keep);
}

// Every level replayed without a press would otherwise leave one more sequence waiting.
void Tutorial::StartSequence(engine::Routine sequence) {
    // The old sequence must stop first, or both would react to the same press and each write its
    // own step.
    StopRoutine(sequence_);
    sequence_ = StartRoutine(std::move(sequence));
}

void Tutorial::CheckTutorial() {
    tutorialStep = engine::PlayerPrefs::GetInt(GameDefine::tutorial_step, 0);
    DisableUITut();
    int level = GlobalConfig::LvOrFirst();
    UIController* ui = UIController::instance;
    if (tutorialStep == 0 && level == 0) {
        // Null matches no existing button, so all four are hidden.
        ShowOnlyBuyButton(nullptr);
        StartSequence(TutorialStep0());
    } else if (tutorialStep == 1 && level == 0) {
        Show(blockBG, true);
        Show(handStep1, true);
        ShowOnlyBuyButton(ui ? ui->btnSpawnCharCoin : nullptr);
        StartSequence(TutorialStep1());
    } else if (tutorialStep == 2 && level == 1) {
        Show(blockBG, true);
        Show(handStep2, true);
        ShowOnlyBuyButton(ui ? ui->btnSpawnDinoCoin : nullptr);
        StartSequence(TutorialStep2());
    }
}

// Each wait checks the press of the frame it is in first, then one check per later frame.
engine::Routine Tutorial::TutorialStep0() {
    while (!Pressed()) co_await engine::NextFrame();
    engine::PlayerPrefs::SetInt(GameDefine::tutorial_step, 1);
}

engine::Routine Tutorial::TutorialStep1() {
    // This is no coroutine itself: it hands back the routine of HandThenPanel, with 2 as the step
    // to store.
    return HandThenPanel(tutStep1, 2);
}

engine::Routine Tutorial::TutorialStep2() {
    return HandThenPanel(tutStep2, 3);
}

engine::Routine Tutorial::HandThenPanel(engine::GameObject* panel, int finishedStep) {
    while (!Pressed()) co_await engine::NextFrame();
    DisableUITut();
    // The wait also moves on to a later frame; without it, the press that hid the hand would still
    // read as down and close the panel at once.
    co_await engine::WaitSeconds(kPanelDelay);
    Show(panel, true);
    while (!Pressed()) co_await engine::NextFrame();
    DisableUITut();
    // Stored only after the second press, so a sequence stopped earlier leaves the old step and is
    // offered again.
    engine::PlayerPrefs::SetInt(GameDefine::tutorial_step, finishedStep);
}

}  // namespace game
