// The `autoplay N [PLAYER]` command: plays N levels the way the chosen player model would (the
// sensible player by default; see Autoplayer.h), and prints one
// JSON line a level: {"level":L,"result":"WIN"|"LOSE","battleSeconds":T,"coins":C}.
#pragma once

#include "app/App.h"
#include "app/HeadlessDriver.h"

namespace app {

void AddAutoplayCommands(HeadlessDriver& driver, App& app);

}  // namespace app
