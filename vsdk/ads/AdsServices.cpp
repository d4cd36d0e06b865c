// Storage of the nine slots.
#include "vsdk/ads/AdsServices.h"

namespace vsdk {

// Defines the static slots, which start empty and are shared by the whole process, so assigning a
// handler here replaces it for everybody. IronSourceAds raises them from its network callbacks.
std::function<void()> AdsServices::OnInterstitialAdOpenEvent;
std::function<void()> AdsServices::OnInterstitialAdCloseEvent;
std::function<void()> AdsServices::OnInterstitialAdReadyEvent;
std::function<void()> AdsServices::OnRewardedAdOpenEvent;
std::function<void()> AdsServices::OnRewardedAdCloseEvent;
std::function<void()> AdsServices::OnRewardedAdReadyEvent;
std::function<void()> AdsServices::OnRewardedAdLoadFailedEvent;
std::function<void()> AdsServices::OnRewardedAdRewardedEvent;
std::function<void(bool)> AdsServices::OnRewardedAdAvailabilityChangedEvent;

// A slot set to nullptr tests false, so the adapter's check before each raise skips it until a new
// handler is assigned.
void AdsServices::Clear() {
    OnInterstitialAdOpenEvent = nullptr;
    OnInterstitialAdCloseEvent = nullptr;
    OnInterstitialAdReadyEvent = nullptr;
    OnRewardedAdOpenEvent = nullptr;
    OnRewardedAdCloseEvent = nullptr;
    OnRewardedAdReadyEvent = nullptr;
    OnRewardedAdLoadFailedEvent = nullptr;
    OnRewardedAdRewardedEvent = nullptr;
    OnRewardedAdAvailabilityChangedEvent = nullptr;
}

}  // namespace vsdk
