// Puts the service kit into the app: the local ad network, banner ads, consent service and
// attribution log in engine::PlatformServices (from the deployment settings and the --ads option),
// the kit's hooks into the game (tuning values, saved level, consent gate, loaded event, app
// identity), and the kit's start-up hook, which must run before the first scene loads.
//
//   app::InstallKit(platform::Settings::Current(), options.adsOption, dataDir);
//   engine.scenes().LoadSceneAsync("Loading");
#pragma once

#include <string>

#include "platform/Settings.h"
#include "platform/ads/LocalAdNetwork.h"

namespace platform {
namespace webads {
class WebAdNetwork;
class WebBannerAds;
}  // namespace webads
class LocalAttributionLog;
class LocalBannerAds;
class LocalConsent;
}  // namespace platform

namespace app {

// The ad network's behaviour from the settings (ads_fill, ads_load_seconds, ads_length_seconds).
platform::LocalAdNetworkSettings AdNetworkSettings(const platform::Settings& settings);

// `--ads local`: the local network even where the settings name the web's (the page).
inline constexpr const char* kLocalAds = "local";

// Applies "local" (nothing to change) or "fill=F,load=S,length=S" (any subset, any order) over
// `out`. On a bad value returns false with `error` set and leaves `out` unchanged. Fill is 0..1;
// seconds are 0..3600.
bool ApplyAdsOption(const std::string& text, platform::LocalAdNetworkSettings& out,
                    std::string& error);

// Installs the local services, wires the hooks and runs the start-up hook. `adsOption` is
// already checked by ApplyAdsOption; empty keeps the settings' values. Ads never close by
// themselves: a player (or the driver) closes them. Without `localAds` the ad network and the
// banner ads already in place (the page's) stay.
void InstallKit(const platform::Settings& settings, const std::string& adsOption,
                const std::string& dataDir, bool localAds = true);
// Every hook and service back to its default; after the engine has gone.
void RemoveKit();

// Points the kit's hooks at the game's RemoteConfig and GlobalConfig instances, the remote
// configuration's loaded event and the engine's application identity.
void WireKitHooks();

// Builds the ads test panel over "GamePlay" each time that scene loads.
void ShowAdTestPanelOverGameScene();

// The installed local services, or null when another service is in place.
platform::LocalAdNetwork* InstalledAdNetwork();
platform::LocalBannerAds* InstalledBannerAds();
platform::LocalConsent* InstalledConsent();
platform::LocalAttributionLog* InstalledAttributionLog();
// The page's ad network and banner when they are in place (the web with web_ads_client).
platform::webads::WebAdNetwork* InstalledWebAdNetwork();
platform::webads::WebBannerAds* InstalledWebBannerAds();

}  // namespace app
