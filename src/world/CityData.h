#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Event.h"
#include "engine/scene/Weak.h"
#include "shell/Currency.h"
#include "world/CargoHandle.h"
#include "world/CityEdgeMap.h"
#include "world/CityType.h"

namespace Kivvy {

class CargoInstruction;
class Truck;
struct CityUpgradeData;
struct CityUpgradeLevel;

// Where a city's label sits on the map; used only when the map is authored.
enum class LabelAnchor : int {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

// One city: an authored content object that lives for the whole process and also carries the run's state of
// the city and the tables built on the road graph. Jobs, trucks and routes point at it.
//
// The per-city tables that the game keys by city are vectors indexed by the city's `index`, so walking them
// follows map order, never pointer order.
class CityData {
public:
    CityData() = default;
    CityData(const CityData&) = delete;
    CityData& operator=(const CityData&) = delete;

    // Raised by the city itself at every unlock, also when it was unlocked already (start-up and load).
    static inline Engine::Event<> onCityUnlock;
    // Raised by the city when it is closed.
    static inline Engine::Event<> onCityLock;

    // The saved members: the city's record in the save's "cities" object.
    template <class A> void Members(A& a) {
        a("unlocked", unlocked);
        a("cityLevel", cityLevel);
        a("nextJobsUtc", nextJobsUtc);
    }

    // Level table. Without an attached table every accessor answers as for a city with nothing to offer
    // (no jobs, no boost, no layovers, no further level), so a city is safe to use before start-up attaches it.
    void SetCityUpgradeData(const CityUpgradeData* data);
    int MaxCityLevel() const;
    bool MaxLevelIsReached() const { return cityLevel >= MaxCityLevel(); }
    int CityNextLevel() const;
    int CurrentCityNumberOfMaxJobs() const;
    int NextCityNumberOfMaxJobs() const;
    float CurrentCityRefillBoost() const;
    float NextCityRefillBoost() const;
    int CurrentNumberOfMaxLayovers(bool isVip) const;
    int NextNumberOfMaxLayovers(bool isVip) const;
    // Empty at the maximum level or when the table has no price for this level.
    std::optional<Currency> NextLevelPrice() const;

    // Shortest distances over all roads (origin excluded). Run once per city at start.
    void CalculateShortestRoute();
    // Shortest distances, predecessors and reachable cities over unlocked roads; nothing for a locked city.
    void CalculateShortestUnlockedRoute();

    // +infinity when the city has no distance, also for this city itself.
    float ShortestRouteLength(const CityData& city) const;
    float ShortestUnlockedRouteLength(const CityData& city);
    const std::vector<CityData*>& UnlockedRouteReachableCities();
    // The reachable cities split by region (exact equality with this city's), each in reachable order.
    const std::vector<CityData*>& UnlockedRouteReachableSameRegion();
    const std::vector<CityData*>& UnlockedRouteReachableOtherRegions();
    // The cities after this one up to and including `city`; empty for this city; none when unreachable.
    std::optional<std::vector<CityData*>> ShortestUnlockedRoute(const CityData& city);
    // The predecessor of `city` on its shortest unlocked path from here, or nullptr.
    CityData* UnlockedRoutePreviousLeg(const CityData& city);
    // Cities reached over unlocked roads from here without ever entering `excluded` (this city not counted).
    int ReachableCitiesWithoutCityCount(const CityData& excluded) const;
    // Local hour from the longitude alone: night before 06:00 and from 20:00.
    bool IsNightTime(Engine::DateTime utcNow) const;

    // Graph changes, called on every city in map order by the graph.
    void OnCityUnlock(CityData& unlockedCity);
    void OnCityLocked(CityData& lockedCity);

    // Empties the run-time lists and caches before a scene restart; `edges` stays (the next start rewrites it).
    void ClearStaticData();

    // Identity: the asset name keys the city in the save, names it in dialogs and is the context id of its
    // wallet operations.
    std::string name;
    int index = -1; // position in the graph's city list (map-dot order), set when the graph is built

    // Authored.
    std::string shortName;
    LabelAnchor labelPosition = LabelAnchor::UpperCenter;
    std::string customSoundClip; // the city's own tune; empty for none
    float latitude = 0.0f;       // degrees
    float longitude = 0.0f;      // degrees; also gives the city's local time
    std::string region;
    std::string season = "not_provided"; // en-route backdrop; "not_provided" picks one by position
    std::vector<std::shared_ptr<CargoInstruction>> cargoInstructions; // run before the default generators
    std::string background;                                           // the City screen's pictures, by sprite name
    std::string foreground;
    std::string backgroundNight;
    std::string foregroundNight;

    Engine::DateTime nextJobsUtc; // saved: when the city next gets new jobs
    CityType cityType = CityType::Normal;
    CityEdgeMap edges;                                // run time: every road, keyed by the neighbour
    bool unlocked = false;                            // authored start value, saved
    int cityLevel = 1;                                // authored start value, saved; 1-based
    const CityUpgradeData* cityUpgradeData = nullptr; // run time: the table of the city type, attached at start

    // Caches of the unlocked-road search, valid while unlockedRoutesReady is set.
    std::vector<CityData*> unlockedRoutePreviousLeg;      // by city index; nullptr: none
    CityEdgeMap unlockedEdges;                            // run time: the roads to unlocked neighbours
    std::vector<float> routeDistance;                     // by city index; +infinity: absent
    std::vector<float> unlockedRouteDistance;             // by city index; +infinity: absent
    std::vector<CityData*> unlockedRouteReachableCities;  // in discovery order
    std::vector<CityData*> unlockedReachableSameRegion;   // the reachable cities of this region, in that order
    std::vector<CityData*> unlockedReachableOtherRegions; // and the others
    bool unlockedRoutesReady = false;

    // Run time, not owned: the jobs waiting here (owned by the job system) and the owned trucks standing here.
    // Both are weak: the city outlives the world whose jobs and trucks they are.
    std::vector<CargoHandle> cargo;
    std::vector<Engine::Weak<Truck>> trucks;

private:
    void EnsureUnlockedRoutes();
    const CityUpgradeLevel* LevelEntry(int level) const;
};

} // namespace Kivvy
