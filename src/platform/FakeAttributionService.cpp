/*
 * Records attribution traffic for tests. Events and ad revenue go into their own lists and can be
 * made to fail; the setup calls go into one ordered log, so a test can check their sequence.
 */
#include "platform/FakeAttributionService.h"

namespace Platform {

Engine::Result<void> FakeAttributionService::LogEvent(std::string_view name,
                                                      const std::vector<std::pair<std::string, std::string>>& values) {
    // A refused event is not recorded.
    if (failCalls) {
        return Engine::Error{"attribution is unavailable"};
    }
    events.push_back({std::string(name), values});
    return {};
}

Engine::Result<void> FakeAttributionService::LogAdRevenue(const AdRevenueRecord& record) {
    if (failCalls) {
        return Engine::Error{"attribution is unavailable"};
    }
    revenues.push_back(record);
    return {};
}

void FakeAttributionService::SetIsDebug(bool debug) {
    calls.push_back(debug ? "SetIsDebug true" : "SetIsDebug false");
}

// The log gets only the call's name; the id is kept separately, and a later call replaces it.
void FakeAttributionService::SetCustomerUserId(std::string_view userId) {
    calls.emplace_back("SetCustomerUserId");
    customerUserId = userId;
}

// The listener is kept as a plain pointer and is not called here.
void FakeAttributionService::Init(std::string_view key, std::string_view app, AttributionListener* given) {
    calls.emplace_back("Init");
    devKey = key;
    appId = app;
    listener = given;
}

void FakeAttributionService::EnableTcfDataCollection(bool enabled) {
    calls.push_back(enabled ? "EnableTcfDataCollection true" : "EnableTcfDataCollection false");
}

void FakeAttributionService::Start() {
    calls.emplace_back("Start");
}

} // namespace Platform
