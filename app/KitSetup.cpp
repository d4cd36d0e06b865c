// The kit's services and hooks for the running app.
#include "app/KitSetup.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <memory>

#include "content/AdTestPanel.h"
#include "engine/core/Engine.h"
#include "engine/platform/PlatformServices.h"
#include "engine/scene/Scene.h"
#include "engine/text/ParseNumber.h"
#include "game/data/GlobalConfig.h"
#include "game/data/RemoteConfig.h"
#include "platform/ads/LocalAttributionLog.h"
#include "platform/ads/LocalBannerAds.h"
#include "platform/ads/LocalConsent.h"
#include "platform/web/ads/WebAdNetwork.h"
#include "platform/web/ads/WebBannerAds.h"
#include "vsdk/KitHooks.h"
#include "vsdk/analytics/InstallIdentity.h"
#include "vsdk/analytics/Runner.h"
#include "vsdk/config/RemoteConfigSDK.h"

namespace app {

namespace {

// The instance is looked up on each call, so hooks wired before the configuration exists start to
// find fields once it does. Until then the result is null and the hooks return their fallbacks.
const vsdk::ConfigField* Field(const std::string& name) {
    return game::RemoteConfig::instance ? game::RemoteConfig::instance->FindField(name) : nullptr;
}

// Infinity and NaN are refused, and `out` is written only on success.
bool ParseFloat(const std::string& text, float& out) {
    float v = 0;
    if (!engine::ParseWholeNumber(text, v) || !std::isfinite(v)) return false;
    out = v;
    return true;
}

}  // namespace

platform::LocalAdNetworkSettings AdNetworkSettings(const platform::Settings& settings) {
    platform::LocalAdNetworkSettings s;
    s.fillRate = settings.ads_fill;
    s.loadSeconds = settings.ads_load_seconds;
    s.adSeconds = settings.ads_length_seconds;
    s.autoClose = false;
    return s;
}

bool ApplyAdsOption(const std::string& text, platform::LocalAdNetworkSettings& out,
                    std::string& error) {
    const std::string usage =
        "--ads takes local or fill=F,load=SECONDS,length=SECONDS, not '" + text + "'";
    if (text == kLocalAds) return true;  // the settings' values, on the local network
    // The loop below would miss both cases: an empty text gives it no item, and after "fill=1,"
    // the next start equals the size, so it ends without seeing the empty last item.
    if (text.empty() || text.back() == ',') {
        error = usage;
        return false;
    }
    // Items are applied to a copy, so in "fill=0.5,load=x" the bad second item does not leave the
    // first one half applied.
    platform::LocalAdNetworkSettings next = out;
    // The items between commas (the text ends in none, checked above).
    for (size_t start = 0, end = 0; start < text.size(); start = end + 1) {
        // find gives npos after the last comma, and min turns that into the text's size. For
        // "fill=0.5,load=2" the items are [0, 8) and [9, 15); the next start is 16, which ends the
        // loop.
        end = std::min(text.find(',', start), text.size());
        std::string item = text.substr(start, end - start);
        auto eq = item.find('=');
        float v = 0;
        // An empty item, as in "fill=1,,load=2", has no '=' and is refused here.
        if (eq == std::string::npos || !ParseFloat(item.substr(eq + 1), v)) {
            error = usage;
            return false;
        }
        std::string key = item.substr(0, eq);
        if (key == "fill" && v >= 0 && v <= 1) {
            next.fillRate = v;
        } else if ((key == "load" || key == "length") && v >= 0 && v <= 3600) {
            (key == "load" ? next.loadSeconds : next.adSeconds) = v;
        } else {
            // Reached by an unknown key and also by a known one out of range, such as "fill=1.5".
            // A repeated key is accepted, and its last value wins.
            error = usage;
            return false;
        }
    }
    out = next;
    return true;
}

// The lambdas hold no pointers to game objects; they ask for the current instance each time, so
// the wiring does not depend on when those objects are made or replaced.
void WireKitHooks() {
    vsdk::KitHooks& hooks = vsdk::KitHooks::Current();
    // An Int field is widened to float. A field of another type gives the fallback, as a missing
    // one does.
    hooks.remoteFloat = [](const std::string& name, float fallback) {
        const vsdk::ConfigField* f = Field(name);
        if (f && f->type == vsdk::FieldType::Float) return f->As<float>();
        if (f && f->type == vsdk::FieldType::Int) return static_cast<float>(f->As<int>());
        return fallback;
    };
    // A Bool field reads as 1 or 0. A Float field gives the fallback instead of being cut to a
    // whole number.
    hooks.remoteInt = [](const std::string& name, int fallback) {
        const vsdk::ConfigField* f = Field(name);
        if (f && f->type == vsdk::FieldType::Int) return f->As<int>();
        if (f && f->type == vsdk::FieldType::Bool) return f->As<bool>() ? 1 : 0;
        return fallback;
    };
    hooks.remoteString = [](const std::string& name, const std::string& fallback) {
        const vsdk::ConfigField* f = Field(name);
        if (f && f->type == vsdk::FieldType::Text) return f->As<std::string>();
        return fallback;
    };
    hooks.savedLevel = game::GlobalConfig::LvOrFirst;
    hooks.consentGateOpen = game::GlobalConfig::ConsentGateOpen;
    hooks.subscribeOnRemoteLoaded = [](std::function<void()> handler) {
        vsdk::RemoteConfigSDK::onLoaded.Add(std::move(handler));
    };
    // The engine may not exist when the kit asks, so this hook and the next have fixed answers for
    // that case.
    hooks.appVersion = [] {
        return engine::Engine::HasInstance() ? engine::Engine::Get().platform().application.version
                                             : std::string("1.0.0");
    };
    hooks.dataPath = [] {
        return engine::Engine::HasInstance() ? engine::Engine::Get().platform().application.dataPath
                                             : std::string(".");
    };
}

void InstallKit(const platform::Settings& settings, const std::string& adsOption,
                const std::string& dataDir, bool localAds) {
    platform::LocalAdNetworkSettings ads = AdNetworkSettings(settings);
    std::string error;
    // `good` is used only by the assert, which NDEBUG removes. A bad option would then leave `ads`
    // at the settings' values, since ApplyAdsOption writes nothing on failure.
    [[maybe_unused]] bool good = adsOption.empty() || ApplyAdsOption(adsOption, ads, error);
    assert(good && "check --ads with ApplyAdsOption while parsing the options");
    // Only the ad network and the banners depend on this flag; consent and attribution are
    // replaced either way.
    if (localAds) {
        engine::PlatformServices::Get().SetAdMediation(
            std::make_unique<platform::LocalAdNetwork>(ads));
        engine::PlatformServices::Get().SetBannerAds(std::make_unique<platform::LocalBannerAds>(
            platform::LocalBannerAdsSettings{.fail = settings.banner_fail}));
    }
    engine::PlatformServices::Get().SetConsent(std::make_unique<platform::LocalConsent>(
        platform::LocalConsentSettings{.mode = settings.consent_mode}));
    engine::PlatformServices::Get().SetAttribution(
        std::make_unique<platform::LocalAttributionLog>(dataDir));
    // The hooks go in before the identity and the start-up hook, so that both can already use
    // them.
    WireKitHooks();
    // Made (or read) before any scene: the first events and the experiments need it.
    vsdk::InstallIdentity::Forget();
    vsdk::InstallIdentity::Get();
    vsdk::Runner::Run();
}

void ShowAdTestPanelOverGameScene() {
    // The engine must exist by now. Each call adds another handler, so a second call would build
    // the panel twice for every load.
    engine::Engine::Get().scenes().sceneLoaded.Add([](engine::Scene& scene) {
        if (scene.name == "GamePlay") content::BuildAdTestPanel();
    });
}

// Pointers taken earlier from the Installed functions must not be used after this, as their
// services are replaced.
void RemoveKit() {
    engine::PlatformServices::Get().ResetKitServices();
    vsdk::KitHooks::Reset();
}

// Casting the address gives null for another type, where casting the reference would throw.
// PlatformServices keeps ownership of the result.
platform::LocalAdNetwork* InstalledAdNetwork() {
    return dynamic_cast<platform::LocalAdNetwork*>(&engine::PlatformServices::Get().adMediation());
}
platform::LocalBannerAds* InstalledBannerAds() {
    return dynamic_cast<platform::LocalBannerAds*>(&engine::PlatformServices::Get().bannerAds());
}
platform::LocalConsent* InstalledConsent() {
    return dynamic_cast<platform::LocalConsent*>(&engine::PlatformServices::Get().consent());
}
platform::LocalAttributionLog* InstalledAttributionLog() {
    return dynamic_cast<platform::LocalAttributionLog*>(
        &engine::PlatformServices::Get().attribution());
}

// Reads the same service slot as InstalledAdNetwork, so it gives null after InstallKit has put in
// the local network.
platform::webads::WebAdNetwork* InstalledWebAdNetwork() {
    return dynamic_cast<platform::webads::WebAdNetwork*>(
        &engine::PlatformServices::Get().adMediation());
}
// Shares its slot with InstalledBannerAds in the same way.
platform::webads::WebBannerAds* InstalledWebBannerAds() {
    return dynamic_cast<platform::webads::WebBannerAds*>(
        &engine::PlatformServices::Get().bannerAds());
}

}  // namespace app
