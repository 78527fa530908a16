#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cloud/FirestoreData.h"
#include "cloud/GameRecordDocuments.h"
#include "engine/json/OrderedMap.h"
#include "fleet/TruckData.h"

namespace Kivvy {

class CityData;

// The save record's cities by asset name, through which cloud records find the cities they name.
using CloudCities = Engine::Json::OrderedMap<std::string, std::shared_ptr<CityData>>;

// A truck in the document: its record, and its route as city names beside it.
class FirestoreTruckData final : public FirestoreData<Kivvy::TruckData> {
public:
    void InitializeData(Kivvy::TruckData& source) override;
    // The target becomes the document's record. A route naming a city that is not known (or no route at all)
    // becomes an empty route with the truck standing in a city.
    void PopulateData(Kivvy::TruckData& target) override;

    std::optional<std::vector<std::string>> Route; // "" for an empty entry.
    Kivvy::TruckData TruckData;                    // Its route is not used.

    // Set by the caller before PopulateData; not stored.
    const CloudCities* CitiesDict = nullptr;

    template <class A> void DocumentMembers(A& a) {
        a("Route", Route);
        a("TruckData", TruckData);
    }
};

} // namespace Kivvy
