#include "app/Commands.h"

#include "app/GameCommands.h"

namespace app {

void AddCommonCommands(HeadlessDriver& driver, App& app) { AddGameCommands(driver, app); }

}  // namespace app
