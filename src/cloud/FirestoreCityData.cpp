/*
 * Copies a city's saved state out in full, but back in only where a field is present, so a stored
 * false or 0 is applied while a missing value changes nothing.
 */
#include "cloud/FirestoreCityData.h"

#include "world/CityData.h"

namespace Kivvy {

void FirestoreCityData::InitializeData(CityData& source) {
    NextJobsUtc = source.nextJobsUtc;
    Unlocked = source.unlocked;
    CityLevel = source.cityLevel;
}

void FirestoreCityData::PopulateData(CityData& target) {
    if (NextJobsUtc) {
        target.nextJobsUtc = *NextJobsUtc;
    }
    if (Unlocked) {
        target.unlocked = *Unlocked;
    }
    if (CityLevel) {
        target.cityLevel = *CityLevel;
    }
}

} // namespace Kivvy
