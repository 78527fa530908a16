#pragma once

// Hand-built trucks, trailers and parts, a fake owner for granting and moving trucks, and dialogs that record
// what they would show.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "fleet/ITruckOwner.h"
#include "shell/IDialogPort.h"
#include "fleet/Truck.h"
#include "fleet/TruckCatalog.h"
#include "fleet/TruckData.h"
#include "fleet/Vehicle.h"
#include "fleet/VehiclePart.h"
#include "world/CityData.h"
#include "world/WorldContent.h"

namespace KivvyTest {

// The trucks a city lists, in order; a handle whose truck is gone reads as none.
inline std::vector<Kivvy::Truck*> TrucksIn(const Kivvy::CityData& city) {
    std::vector<Kivvy::Truck*> trucks;
    for (const Engine::Weak<Kivvy::Truck>& truck : city.trucks) {
        trucks.push_back(truck.Get());
    }
    return trucks;
}

// The dialogs handed to the trucks and part rewards of a test; each dialog is kept as "header: text".
class RecordingFleetDialogs final : public Kivvy::IDialogPort {
public:
    void TextDialog(const std::string& header, const std::string& text) override {
        shown.push_back(header + ": " + text);
    }
    void CenteredTextDialog(const std::string& header, const std::string& text) override {
        shown.push_back("centred " + header + ": " + text);
    }
    void ZindoShortDialog() override { shown.push_back("zindo shop"); }
    void ConversionDialog(const std::string& header, const std::string& text, const std::string&,
                          std::function<void()>) override {
        shown.push_back("conversion " + header + ": " + text);
    }
    void ClearStack() override { shown.push_back("clear"); }

    std::vector<std::string> shown;
};

// Cities owned by the test, a seeded generator and the trucks it was asked to add.
class FakeTruckOwner final : public Kivvy::ITruckOwner {
public:
    Kivvy::CityData& AddCity(const std::string& name, bool unlocked) {
        auto city = std::make_unique<Kivvy::CityData>();
        city->name = name;
        city->unlocked = unlocked;
        cityList.push_back(city.get());
        owned.push_back(std::move(city));
        return *owned.back();
    }

    const std::vector<Kivvy::CityData*>& Cities() const override { return cityList; }
    Engine::Random& Random() override { return random; }
    void AddTruck(Kivvy::Truck& truck) override { added.push_back(&truck); }

    std::vector<Kivvy::Truck*> added;
    Engine::Random random{11};

private:
    std::vector<std::unique_ptr<Kivvy::CityData>> owned;
    std::vector<Kivvy::CityData*> cityList;
};

inline std::vector<Kivvy::CargoHolder> Holders(std::initializer_list<Kivvy::CargoType> types) {
    std::vector<Kivvy::CargoHolder> holders;
    for (Kivvy::CargoType type : types) {
        holders.emplace_back().cargoType = type;
    }
    return holders;
}

inline std::unique_ptr<Kivvy::Vehicle> MakeTrailer(const std::string& uid,
                                                   std::initializer_list<Kivvy::CargoType> types, float speed = 40.0f,
                                                   float weight = 2.0f) {
    auto trailer = std::make_unique<Kivvy::Vehicle>();
    trailer->uid = uid;
    trailer->vehicleName = uid;
    trailer->cargoHolders = Holders(types);
    trailer->baseSpeed = speed;
    trailer->baseWeight = weight;
    return trailer;
}

// A part whose factor at the maximum level is `value` for one stat; `levels` duplicate-cost entries.
inline std::unique_ptr<Kivvy::VehiclePart> MakePart(const std::string& uid, const std::string& name,
                                                    Kivvy::VehicleStatModifierType type, float value, int levels = 3,
                                                    Kivvy::VehiclePartType partType = Kivvy::VehiclePartType::Wheel) {
    auto part = std::make_unique<Kivvy::VehiclePart>();
    part->uid = uid;
    part->name = name;
    part->partType = partType;
    part->modifiers = {Kivvy::VehicleStatModifier{type, value}};
    for (int i = 0; i < levels; ++i) {
        part->upgradeDuplicateCosts.push_back(2 + i);
        part->upgradeCurrencyCosts.emplace_back(Kivvy::CurrencyType::Coins, 100 * (i + 1));
    }
    return part;
}

inline std::unique_ptr<Kivvy::Truck>
MakeTruck(const std::string& uid, Kivvy::VehicleRarity rarity = Kivvy::VehicleRarity::Legendary,
          std::initializer_list<Kivvy::CargoType> types = {Kivvy::CargoType::Crate, Kivvy::CargoType::Crate}) {
    auto truck = std::make_unique<Kivvy::Truck>();
    truck->uid = uid;
    truck->vehicleName = uid;
    truck->rarity = rarity;
    truck->cargoHolders = Holders(types);
    truck->baseSpeed = 50.0f;
    truck->baseWeight = 4.0f;
    truck->baseRange = 300.0f;
    truck->baseRefillTime = 60.0f;
    return truck;
}

// The authored world and truck catalogue, as the game loads them.
inline void LoadAuthoredTrucks(std::unique_ptr<Kivvy::WorldContent>& world,
                               std::unique_ptr<Kivvy::TruckCatalog>& catalog) {
    auto loadedWorld = Kivvy::WorldContent::LoadFromAssets();
    ASSERT_TRUE(loadedWorld) << loadedWorld.Error().message;
    world = std::move(*loadedWorld);
    auto loaded = Kivvy::TruckCatalog::LoadFromAssets(*world);
    ASSERT_TRUE(loaded) << loaded.Error().message;
    catalog = std::move(*loaded);
}

} // namespace KivvyTest
