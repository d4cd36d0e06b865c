// The game's driver commands and dump fields:
//
//   until state=S SECONDS      runs frames until the phase is S (PREPARE, BATTLE or END); fails
//                              when SECONDS of game time pass first
//
// and in every dump: state, result, lv, savedLv, coin, coinEarn, dinoPrice, charPrice, allies,
// enemies and the analytics events logged since the previous dump.
#pragma once

#include "app/App.h"
#include "app/HeadlessDriver.h"

namespace app {

void AddGameCommands(HeadlessDriver& driver, App& app);

}  // namespace app
