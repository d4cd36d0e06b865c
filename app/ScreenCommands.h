// The screens' driver commands and dump fields:
//
//   click CLASS.METHOD [ARG]   presses the active, visible, pressable button whose handler is
//                              named CLASS.METHOD (or "CLASS.METHOD ARG" for a button that
//                              passes an argument, e.g. `click RateUI.OnClickStar 5`); fails
//                              when no such button can be pressed
//   fight                      shorthand for `click UIController.OnClickFight`; fails unless
//                              the level is preparing
//
// and in every dump: "hud", "resultScreen" and "dialogs" (the dialogs open under the HUD).
#pragma once

#include "app/App.h"
#include "app/HeadlessDriver.h"

namespace app {

void AddScreenCommands(HeadlessDriver& driver, App& app);

}  // namespace app
