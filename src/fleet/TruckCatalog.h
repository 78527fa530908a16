#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Result.h"
#include "engine/scene/Geometry.h"
#include "fleet/VehicleEngine.h"
#include "fleet/VehiclePart.h"
#include "fleet/VehicleStatModifier.h"
#include "fleet/VehicleTank.h"
#include "fleet/VehicleTypes.h"
#include "shell/Currency.h"
#include "world/CargoType.h"

namespace Kivvy {

class CityData;
class Truck;
class WorldContent;

// One cargo slot as authored: its kind and where its cargo stands on the vehicle's picture (the pixel column
// under the cargo's middle and the row it rests on, counted from the picture's top-left).
struct HolderEntry {
    CargoType type = CargoType::Crate;
    std::optional<Engine::Vector2Int> at;
};

struct TrailerEntry {
    std::string uid;
    std::string vehicleName;
    VehicleRarity rarity = VehicleRarity::Common;
    TrailerLengthType trailerLengthType = TrailerLengthType::Long;
    std::vector<HolderEntry> holders; // one slot per entry, in display order
    bool cargoHoldActive = false;     // an open bed: its cargo shows without opening the hold
    float baseSpeed = 0.0f;           // mph, the cap of the truck that tows it
    float baseWeight = 0.0f;        // tons
    Currency cost;
    std::string sprite;
};

struct VehiclePartEntry {
    std::string uid;
    std::string name;
    std::string icon;
    VehiclePartType partType = VehiclePartType::Wheel;
    VehiclePartEffectType effectType = VehiclePartEffectType::None;
    std::vector<int> upgradeDuplicateCosts;
    std::vector<Currency> upgradeCurrencyCosts;
    std::vector<VehicleStatModifier> modifiers;
};

struct TruckEntry {
    std::string uid;
    std::string oldUid;
    std::string vehicleName;
    VehicleRarity rarity = VehicleRarity::Common;
    TrailerLengthType trailerLengthType = TrailerLengthType::None;
    float baseSpeed = 0.0f;      // mph
    float baseWeight = 0.0f;     // tons
    float baseRange = 0.0f;      // range units
    float baseRefillTime = 0.0f; // seconds
    Currency cost;
    CityData* initialCity = nullptr; // one of the world's cities
    bool isPremium = false;
    int unlockLevel = 0;
    std::vector<HolderEntry> holders;
    bool cargoHoldActive = false;
    Engine::IntRect driverWindow;  // where the driver shows in the cab, in the picture's pixels from its top-left
    Engine::Vector2Int driverSeat; // where the driver figure's top-left pixel sits
    std::array<Engine::Color, 3> defaultColors{};
    std::shared_ptr<const VehicleEngineTable> engine;
    std::shared_ptr<const VehicleTankTable> tank;
    VehicleSoundOnTheRoad vehicleSoundOnTheRoad = VehicleSoundOnTheRoad::Diesel;
    VehicleStartSound vehicleStartSound = VehicleStartSound::Truck;
    FuelingType fuelingType = FuelingType::Oil;
    std::string sprite;
    std::vector<std::string> trailers; // trailer uids
    std::vector<VehiclePartEntry> parts;
};

// The authored trucks, their trailers, parts and engine and tank tables, read from assets/data and validated.
// Loaded once per process and read-only; each scene makes its own truck objects from it.
class TruckCatalog {
public:
    static constexpr std::string_view TRUCKS_FILE = "trucks.json";
    static constexpr std::string_view TRAILERS_FILE = "trailers.json";
    static constexpr std::string_view PARTS_FILE = "parts.json";
    static constexpr std::string_view UPGRADES_FILE = "vehicleUpgrades.json";
    static constexpr int MAX_UNLOCK_LEVEL = 99;

    // Reads the four files from the folder (assets/data). The initial cities must be cities of the world. A
    // content error names the file, the entry and the rule, and is logged once.
    static Engine::Result<std::unique_ptr<TruckCatalog>> LoadFromFolder(const std::filesystem::path& folder,
                                                                        const WorldContent& world);
    static Engine::Result<std::unique_ptr<TruckCatalog>> LoadFromAssets(const WorldContent& world);
    // The same from the files' texts, without logging.
    static Engine::Result<std::unique_ptr<TruckCatalog>>
    Parse(std::string_view trucksText, std::string_view trailersText, std::string_view partsText,
          std::string_view upgradesText, const WorldContent& world);

    // New truck objects for a scene, in catalogue order, each with its own trailers and parts.
    std::vector<std::unique_ptr<Truck>> CreateTrucks() const;
    const TruckEntry* FindTruck(std::string_view uid) const;
    const TrailerEntry* FindTrailer(std::string_view uid) const;

    std::vector<TruckEntry> trucks;
    std::vector<TrailerEntry> trailers;
    std::vector<std::shared_ptr<const VehicleEngineTable>> engines;
    std::vector<std::shared_ptr<const VehicleTankTable>> tanks;
    std::string campaign4TruckReward; // truck uids of the two campaign truck rewards
    std::string campaign24TruckReward;
};

} // namespace Kivvy
