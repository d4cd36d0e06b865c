// An analytics backend for the advertisement events: one operation per step of an ad's life.
#pragma once

#include <string>

#include "vsdk/analytics/LevelDifficulty.h"

namespace vsdk {

// Abstract receiver of advertisement events, which LogAnalytic owns and calls; an implementation
// must supply every Send operation, as AppsFlyerLogAnalytic does.
class ILogAnalytic {
public:
    // LogAnalytic deletes its backend through a pointer to this type, which needs a virtual
    // destructor.
    virtual ~ILogAnalytic() = default;
    virtual void SendInterstitialAdCallEvent() = 0;
    virtual void SendInterstitialAdApiCalledEvent() = 0;
    virtual void SendInterstitialAdDisplayedEvent() = 0;
    virtual void SendRewardedAdCallEvent() = 0;
    virtual void SendRewardedAdApiCalledEvent() = 0;
    virtual void SendRewardedAdDisplayedEvent() = 0;
    virtual void SendRewardedAdCompleteEvent() = 0;
    // LogAnalytic passes where already cleaned, but adType exactly as its caller gave it.
    virtual void SendAdShowMinorCustomEvent(const std::string& adType,
                                            const std::string& where) = 0;
    virtual void SendAdShowCustomEvent(const std::string& adType, int level,
                                       LevelDifficulty difficulty, const std::string& where) = 0;
    virtual void SendAdOpenCustomEvent(const std::string& adType) = 0;
    virtual void SendAdCompleteCustomEvent(const std::string& adType) = 0;
};

}  // namespace vsdk
