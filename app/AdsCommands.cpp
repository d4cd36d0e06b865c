// The ads' driver commands and dump fields.
#include "app/AdsCommands.h"

#include <memory>

#include "app/KitSetup.h"
#include "content/AdTestPanel.h"
#include "engine/core/Engine.h"
#include "engine/json/Record.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/UISystem.h"
#include "game/data/RemoteConfig.h"
#include "platform/ads/LocalAttributionLog.h"
#include "platform/ads/LocalBannerAds.h"
#include "platform/web/ads/WebAdNetwork.h"
#include "platform/web/ads/WebBannerAds.h"
#include "vsdk/AdTesting.h"
#include "vsdk/ads/AdsManager.h"
#include "vsdk/config/Experiments.h"

namespace app {

namespace {

using Json = nlohmann::ordered_json;

// Frames `ad close` may run past the ad's own length before it gives up.
constexpr double kCloseSlackSeconds = 1;

// None breaks out to the null return, which AdsState writes as JSON null; a value outside the enum
// would end there too.
const char* ShowingName(platform::LocalAdShowing s) {
    switch (s) {
        case platform::LocalAdShowing::Interstitial:
            return "interstitial";
        case platform::LocalAdShowing::Rewarded:
            return "rewarded";
        case platform::LocalAdShowing::None:
            break;
    }
    return nullptr;
}

vsdk::AdsManager* Manager() {
    // Instance() would make one; the dump only looks.
    return vsdk::AdsManager::HasInstance() ? vsdk::AdsManager::Instance() : nullptr;
}

// Returns an empty string on success and the failure text otherwise. The size test comes first, so
// a[0] is read only when there is exactly one word.
std::string AdCommand(HeadlessDriver& driver, const std::vector<std::string>& a) {
    if (a.size() != 1 || (a[0] != "close" && a[0] != "skip")) return "ad expects close or skip";
    platform::LocalAdNetwork* net = InstalledAdNetwork();
    if (!net || net->showing() == platform::LocalAdShowing::None)
        return "ad " + a[0] + ": no advertisement is showing";
    if (a[0] == "skip") {
        net->CloseNow(false);
        return "";
    }
    // Taken once, before frames run: with 5 seconds left the wait may last 6.
    double limit = net->secondsLeft() + kCloseSlackSeconds;
    if (!driver.RunUntil([net] { return net->secondsLeft() <= 0; }, limit))
        return "ad close: the advertisement could not be closed";
    // The wait tests only the time left, which may also run out because the ad has gone. Checking
    // again keeps CloseNow(true) from being called with nothing showing.
    if (net->showing() == platform::LocalAdShowing::None)
        return "ad close: the advertisement went away before it was closed";
    net->CloseNow(true);
    return "";
}

// A missing source still gives its key a value: null for the manager's numbers, false for the
// network's flags and 0 for the banner count. The local services fill the fields first, then the
// web ones overwrite some of them.
Json AdsState() {
    platform::LocalAdNetwork* net = InstalledAdNetwork();
    platform::LocalBannerAds* banner = InstalledBannerAds();
    vsdk::AdsManager* ads = Manager();
    const char* showing = net ? ShowingName(net->showing()) : nullptr;
    Json s;
    // The null pointer must become an empty Json here, since building a JSON string from a null
    // char pointer is invalid.
    s["showing"] = showing ? Json(showing) : Json();
    s["interstitialReady"] = net && net->IsInterstitialReady();
    s["rewardedReady"] = net && net->IsRewardedVideoAvailable();
    s["nextAdsTime"] = ads ? Json(ads->nextAdsTime) : Json();
    s["nextGameCount"] = ads ? Json(ads->nextGameCount) : Json();
    s["bannerShown"] = net && net->bannerVisible();
    s["collapBannerRequests"] = banner ? banner->requestCount() : 0;
    // Assigning to the two ready keys again replaces their values but keeps their place in the
    // ordered object. The page key exists only when this network is installed.
    if (platform::webads::WebAdNetwork* web = InstalledWebAdNetwork()) {
        const platform::webads::AdBreakBridge& b = web->bridge();
        s["interstitialReady"] = b.InterstitialReady();
        s["rewardedReady"] = b.RewardReady();
        Json page;
        page["api"] = platform::webads::ApiStateName(b.api());
        page["interstitial"] = platform::webads::BreakStateName(b.interstitial());
        page["reward"] = platform::webads::BreakStateName(b.reward());
        page["holding"] = b.holding();
        s["page"] = std::move(page);
    }
    if (platform::webads::WebBannerAds* web = InstalledWebBannerAds())
        s["collapBannerRequests"] = web->requestCount();
    return s;
}

// Gives the label of the first live object whose AdTesting has a text. One without a text is
// passed over and the search goes on; null means none was found.
Json TestPanelLabel() {
    for (const auto& obj : engine::Engine::Get().objects()) {
        if (!obj->IsAlive() || obj->IsDestroyPending()) continue;
        if (auto* testing = obj->GetComponent<vsdk::AdTesting>())
            if (engine::Text* t = testing->text.get()) return t->text;
    }
    return Json();
}

}  // namespace

std::string UntilScene(HeadlessDriver& driver, const std::vector<std::string>& a) {
    double seconds = 0;
    // A length of 6 is "scene=" with no name after it. ParseNumber has to run before the sign test
    // because it fills in seconds.
    if (a.size() != 2 || a[0].rfind("scene=", 0) != 0 || a[0].size() == 6 ||
        !ParseNumber(a[1], seconds) || seconds < 0)
        return "until expects scene=NAME SECONDS";
    // Called for the error it may return; the wait below is given seconds, not this frame count.
    long long frames = 0;
    if (std::string err = FramesForSeconds("until", a[1], frames); !err.empty()) return err;
    std::string name = a[0].substr(6);
    auto& scenes = engine::Engine::Get().scenes();
    // The active scene is asked for again at each check, as it can change while the frames run.
    if (!driver.RunUntil([&] { return scenes.GetActiveScene().name == name; }, seconds))
        return "until: scene " + name + " not loaded within " + a[1] + " seconds";
    return "";
}

void AddAdsCommands(HeadlessDriver& driver, App&) {
    driver.AddCommand(
        "ad", [&driver](const std::vector<std::string>& a) { return AdCommand(driver, a); });

    // How often the remote configuration's loaded event has been raised in this run.
    auto loadedRaised = std::make_shared<int>(0);
    // Both lambdas hold the shared counter, so it outlives this function. Events raised before
    // this line are not counted.
    vsdk::RemoteConfigSDK::onLoaded.Add([loadedRaised] { ++*loadedRaised; });

    driver.AddDumpField([loadedRaised](Json& d) {
        d["loaded"] = game::RemoteConfig::HasLoaded();
        d["loadedRaised"] = *loadedRaised;
        d["ads"] = AdsState();
        d["adTestPanel"] = TestPanelLabel();
        // Only while an experiment is served, so dumps without one stay as they were.
        Json assigned;
        if (engine::ParseJson(engine::PlayerPrefs::GetString(vsdk::kExperimentAssignmentsKey),
                              assigned) &&
            assigned.is_object() && !assigned.empty())
            d["experiments"] = std::move(assigned);
        // After the product events of the game's dump field, in the order sent.
        Json& events = d["events"];
        // A missing events key arrives here as null and becomes an array. Add new keys to d above
        // this point: an ordered object keeps its members in a vector, so a later insertion could
        // leave this reference dangling.
        if (!events.is_array()) events = Json::array();
        if (platform::LocalAttributionLog* log = InstalledAttributionLog()) {
            for (const platform::AttributionEvent& e : log->TakeRecent()) {
                // Starts as an object so that an event without values shows {} rather than null.
                Json params = Json::object();
                if (e.values)
                    for (const auto& [key, value] : *e.values) params[key] = value;
                events.push_back({{"sdk", "attribution"}, {"name", e.name}, {"params", params}});
            }
        }
    });
}

}  // namespace app
