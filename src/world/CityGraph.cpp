/*
 * Builds the city network from the map and carries out unlocking, upgrading and closing on it.
 * Build comes first, because it fills the city list and the indices that the membership test
 * relies on. An unlock or lock is announced to every city in list order, so each can update its
 * own state. Wallet, dialogs, jobs and trucks are reached through service pointers that may be
 * null. Player actions go through a confirmation, and their conditions are tested when the answer
 * arrives, since the world may have changed while the question was open.
 */
#include "world/CityGraph.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_set>

#include "engine/core/Log.h"
#include "world/CityUpgradeData.h"
#include "world/MapData.h"

namespace Kivvy {
namespace {

// Nearest integer with halves to even, held in the 32-bit range (a curve value beyond it is a content error,
// not a reason to wrap).
std::int32_t RoundHalfToEven(double value) {
    // NaN would fail every comparison below and reach the integer cast, which is undefined for it.
    if (std::isnan(value)) {
        return 0;
    }
    double rounded = std::floor(value);
    const double fraction = value - rounded;
    // A half rounds up only from an odd floor: 2.5 stays at 2, 3.5 goes to 4, and -2.5 has floor
    // -3 and goes to -2.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(rounded, 2.0) != 0.0)) {
        rounded += 1.0;
    }
    // The limits are applied before the cast, because casting a double outside the integer's range
    // is undefined.
    if (rounded >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (rounded <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(rounded);
}

} // namespace

// Dots are handled before lines, because a line is accepted only if Contains finds both its ends
// in the finished list.
void CityGraph::Build(MapData& map) {
    cities.clear();
    cityEdgesWithExtraReward.clear();
    std::unordered_set<const CityData*> placed; // membership only; never walked
    for (std::size_t i = 0; i < map.mapDots.size(); ++i) {
        CityData* city = map.mapDots[i].city;
        // A city placed on two dots keeps the position of the first; the second dot is logged and
        // skipped.
        if (city == nullptr || !placed.insert(city).second) {
            Engine::Log::Error("[CityGraph] Map dot " + std::to_string(i) + " has no city of its own; skipped");
            continue;
        }
        // The index is the position in cities, not the dot number: if the second of three dots is
        // skipped, the third gets index 1. Contains depends on this match.
        city->index = static_cast<int>(cities.size());
        cities.push_back(city);
    }
    for (std::size_t i = 0; i < map.mapLines.size(); ++i) {
        if (map.mapLines[i] == nullptr) {
            continue;
        }
        CityEdge& edge = map.mapLines[i]->edge;
        const bool endsValid = edge.start != nullptr && edge.end != nullptr && edge.start != edge.end &&
                               Contains(*edge.start) && Contains(*edge.end);
        // The finite test also rejects NaN, which the comparison with zero would let through. A
        // length of exactly zero is accepted.
        if (!endsValid || !std::isfinite(edge.length) || edge.length < 0.0f) {
            Engine::Log::Error("[CityGraph] Map line " + std::to_string(i) +
                               " does not join two map cities with a length; skipped");
            continue;
        }
        edge.start->edges.Set(*edge.end, edge);
        edge.end->edges.Set(*edge.start, edge);
        if (edge.containsExtraReward) {
            // An existing reward record is kept and only its city names are rewritten.
            if (!edge.extraRewardData) {
                edge.extraRewardData.emplace();
            }
            edge.extraRewardData->startCity = edge.start->name;
            edge.extraRewardData->endCity = edge.end->name;
            cityEdgesWithExtraReward.push_back(&edge);
        }
    }
}

void CityGraph::SetNextJobsUtc(Engine::DateTime utcNow) {
    for (CityData* city : cities) {
        city->nextJobsUtc = utcNow;
    }
}

void CityGraph::AttachUpgradeData() {
    for (CityData* city : cities) {
        city->SetCityUpgradeData(GetCityUpgradeDataByCityType(city->cityType));
    }
}

// Routes and unlocks share one pass, so an early city's unlock is announced to later cities whose
// distances are not yet calculated.
void CityGraph::CalculateRoutesAndUnlockCities() {
    for (CityData* city : cities) {
        city->CalculateShortestRoute();
        if (city->unlocked) {
            UnlockCity(*city, UnlockCityOptions::None);
        }
    }
}

void CityGraph::SubscribeToCityLock() {
    cityLockLink = CityData::onCityLock.Add([this] { OnCityLock(); });
}

void CityGraph::ClearStaticData() {
    for (CityData* city : cities) {
        city->ClearStaticData();
    }
}

int CityGraph::UnlockedCities() const {
    int count = 0;
    for (const CityData* city : cities) {
        if (city->unlocked) {
            ++count;
        }
    }
    return count;
}

const CityUpgradeData* CityGraph::GetCityUpgradeDataByCityType(CityType type) const {
    for (const CityUpgradeData* data : cityUpgradeData) {
        if (data != nullptr && data->cityType == type) {
            return data;
        }
    }
    return nullptr;
}

Currency CityGraph::GetUnlockCityCost(int cityCount) const {
    if (cityCount < 0) {
        cityCount = UnlockedCities();
    }
    // The curve is read at the count before the unlock: with 3 cities unlocked, the value at 3 is
    // the price of the fourth.
    const float keys = cityUnlockRequiredKeys.Evaluate(static_cast<float>(cityCount));
    return Currency{CurrencyType::CityKeys, RoundHalfToEven(keys)};
}

// The index gives the slot directly, and the pointer comparison then rejects a city from elsewhere
// whose index happens to be in range.
bool CityGraph::Contains(const CityData& city) const {
    return city.index >= 0 && static_cast<std::size_t>(city.index) < cities.size() &&
           cities[static_cast<std::size_t>(city.index)] == &city;
}

bool CityGraph::HasUnlockedNeighbour(const CityData& city) const {
    for (const CityEdgeMap::Entry& road : city.edges) {
        if (road.city->unlocked) {
            return true;
        }
    }
    return false;
}

// Connection is tested before payment, so a city refused for its position costs nothing. Every
// refusal returns before the announcement, leaving the cities as they were.
bool CityGraph::UnlockCity(CityData& city, UnlockCityOptions options) {
    if (!Contains(city)) {
        Engine::Log::Error("[CityGraph] " + city.name + " is not on the map; not unlocked");
        return false;
    }
    // Read before the announcement below, so that the job step can still tell a new unlock from a
    // repeated one.
    const bool alreadyUnlocked = city.unlocked;
    if (!alreadyUnlocked) {
        if (HasOption(options, UnlockCityOptions::RequireConnected) && !HasUnlockedNeighbour(city)) {
            // Without dialogs the unlock is still refused, only without a notice.
            if (services.dialogs != nullptr) {
                services.dialogs->ShowNotice(city.name + " city",
                                             "You can only access cities linked to unlocked cities",
                                             NoticeButton::Continue);
            }
            return false;
        }
        if (HasOption(options, UnlockCityOptions::RequirePayment)) {
            if (services.wallet == nullptr) {
                Engine::Log::Error("[CityGraph] No wallet to pay the unlock of " + city.name);
                return false;
            }
            if (!services.wallet->Spend(GetUnlockCityCost(-1), CityWalletReason::CityUnlock, city.name)) {
                return false;
            }
        }
    }
    // Runs for an unlocked city too, which is how start-up announces cities whose flag is already
    // set.
    for (CityData* each : cities) {
        each->OnCityUnlock(city);
    }
    // Jobs come last, after every city has been told of the unlock.
    if (!alreadyUnlocked && HasOption(options, UnlockCityOptions::SpawnNewJobs) && services.jobs != nullptr) {
        services.jobs->SpawnNewJobs(city);
    }
    return true;
}

void CityGraph::LockCity(CityData& city) {
    if (!Contains(city)) {
        Engine::Log::Error("[CityGraph] " + city.name + " is not on the map; not locked");
        return;
    }
    // Each city first hears of the lock and then loses its jobs bound for the locked city. The
    // locked city's own jobs are not touched here.
    for (CityData* each : cities) {
        each->OnCityLocked(city);
        if (each != &city && services.jobs != nullptr) {
            services.jobs->DestroyJobsBoundFor(*each, city);
        }
    }
}

void CityGraph::OnCityLock() {
    onCityRelatedProgress.Raise(UnlockedCities());
}

CityData* CityGraph::TruckDestinationAfterClosing(const CityData& city) const {
    // The nearest choice is an unlocked neighbour, in map order; else any other unlocked city.
    CityData* neighbour = nullptr;
    // Roads are walked in slot order, which need not be map order, so the lowest index is sought
    // explicitly: unlocked neighbours 7 and 3 give 3.
    for (const CityEdgeMap::Entry& road : city.edges) {
        if (road.city->unlocked && road.city != &city && (neighbour == nullptr || road.city->index < neighbour->index)) {
            neighbour = road.city;
        }
    }
    if (neighbour != nullptr) {
        return neighbour;
    }
    // The list is in index order, so the first match is also the lowest.
    for (CityData* each : cities) {
        if (each != &city && each->unlocked) {
            return each;
        }
    }
    return nullptr;
}

// Returns before the player answers; true means only that the question was passed on. The callers
// here test dialogs beforehand and can ignore the result.
bool CityGraph::Ask(const std::string& header, const std::string& text, ConfirmButtonColor color,
                    std::function<void()> onConfirm) {
    if (services.dialogs == nullptr) {
        Engine::Log::Error("[CityGraph] No dialog system to ask \"" + header + "\"");
        return false;
    }
    services.dialogs->AskConfirmation(header, text, "yes", color, std::move(onConfirm));
    return true;
}

void CityGraph::ShowUnlockCityDialog(CityData& city, std::function<void()> onUnlocked) {
    if (services.dialogs == nullptr) {
        Engine::Log::Error("[CityGraph] No dialog system to offer the unlock of " + city.name);
        return;
    }
    // This price is for the question only. UnlockCity works it out again on "yes", so the charge
    // follows the city count at that moment.
    const Currency cost = GetUnlockCityCost(-1);
    const std::string text = "Do you want to unlock " + city.name + " for " + services.dialogs->PriceText(cost) + "?";
    // The callback holds this graph and the city by reference, so both must outlive the open
    // question.
    Ask("Unlock " + city.name, text, ConfirmButtonColor::Yellow, [this, &city, onUnlocked = std::move(onUnlocked)] {
        // Closing comes before the unlock, as otherwise it would also close the notice UnlockCity
        // may show on refusal.
        services.dialogs->CloseAllDialogs();
        const UnlockCityOptions all =
            UnlockCityOptions::RequireConnected | UnlockCityOptions::RequirePayment | UnlockCityOptions::SpawnNewJobs;
        if (UnlockCity(city, all) && onUnlocked) {
            onUnlocked();
        }
    });
}

void CityGraph::UpgradeCityLevel(CityData& city, std::function<void()> onUpgraded) {
    const std::optional<Currency> price = city.NextLevelPrice();
    if (!price) {
        Engine::Log::Warning("[CityGraph] " + city.name + " has no further level to buy");
        return;
    }
    if (services.dialogs == nullptr) {
        Engine::Log::Error("[CityGraph] No dialog system to offer the upgrade of " + city.name);
        return;
    }
    // Kept for comparison on "yes": a question asked at level 2 does nothing if the city is at
    // level 3 by then.
    const int levelAsked = city.cityLevel;
    const std::string text = "Do you want to upgrade this city for " + services.dialogs->PriceText(*price) + "?";
    Ask("Upgrade", text, ConfirmButtonColor::Yellow,
        [this, &city, levelAsked, price = *price, onUpgraded = std::move(onUpgraded)] {
            // The price was quoted for the level at the question; a level changed since then is not charged.
            if (city.cityLevel != levelAsked || city.MaxLevelIsReached() || services.wallet == nullptr) {
                return;
            }
            // Payment comes before the level change, so a failed payment leaves the level as it
            // was.
            if (!services.wallet->Spend(price, CityWalletReason::UpgradeCity, city.name)) {
                return;
            }
            city.cityLevel += 1;
            if (onUpgraded) {
                onUpgraded();
            }
        });
}

std::optional<std::string> CityGraph::CityClosingRefusal(const CityData& city) const {
    const int unlockedCount = UnlockedCities();
    // Tested first, so the subtraction of 2 further down cannot go below zero.
    if (unlockedCount < 2) {
        return std::string("Cannot close. You must have at least one city.");
    }
    if (services.trucks != nullptr && services.trucks->HasActiveTruckIn(city)) {
        return std::string("Cannot close. There are trucks in this city.");
    }
    if (services.trucks != nullptr && services.trucks->ThisCityIsInRoute(city)) {
        return std::string("A Truck's route contains this city. Cannot close.");
    }
    for (const CityEdgeMap::Entry& road : city.edges) {
        // The 2 stands for the closing city and the neighbour itself. With 5 unlocked cities,
        // every unlocked neighbour must still reach the other 3 without passing through this one.
        // In a chain A, B, C, closing B is refused, because A must reach 1 city and reaches none.
        if (road.city->unlocked && road.city->ReachableCitiesWithoutCityCount(city) != unlockedCount - 2) {
            return std::string("Cannot close. This will break connection to other unlocked cities.");
        }
    }
    return std::nullopt;
}

void CityGraph::CloseThisCity(CityData& city, std::function<void()> afterRefund) {
    if (!city.unlocked || !Contains(city)) {
        Engine::Log::Warning("[CityGraph] " + city.name + " is not an unlocked city of the map; nothing to close");
        return;
    }
    if (services.dialogs == nullptr) {
        Engine::Log::Error("[CityGraph] No dialog system to confirm closing " + city.name);
        return;
    }
    // An early check, so the player is not asked about a closing that is already impossible.
    if (const std::optional<std::string> refusal = CityClosingRefusal(city)) {
        services.dialogs->ShowNotice("Close City", *refusal, NoticeButton::Ok);
        return;
    }
    const std::string text =
        "Are you sure want to close the " + city.name + "? <color=red>All city upgrades will be lost!</color>";
    Ask("Close city", text, ConfirmButtonColor::Gray, [this, &city, afterRefund = std::move(afterRefund)] {
        // The world keeps ticking under the question: a truck may have reached the city meanwhile.
        if (!city.unlocked) {
            return;
        }
        if (const std::optional<std::string> refusal = CityClosingRefusal(city)) {
            services.dialogs->ShowNotice("Close City", *refusal, NoticeButton::Ok);
            return;
        }
        if (services.wallet != nullptr) {
            // The refund must be worked out while this city still counts as unlocked. With 4
            // unlocked it reads the curve at 3, the count at which the fourth was priced; after
            // the lock it would read it at 2.
            services.wallet->Add(GetUnlockCityCost(UnlockedCities() - 1), CityWalletReason::CityClosing, "refund");
        }
        if (afterRefund) {
            afterRefund();
        }
        // Runs after the callback, so the screen moves on while the city is still unlocked.
        RemoveTheCityFromList(city);
    });
}

// Does no checks of its own; CloseThisCity makes them before calling it.
void CityGraph::RemoveTheCityFromList(CityData& city) {
    if (services.trucks != nullptr && !city.trucks.empty()) {
        // With no other unlocked city there is no destination, and the trucks stay where they are.
        if (CityData* destination = TruckDestinationAfterClosing(city)) {
            services.trucks->MoveTrucks(city, *destination);
        }
    }
    LockCity(city);
    // The cleanup follows the lock, so it works on the network without this city.
    if (services.jobs != nullptr) {
        services.jobs->RemoveUnrelevantJobs();
    }
}

} // namespace Kivvy
