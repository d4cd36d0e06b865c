// The collapsible banner on the web: the placement API has no banner, so it is a display slot
// of the page laid over the strip the game keeps free at the bottom of the screen. A load fills
// a fresh slot (at most one every `minRefreshMs`: later loads wait for their turn); a filled
// slot opens expanded when the request asks for a collapsible banner and folds after
// kExpandedSeconds or at the first press on the game. With no ad unit configured nothing is
// asked and nothing covers the game. Answers reach the game on a later frame.
#pragma once

#include <memory>
#include <string>

#include "engine/platform/IBannerAdSdk.h"
#include "engine/ui/RectTransform.h"
#include "platform/web/ads/AdPlacementApi.h"

namespace platform::webads {

struct WebBannerSettings {
    std::string client;  // the publisher id; never logged
    std::string adSlot;  // the display ad unit (web_ads_banner_slot); empty: no banner
    double answerMs = 5000;
    double minRefreshMs = 30000;
};

class WebBannerAds : public engine::IBannerAdSdk {
public:
    // The strip's heights in canvas units of the 1080x1920 reference, as the local strip's.
    static constexpr float kCollapsedHeight = 150;
    static constexpr float kExpandedHeight = 280;
    static constexpr float kExpandedSeconds = 3;

    WebBannerAds(std::shared_ptr<AdPlacementApi> api, WebBannerSettings settings);
    ~WebBannerAds() override;

    void Initialize(std::function<void()> onComplete) override;
    std::unique_ptr<engine::IBannerView> CreateBannerView(
        const std::string& adUnitId, engine::BannerViewSize size,
        engine::BannerViewPosition position) override;

    // The strip's node while a filled slot shows over it, else null.
    engine::RectTransform* stripRect() const;
    bool expanded() const;
    int requestCount() const;  // slots asked of the page

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace platform::webads
