// The analytics backend over the attribution-analytics service: fixed event names, and text
// values added in a fixed order with the app's version.
#pragma once

#include "vsdk/analytics/ILogAnalytic.h"

namespace vsdk {

class AppsFlyerLogAnalytic : public ILogAnalytic {
public:
    void SendInterstitialAdCallEvent() override;
    void SendInterstitialAdApiCalledEvent() override;
    void SendInterstitialAdDisplayedEvent() override;
    void SendRewardedAdCallEvent() override;
    void SendRewardedAdApiCalledEvent() override;
    void SendRewardedAdDisplayedEvent() override;
    void SendRewardedAdCompleteEvent() override;
    void SendAdShowMinorCustomEvent(const std::string& adType, const std::string& where) override;
    void SendAdShowCustomEvent(const std::string& adType, int level, LevelDifficulty difficulty,
                               const std::string& where) override;
    void SendAdOpenCustomEvent(const std::string& adType) override;
    void SendAdCompleteCustomEvent(const std::string& adType) override;
};

}  // namespace vsdk
