#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Curve.h"
#include "engine/core/DateTime.h"
#include "engine/core/Event.h"
#include "economy/CityEdgeExtraRewardData.h"
#include "shell/Currency.h"
#include "world/CityData.h"
#include "world/CityEdge.h"
#include "world/CityGraphServices.h"
#include "world/CityType.h"

namespace Kivvy {

struct CityUpgradeData;
struct MapData;

// The checks and effects of an unlock; the world map's unlock dialog asks for all three, start-up and the
// load for none.
enum class UnlockCityOptions : unsigned {
    None = 0,
    RequireConnected = 1, // refuse, with a dialog, a city with no unlocked neighbour
    RequirePayment = 2,   // pay the unlock price in city keys
    SpawnNewJobs = 4,     // give the city its first jobs at once
};

constexpr UnlockCityOptions operator|(UnlockCityOptions a, UnlockCityOptions b) {
    return static_cast<UnlockCityOptions>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool HasOption(UnlockCityOptions options, UnlockCityOptions option) {
    return (static_cast<unsigned>(options) & static_cast<unsigned>(option)) != 0;
}

// The world's cities and roads and the city operations of the game: unlocking, closing, upgrading and the
// prices of each. The controller owns one and forwards its city operations here; the cities themselves are
// content that outlives it.
class CityGraph {
public:
    struct Services {
        ICityWallet* wallet = nullptr;
        ICityDialogs* dialogs = nullptr;
        ICityJobs* jobs = nullptr;     // without it, no jobs are spawned or destroyed
        ICityTrucks* trucks = nullptr; // without it, no truck blocks a closing
    };

    CityGraph() = default;
    explicit CityGraph(Services services) : services(services) {}
    CityGraph(const CityGraph&) = delete;
    CityGraph& operator=(const CityGraph&) = delete;

    void SetServices(Services newServices) { services = newServices; }

    // Start-up, in the controller's order.
    // `cities` becomes the dots' cities in dot order; every line's road is stored in both its cities' `edges`
    // (a second road between the same pair replaces the first); roads with a reward slot get their reward
    // record and join `cityEdgesWithExtraReward`.
    void Build(MapData& map);
    void SetNextJobsUtc(Engine::DateTime utcNow);
    // Every city gets the table of its type, or none.
    void AttachUpgradeData();
    // For each city in order: its all-roads distances, then, when it is unlocked, an unlock without checks.
    void CalculateRoutesAndUnlockCities();
    // Listens to CityData::onCityLock until this graph dies.
    void SubscribeToCityLock();
    void UnsubscribeFromCityLock() { cityLockLink.Disconnect(); }
    // Before a scene restart: every city's ClearStaticData.
    void ClearStaticData();

    int UnlockedCities() const;
    // The first table of that type, or nullptr.
    const CityUpgradeData* GetCityUpgradeDataByCityType(CityType type) const;
    // City keys of an unlock at `cityCount` unlocked cities; a negative count means the current one. The
    // curve's value is rounded to the nearest integer, halves to even.
    Currency GetUnlockCityCost(int cityCount = -1) const;

    // The road of a saved reward record, looked up by the record's city names. `cities` maps asset names to
    // cities (as the save's "cities" object does).
    template <class CitiesByName>
    static bool TryFindSavedEdge(const CitiesByName& cities, const CityEdgeExtraRewardData& reward, CityEdge*& edge);

    // Unlocks the city on every city of the list, in order. A city that is unlocked already is neither checked
    // nor charged nor given jobs again; its neighbours still take its roads and onCityUnlock is raised, so the
    // call is safe to repeat (the load and start-up both unlock the same cities).
    bool UnlockCity(CityData& city, UnlockCityOptions options);
    // Locks the city on every city of the list, in order; jobs elsewhere bound for it are destroyed.
    void LockCity(CityData& city);
    // Listener of CityData::onCityLock.
    void OnCityLock();

    // The world map's unlock question; onUnlocked runs after a successful unlock.
    void ShowUnlockCityDialog(CityData& city, std::function<void()> onUnlocked);
    // The city details' upgrade question; onUpgraded runs after the level went up.
    void UpgradeCityLevel(CityData& city, std::function<void()> onUpgraded);
    // Why the city cannot be closed now, in the order the player is told; empty when it can.
    std::optional<std::string> CityClosingRefusal(const CityData& city) const;
    // The city details' close button: the refusal dialog, or the question; on "yes" the refund, then
    // afterRefund (the screen steps back and moves to the next truck), then RemoveTheCityFromList.
    void CloseThisCity(CityData& city, std::function<void()> afterRefund);
    void RemoveTheCityFromList(CityData& city);

    // Raised by OnCityLock with the unlocked-city count; the city-counting campaign tasks take it as their
    // progress.
    Engine::Event<int> onCityRelatedProgress;

    std::vector<CityData*> cities;                       // map-dot order
    std::vector<const CityUpgradeData*> cityUpgradeData; // authored tables, one per city type
    Engine::Curve cityUnlockRequiredKeys;                // unlocked-city count -> city keys of the next unlock
    std::vector<CityEdge*> cityEdgesWithExtraReward;     // line order

private:
    bool Contains(const CityData& city) const;
    bool HasUnlockedNeighbour(const CityData& city) const;
    CityData* TruckDestinationAfterClosing(const CityData& city) const;
    bool Ask(const std::string& header, const std::string& text, ConfirmButtonColor color,
             std::function<void()> onConfirm);

    Services services;
    Engine::ScopedConnection cityLockLink; // OnCityLock, removed when the graph dies
};

template <class CitiesByName>
bool CityGraph::TryFindSavedEdge(const CitiesByName& cities, const CityEdgeExtraRewardData& reward, CityEdge*& edge) {
    edge = nullptr;
    if (!reward.startCity || !reward.endCity || reward.startCity->empty() || reward.endCity->empty()) {
        return false;
    }
    const auto start = cities.find(*reward.startCity);
    const auto end = cities.find(*reward.endCity);
    if (start == cities.end() || end == cities.end() || start->second == nullptr || end->second == nullptr) {
        return false;
    }
    edge = start->second->edges.Find(*end->second);
    return edge != nullptr;
}

} // namespace Kivvy
