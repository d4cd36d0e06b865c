// Event names and value maps of the attribution backend.
#include "vsdk/analytics/AppsFlyerLogAnalytic.h"

#include "engine/platform/PlatformServices.h"
#include "vsdk/KitHooks.h"

namespace vsdk {

namespace {

// Turns each advertisement step into a named event for the attribution service. The plain steps
// send a fixed name through this overload, with no value map at all. The custom events use the
// other overload and add text values, among them the app version read at the moment of sending. No
// state is kept between calls, so events may be sent in any order.
void Send(const std::string& name) {
    engine::PlatformServices::Get().attribution().SendEvent(name, std::nullopt);
}

// Chosen when a braced list of name and value pairs follows the event name.
void Send(const std::string& name, engine::AttributionValues values) {
    engine::PlatformServices::Get().attribution().SendEvent(name, values);
}

// The returned texts are string literals, so the pointer stays valid for good.
const char* DifficultyName(LevelDifficulty d) {
    switch (d) {
        case LevelDifficulty::Easy:
            return "easy";
        case LevelDifficulty::Normal:
            return "normal";
        case LevelDifficulty::Hard:
            return "hard";
    }
    // Reached only when an integer outside 0 to 2 was cast to the enum; it is then reported like
    // Normal.
    return "normal";
}

}  // namespace

void AppsFlyerLogAnalytic::SendInterstitialAdCallEvent() {
    Send("af_inters_ad_eligible");
}
void AppsFlyerLogAnalytic::SendInterstitialAdApiCalledEvent() {
    Send("af_inters_api_called");
}
void AppsFlyerLogAnalytic::SendInterstitialAdDisplayedEvent() {
    Send("af_inters_displayed");
}
void AppsFlyerLogAnalytic::SendRewardedAdCallEvent() {
    Send("af_rewarded_ad_eligible");
}
void AppsFlyerLogAnalytic::SendRewardedAdApiCalledEvent() {
    Send("af_rewarded_api_called");
}
void AppsFlyerLogAnalytic::SendRewardedAdDisplayedEvent() {
    Send("af_rewarded_displayed");
}
void AppsFlyerLogAnalytic::SendRewardedAdCompleteEvent() {
    Send("af_rewarded_ad_completed");
}

// Type and place become part of the name as well as values: "video" and "shop" give a name ending
// in "_video_shop". Both are joined as they come, so the caller must clean them beforehand.
void AppsFlyerLogAnalytic::SendAdShowMinorCustomEvent(const std::string& adType,
                                                      const std::string& where) {
    Send("vantor_game_ad_show_" + adType + "_" + where,
         {{"af_type", adType}, {"af_where", where}, {"app_version", KitHooks::AppVersion()}});
}

// Here the event name stays fixed and the details travel only as values. The level is sent as
// decimal text, so 12 becomes "12", and Hard becomes "hard".
void AppsFlyerLogAnalytic::SendAdShowCustomEvent(const std::string& adType, int level,
                                                 LevelDifficulty difficulty,
                                                 const std::string& where) {
    Send("vantor_game_ad_show", {{"af_type", adType},
                                 {"af_level", std::to_string(level)},
                                 {"af_difficulty", DifficultyName(difficulty)},
                                 {"af_where", where},
                                 {"app_version", KitHooks::AppVersion()}});
}

// Only the ad type is appended to the name; unlike the show events, no placement is sent.
void AppsFlyerLogAnalytic::SendAdOpenCustomEvent(const std::string& adType) {
    Send("vantor_game_ad_opened_" + adType,
         {{"af_type", adType}, {"app_version", KitHooks::AppVersion()}});
}

void AppsFlyerLogAnalytic::SendAdCompleteCustomEvent(const std::string& adType) {
    Send("vantor_game_ad_complete_" + adType,
         {{"af_type", adType}, {"app_version", KitHooks::AppVersion()}});
}

}  // namespace vsdk
