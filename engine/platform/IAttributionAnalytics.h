// The attribution-analytics service: named events with an ordered list of text values, or none.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

using AttributionValues = std::vector<std::pair<std::string, std::string>>;

class IAttributionAnalytics {
public:
    virtual ~IAttributionAnalytics() = default;
    virtual void SendEvent(const std::string& name,
                           const std::optional<AttributionValues>& values) = 0;
};

}  // namespace engine
