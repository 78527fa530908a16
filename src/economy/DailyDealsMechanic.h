#pragma once

#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Event.h"

namespace Engine {
class WallClock;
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

    // The generator and the clock are borrowed; none: the engine's generator, the device's clock.
    explicit DailyDealsMechanic(Engine::Random* random = nullptr, const Engine::WallClock* clock = nullptr)
        : random(random), clock(clock) {}

    void GenerateDailyDeals(const std::vector<Truck*>& trucks);
    // The record is borrowed; it lives in the save record.
    void Load(VehiclePartDailyDealData* data) { vehiclePartDailyDealData = data; }
    VehiclePartDailyDealData* Data() const { return vehiclePartDailyDealData; }
    Engine::DateTime NextReset() const;
    Engine::TimeSpan TimeLeftUntilReset() const;

    Engine::Event<> OnDailyDealsGenerated;

private:
    Engine::Random* random;
    const Engine::WallClock* clock;
    VehiclePartDailyDealData* vehiclePartDailyDealData = nullptr;
};

} // namespace Kivvy
