// Registration of the tutorial and the evaluation of its stored step at each level start.
#include "game/battle/Tutorial.h"

#include "engine/prefs/PlayerPrefs.h"
#include "game/data/GameDefine.h"

namespace game {

void Tutorial::Awake() {
    instance = this;
}

void Tutorial::OnDestroy() {
    if (instance == this) instance = nullptr;
}

Tutorial::~Tutorial() {
    if (instance == this) instance = nullptr;
}

void Tutorial::CheckTutorial() {
    tutorialStep = engine::PlayerPrefs::GetInt(GameDefine::tutorial_step, 0);
}

}  // namespace game
