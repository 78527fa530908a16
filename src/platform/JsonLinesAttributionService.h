#pragma once

#include <filesystem>
#include <string>

#include "platform/AttributionService.h"
#include "platform/JsonLinesFile.h"

namespace Platform {

// The desktop attribution sink: one JSON object per event and line in a file of the data folder.
class JsonLinesAttributionService final : public AttributionService {
public:
    explicit JsonLinesAttributionService(std::filesystem::path file);

    Engine::Result<void> LogEvent(std::string_view name,
                                  const std::vector<std::pair<std::string, std::string>>& values) override;

    static std::filesystem::path DefaultFile();

private:
    JsonLinesFile lines;
};

} // namespace Platform
