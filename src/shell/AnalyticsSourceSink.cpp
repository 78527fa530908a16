/*
 * Maps each Source and Sink value to its name as text, with one switch per enum and the overload
 * picked by the argument's type. The functions share no state, and their views point at string
 * literals, so a result stays valid for the whole run. Names found in both enums can have
 * different numbers: CurrencyConversion is 0 as a Source and 1 as a Sink, so the text alone
 * doesn't tell which enum it came from.
 */
#include "shell/AnalyticsSourceSink.h"

namespace Kivvy::Analytics {

std::string_view EnumName(Source source) {
    switch (source) {
    case Source::CurrencyConversion:
        return "CurrencyConversion";
    case Source::KivvyPass:
        return "KivvyPass";
    case Source::GameTask:
        return "GameTask";
    case Source::LevelUp:
        return "LevelUp";
    case Source::CityEdgeExtraReward:
        return "CityEdgeExtraReward";
    case Source::Shop:
        return "Shop";
    case Source::Advertisement:
        return "Advertisement";
    case Source::Scrap:
        return "Scrap";
    case Source::DeliverCargo:
        return "DeliverCargo";
    case Source::BuyTruck:
        return "BuyTruck";
    case Source::InstantFinishScrap:
        return "InstantFinishScrap";
    case Source::CostumeSelection:
        return "CostumeSelection";
    case Source::CityClosing:
        return "CityClosing";
    case Source::LinkingAccount:
        return "LinkingAccount";
    case Source::LuckyWheel:
        return "LuckyWheel";
    }
    // With no default case, a new enumerator ends up here until it gets its own case, and
    // compilers that check enum switches can warn about it.
    return {};
}

std::string_view EnumName(Sink sink) {
    switch (sink) {
    case Sink::Job:
        return "Job";
    case Sink::CurrencyConversion:
        return "CurrencyConversion";
    case Sink::CityUnlock:
        return "CityUnlock";
    case Sink::Shop:
        return "Shop";
    case Sink::BuyTruck:
        return "BuyTruck";
    case Sink::RefillTruck:
        return "RefillTruck";
    case Sink::FinishRoute:
        return "FinishRoute";
    case Sink::UpgradeVehiclePart:
        return "UpgradeVehiclePart";
    case Sink::UpgradeVehicleEngine:
        return "UpgradeVehicleEngine";
    case Sink::UpgradeVehicleTank:
        return "UpgradeVehicleTank";
    case Sink::InstantFinishScrap:
        return "InstantFinishScrap";
    case Sink::BuyCostume:
        return "BuyCostume";
    case Sink::PurchasePartDuplicates:
        return "PurchasePartDuplicates";
    case Sink::KivvyPass:
        return "KivvyPass";
    case Sink::BuyTrailer:
        return "BuyTrailer";
    case Sink::UpgradeCity:
        return "UpgradeCity";
    case Sink::ReactivateTruck:
        return "ReactivateTruck";
    }
    // A number cast to Sink beyond the last enumerator, such as 17, matches no case and gives an
    // empty view.
    return {};
}

} // namespace Kivvy::Analytics
