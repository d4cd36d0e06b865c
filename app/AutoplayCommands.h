// The `autoplay N` command: plays N levels the way a sensible player would, pressing the same
// buttons as `click` and moving units through the same board input as `drag`, and prints one
// JSON line a level: {"level":L,"result":"WIN"|"LOSE","battleSeconds":T,"coins":C}.
#pragma once

#include "app/App.h"
#include "app/HeadlessDriver.h"

namespace app {

void AddAutoplayCommands(HeadlessDriver& driver, App& app);

}  // namespace app
