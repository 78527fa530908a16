#pragma once

#include <optional>

#include "cloud/FirestoreData.h"
#include "engine/core/DateTime.h"

namespace Kivvy {

class CityData;

// A city's saved state in the document. Each field is kept only when the document holds it, so an entry
// missing a key leaves that part of the city as it is.
class FirestoreCityData final : public FirestoreData<CityData> {
public:
    void InitializeData(CityData& source) override;
    void PopulateData(CityData& target) override;

    std::optional<Engine::DateTime> NextJobsUtc;
    std::optional<bool> Unlocked;
    std::optional<int> CityLevel;

    template <class A> void DocumentMembers(A& a) {
        a("NextJobsUtc", NextJobsUtc);
        a("Unlocked", Unlocked);
        a("CityLevel", CityLevel);
    }
};

} // namespace Kivvy
