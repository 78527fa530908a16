#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/Result.h"

namespace Platform {

struct AnalyticsParameter {
    std::string name;
    std::variant<std::string, std::int64_t, double> value;
};

// The analytics sink of the cloud backend: named events with ordered, typed parameters, and user properties.
class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    [[nodiscard]] virtual Engine::Result<void> LogEvent(std::string_view name,
                                                        const std::vector<AnalyticsParameter>& parameters) = 0;
    [[nodiscard]] virtual Engine::Result<void> SetUserProperty(std::string_view name, std::string_view value) = 0;
};

} // namespace Platform
