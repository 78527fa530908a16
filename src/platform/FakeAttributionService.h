#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/AttributionService.h"

namespace Platform {

// Records every event; tests can make calls fail.
class FakeAttributionService final : public AttributionService {
public:
    struct RecordedEvent {
        std::string name;
        std::vector<std::pair<std::string, std::string>> values;
    };

    Engine::Result<void> LogEvent(std::string_view name,
                                  const std::vector<std::pair<std::string, std::string>>& values) override;

    std::vector<RecordedEvent> events;
    bool failCalls = false;
};

} // namespace Platform
