#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "platform/AnalyticsService.h"
#include "platform/JsonLinesFile.h"

namespace Platform {

// The desktop analytics sink: one JSON object per line in a file of the data folder, so a player (or a
// developer) can read what the game reports.
class JsonLinesAnalyticsService final : public AnalyticsService {
public:
    explicit JsonLinesAnalyticsService(std::filesystem::path file);

    Engine::Result<void> LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) override;
    Engine::Result<void> SetUserProperty(std::string_view name, std::string_view value) override;

    static std::filesystem::path DefaultFile();

private:
    JsonLinesFile lines;
};

} // namespace Platform
