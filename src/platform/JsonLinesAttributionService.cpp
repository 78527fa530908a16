/*
 * Writes attribution events as JSON lines and gives the listener the answer an attribution backend
 * would. LogEvent and LogAdRevenue gather their fields and pass them to WriteLine, which adds the
 * time and the event name. Init must come before Start: Start posts one conversion message to the
 * listener that Init stored, and later starts do nothing.
 */
#include "platform/JsonLinesAttributionService.h"

#include <nlohmann/json.hpp>

#include "engine/core/Clock.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Paths.h"

namespace Platform {

JsonLinesAttributionService::JsonLinesAttributionService(std::filesystem::path file,
                                                         Engine::MainThreadQueue* mainThread)
    : mainThread(mainThread), lines(std::move(file), "JsonLinesAttributionService") {}

std::filesystem::path JsonLinesAttributionService::DefaultFile() {
    return Engine::Paths::DataFolder() / "attribution.jsonl";
}

Engine::Result<void>
JsonLinesAttributionService::LogEvent(std::string_view name,
                                      const std::vector<std::pair<std::string, std::string>>& values) {
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    for (const auto& [key, value] : values) {
        fields[key] = value;
    }
    return WriteLine(name, std::move(fields));
}

Engine::Result<void> JsonLinesAttributionService::LogAdRevenue(const AdRevenueRecord& record) {
    nlohmann::ordered_json fields = {{"monetization_network", record.monetizationNetwork},
                                     {"mediation_network", record.mediationNetwork},
                                     {"currency", record.currency},
                                     {"revenue", record.revenue}};
    for (const auto& [key, value] : record.extra) {
        // Extra fields come last and win: an extra key named currency replaces the record's own
        // currency.
        fields[key] = value;
    }
    return WriteLine("ad_revenue", std::move(fields));
}

void JsonLinesAttributionService::Init(std::string_view, std::string_view, AttributionListener* given) {
    // The two texts are ignored. The listener is not owned and must outlive the message Start
    // posts to it.
    listener = given;
}

void JsonLinesAttributionService::Start() {
    if (started || listener == nullptr || mainThread == nullptr) {
        // A start without a listener or a queue still counts as the one start, so calling Init
        // afterwards and starting again tells nothing.
        started = true;
        return;
    }
    started = true;
    const nlohmann::ordered_json organic = {{"af_status", "Organic"},
                                            {"is_first_launch", "true"},
                                            {"install_time", Engine::SystemWallClock().UtcNow().ToRoundTripString()}};
    // The queued call holds copies of the pointer and the text, not this object, so the sink may
    // be gone when it runs.
    AttributionListener* to = listener;
    mainThread->Post([to, text = organic.dump()] { to->OnConversionDataSuccess(text); });
}

Engine::Result<void> JsonLinesAttributionService::WriteLine(std::string_view event, nlohmann::ordered_json values) {
    const nlohmann::ordered_json line = {{"time", Engine::SystemWallClock().UtcNow().ToRoundTripString()},
                                         {"event", std::string(event)},
                                         {"values", std::move(values)}};
    // Replacement instead of an exception for text that is not valid UTF-8.
    return lines.Append(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

} // namespace Platform
