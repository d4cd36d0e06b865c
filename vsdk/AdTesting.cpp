// The test panel's buttons.
#include "vsdk/AdTesting.h"

#include "vsdk/ads/AdsManager.h"

namespace vsdk {

void AdTesting::SetLabel(const char* label) {
    // The label is optional; without it the buttons still work.
    if (text) text->text = label;
}

void AdTesting::ShowBanner() {
    SetLabel("Show Banner");
    AdsManager::Instance()->ShowBanner();
}

void AdTesting::HideBanner() {
    SetLabel("Hide Banner");
    AdsManager::Instance()->HideBanner();
}

void AdTesting::ShowInter() {
    SetLabel("Begin Inter");
    // The outcome arrives after this method has returned, when the panel may be gone, so the
    // callbacks hold a Ref and test it before touching the label.
    engine::Ref<AdTesting> self(this);
    AdsManager::Instance()->ShowInterstitialAd(
        [self] {
            if (self) self->SetLabel("Success Inter");
        },
        [self] {
            if (self) self->SetLabel("Failed Inter");
        },
        1, LevelDifficulty::Normal, "home");
}

// "Success Reward" can also follow an interstitial, which the manager shows when no video is ready
// and counts as watched on close.
void AdTesting::ShowReward() {
    SetLabel("Begin Reward");
    engine::Ref<AdTesting> self(this);
    AdsManager::Instance()->ShowRewardedAd(
        [self] {
            if (self) self->SetLabel("Success Reward");
        },
        [self] {
            if (self) self->SetLabel("Failed Reward");
        },
        10, LevelDifficulty::Hard, "home");
}

}  // namespace vsdk
