/*
 * Keeps events and user properties in memory for tests to inspect, or refuses them with an error
 * while failCalls is set.
 */
#include "platform/FakeAnalyticsService.h"

namespace Platform {

Engine::Result<void> FakeAnalyticsService::LogEvent(std::string_view name,
                                                    const std::vector<AnalyticsParameter>& parameters) {
    // A refused call leaves no record.
    if (failCalls) {
        return Engine::Error{"analytics is unavailable"};
    }
    events.push_back({std::string(name), parameters});
    return {};
}

Engine::Result<void> FakeAnalyticsService::SetUserProperty(std::string_view name, std::string_view value) {
    if (failCalls) {
        return Engine::Error{"analytics is unavailable"};
    }
    // A repeated name overwrites the earlier value.
    userProperties.insert_or_assign(std::string(name), std::string(value));
    return {};
}

} // namespace Platform
