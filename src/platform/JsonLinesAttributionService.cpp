#include "platform/JsonLinesAttributionService.h"

#include <nlohmann/json.hpp>

#include "engine/core/Clock.h"
#include "engine/core/Paths.h"

namespace Platform {

JsonLinesAttributionService::JsonLinesAttributionService(std::filesystem::path file)
    : lines(std::move(file), "JsonLinesAttributionService") {}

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
    const nlohmann::ordered_json record = {{"time", Engine::SystemWallClock().UtcNow().ToRoundTripString()},
                                           {"event", std::string(name)},
                                           {"values", std::move(fields)}};
    // Replacement instead of an exception for text that is not valid UTF-8.
    return lines.Append(record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

} // namespace Platform
