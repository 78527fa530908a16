#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Result.h"

namespace Platform {

// The install-attribution service: named in-app events whose values are all texts, in order.
class AttributionService {
public:
    virtual ~AttributionService() = default;
    [[nodiscard]] virtual Engine::Result<void>
    LogEvent(std::string_view name, const std::vector<std::pair<std::string, std::string>>& values) = 0;
};

} // namespace Platform
