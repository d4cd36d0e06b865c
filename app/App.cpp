#include "app/App.h"

#include "app/AnalyticsSetup.h"
#include "app/Backends.h"
#include "app/KitSetup.h"

#include <filesystem>
#include <system_error>

#include "audio/ClipSynth.h"
#include "audio/InstallSoundBackend.h"
#include "content/DesignBoard.h"
#include "content/Scenes.h"
#include "engine/core/Screen.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/platform/PlatformServices.h"
#include "engine/prefs/Preferences.h"
#include "engine/resources/ResourceStore.h"
#include "engine/routine/Worker.h"
#include "engine/scene/Scene.h"
#include "engine/text/DateTime.h"
#include "engine/time/Time.h"
#include "platform/FileRemoteConfig.h"
#include "platform/JsonLinesAnalytics.h"
#include "platform/LocalAppServicesCore.h"
#include "platform/LocalInAppReview.h"
#include "platform/Settings.h"
#include "platform/ads/LocalAttributionLog.h"

namespace app {

namespace fs = std::filesystem;

// A remote document up to this size parses within a frame, so it is read at once.
constexpr uintmax_t kInlineRemoteBytes = 256 * 1024;

App::App(const Options& options) : options_(options) {
    dataDir_ = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
    std::error_code ec;
    fs::create_directories(dataDir_, ec);
    if (ec) engine::Log::Error("cannot create the data folder " + dataDir_ + ": " + ec.message());
    OpenLog(dataDir_);

    engine_ = std::make_unique<engine::Engine>();
    engine::SetWaitForWorkers(options.headless);  // a fixed clock waits for its workers
    engine::Screen::SetSize(options.screenWidth, options.screenHeight);
    engine::Random::InitState(options.seed);
    if (engine::DateTime t; engine::DateTime::TryParse(options.now, t))
        engine::DeviceClock::SetNow(t);
    engine_->prefs().UseBackend(MakePrefsBackend(dataDir_));
    engine_->resources().SetRoot(ResourcesRoot());

    engine::PlatformServices& services = engine_->platform();
    services.application.dataPath = dataDir_;
    services.notifications = MakeNotifications(dataDir_);
    services.haptics = MakeHaptics();
    services.inAppReview = std::make_unique<platform::LocalInAppReview>(dataDir_);
    auto analytics = MakeAnalytics(dataDir_);
    analytics_ = analytics.get();
    services.analytics = std::move(analytics);
    platform::Settings::SetCurrent(platform::Settings::Load(dataDir_));
    const platform::Settings& settings = platform::Settings::Current();
    settings.Publish(services.application);
    services.appServices =
        std::make_unique<platform::LocalAppServicesCore>(settings.app_services_fail);
    std::error_code sizeError;
    bool address = options.remoteConfigPath.find("://") != std::string::npos;
    if (!options.remoteConfigPath.empty() &&
        (address ||
         (fs::file_size(options.remoteConfigPath, sizeError) > kInlineRemoteBytes && !sizeError)))
        // An address, or a file too big to parse within a frame: fetched and parsed on a worker.
        services.remoteConfig =
            MakeRemoteConfig(options.remoteConfigPath, settings.remote_config_timeout_ms);
    else if (!options.remoteConfigPath.empty())
        services.remoteConfig =
            std::make_unique<platform::FileRemoteConfig>(options.remoteConfigPath);
    else
        services.remoteConfig =
            MakeRemoteConfig(settings.remote_config_url, settings.remote_config_timeout_ms);

    // Sound: the clips always exist (the game refers to them); only a window plays them, so a
    // headless run has their lengths without their samples.
    if (options.headless)
        audio::RegisterSilentGameClips(engine_->audio());
    else
        audio::InstallSoundBackend(engine_->audio());

    content::RegisterContent();
    // The level design's load rules check against the board and templates just registered.
    content::WireLevelDesignBoard();
    // The page's ad network when the settings name a publisher (the desktop has none).
    bool pageAds = InstallPageAds(*this, settings, options.adsOption);
    InstallKit(settings, options.adsOption, dataDir_, !pageAds);
    if (platform::LocalAttributionLog* log = InstalledAttributionLog())
        log->SetLineSink([sink = analytics_](const std::string& line) { sink->AppendLine(line); });
    events_ = MakeEventPipeline(settings, dataDir_);
    events_->Start();
    if (options.adTestPanel) ShowAdTestPanelOverGameScene();
    engine_->scenes().LoadSceneAsync("Loading");
}

void App::Frame(float seconds) {
    if (held_) return;
    engine_->Tick(seconds);
    events_->Pump(engine::Time::realtimeSinceStartup());
    for (auto& observer : afterFrame) observer();
}

void App::Pause(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    events_->Pause(paused, engine::Time::realtimeSinceStartup());
    engine_->platform().application.paused.Invoke(paused);
    if (paused) engine_->prefs().Save();
}

void App::Quit() {
    if (quit_) return;
    quit_ = true;
    engine_->platform().application.quitting.Invoke();
    events_->Quit(engine::Time::realtimeSinceStartup());
    engine_->prefs().Save();
}

App::~App() {
    Quit();
    // The attribution log outlives the engine, which owns the sink its lines went to.
    if (platform::LocalAttributionLog* log = InstalledAttributionLog()) log->SetLineSink(nullptr);
    events_.reset();
    content::UnwireLevelDesignBoard();
    engine_.reset();
    RemoveKit();
    engine::Log::CloseFile();
}

}  // namespace app
