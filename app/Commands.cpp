#include "app/Commands.h"

#include "app/AdsCommands.h"
#include "app/GameCommands.h"

namespace app {

void AddCommonCommands(HeadlessDriver& driver, App& app) {
    AddGameCommands(driver, app);
    AddAdsCommands(driver, app);
}

}  // namespace app
