// A banner view of the banner-ad network: load requests with text extras into it and hear
// whether each load worked.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

// The only size the game asks for: anchored adaptive, full screen width, portrait.
enum class BannerViewSize { PortraitAnchoredAdaptiveFullWidth };
enum class BannerViewPosition { Top, Bottom };

struct BannerAdRequest {
    std::vector<std::pair<std::string, std::string>> extras;  // in the order added

    // The value of `key`, or an empty text.
    std::string Extra(const std::string& key) const {
        for (const auto& [k, v] : extras)
            if (k == key) return v;
        return {};
    }
};

class IBannerView {
public:
    virtual ~IBannerView() = default;
    virtual void LoadAd(const BannerAdRequest& request) = 0;
    // Removes the banner; no event is raised for it afterwards.
    virtual void Destroy() = 0;

    // The response information as text (empty when the network gives none).
    Event<const std::string&> onLoaded;
    Event<const std::string&> onLoadFailed;
};

}  // namespace engine
