// Shared by the kit's tests: a scripted ad-mediation network that records every call, a consent
// service that answers at once, and a scope that puts the kit's statics back to their defaults.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/log/Log.h"
#include "engine/platform/PlatformServices.h"
#include "vsdk/KitHooks.h"
#include "vsdk/ads/AdsServices.h"
#include "vsdk/analytics/LogAnalytic.h"

namespace kittest {

// Stands in for the network on both sides. Calls from the kit are written to `calls` as short
// strings in the order they arrive, and a test plays the network's part by invoking the inherited
// `callbacks`. Nothing here raises a callback by itself.
class FakeMediation : public engine::IAdMediationSdk {
public:
    std::vector<std::string> calls;
    // Showing an ad does not clear these flags; a test that needs a used-up ad must set them back.
    bool interstitialReady = false;
    bool rewardedAvailable = false;

    void SetConsent(bool c) override { calls.push_back(c ? "consent:true" : "consent:false"); }
    void SetMetaData(const std::string& k, const std::string& v) override {
        calls.push_back("meta:" + k + "=" + v);
    }
    void ShouldTrackNetworkState(bool t) override { calls.push_back(t ? "track:on" : "track:off"); }
    void Init(const std::string& key) override { calls.push_back("init:" + key); }
    void ValidateIntegration() override { calls.push_back("validate"); }
    // The size is dropped, and an edge other than Top is recorded as bottom.
    void LoadBanner(engine::MediationBannerSize, engine::MediationBannerEdge e) override {
        calls.push_back(e == engine::MediationBannerEdge::Top ? "banner:top" : "banner:bottom");
    }
    void DisplayBanner() override { calls.push_back("display"); }
    void HideBanner() override { calls.push_back("hide"); }
    void LoadInterstitial() override { calls.push_back("loadInter"); }
    // Readiness queries leave no record, so a test can expect `calls` to be empty even after the
    // kit has asked.
    bool IsInterstitialReady() override { return interstitialReady; }
    void ShowInterstitial() override { calls.push_back("showInter"); }
    bool IsRewardedVideoAvailable() override { return rewardedAvailable; }
    void ShowRewardedVideo() override { calls.push_back("showRewarded"); }
    void OnApplicationPause(bool p) override { calls.push_back(p ? "pause" : "resume"); }

    // Matches whole strings: "init" would not count an entry such as "init:" followed by a key.
    int Count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls) n += c == call;
        return n;
    }
};

// Both requests run their callback before returning, so a whole consent flow finishes inside the
// call that began it.
class FakeConsent : public engine::IConsentSdk {
public:
    // Left unset, these report success; a string is handed on as the error.
    std::optional<std::string> updateError;
    std::optional<std::string> formError;
    bool canRequestAds = true;
    int updates = 0;
    int forms = 0;

    void RequestConsentInfoUpdate(Done done) override {
        // Counted before the callback, which may go straight on to the form.
        ++updates;
        done(updateError);
    }
    void LoadAndShowConsentFormIfRequired(Done dismissed) override {
        ++forms;
        dismissed(formError);
    }
    bool CanRequestAds() override { return canRequestAds; }
};

// Declare before the engine in a fixture, so the kit is reset after the engine is gone too.
struct KitScope {
    // Resetting at both ends clears what an earlier test left behind as well as what this one
    // sets.
    KitScope() { Reset(); }
    ~KitScope() { Reset(); }
    static void Reset() {
        engine::PlatformServices::Get().ResetKitServices();
        vsdk::KitHooks::Reset();
        vsdk::AdsServices::Clear();
        vsdk::LogAnalytic::Reset();
    }
};

// Collects log lines while it lives.
struct LogCapture {
    std::vector<std::pair<engine::LogLevel, std::string>> lines;
    LogCapture() {
        engine::Log::SetQuiet(true);
        // The sink holds `this`, so a capture must stay where it was built. The text arrives as a
        // view and is copied to outlive the call.
        engine::Log::SetSink([this](engine::LogLevel l, std::string_view t) {
            lines.emplace_back(l, std::string(t));
        });
    }
    ~LogCapture() {
        // Detached before `lines` is destroyed, or a later log call would write into a dead
        // object. The sink is cleared, not put back to an earlier one.
        engine::Log::SetSink(nullptr);
        engine::Log::SetQuiet(false);
    }
    // rfind with position 0 can match only at the start of the line, which makes it a prefix test.
    std::vector<std::string> Texts(const std::string& prefix = "") const {
        std::vector<std::string> out;
        for (const auto& [l, t] : lines)
            if (t.rfind(prefix, 0) == 0) out.push_back(t);
        return out;
    }
    // Level and complete text must both match; part of a line is not enough.
    bool Has(engine::LogLevel level, const std::string& text) const {
        for (const auto& [l, t] : lines)
            if (l == level && t == text) return true;
        return false;
    }
};

}  // namespace kittest
