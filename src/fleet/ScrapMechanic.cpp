/*
 * Runs the scrap crusher as a state machine on the attached record: ScrapParts takes it from Idle
 * to Processing, Tick to Done once the end time is reached, and CollectScrapReward back to Idle.
 * Load must attach a record first; without one the calls do nothing or return zero values.
 */
#include "fleet/ScrapMechanic.h"

#include <algorithm>
#include <cmath>

#include "fleet/VehiclePart.h"
#include "shell/ExtensionMethods.h"
#include "shell/GameTime.h"

namespace Kivvy {

void ScrapMechanic::ScrapParts(VehiclePart& part, int amount) {
    if (data == nullptr) {
        return;
    }
    if (data->state != ScrapMechanicState::Idle) {
        ExtensionMethods::ThisObjectLog(*this, "Scrap machine is still in use!");
        return;
    }
    if (amount <= 0) {
        ExtensionMethods::ThisObjectLog(*this, "You need to select at least one part!");
        return;
    }
    // The last check is also the removal, so a refused call leaves the record untouched. An
    // accepted amount of 3 gives 3 * 200 = 600 minutes and 3 * 5 = 15 scrap.
    if (!part.RemoveDuplicates(amount)) {
        ExtensionMethods::ThisObjectLog(*this, "Selected more duplicates than available!");
        return;
    }
    data->partsScrapped = amount;
    data->processingEndTime = UtcNow() + CalculateProcessingDuration(amount);
    data->scrapCurrencyReward = CalculateRewardAmount(amount);
    data->state = ScrapMechanicState::Processing;
}

Engine::DateTime ScrapMechanic::UtcNow() const {
    return GameTime::UtcNow(clock);
}

Engine::TimeSpan ScrapMechanic::CalculateProcessingDuration(int amount) {
    return Engine::TimeSpan::FromMinutes(static_cast<double>(amount) * PART_SCRAPING_DURATION);
}

Engine::TimeSpan ScrapMechanic::CalculateProcessingTimeLeft() const {
    if (State() != ScrapMechanicState::Processing) {
        return Engine::TimeSpan();
    }
    return data->processingEndTime - UtcNow();
}

// Whole minutes are divided as integers: 45 minutes left give 45 / 20 = 2 intervals and a cost of
// 2, while 19 give 0, raised to 1. An end time that has passed before a Tick also costs 1.
std::int64_t ScrapMechanic::CalculateInstantFinishCost() const {
    if (State() != ScrapMechanicState::Processing) {
        return 0;
    }
    const double minutes = std::trunc(CalculateProcessingTimeLeft().TotalMinutes());
    if (!std::isfinite(minutes)) {
        return INSTANT_FINISH_COST_PER_INTERVAL;
    }
    const auto intervals = static_cast<std::int64_t>(minutes) / INSTANT_FINISH_INTERVAL;
    return std::max<std::int64_t>(1, intervals * INSTANT_FINISH_COST_PER_INTERVAL);
}

// Each call overwrites the same member, so a reference kept from an earlier call shows the newer
// amount.
const Currency& ScrapMechanic::InstantFinishCost() const {
    instantFinishCost.Amount = CalculateInstantFinishCost();
    return instantFinishCost;
}

void ScrapMechanic::Tick(Engine::DateTime utcNow) {
    if (data != nullptr && data->state == ScrapMechanicState::Processing && data->processingEndTime <= utcNow) {
        data->state = ScrapMechanicState::Done;
    }
}

int ScrapMechanic::CollectScrapReward() {
    // A load whose time is up is done, also when no tick came since (a truck taken off the road is not ticked).
    Tick(UtcNow());
    if (State() != ScrapMechanicState::Done) {
        ExtensionMethods::ThisObjectLog(*this, "Scraping not yet finished!");
        return 0;
    }
    // The events go out before the record is cleared, so listeners still find the load in state
    // Done.
    for (int i = 0; i < data->partsScrapped; ++i) {
        onPartScrap.Raise();
    }
    // Copied first, because the record's field is zeroed before the return.
    const int reward = data->scrapCurrencyReward;
    data->partsScrapped = 0;
    data->scrapCurrencyReward = 0;
    data->state = ScrapMechanicState::Idle;
    return reward;
}

int ScrapMechanic::InstantFinishScraping() {
    if (data == nullptr) {
        return 0;
    }
    const Engine::DateTime now = UtcNow();
    // Moving the end time to now satisfies the <= in Tick, which marks a processing load Done so
    // that it can be collected. An idle crusher stays idle and yields 0.
    data->processingEndTime = now;
    Tick(now);
    return CollectScrapReward();
}

} // namespace Kivvy
