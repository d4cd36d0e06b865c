// What a player's finger does, for the driver's commands and for autoplay: press a button by
// its handler name, drag a unit from one ally slot onto another through the board input.
#pragma once

#include <string>

#include "app/HeadlessDriver.h"

namespace app {

// Presses the first pressable button bound to `handler` as a tap would (its click handlers
// run). Returns an error message, empty on success.
std::string PressButton(const std::string& handler);

// Drags the unit on ally slot `from` until it shows over slot `to`, then lets go, one frame at
// a time. The slots must be valid and `from` occupied. Returns an error message, empty on success.
// With `hold` the finger stays down over TO: a later `release` drops the unit.
std::string DragUnit(HeadlessDriver& driver, int from, int to, bool hold = false);

}  // namespace app
