// The device clock and the collection in the driver:
//
//   clock +SECONDS     moves the device clock on (pinning the machine's time first when the
//                      clock was not set with --now)
//
// and in every dump: "cards" (the unlocked card ids of each family, {"DINOSAUR": [...],
// "CHARACTER": [...]}) and "dailyGift" (the stored last-claimed day and claim time, the day
// that can be claimed now and the device clock's time).
#pragma once

#include "app/App.h"
#include "app/HeadlessDriver.h"

namespace app {

void AddClockCommands(HeadlessDriver& driver, App& app);

}  // namespace app
