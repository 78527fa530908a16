#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/AnalyticsService.h"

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
    Engine::Result<void> AppendLine(const std::string& line);

    std::filesystem::path file;
    std::ofstream stream;
};

} // namespace Platform
