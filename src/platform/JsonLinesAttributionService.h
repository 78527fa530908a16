#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/AttributionService.h"
#include "platform/JsonLinesFile.h"

namespace Engine {
class MainThreadQueue;
}

namespace Platform {

// The desktop attribution sink: one JSON object per event and line in a file of the data folder. Once
// started, it tells its listener that this is an organic install, through the main-thread queue (none: it
// tells nothing).
class JsonLinesAttributionService final : public AttributionService {
public:
    explicit JsonLinesAttributionService(std::filesystem::path file, Engine::MainThreadQueue* mainThread = nullptr);

    Engine::Result<void> LogEvent(std::string_view name,
                                  const std::vector<std::pair<std::string, std::string>>& values) override;
    // An "ad_revenue" line.
    Engine::Result<void> LogAdRevenue(const AdRevenueRecord& record) override;
    void SetIsDebug(bool) override {}
    // Kept in memory: the file never holds the player's id.
    void SetCustomerUserId(std::string_view userId) override { customerUserId = userId; }
    void Init(std::string_view devKey, std::string_view appId, AttributionListener* listener) override;
    void EnableTcfDataCollection(bool) override {}
    void Start() override;

    static std::filesystem::path DefaultFile();

private:
    Engine::Result<void> WriteLine(std::string_view event, nlohmann::ordered_json values);

    Engine::MainThreadQueue* mainThread;
    JsonLinesFile lines;
    std::string customerUserId;
    AttributionListener* listener = nullptr;
    bool started = false;
};

} // namespace Platform
