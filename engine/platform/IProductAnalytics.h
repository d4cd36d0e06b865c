// Product analytics: named events with typed parameters, kept in the order given. The default
// drops every event.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

using AnalyticsValue = std::variant<int64_t, double, std::string>;
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

class IProductAnalytics {
public:
    virtual ~IProductAnalytics() = default;
    virtual void LogEvent(const std::string& /*name*/, const AnalyticsParams& /*params*/) {}
};

}  // namespace engine
