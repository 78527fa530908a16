#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/DateTime.h"
#include "engine/core/Routine.h"
#include "platform/FakeAnalyticsService.h"
#include "platform/FakeRemoteConfigService.h"
#include "progression/KivvyPassRewardData.h"
#include "progression/KivvyPassSeasonConfig.h"
#include "services/RemoteConfig.h"

namespace KivvyTest {

// The mission ids of the recorded analytics events of that name ("mission_started", "mission_finished"), in order.
inline std::vector<std::string> Missions(const Platform::FakeAnalyticsService& analytics, const char* name) {
    std::vector<std::string> ids;
    for (const auto& event : analytics.events) {
        for (const auto& parameter : event.parameters) {
            if (event.name == name && parameter.name == "mission_id") {
                ids.push_back(std::get<std::string>(parameter.value));
            }
        }
    }
    return ids;
}

// The remote configuration of the pass season, as a test sets it: each Set is fetched and activated at once.
// The season goes when this object does.
class PassSeason {
public:
    PassSeason() = default;
    PassSeason(const PassSeason&) = delete;
    PassSeason& operator=(const PassSeason&) = delete;
    ~PassSeason() {
        config.reset();
        Kivvy::KivvyPassSeasonConfig::Refresh();
    }

    void SetJson(std::string json) {
        config->fake.backend = {{Kivvy::KivvyPassSeasonConfig::REMOTE_CONFIG_KEY, std::move(json)}};
        config->clock.AdvanceRealOnly(Kivvy::RemoteConfig::DataLifetime.TotalSeconds());
        config->runner.Start(Kivvy::RemoteConfig::FetchAndActivate(5), config->clock);
    }
    void Set(int seasonId, Engine::DateTime startUtc, Engine::DateTime endUtc) {
        SetJson("{\"seasonId\": " + std::to_string(seasonId) + ", \"startUtc\": \"" +
                startUtc.ToUniversalSortableString() + "\", \"endUtc\": \"" + endUtc.ToUniversalSortableString() +
                "\"}");
    }
    void Clear() { SetJson(""); }

private:
    struct Config {
        Engine::FrameClock clock;
        Platform::FakeRemoteConfigService fake{clock};
        Kivvy::RemoteConfig::ScopedService scope{fake};
        Engine::RoutineRunner runner;
    };
    std::unique_ptr<Config> config = std::make_unique<Config>();
};

// A table of the given season with one row per entry of points, each paying coins on the free track (10 times
// the level) and Zindo on the premium one (the level).
inline std::shared_ptr<const Kivvy::KivvyPassRewardData> PassTable(int seasonId,
                                                                   std::initializer_list<std::int64_t> points) {
    auto table = std::make_shared<Kivvy::KivvyPassRewardData>();
    table->SeasonID = seasonId;
    int level = 0;
    for (const std::int64_t required : points) {
        ++level;
        auto free = std::make_shared<Kivvy::KivvyPassRewardData::SerializedCurrencyReward>();
        free->currencyType = Kivvy::CurrencyType::Coins;
        free->amount = 10 * level;
        auto premium = std::make_shared<Kivvy::KivvyPassRewardData::SerializedCurrencyReward>();
        premium->currencyType = Kivvy::CurrencyType::Zindo;
        premium->amount = level;
        table->Rewards.push_back({required, free, premium});
    }
    return table;
}

} // namespace KivvyTest
