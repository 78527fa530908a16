/*
 * Sorts the unlocked parts below their top level into four buckets and draws one part from each as
 * that slot's deal. The result is written by name into the borrowed save record, so Load must have
 * supplied one or a draw does nothing. The next reset moment is stored in the same record;
 * noticing that it has passed and asking for a new draw is left to the caller.
 */
#include "economy/DailyDealsMechanic.h"

#include <algorithm>
#include <array>

#include "economy/DailyClaimTime.h"
#include "economy/VehiclePartDailyDealData.h"
#include "engine/core/Random.h"
#include "fleet/Truck.h"
#include "fleet/VehiclePart.h"
#include "shell/GameTime.h"

namespace Kivvy {

// A part that already holds enough duplicates for its level leaves the deals: level 3 with 49
// duplicates gives 1, with 50 it gives -1.
int DailyDealsMechanic::BucketOf(int level, int duplicates) {
    if (level == 1 && duplicates < 10) {
        return 0;
    }
    if (level >= 2 && level <= 3 && duplicates < 50) {
        return 1;
    }
    if (level >= 4 && level <= 6 && duplicates < 200) {
        return 2;
    }
    if (level >= 7 && duplicates < 1000) {
        return 3;
    }
    return -1;
}

void DailyDealsMechanic::GenerateDailyDeals(const std::vector<Truck*>& trucks) {
    if (vehiclePartDailyDealData == nullptr) {
        return;
    }
    std::array<std::vector<VehiclePart*>, SLOT_COUNT> buckets;
    for (Truck* truck : trucks) {
        for (const auto& part : truck->allParts) {
            if (!part->Unlocked() || part->IsMaxLevel()) {
                continue;
            }
            const int bucket = BucketOf(part->Level(), part->Duplicates());
            if (bucket >= 0) {
                buckets[static_cast<std::size_t>(bucket)].push_back(part.get());
            }
        }
    }
    VehiclePartDailyDealData& data = *vehiclePartDailyDealData;
    for (std::size_t i = 0; i < SLOT_COUNT; ++i) {
        const std::vector<VehiclePart*>& bucket = buckets[i];
        if (bucket.empty()) {
            // An empty bucket clears its slot, so a part from the previous draw does not stay on
            // offer.
            data.vehicleParts[i].reset();
            data.truckNames[i].reset();
            continue;
        }
        Engine::Random& generator = random != nullptr ? *random : Engine::Random::Global();
        const VehiclePart* part = bucket[static_cast<std::size_t>(generator.Range(0, static_cast<int>(bucket.size())))];
        data.vehicleParts[i] = part->name;
        data.truckNames[i].reset();
        // The owner is found by the part's address, not its name, so equally named parts on two
        // trucks are not mixed up.
        for (Truck* truck : trucks) {
            const bool owns = std::any_of(truck->allParts.begin(), truck->allParts.end(),
                                          [part](const auto& owned) { return owned.get() == part; });
            if (owns) {
                data.truckNames[i] = truck->vehicleName;
                break;
            }
        }
    }
    data.nextResetDateTime = DailyClaimTime::After(data.nextResetDateTime, DAILY_DEALS_RESET_OFFSET, GameTime::UtcNow(clock));
    // The marks belong to the old deals and are cleared before the event, so listeners find a
    // complete new record.
    data.purchased.fill(false);
    OnDailyDealsGenerated.Raise();
}

Engine::DateTime DailyDealsMechanic::NextReset() const {
    return vehiclePartDailyDealData != nullptr ? GameTime::ToUtc(vehiclePartDailyDealData->nextResetDateTime)
                                               : Engine::DateTime::MinValue();
}

Engine::TimeSpan DailyDealsMechanic::TimeLeftUntilReset() const {
    return NextReset() - GameTime::UtcNow(clock);
}

} // namespace Kivvy
