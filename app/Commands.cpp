#include "app/Commands.h"

#include "app/GameCommands.h"
#include "app/ScreenCommands.h"

namespace app {

void AddCommonCommands(HeadlessDriver& driver, App& app) {
    AddGameCommands(driver, app);
    AddScreenCommands(driver, app);
}

}  // namespace app
