// The banner-ad network behind the collapsible banner: initialise once, make a banner view for
// an ad unit, load requests with text extras into it, and hear whether each load worked.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/platform/IBannerView.h"

namespace engine {

class IBannerAdSdk {
public:
    virtual ~IBannerAdSdk() = default;
    virtual void Initialize(std::function<void()> onComplete) = 0;
    // Never null. The ad unit id is deployment data: implementations must never log it.
    virtual std::unique_ptr<IBannerView> CreateBannerView(const std::string& adUnitId,
                                                          BannerViewSize size,
                                                          BannerViewPosition position) = 0;
};

}  // namespace engine
