// The desktop's backends: files in the data folder, SQLite, libcurl.
#include <filesystem>
#include <system_error>

#include "app/Backends.h"
#include "engine/log/Log.h"
#include "platform/HttpRemoteConfig.h"
#include "platform/LocalNotifications.h"
#include "platform/SqlitePrefsBackend.h"
#include "platform/upload/CurlUploadTransport.h"
#include "platform/upload/FileQueueStore.h"

#ifndef MERGEBOARD_RESOURCES
// A build can define this to point elsewhere. The fallback is a relative path, so it is looked up
// from the working directory and not from the binary's folder.
#define MERGEBOARD_RESOURCES "resources"
#endif

namespace app {

namespace fs = std::filesystem;

// The path operator supplies the separator, so the folder may be given with or without a trailing
// slash.
void OpenLog(const std::string& dataDir) {
    engine::Log::OpenFile((fs::path(dataDir) / "mergeboard.log").string());
}

std::string ResourcesRoot() {
    // Beside the binary when installed, else the source tree it was built from.
    std::error_code ec;
    // On Linux this link names the running binary. The error code overload keeps a failed read
    // from throwing, and the function then falls through to the path set at build time.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path beside = exe.parent_path() / "resources";
        // A binary at /opt/game/mergeboard gives /opt/game/resources, used only if it is an
        // existing directory. An error here also reads as false.
        if (fs::is_directory(beside, ec)) return beside.string();
    }
    return MERGEBOARD_RESOURCES;
}

std::unique_ptr<engine::PrefsBackend> MakePrefsBackend(const std::string& dataDir) {
    return std::make_unique<platform::SqlitePrefsBackend>(
        (fs::path(dataDir) / "prefs.db").string());
}

std::unique_ptr<engine::ILocalNotifications> MakeNotifications(const std::string& dataDir) {
    return std::make_unique<platform::LocalNotifications>(dataDir);
}

std::unique_ptr<platform::JsonLinesAnalytics> MakeAnalytics(const std::string& dataDir) {
    return std::make_unique<platform::JsonLinesAnalytics>(dataDir);
}

std::unique_ptr<engine::IRemoteConfigService> MakeRemoteConfig(const std::string& address,
                                                               int timeoutMs) {
    return std::make_unique<platform::HttpRemoteConfig>(address, timeoutMs);
}

bool InstallPageAds(App&, const platform::Settings&, const std::string&) {
    return false;  // no page: the local ad network
}

const char* PlatformName() {
    return "desktop";
}

// The uploader owns both parts: the queue kept in the data folder and the curl transport, which
// takes over the target. The consent is passed as a callable, not as an answer worked out here.
std::unique_ptr<platform::EventUploader> MakeUploader(
    const std::string& dataDir, platform::UploadTarget target,
    std::function<platform::UploadConsent()> consent) {
    return std::make_unique<platform::EventUploader>(
        std::make_unique<platform::FileQueueStore>(dataDir),
        std::make_unique<platform::CurlUploadTransport>(std::move(target)), std::move(consent));
}

// A desktop has no vibration motor.
std::unique_ptr<engine::IHaptics> MakeHaptics() {
    // The interface class is itself instantiated, so callers get a real object rather than a null
    // pointer.
    return std::make_unique<engine::IHaptics>();
}

}  // namespace app
