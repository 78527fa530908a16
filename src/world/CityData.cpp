/*
 * Answers a city's questions about its level, its roads and its local time. Level questions go
 * through one clamped table lookup, so they give zeros or nothing until a table is attached. Road
 * questions read tables indexed by city index: distances over all roads are computed by an
 * explicit call, while those over unlocked roads are rebuilt on first use after a lock or unlock
 * has cleared the ready flag. A lock or unlock has to be reported to each city, because each keeps
 * its own unlocked edges and caches.
 */
#include "world/CityData.h"

#include <algorithm>
#include <limits>
#include <queue>

#include "engine/core/Log.h"
#include "world/CityEdge.h"
#include "world/CityUpgradeData.h"
#include "world/RouteSearch.h"

namespace Kivvy {
namespace {

constexpr float INFINITE_DISTANCE = std::numeric_limits<float>::infinity();

// Index -1 (a city not yet placed in the graph) and a table still empty both read as absent, so
// callers need no check of their own.
template <class T> T Lookup(const std::vector<T>& table, int index, T absent) {
    if (index < 0 || static_cast<std::size_t>(index) >= table.size()) {
        return absent;
    }
    return table[static_cast<std::size_t>(index)];
}

} // namespace

void CityData::SetCityUpgradeData(const CityUpgradeData* data) {
    if (data == nullptr || data->upgradeLevels.empty()) {
        cityUpgradeData = nullptr;
        Engine::Log::Warning("[CityData] No upgrade table for the type of " + name + "; the city offers no levels");
        return;
    }
    cityUpgradeData = data;
    // A saved level can lie outside the attached table: level 7 with five entries becomes 5, and 0
    // becomes 1.
    cityLevel = std::clamp(cityLevel, 1, MaxCityLevel());
}

const CityUpgradeLevel* CityData::LevelEntry(int level) const {
    if (cityUpgradeData == nullptr || cityUpgradeData->upgradeLevels.empty()) {
        return nullptr;
    }
    // A level outside the table (a save read before the table is attached) reads the nearest entry.
    const int last = static_cast<int>(cityUpgradeData->upgradeLevels.size());
    // Levels count from 1 and entries from 0, so with five entries level 3 reads index 2, level 0
    // reads index 0 and level 9 reads index 4.
    return &cityUpgradeData->upgradeLevels[static_cast<std::size_t>(std::clamp(level, 1, last) - 1)];
}

int CityData::MaxCityLevel() const {
    return cityUpgradeData == nullptr ? 0 : static_cast<int>(cityUpgradeData->upgradeLevels.size());
}

// At the top level this returns the current level again (5 of 5 gives 5), so the "next" getters
// then repeat the current values. Without a table the level stays as it is, but at least 1.
int CityData::CityNextLevel() const {
    const int maxLevel = MaxCityLevel();
    if (maxLevel < 1) {
        return std::max(cityLevel, 1);
    }
    return std::clamp(cityLevel + 1, 1, maxLevel);
}

int CityData::CurrentCityNumberOfMaxJobs() const {
    const CityUpgradeLevel* entry = LevelEntry(cityLevel);
    return entry == nullptr ? 0 : entry->numberOfJobs;
}

int CityData::NextCityNumberOfMaxJobs() const {
    const CityUpgradeLevel* entry = LevelEntry(CityNextLevel());
    return entry == nullptr ? 0 : entry->numberOfJobs;
}

float CityData::CurrentCityRefillBoost() const {
    const CityUpgradeLevel* entry = LevelEntry(cityLevel);
    return entry == nullptr ? 0.0f : entry->refillBoost;
}

float CityData::NextCityRefillBoost() const {
    const CityUpgradeLevel* entry = LevelEntry(CityNextLevel());
    return entry == nullptr ? 0.0f : entry->refillBoost;
}

int CityData::CurrentNumberOfMaxLayovers(bool isVip) const {
    const CityUpgradeLevel* entry = LevelEntry(cityLevel);
    const int layovers = entry == nullptr ? 0 : entry->numberOfLayovers;
    return isVip ? layovers * 2 : layovers;
}

int CityData::NextNumberOfMaxLayovers(bool isVip) const {
    const CityUpgradeLevel* entry = LevelEntry(CityNextLevel());
    const int layovers = entry == nullptr ? 0 : entry->numberOfLayovers;
    return isVip ? layovers * 2 : layovers;
}

std::optional<Currency> CityData::NextLevelPrice() const {
    if (cityUpgradeData == nullptr || MaxLevelIsReached() || cityLevel < 1) {
        return std::nullopt;
    }
    // The price at index 0 leads from level 1 to level 2. The price list is checked by its own
    // size, since it may be shorter than the level list.
    const auto at = static_cast<std::size_t>(cityLevel - 1);
    if (at >= cityUpgradeData->upgradePrices.size()) {
        return std::nullopt;
    }
    return cityUpgradeData->upgradePrices[at];
}

void CityData::CalculateShortestRoute() {
    RouteSearch::Run(*this, &CityData::edges, RouteSearch::Output{&routeDistance, nullptr, nullptr});
}

// The locked branch leaves the same three outputs as a search that found nothing. The region lists
// are rebuilt after either branch, as they derive from the reachable list and would otherwise keep
// old cities. Setting the flag for a locked city too stops the getters from repeating this work.
void CityData::CalculateShortestUnlockedRoute() {
    if (unlocked) {
        RouteSearch::Run(
            *this, &CityData::unlockedEdges,
            RouteSearch::Output{&unlockedRouteDistance, &unlockedRoutePreviousLeg, &unlockedRouteReachableCities});
    } else {
        std::fill(unlockedRouteDistance.begin(), unlockedRouteDistance.end(), INFINITE_DISTANCE);
        std::fill(unlockedRoutePreviousLeg.begin(), unlockedRoutePreviousLeg.end(), nullptr);
        unlockedRouteReachableCities.clear();
    }
    unlockedReachableSameRegion.clear();
    unlockedReachableOtherRegions.clear();
    for (CityData* city : unlockedRouteReachableCities) {
        (city->region == region ? unlockedReachableSameRegion : unlockedReachableOtherRegions).push_back(city);
    }
    unlockedRoutesReady = true;
}

void CityData::EnsureUnlockedRoutes() {
    if (!unlockedRoutesReady) {
        CalculateShortestUnlockedRoute();
    }
}

float CityData::ShortestRouteLength(const CityData& city) const {
    return Lookup(routeDistance, city.index, INFINITE_DISTANCE);
}

float CityData::ShortestUnlockedRouteLength(const CityData& city) {
    EnsureUnlockedRoutes();
    return Lookup(unlockedRouteDistance, city.index, INFINITE_DISTANCE);
}

// The reference is to the member itself, so a later recalculation changes the list under a caller
// that still holds it.
const std::vector<CityData*>& CityData::UnlockedRouteReachableCities() {
    EnsureUnlockedRoutes();
    return unlockedRouteReachableCities;
}

const std::vector<CityData*>& CityData::UnlockedRouteReachableSameRegion() {
    EnsureUnlockedRoutes();
    return unlockedReachableSameRegion;
}

const std::vector<CityData*>& CityData::UnlockedRouteReachableOtherRegions() {
    EnsureUnlockedRoutes();
    return unlockedReachableOtherRegions;
}

CityData* CityData::UnlockedRoutePreviousLeg(const CityData& city) {
    EnsureUnlockedRoutes();
    return Lookup<CityData*>(unlockedRoutePreviousLeg, city.index, nullptr);
}

// Predecessors lead backwards from the target, so the chain is walked twice: once to count the
// hops and prove that it ends here, then to fill the route from its end. For A-B-C asked from A, C
// leads to B and B to A: two hops, giving {B, C}.
std::optional<std::vector<CityData*>> CityData::ShortestUnlockedRoute(const CityData& city) {
    EnsureUnlockedRoutes();
    if (&city == this) {
        return std::vector<CityData*>{};
    }
    // Predecessors never form a loop; the bound only guards against a corrupted table.
    const std::size_t maxHops = unlockedRoutePreviousLeg.size();
    std::size_t hops = 0;
    for (const CityData* at = &city; at != this; ++hops) {
        if (hops > maxHops) {
            return std::nullopt;
        }
        at = Lookup<CityData*>(unlockedRoutePreviousLeg, at->index, nullptr);
        if (at == nullptr) {
            return std::nullopt;
        }
    }
    std::vector<CityData*> route(hops, nullptr);
    CityData* at = const_cast<CityData*>(&city);
    for (std::size_t i = hops; i > 0; --i) {
        route[i - 1] = at;
        at = Lookup<CityData*>(unlockedRoutePreviousLeg, at->index, nullptr);
    }
    return route;
}

// A breadth-first walk over the current unlocked edges, independent of the cached routes. On a
// chain A-B-C asked from A, excluding B gives 0 and excluding C gives 1.
int CityData::ReachableCitiesWithoutCityCount(const CityData& excluded) const {
    std::vector<const CityData*> visited{this};
    std::vector<char> marked;
    auto mark = [&marked](const CityData& city) {
        const auto at = static_cast<std::size_t>(city.index);
        if (at >= marked.size()) {
            marked.resize(at + 1, 0);
        }
        const bool fresh = marked[at] == 0;
        marked[at] = 1;
        return fresh;
    };
    // The mark is addressed by index, so a negative one must not reach it.
    if (index >= 0) {
        mark(*this);
    }
    std::queue<const CityData*> queue;
    queue.push(this);
    while (!queue.empty()) {
        const CityData* current = queue.front();
        queue.pop();
        for (const CityEdgeMap::Entry& road : current->unlockedEdges) {
            const CityData& neighbour = *road.city;
            // Cities are marked when queued, not when taken out, so one reachable by two roads is
            // counted once. The excluded city is never queued, which also cuts off whatever lies
            // only behind it.
            if (&neighbour == &excluded || neighbour.index < 0 || !mark(neighbour)) {
                continue;
            }
            visited.push_back(&neighbour);
            queue.push(&neighbour);
        }
    }
    // The list starts with this city, which is not part of the count.
    return static_cast<int>(visited.size()) - 1;
}

bool CityData::IsNightTime(Engine::DateTime utcNow) const {
    // Fifteen degrees of longitude make one hour. At -75 the shift is -5 hours, so 23:00 UTC is
    // 18:00 (day) and 01:00 UTC is 20:00 (night).
    const int hour = utcNow.AddHours(static_cast<double>(longitude / 15.0f)).Hour();
    return hour < 6 || hour >= 20;
}

void CityData::OnCityUnlock(CityData& unlockedCity) {
    if (&unlockedCity == this) {
        unlocked = true;
        onCityUnlock.Raise();
    } else if (CityEdge* road = edges.Find(unlockedCity)) {
        // The road is recorded even while this city is locked, so it is already there when this
        // city unlocks.
        unlockedEdges.Set(unlockedCity, *road);
    }
    // Cleared also when the unlocked city is no direct neighbour, because a longer route may now
    // pass through it.
    unlockedRoutesReady = false;
}

void CityData::OnCityLocked(CityData& lockedCity) {
    if (&lockedCity == this) {
        unlocked = false;
        cityLevel = 1;
        // Cleared before the event, so a handler that asks this city for routes gets them
        // recalculated for a locked city.
        unlockedRoutesReady = false;
        onCityLock.Raise();
        return;
    }
    unlockedEdges.Remove(lockedCity);
    unlockedRoutesReady = false;
}

void CityData::ClearStaticData() {
    cargo.clear();
    trucks.clear();
    // Both events are static and shared by all cities, so clearing one city drops every handler;
    // subscriptions must be made again afterwards.
    onCityUnlock.RemoveAll();
    onCityLock.RemoveAll();
    unlockedEdges.Clear();
    unlockedRoutePreviousLeg.clear();
    unlockedRouteDistance.clear();
    unlockedRouteReachableCities.clear();
    unlockedReachableSameRegion.clear();
    unlockedReachableOtherRegions.clear();
    // Nothing refills this on demand: all-road distances read as infinite until
    // CalculateShortestRoute runs again.
    routeDistance.clear();
    unlockedRoutesReady = false;
}

} // namespace Kivvy
