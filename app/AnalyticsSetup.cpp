// Building the event pipeline from the settings.
#include "app/AnalyticsSetup.h"

#include "app/Backends.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/platform/PlatformServices.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/data/GameDefine.h"
#include "platform/upload/UploadAddress.h"
#include "vsdk/analytics/InstallIdentity.h"

namespace app {

// Two preferences decide the answer: the first says whether one was stored, the second what it
// was. Anything but 1 in the first gives Unknown, so an unanswered question is not taken for a No.
platform::UploadConsent StoredUploadConsent() {
    using engine::PlayerPrefs;
    if (PlayerPrefs::GetInt(game::GameDefine::is_cache_irc_consent, 0) != 1)
        return platform::UploadConsent::Unknown;
    return PlayerPrefs::GetInt(game::GameDefine::irc_consent, 0) == 1 ? platform::UploadConsent::Yes
                                                                      : platform::UploadConsent::No;
}

std::unique_ptr<platform::EventPipeline> MakeEventPipeline(const platform::Settings& settings,
                                                           const std::string& dataDir) {
    engine::PlatformServices& services = engine::Engine::Get().platform();
    const vsdk::InstallIdentity& me = vsdk::InstallIdentity::Get();
    platform::PipelineSetup setup;
    setup.identity = {.installId = me.installId,
                      .appVersion = services.application.version,
                      .platform = PlatformName()};
    // Set, like the other fields, before setup is moved into the pipeline below.
    setup.firstStartKnown = !me.firstStart.empty();
    setup.leavingOnPause = std::string(PlatformName()) == "web";
    // The engine is looked up at each event instead of being captured, and an event that comes
    // when no engine exists is dropped here.
    setup.logOwn = [](const std::string& name, const engine::AnalyticsParams& params) {
        if (engine::Engine::HasInstance())
            engine::Engine::Get().platform().analytics->LogEvent(name, params);
    };
    if (!settings.analytics_url.empty()) {
        platform::UploadAddress address;
        std::string error;
        // The uploader is set only when the address parses. StoredUploadConsent is passed as a
        // function, not as its result, so the preferences can be read again after the player
        // answers.
        if (platform::ParseUploadAddress(settings.analytics_url, address, error))
            setup.uploader = MakeUploader(
                dataDir, {.url = address.url, .user = address.user, .key = settings.analytics_key},
                StoredUploadConsent);
        else  // the address is deployment data: the line says what is wrong, not what it is
            engine::Log::Error("analytics: " + error + "; events stay on this device");
    }
    auto pipeline = std::make_unique<platform::EventPipeline>(std::move(setup));
    // Only a raw pointer is registered; ownership goes to the caller, and returning the unique_ptr
    // does not move the pipeline itself.
    platform::EventPipeline::SetCurrent(pipeline.get());
    return pipeline;
}

}  // namespace app
