// A local stand-in for the banner-ad network: a banner strip at the bottom of the screen, tall
// while expanded and collapsible to a thin strip when the request asks for it. An expanded strip
// folds by itself after kExpandedSeconds, at its toggle, or at the first press outside it (that
// press still reaches the game). Each load answers after `loadSeconds` (success, or failure when
// `fail` is set) with a response text; requests are counted and the last one kept, for tests and
// the driver.
#pragma once

#include <memory>
#include <string>

#include "engine/platform/IBannerAdSdk.h"
#include "engine/ui/RectTransform.h"
#include "platform/ads/MainThreadQueue.h"

namespace platform {

struct LocalBannerAdsSettings {
    bool fail = false;         // every load fails
    float loadSeconds = 0.5f;  // game seconds before a load answers
};

class LocalBannerAds : public engine::IBannerAdSdk {
public:
    static constexpr const char* kCollapseHandler = "CollapsibleBanner.OnClickCollapse";
    // Heights in canvas units of the 1080x1920 reference; the game's layout keeps its controls
    // out of the bottom kExpandedHeight.
    static constexpr float kCollapsedHeight = 150;
    static constexpr float kExpandedHeight = 280;
    static constexpr float kExpandedSeconds = 3;

    explicit LocalBannerAds(LocalBannerAdsSettings settings = {});

    void Initialize(std::function<void()> onComplete) override;
    std::unique_ptr<engine::IBannerView> CreateBannerView(
        const std::string& adUnitId, engine::BannerViewSize size,
        engine::BannerViewPosition position) override;

    int initializeCount() const;
    int requestCount() const;
    int viewsCreated() const;
    engine::BannerAdRequest lastRequest() const;
    // A banner is on screen (loaded into a view that still exists).
    bool stripVisible() const;
    bool stripCollapsed() const;
    // The strip's node while it is on screen, else null.
    engine::RectTransform* stripRect() const;
    void SetSettings(const LocalBannerAdsSettings& settings);

    // Shared with the views, which may outlive this object in the kit's hands.
    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace platform
