// Driver commands that touch the board through the real pointer path:
//
//   tap X Y          press and release at a screen point (pixels from the top-left corner)
//   drag FROM TO [hold]  pick the unit on ally slot FROM, carry it over a few frames until the
//                    camera sees it over slot TO, and let go (with hold the finger stays down
//                    until `release`); fails for a bad or empty slot
//
// and in every dump: "tutorial" with the stored step and which of its overlay objects show.
#pragma once

#include "app/App.h"
#include "app/HeadlessDriver.h"

namespace app {

void AddInputCommands(HeadlessDriver& driver, App& app);

}  // namespace app
