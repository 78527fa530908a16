#pragma once

#include <cstdint>

#include "engine/core/DateTime.h"
#include "engine/core/Event.h"
#include "fleet/ScrapMechanicData.h"
#include "shell/Currency.h"

namespace Engine {
class WallClock;
}

namespace Kivvy {

class VehiclePart;

// A truck's scrap crusher: part duplicates go in, are removed at once, and after a time proportional to their
// number come out as scrap. Its state lives in the truck's record, so it runs on while the game is closed.
class ScrapMechanic {
public:
    static constexpr int PART_SCRAPING_DURATION = 200; // minutes per duplicate
    static constexpr int PART_TO_SCRAP_REWARD = 5;     // scrap per duplicate
    static constexpr int INSTANT_FINISH_INTERVAL = 20; // minutes
    static constexpr int INSTANT_FINISH_COST_PER_INTERVAL = 1;

    // Raised once per scrapped duplicate when a load is collected.
    static inline Engine::Event<> onPartScrap;

    void Load(ScrapMechanicData& record) { data = &record; }
    // The clock a scraping starts and ends by; it must outlive the crusher. None: the device's.
    void SetClock(const Engine::WallClock& wallClock) { clock = &wallClock; }

    ScrapMechanicState State() const { return data != nullptr ? data->state : ScrapMechanicState::Idle; }
    Engine::DateTime ProcessingEndTime() const {
        return data != nullptr ? data->processingEndTime : Engine::DateTime();
    }
    int ScrapCurrencyReward() const { return data != nullptr ? data->scrapCurrencyReward : 0; }
    int ScrappedPartsCount() const { return data != nullptr ? data->partsScrapped : 0; }

    // Refused, with a log line, while a load is in the crusher, for no duplicates or more than the part has.
    void ScrapParts(VehiclePart& part, int amount);
    static Engine::TimeSpan CalculateProcessingDuration(int amount);
    static int CalculateRewardAmount(int amount) { return amount * PART_TO_SCRAP_REWARD; }
    Engine::TimeSpan CalculateProcessingTimeLeft() const;
    // Zindo: one per started 20 minutes left, at least one; none unless processing.
    std::int64_t CalculateInstantFinishCost() const;
    // The cost object; its amount is recomputed on every read.
    const Currency& InstantFinishCost() const;

    // The load is done once its end time has come.
    void Tick(Engine::DateTime utcNow);
    // The scrap of a done load, which empties the crusher; 0 before it is done.
    int CollectScrapReward();
    // Ends the load now and collects it; the caller has charged the price.
    int InstantFinishScraping();

private:
    Engine::DateTime UtcNow() const;

    ScrapMechanicData* data = nullptr; // the truck's record's
    const Engine::WallClock* clock = nullptr;
    mutable Currency instantFinishCost{CurrencyType::Zindo, 0};
};

} // namespace Kivvy
