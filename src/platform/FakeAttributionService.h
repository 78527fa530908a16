#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/AttributionService.h"

namespace Platform {

// Records every event, revenue record and start call; tests can make calls fail and play the listener.
class FakeAttributionService final : public AttributionService {
public:
    struct RecordedEvent {
        std::string name;
        std::vector<std::pair<std::string, std::string>> values;
    };

    Engine::Result<void> LogEvent(std::string_view name,
                                  const std::vector<std::pair<std::string, std::string>>& values) override;
    Engine::Result<void> LogAdRevenue(const AdRevenueRecord& record) override;
    void SetIsDebug(bool debug) override;
    void SetCustomerUserId(std::string_view userId) override;
    void Init(std::string_view devKey, std::string_view appId, AttributionListener* listener) override;
    void EnableTcfDataCollection(bool enabled) override;
    void Start() override;

    std::vector<RecordedEvent> events;
    std::vector<AdRevenueRecord> revenues;
    // "SetIsDebug true", "SetCustomerUserId", "Init", "EnableTcfDataCollection true", "Start"; no ids or keys.
    std::vector<std::string> calls;
    std::string customerUserId;
    std::string devKey;
    std::string appId;
    AttributionListener* listener = nullptr;
    bool failCalls = false;
};

} // namespace Platform
