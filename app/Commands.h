// Every driver command and dump field except the renderer's, in one place, so the headless
// driver and the window's script runner offer the same commands.
#pragma once

#include "app/App.h"
#include "app/HeadlessDriver.h"

namespace app {

void AddCommonCommands(HeadlessDriver& driver, App& app);

}  // namespace app
