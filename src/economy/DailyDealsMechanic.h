#pragma once

#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Event.h"

namespace Engine {
class Random;
}

namespace Kivvy {

class Truck;
class VehiclePartDailyDealData;

// The four daily part deals: each slot offers duplicates of one part from its own band of level and duplicates,
// drawn among the given trucks' parts, and all four are drawn anew at the next local 02:00.
class DailyDealsMechanic {
public:
    static constexpr int SLOT_COUNT = 4;
    static inline const Engine::TimeSpan DAILY_DEALS_RESET_OFFSET = Engine::TimeSpan::FromHours(2);

    // The slot of a part of the level with the duplicates; -1 for none.
    static int BucketOf(int level, int duplicates);

    // The generator is borrowed; none: the engine's.
    explicit DailyDealsMechanic(Engine::Random* random = nullptr) : random(random) {}

    void GenerateDailyDeals(const std::vector<Truck*>& trucks);
    // The record is borrowed; it lives in the save record.
    void Load(VehiclePartDailyDealData* data) { vehiclePartDailyDealData = data; }
    VehiclePartDailyDealData* Data() const { return vehiclePartDailyDealData; }
    Engine::DateTime NextReset() const;
    Engine::TimeSpan TimeLeftUntilReset() const;

    Engine::Event<> OnDailyDealsGenerated;

private:
    Engine::Random* random;
    VehiclePartDailyDealData* vehiclePartDailyDealData = nullptr;
};

} // namespace Kivvy
