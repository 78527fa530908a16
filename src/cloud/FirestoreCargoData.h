#pragma once

#include <optional>
#include <string>

#include "cloud/FirestoreCurrency.h"
#include "cloud/FirestoreData.h"
#include "cloud/FirestoreTruckData.h"
#include "cloud/GameRecordDocuments.h"
#include "world/CargoData.h"

namespace Kivvy {

// A job in the document: its record, its cities by asset name and its reward by currency name.
class FirestoreCargoData final : public FirestoreData<Kivvy::CargoData> {
public:
    void InitializeData(Kivvy::CargoData& source) override;
    // The target becomes the document's record with its cities and reward; check CitiesAreKnown and the
    // reward's type first.
    void PopulateData(Kivvy::CargoData& target) override;
    // All three city names are keys of CitiesDict.
    bool CitiesAreKnown() const;

    std::optional<std::string> CurrentCity;
    std::optional<std::string> StartCity;
    std::optional<std::string> EndCity;
    FirestoreCurrency Reward;
    Kivvy::CargoData CargoData; // Its cities and reward are not used.

    // Set by the caller before PopulateData; not stored.
    const CloudCities* CitiesDict = nullptr;

    template <class A> void DocumentMembers(A& a) {
        a("CurrentCity", CurrentCity);
        a("StartCity", StartCity);
        a("EndCity", EndCity);
        a("Reward", Reward);
        a("CargoData", CargoData);
    }

private:
    CityData* FindCity(const std::optional<std::string>& name) const;
};

} // namespace Kivvy
