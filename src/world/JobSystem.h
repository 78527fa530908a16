#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/DateTime.h"
#include "world/CargoCatalog.h"
#include "world/CargoData.h"
#include "world/CargoHandle.h"
#include "world/CargoInstruction.h"
#include "world/CityGraphServices.h"

namespace Engine {
class Random;
class WallClock;
} // namespace Engine

namespace Kivvy {

class Cargo;
class CityData;
class IJobTrucks;

// The jobs of the world: it owns every job object, refreshes the cities' job lists and cleans them up after
// a city closes. The controller owns one and forwards its job operations here; the city graph reaches it as
// its ICityJobs.
class JobSystem final : public ICityJobs {
public:
    struct Services {
        IJobTrucks* trucks = nullptr; // without it, no truck carries anything and none stands anywhere
        const Engine::WallClock* clock = nullptr; // the game's "now" of an unlock's first jobs; none: the device's
    };

    // `cities` is the graph's city list (map order); it and the generator must outlive the system. The
    // catalogues are copied: the jobs point into the copy.
    JobSystem(const std::vector<CityData*>& cities, Engine::Random& random, CargoCatalogs catalogs,
              float cargoRefreshInterval);
    JobSystem(const JobSystem&) = delete;
    JobSystem& operator=(const JobSystem&) = delete;
    ~JobSystem() override;

    void SetServices(Services newServices) { services = newServices; }

    // The world tick's job step: every city, in map order, whose refresh time is strictly before now.
    void SpawnDueJobs(Engine::DateTime utcNow);
    // Drops the city's waiting jobs except layovers and jobs aboard trucks standing there, appends
    // CurrentCityNumberOfMaxJobs new ones when anything is reachable, and sets the next refresh time.
    void SpawnNewJobs(CityData& city, Engine::DateTime utcNow);
    // The same at the game clock's now (the services' clock).
    void SpawnNewJobs(CityData& city) override;

    // New jobs from the city's own generators and then the defaults: exactly maxJobs when anything is
    // reachable, at most maxJobs - 1 of them from generators other than crates-or-animals.
    std::vector<CargoHandle> CreateCargoStartingInCity(CityData& startCity, int maxJobs);
    // The job object for a record (new or from the save), with a picture from its kind's catalogue.
    CargoHandle CreateCargoFromCargoData(CargoData record);
    // Destroys the job now; its handles read as empty from here on. True, so it serves as a removal test.
    bool CleanUpCargo(const CargoHandle& job);
    bool CleanUpCargo(const Cargo* job);

    void DestroyJobsBoundFor(CityData& holder, CityData& lockedCity) override;
    // After a city closes: every city, in map order, loses the waiting jobs whose destination it no longer
    // reaches over unlocked roads. The closed city reaches nothing, so all its jobs go, layovers included.
    void RemoveUnrelevantJobs() override;

    bool NoVehiclesWithCargoType(CargoType type) const;
    int JobCount() const { return static_cast<int>(jobs.size() - freeSlots.size()); }
    const CargoCatalogs& Catalogs() const { return catalogs; }

    float cargoRefreshInterval = 0.0f; // seconds between two refreshes of a city
    // Run after every city's own generators, in this order.
    std::vector<std::shared_ptr<CargoInstruction>> defaultCargoInstructions;

private:
    void SpawnNewJobs(CityData& city, Engine::DateTime utcNow, Engine::TimeSpan refreshInterval);
    Engine::TimeSpan RefreshInterval() const;

    const std::vector<CityData*>& cities;
    Engine::Random& random;
    Services services;
    CargoCatalogs catalogs; // before the jobs, which point into it
    // Every live job at the slot it knows; an empty slot is listed in freeSlots for the next job. Never
    // walked, so slot order never shows.
    std::vector<std::unique_ptr<Cargo>> jobs;
    std::vector<std::size_t> freeSlots;
    std::vector<const Cargo*> aboardScratch; // reused by every refresh
};

} // namespace Kivvy
