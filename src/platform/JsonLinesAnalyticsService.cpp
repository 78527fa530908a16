/*
 * Turns analytics events and user properties into JSON objects and appends each as one line
 * through its JsonLinesFile. Both calls stamp the current UTC time, build the object in a fixed
 * key order and hand back the result of the append, so a failed write reaches the caller.
 */
#include "platform/JsonLinesAnalyticsService.h"

#include <nlohmann/json.hpp>

#include "engine/core/Clock.h"
#include "engine/core/Paths.h"

namespace Platform {

JsonLinesAnalyticsService::JsonLinesAnalyticsService(std::filesystem::path file)
    : lines(std::move(file), "JsonLinesAnalyticsService") {}

std::filesystem::path JsonLinesAnalyticsService::DefaultFile() { return Engine::Paths::DataFolder() / "analytics.jsonl"; }

Engine::Result<void> JsonLinesAnalyticsService::LogEvent(std::string_view name,
                                                         const std::vector<AnalyticsParameter>& parameters) {
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const AnalyticsParameter& parameter : parameters) {
        // The visit stores the value in its own JSON type, so a number stays a number. A repeated
        // name overwrites the earlier value.
        std::visit([&](const auto& value) { params[parameter.name] = value; }, parameter.value);
    }
    nlohmann::ordered_json line = {{"time", Engine::SystemWallClock().UtcNow().ToRoundTripString()},
                                   {"event", std::string(name)},
                                   {"parameters", std::move(params)}};
    // Replacement instead of an exception for text that is not valid UTF-8.
    return lines.Append(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

Engine::Result<void> JsonLinesAnalyticsService::SetUserProperty(std::string_view name, std::string_view value) {
    nlohmann::ordered_json line = {{"time", Engine::SystemWallClock().UtcNow().ToRoundTripString()},
                                   {"userProperty", std::string(name)},
                                   {"value", std::string(value)}};
    // Indent -1 keeps the object on one line and a newline inside a value is escaped, so one call
    // stays one line.
    return lines.Append(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

} // namespace Platform
