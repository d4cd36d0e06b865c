// The page's ads: the web's game-ads placement API as the kit's ad network and banner, wired to
// the game's sound switch, the player's answer to the data question, the remote interstitial
// interval, and the app's frames and sound, which an ad holds.
#include <emscripten.h>

#include <memory>

#include "app/App.h"
#include "app/Backends.h"
#include "app/KitSetup.h"
#include "audio/OpenAlBackend.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/platform/PlatformServices.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/data/GameDefine.h"
#include "game/data/GlobalConfig.h"
#include "game/data/RemoteConfig.h"
#include "platform/Settings.h"
#include "platform/web/BrowserAdPlacement.h"
#include "platform/web/ads/WebAdNetwork.h"
#include "platform/web/ads/WebBannerAds.h"

namespace app {

static App* gApp = nullptr;  // the app whose frames the page's ads hold

namespace {

// Pauses and silences everything at once: the frames stop, sounds already playing go quiet at
// the device, and the game's own volume is kept for afterwards.
void HoldGame(App& app, bool held) {
    static float keptVolume = 1;
    if (held == app.framesHeld()) return;
    app.HoldFrames(held);
    if (!engine::Engine::HasInstance()) return;
    engine::AudioSystem& audio = engine::Engine::Get().audio();
    if (held) keptVolume = audio.masterVolume;
    audio.masterVolume = held ? 0.f : keptVolume;
    if (auto* al = dynamic_cast<audio::OpenAlBackend*>(&audio.backend()))
        al->SetMasterVolume(held ? 0.f : 1.f);
}

bool SoundOn() {
    // Without a GlobalConfig (before the loading scene), the switch the player last saved.
    if (game::GlobalConfig::instance) return game::GlobalConfig::instance->isTurnOnSound;
    return game::GlobalConfig::SavedSoundOn();
}

// Personalised only after the player said yes; before any answer, and after a no, not.
bool Personalised() {
    return engine::PlayerPrefs::GetInt(game::GameDefine::is_cache_irc_consent, 0) == 1 &&
           engine::PlayerPrefs::GetInt(game::GameDefine::irc_consent, 0) == 1;
}

}  // namespace

bool InstallPageAds(App& app, const platform::Settings& settings, const std::string& adsOption) {
    // Any --ads value is about the local network (`local`, or its fill and timings).
    if (settings.web_ads_client.empty() || !adsOption.empty()) return false;
    gApp = &app;
    auto api = std::make_shared<platform::BrowserAdPlacement>();
    double answerMs = settings.web_ads_timeout_ms;
    platform::webads::WebAdsSettings web;
    web.client = settings.web_ads_client;
    web.scriptUrl = settings.web_ads_script_url;
    web.test = settings.web_ads_test;
    web.bannerSlot = settings.web_ads_banner_slot;
    web.timing.answerMs = answerMs;
    // A reward that was not offered is asked again after twice the answer time, backing off to
    // 24 times it (10 s to 2 min at the default).
    web.timing.retryMs = 2 * answerMs;
    web.timing.retryMaxMs = 24 * answerMs;
    web.soundOn = SoundOn;
    web.personalised = Personalised;
    web.interstitialInterval = [] { return game::RemoteConfig::Tuning().Ad_DelayBetweenFS; };
    web.hold = [&app](bool held) { HoldGame(app, held); };
    engine::PlatformServices::Get().SetAdMediation(
        std::make_unique<platform::webads::WebAdNetwork>(api, web));
    engine::PlatformServices::Get().SetBannerAds(std::make_unique<platform::webads::WebBannerAds>(
        api, platform::webads::WebBannerSettings{.client = settings.web_ads_client,
                                                 .adSlot = settings.web_ads_banner_slot,
                                                 .answerMs = answerMs}));
    return true;
}

}  // namespace app

// For the page's tests: 1 while the game's frames are held, 2 while its sound is off.
extern "C" EMSCRIPTEN_KEEPALIVE int mb_webads_probe() {
    if (!app::gApp || !engine::Engine::HasInstance()) return 0;
    return (app::gApp->framesHeld() ? 1 : 0) |
           (engine::Engine::Get().audio().masterVolume == 0 ? 2 : 0);
}
