/*
 * Declares an analytics double whose public records a test reads directly and whose failure switch
 * it can flip between calls.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/AnalyticsService.h"

namespace Platform {

// Records every call; tests can make calls fail.
class FakeAnalyticsService final : public AnalyticsService {
public:
    struct RecordedEvent {
        std::string name;
        std::vector<AnalyticsParameter> parameters;
    };

    Engine::Result<void> LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) override;
    Engine::Result<void> SetUserProperty(std::string_view name, std::string_view value) override;

    // In call order, repeats included.
    std::vector<RecordedEvent> events;
    // Holds the latest value per name, not the history.
    std::map<std::string, std::string, std::less<>> userProperties;
    bool failCalls = false;
};

} // namespace Platform
