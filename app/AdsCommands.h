// The driver's commands and dump fields for the loading scene and the ads:
//
//   ad close                 waits until the ad on screen may be closed, then closes it watched
//                            (a rewarded video grants its reward); fails when none is showing
//   ad skip                  closes the ad on screen at once, unwatched: nothing is granted
//   click CLASS.METHOD [ARG] presses the first pressable button bound to that handler
//   until scene=NAME SECONDS runs frames until NAME is the active scene (through the game's
//                            until command)
//
// and in every dump: loaded (the remote configuration has loaded), loadedRaised (how often its
// loaded event was raised), ads {showing, interstitialReady, rewardedReady, nextAdsTime,
// nextGameCount, bannerShown, collapBannerRequests}, adTestPanel (the test panel's label, or
// null) and the attribution events appended to events.
#pragma once

#include "app/App.h"
#include "app/HeadlessDriver.h"

namespace app {

void AddAdsCommands(HeadlessDriver& driver, App& app);

// `until scene=NAME SECONDS`, reached through the game's until command.
std::string UntilScene(HeadlessDriver& driver, const std::vector<std::string>& args);

}  // namespace app
