// Where things are on screen, in every dump, in screen pixels from the top-left corner (the
// coordinates `tap` takes):
//
//   "buttons"  each button a tap could press now: {"handler","x","y","w","h"}, its rect cut to
//              any scroll view it lies in; a button hidden under another screen is left out, one
//              under a banner is kept (so a test sees it)
//   "banners"  the banner strips on screen: {"name","x","y","w","h","expanded"}
//   "board"    the six rows of the board's tiles as the camera sees them, far enemy row first:
//              {"x","y","w","h"} each (empty before the game scene)
//   "layout"   {"hud": {NAME: rect} for each HUD element showing (the buy and Fight buttons
//              among them), "screens": [{"name","panel","title"}] for the result screen and each
//              open dialog: the rects of its panel and title, or null}
//   "drop"     while a unit is carried, the slot its drop would land on, whether that merges,
//              whether the unit there glows, and the marker's screen point {"x","y"} (or null):
//              {"slot":-1,...} when nothing is carried
//   "layoutFaults"  since `layoutcheck on`: every frame's buttons under a banner, as
//              "TIME HANDLER under BANNER" (the first 20)
//
//   layoutcheck on|off   starts or stops that check after every frame
//   until banner=expanded|collapsed SECONDS   runs frames until the collapsible banner is on
//                        screen in that state
#pragma once

#include "app/App.h"
#include "app/HeadlessDriver.h"

#include <string>
#include <vector>

namespace app {

void AddLayoutDump(HeadlessDriver& driver, App& app);
// The banner form of `until`.
std::string UntilBanner(HeadlessDriver& driver, const std::vector<std::string>& args);

}  // namespace app
