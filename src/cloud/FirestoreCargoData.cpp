/*
 * Converts a job to and from its document form, in which the city pointers become names and the
 * reward a currency record. On the way back the names are looked up in CitiesDict, which must be
 * set first.
 */
#include "cloud/FirestoreCargoData.h"

#include "world/CityData.h"

namespace Kivvy {
namespace {

std::optional<std::string> NameOf(const CityData* city) {
    if (city == nullptr) {
        return std::nullopt;
    }
    return city->name;
}

} // namespace

void FirestoreCargoData::InitializeData(Kivvy::CargoData& source) {
    CurrentCity = NameOf(source.currentCity);
    StartCity = NameOf(source.startCity);
    EndCity = NameOf(source.endCity);
    Reward.InitializeData(source.reward);
    CargoData = source;
    // The copied pointers are cleared, as the names above now stand for the cities.
    CargoData.currentCity = nullptr;
    CargoData.startCity = nullptr;
    CargoData.endCity = nullptr;
}

void FirestoreCargoData::PopulateData(Kivvy::CargoData& target) {
    // The whole record goes first because it overwrites the cities and reward, which the lines
    // below then fill in.
    target = CargoData;
    target.currentCity = FindCity(CurrentCity);
    target.startCity = FindCity(StartCity);
    target.endCity = FindCity(EndCity);
    Reward.PopulateData(target.reward);
}

bool FirestoreCargoData::CitiesAreKnown() const {
    return FindCity(CurrentCity) != nullptr && FindCity(StartCity) != nullptr && FindCity(EndCity) != nullptr;
}

// No name, no dictionary and an unknown name all give null.
CityData* FirestoreCargoData::FindCity(const std::optional<std::string>& name) const {
    if (!name || CitiesDict == nullptr) {
        return nullptr;
    }
    const std::shared_ptr<CityData>* city = CitiesDict->Find(*name);
    return city != nullptr ? city->get() : nullptr;
}

} // namespace Kivvy
