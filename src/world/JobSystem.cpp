/*
 * Keeps each city's list of waiting jobs filled and owns the job objects behind it. A refresh
 * notes the jobs aboard trucks in the city, prunes the other waiting jobs, runs the city's own
 * generators and then the default ones, and stamps the next refresh time. Each record a generator
 * yields becomes a job in a slot table, while the cities hold only handles. The removal passes
 * destroy a job inside the test that drops its handle, so table and lists change together.
 */
#include "world/JobSystem.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "engine/core/Random.h"
#include "shell/GameTime.h"
#include "world/Cargo.h"
#include "world/CityData.h"
#include "world/JobServices.h"

namespace Kivvy {

JobSystem::JobSystem(const std::vector<CityData*>& cities, Engine::Random& random, CargoCatalogs catalogs,
                     float cargoRefreshInterval)
    : cargoRefreshInterval(cargoRefreshInterval), cities(cities), random(random), catalogs(std::move(catalogs)) {
    defaultCargoInstructions = {
        std::make_shared<LiquidGoodsInstruction>(),
        std::make_shared<FrozenGoodsDefaultInstruction>(3),
        std::make_shared<CargoOrAnimalInstruction>(),
    };
}

JobSystem::~JobSystem() = default;

Engine::TimeSpan JobSystem::RefreshInterval() const {
    return Engine::TimeSpan::FromSeconds(static_cast<double>(cargoRefreshInterval));
}

void JobSystem::SpawnDueJobs(Engine::DateTime utcNow) {
    const Engine::TimeSpan interval = RefreshInterval();
    for (CityData* city : cities) {
        if (city->nextJobsUtc < utcNow) {
            SpawnNewJobs(*city, utcNow, interval);
        }
    }
}

void JobSystem::SpawnNewJobs(CityData& city, Engine::DateTime utcNow) {
    SpawnNewJobs(city, utcNow, RefreshInterval());
}

void JobSystem::SpawnNewJobs(CityData& city, Engine::DateTime utcNow, Engine::TimeSpan refreshInterval) {
    // The trucks append to this buffer, so what the last refresh left must go first. Without a
    // trucks service it stays empty and no job counts as aboard.
    aboardScratch.clear();
    if (services.trucks != nullptr) {
        services.trucks->CollectCargoAboardTrucksIn(city, aboardScratch);
    }
    std::erase_if(city.cargo, [&](const CargoHandle& handle) {
        const Cargo* job = handle.Get();
        if (job == nullptr) {
            return true;
        }
        const bool aboard = std::find(aboardScratch.begin(), aboardScratch.end(), job) != aboardScratch.end();
        // CleanUpCargo destroys the job as it answers, so it must stay last, behind the tests that
        // spare a job.
        return !aboard && !job->IsLayover(city) && CleanUpCargo(job);
    });
    if (!city.UnlockedRouteReachableCities().empty()) {
        std::vector<CargoHandle> fresh = CreateCargoStartingInCity(city, city.CurrentCityNumberOfMaxJobs());
        // Spared jobs do not count against the limit: two kept and a maximum of five can give
        // seven.
        city.cargo.insert(city.cargo.end(), std::make_move_iterator(fresh.begin()),
                          std::make_move_iterator(fresh.end()));
    }
    // Set even when nothing was spawned, so a city that reaches nothing waits a full interval
    // instead of retrying every tick.
    city.nextJobsUtc = utcNow.Add(refreshInterval);
}

void JobSystem::SpawnNewJobs(CityData& city) {
    SpawnNewJobs(city, GameTime::UtcNow(services.clock));
}

std::vector<CargoHandle> JobSystem::CreateCargoStartingInCity(CityData& startCity, int maxJobs) {
    std::vector<CargoHandle> created;
    CargoContext context{random, services.trucks};
    auto run = [&](const std::shared_ptr<CargoInstruction>& instruction) {
        if (instruction == nullptr) {
            return;
        }
        // With maxJobs 5, other kinds stop once four jobs exist in total, leaving the fifth place
        // to a CargoOrAnimal generator.
        const int limit = instruction->Kind() == CargoInstructionKind::CargoOrAnimal ? maxJobs : maxJobs - 1;
        if (static_cast<int>(created.size()) >= limit) {
            return;
        }
        instruction->Evaluate(context, startCity, [&](CargoData record) {
            created.push_back(CreateCargoFromCargoData(std::move(record)));
            return static_cast<int>(created.size()) < limit;
        });
    };
    // Copies of the shared pointers: a generator stays alive while it runs.
    const std::vector<std::shared_ptr<CargoInstruction>> own = startCity.cargoInstructions;
    for (const auto& instruction : own) {
        run(instruction);
    }
    for (const auto& instruction : defaultCargoInstructions) {
        run(instruction);
    }
    return created;
}

CargoHandle JobSystem::CreateCargoFromCargoData(CargoData record) {
    std::unique_ptr<Cargo> job = catalogs.For(record.cargoType).CreateCargo(std::move(record), random);
    // The handle is taken before the pointer moves into the table; the job's address stays the
    // same, even when the table grows.
    const CargoHandle handle(job.get());
    if (freeSlots.empty()) {
        job->ownerSlot = jobs.size();
        jobs.push_back(std::move(job));
    } else {
        // Freed slots are reused, so the table grows only when every slot is taken.
        job->ownerSlot = freeSlots.back();
        freeSlots.pop_back();
        jobs[job->ownerSlot] = std::move(job);
    }
    return handle;
}

bool JobSystem::CleanUpCargo(const CargoHandle& job) {
    return CleanUpCargo(job.Get());
}

bool JobSystem::CleanUpCargo(const Cargo* job) {
    // A job that its slot does not hold is left alone, but the answer is still true and the caller
    // drops the handle.
    if (job != nullptr && job->ownerSlot < jobs.size() && jobs[job->ownerSlot].get() == job) {
        // Copied out first, because the reset destroys the job that stores the number.
        const std::size_t slot = job->ownerSlot;
        jobs[slot].reset(); // the job is gone from here on
        freeSlots.push_back(slot);
    }
    return true;
}

void JobSystem::DestroyJobsBoundFor(CityData& holder, CityData& lockedCity) {
    // Layovers and jobs aboard trucks get no exemption here.
    std::erase_if(holder.cargo, [&](const CargoHandle& handle) {
        const Cargo* job = handle.Get();
        return job == nullptr || (job->EndCity() == &lockedCity && CleanUpCargo(job));
    });
}

void JobSystem::RemoveUnrelevantJobs() {
    for (CityData* city : cities) {
        std::erase_if(city->cargo, [&](const CargoHandle& handle) {
            const Cargo* job = handle.Get();
            if (job == nullptr) {
                return true;
            }
            // A finite unlocked-route distance is membership of the reachable list, read in O(1).
            const bool reachable =
                job->EndCity() != nullptr && std::isfinite(city->ShortestUnlockedRouteLength(*job->EndCity()));
            // A job without a destination counts as unreachable and goes too.
            return !reachable && CleanUpCargo(job);
        });
    }
}

bool JobSystem::NoVehiclesWithCargoType(CargoType type) const {
    return services.trucks == nullptr || services.trucks->NoVehiclesWithCargoType(type);
}

} // namespace Kivvy
