// The bridge from the network adapter to the ads manager: nine slots holding at most one handler
// each. The manager assigns them (replacing what was there); the adapter raises a slot only when
// it holds a handler.
#pragma once

#include <functional>

namespace vsdk {

struct AdsServices {
    static std::function<void()> OnInterstitialAdOpenEvent;
    static std::function<void()> OnInterstitialAdCloseEvent;
    static std::function<void()> OnInterstitialAdReadyEvent;
    static std::function<void()> OnRewardedAdOpenEvent;
    static std::function<void()> OnRewardedAdCloseEvent;
    static std::function<void()> OnRewardedAdReadyEvent;
    static std::function<void()> OnRewardedAdLoadFailedEvent;
    static std::function<void()> OnRewardedAdRewardedEvent;
    static std::function<void(bool)> OnRewardedAdAvailabilityChangedEvent;

    // Empties every slot (a fresh start, for tests).
    static void Clear();
};

}  // namespace vsdk
