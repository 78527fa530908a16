#include "platform/JsonLinesAttributionService.h"

#include <nlohmann/json.hpp>

#include "engine/core/Clock.h"
#include "engine/core/Paths.h"

namespace Platform {

JsonLinesAttributionService::JsonLinesAttributionService(std::filesystem::path file) : file(std::move(file)) {}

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
    const nlohmann::ordered_json line = {{"time", Engine::SystemWallClock().UtcNow().ToRoundTripString()},
                                         {"event", std::string(name)},
                                         {"values", std::move(fields)}};
    if (!stream.is_open()) {
        stream.open(file, std::ios::out | std::ios::app);
        if (!stream.is_open()) {
            return Engine::Error{"cannot open " + file.string()};
        }
    }
    // Replacement instead of an exception for text that is not valid UTF-8.
    stream << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    stream.flush();
    if (!stream) {
        stream.close();
        return Engine::Error{"cannot write " + file.string()};
    }
    return {};
}

} // namespace Platform
