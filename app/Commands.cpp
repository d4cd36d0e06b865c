/*
 * Registers the features' commands and dump fields on one driver; the call order sets the order of
 * fields in a dump, and a later command replaces an earlier one of the same name.
 */
#include "app/Commands.h"

#include "app/AdsCommands.h"
#include "app/AutoplayCommands.h"
#include "app/ClockCommands.h"
#include "app/GameCommands.h"
#include "app/InputCommands.h"
#include "app/LayoutDump.h"
#include "app/ScreenCommands.h"

namespace app {

void AddCommonCommands(HeadlessDriver& driver, App& app) {
    AddGameCommands(driver, app);
    AddAdsCommands(driver, app);
    AddInputCommands(driver, app);
    AddScreenCommands(driver, app);
    AddLayoutDump(driver, app);
    AddClockCommands(driver, app);
    AddAutoplayCommands(driver, app);
}

}  // namespace app
