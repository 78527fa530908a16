#pragma once

#include <string_view>

namespace Kivvy::Analytics {

// Where currency comes from; every wallet gain names one.
enum class Source : int {
    CurrencyConversion = 0,
    KivvyPass = 1,
    GameTask = 2,
    LevelUp = 3,
    CityEdgeExtraReward = 4,
    Shop = 5,
    Advertisement = 6,
    Scrap = 7,
    DeliverCargo = 8,
    BuyTruck = 9,
    InstantFinishScrap = 10,
    CostumeSelection = 11,
    CityClosing = 12,
    LinkingAccount = 13,
    LuckyWheel = 14,
};

// Where currency goes; every wallet spend names one.
enum class Sink : int {
    Job = 0,
    CurrencyConversion = 1,
    CityUnlock = 2,
    Shop = 3,
    BuyTruck = 4,
    RefillTruck = 5,
    FinishRoute = 6,
    UpgradeVehiclePart = 7,
    UpgradeVehicleEngine = 8,
    UpgradeVehicleTank = 9,
    InstantFinishScrap = 10,
    BuyCostume = 11,
    PurchasePartDuplicates = 12,
    KivvyPass = 13,
    BuyTrailer = 14,
    UpgradeCity = 15,
    ReactivateTruck = 16,
};

// The plain value names ("CityEdgeExtraReward"); empty for a value without one.
std::string_view EnumName(Source source);
std::string_view EnumName(Sink sink);

} // namespace Kivvy::Analytics
