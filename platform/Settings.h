// The deployment settings: ad-unit ids and keys, the remote-configuration address and the
// behaviour of the local stand-in services. Read from settings.json in the data folder, then
// each overridden by the environment variable MERGEBOARD_<NAME> (the key as written or in
// capitals). A bad file or value is logged and leaves the defaults; values are never logged.
//
//   platform::Settings::SetCurrent(platform::Settings::Load(dataDir));
//   platform::Settings::Current().remote_config_url
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace engine {
struct Application;
}

namespace platform {

struct Settings {
    std::string IRC_ADR;
    std::string IdCollapBannerADR;
    std::string Max_SDKKey;
    std::string remote_config_url;  // http://, https:// or a file path; empty: none
    int remote_config_timeout_ms = 5000;
    std::string analytics_url;  // where event batches are posted: https:// (http:// loopback only)
    std::string analytics_key;  // the collector's key, sent as the password of basic auth

    bool app_services_fail = false;  // the local dependency check reports failure
    float ads_fill = 1;              // 0..1
    float ads_load_seconds = 0.5f;
    float ads_length_seconds = 5;
    std::string consent_mode = "not_required";
    bool banner_fail = false;
    // The web's game-ads placement API, used by the page when a publisher id is set.
    std::string web_ads_client;  // the publisher id; empty: the local ad network
    std::string web_ads_script_url =
        "https://pagead2.googlesyndication.com/pagead/js/adsbygoogle.js";
    bool web_ads_test = false;        // the API's test mode (data-adbreak-test)
    std::string web_ads_banner_slot;  // the display ad unit of the bottom strip; empty: none
    int web_ads_timeout_ms = 5000;    // how long the script and each break may take to answer

    using Env = std::function<std::optional<std::string>(const std::string& name)>;
    // The process environment.
    static std::optional<std::string> ProcessEnv(const std::string& name);

    // The file's values over the defaults, then the environment's over those. A missing file
    // is not an error.
    static Settings Load(const std::string& dataDir, const Env& env = ProcessEnv);
    // The values of one settings document over `base`; false (logged, base kept whole) when it
    // is not a JSON object. A key whose value is bad keeps its earlier value.
    static bool ApplyDocument(const std::string& text, Settings& base);

    // Hands the ids and keys the game reads (IRC_ADR, IdCollapBannerADR, Max_SDKKey) to the
    // engine's application, where the game finds them by name.
    void Publish(engine::Application& application) const;

    // The settings in force: the defaults until the app sets them at start-up.
    static const Settings& Current();
    static void SetCurrent(Settings settings);
};

}  // namespace platform
