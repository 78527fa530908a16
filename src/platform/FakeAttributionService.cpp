#include "platform/FakeAttributionService.h"

namespace Platform {

Engine::Result<void> FakeAttributionService::LogEvent(std::string_view name,
                                                      const std::vector<std::pair<std::string, std::string>>& values) {
    if (failCalls) {
        return Engine::Error{"attribution is unavailable"};
    }
    events.push_back({std::string(name), values});
    return {};
}

} // namespace Platform
