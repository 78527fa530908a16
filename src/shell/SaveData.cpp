#include "shell/SaveData.h"

#include "engine/core/LocalTime.h"

namespace Kivvy {
namespace {

// The zero time stays zero and UTC stays as it is; a local or unspecified time is taken as device local time.
void ToUtc(Engine::DateTime& time) {
    if (time.Ticks() == 0 || time.Kind() == Engine::DateTimeKind::Utc) {
        return;
    }
    time = Engine::LocalTimeZone::ToUtc(time);
}

} // namespace

SaveData::SaveData(Engine::DateTime createdUtc) : rateUsData(createdUtc) {}

void SaveData::InitializeCitiesDict(std::span<CityData* const> cities) {
    for (CityData* city : cities) {
        if (city == nullptr) {
            continue;
        }
        // Borrowed: the aliasing constructor with no owner points at the asset without owning it.
        citiesDict.Set(city->name, std::shared_ptr<CityData>(std::shared_ptr<CityData>(), city));
    }
}

void SaveData::MigrateLocalTimestampsToUtc() {
    ToUtc(vehiclePartDailyDealData.nextResetDateTime);
    ToUtc(flyingButtonsData.nextDailyRewardLimitReset);
    ToUtc(zindoAdOfferData.nextClaimDateTime);
    ToUtc(recurringZindoOffer.nextClaimDateTime);
    ToUtc(recurringZindoOffer.lastTimeClaimed);
    if (taskSystem != nullptr) {
        ToUtc(taskSystem->dailyTaskEnd);
    }
    if (kivvyPassData.kivvyPassTaskSystem != nullptr) {
        ToUtc(kivvyPassData.kivvyPassTaskSystem->dailyTaskEnd);
    }
}

} // namespace Kivvy
