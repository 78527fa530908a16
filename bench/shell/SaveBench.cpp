/*
 * Times turning a large save record into JSON text and reading that text back. World supplies the
 * cities, PreparedSave makes an empty record bound to them, and LateGameSave fills such a record
 * with trucks, jobs, tasks and rewards. The write benchmark builds one full record and serialises
 * it again and again. The read benchmark writes the text once, then populates a newly prepared
 * record from it in each iteration. Values come from loop counters and a fixed date, so the filled
 * fields are the same on each run.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/json/Json.h"
#include "shell/SaveData.h"

namespace {

using Engine::DateTime;
using Engine::DateTimeKind;

// Together these give 40 x 9 = 360 truck parts, and 400 jobs that start four to a city.
constexpr int CITY_COUNT = 100;
constexpr int TRUCK_COUNT = 40;
constexpr int PARTS_PER_TRUCK = 9;
constexpr int JOB_COUNT = 400;

// A fixed moment instead of the system clock, with ticks added so that the time also has a part
// finer than a second.
const DateTime NOW = DateTime(2026, 3, 14, 15, 9, 26, DateTimeKind::Utc).AddTicks(5358979);

// Owns the cities that the saves refer to by raw pointer, so it has to outlive each save made from
// it; both benchmarks declare it first. The unique_ptrs keep each city at one address while the
// vector grows, which keeps cityPointers valid.
struct World {
    World() {
        for (int i = 0; i < CITY_COUNT; ++i) {
            auto city = std::make_unique<Kivvy::CityData>();
            city->name = "City " + std::to_string(i);
            // Every third city from 0 on is locked, which makes 34 locked and 66 open.
            city->unlocked = i % 3 != 0;
            city->cityLevel = 1 + i % 5;
            city->nextJobsUtc = NOW.AddSeconds(i * 17.25);
            cityPointers.push_back(city.get());
            cities.push_back(std::move(city));
        }
    }
    std::vector<std::unique_ptr<Kivvy::CityData>> cities;
    std::vector<Kivvy::CityData*> cityPointers;
};

Kivvy::GameTaskData Task(const std::string& id, int progress, int target) {
    Kivvy::GameTaskData task;
    task.id = id;
    task.progress = progress;
    task.target = target;
    return task;
}

// A record as the controller has it before a load.
std::unique_ptr<Kivvy::SaveData> PreparedSave(World& world) {
    auto save = std::make_unique<Kivvy::SaveData>(NOW);
    save->InitializeCitiesDict(world.cityPointers);
    std::vector<Kivvy::ProgressionLevelPointsPair> xpTable = {{1, 0}, {2, 500}, {10, 2500}, {40, 10000}};
    save->xp = std::make_unique<Kivvy::ProgressionPoints>(xpTable);
    // Static, as the task systems in the returned record are built with this clock and generator
    // and live on after the function ends. The generator is shared by all the records, so its
    // state carries over from one to the next.
    static const Engine::ManualWallClock clock(NOW);
    static Engine::Random random(5);
    save->taskSystem = std::make_unique<Kivvy::TaskSystem>(nullptr, clock, random);
    save->kivvyPassData.kivvyPassTaskSystem = std::make_unique<Kivvy::KivvyPassTaskSystem>(nullptr, clock, random);
    std::vector<Kivvy::ProgressionLevelPointsPair> passTable = {{1, 0}, {2, 100}, {50, 150}};
    save->kivvyPassData.kivvyPassXp = std::make_unique<Kivvy::ProgressionPoints>(passTable);
    return save;
}

// A late-game save: every truck owned and upgraded with its parts, most of them on the road, and a full map of
// jobs, tasks and pass progress.
std::unique_ptr<Kivvy::SaveData> LateGameSave(World& world) {
    auto save = PreparedSave(world);
    for (int t = 0; t < TRUCK_COUNT; ++t) {
        const std::string uid = "truck_" + std::to_string(t);
        Kivvy::TruckData& truck = save->trucksDict[uid];
        for (int leg = 0; leg < 5; ++leg) {
            // Truck 0 gets cities 0, 3, 6, 9 and 12, and truck 39 starts at 273 % 100 = 73. The
            // steps are plain arithmetic and do not follow any road between cities.
            truck.route.push_back(world.cityPointers[(t * 7 + leg * 3) % CITY_COUNT]);
        }
        truck.routeUtcLastUpdate = NOW.AddSeconds(-t * 3.5);
        truck.routeRange = 80.25f + static_cast<float>(t);
        // Every fourth truck has no progress on its leg; the others have from 0.125 to 0.875,
        // eighths that a float holds exactly.
        truck.routeLegProgress = t % 4 == 0 ? 0.0f : 0.125f * static_cast<float>(t % 8);
        truck.tankLevel = 1 + t % 5;
        truck.engineLevel = 1 + (t + 2) % 5;
        for (int p = 0; p < PARTS_PER_TRUCK; ++p) {
            truck.parts.Set(uid + "_part_" + std::to_string(p), Kivvy::VehiclePartData{p % 2 == 0, 1 + p % 4, p % 3});
        }
        truck.equippedParts =
            std::vector<std::optional<std::string>>{"Wheels-" + std::to_string(t), std::nullopt, "Load-2"};
        truck.scrapMechanicData.processingEndTime = NOW.AddHours(2);
        truck.equippedTrailer = "trailer_" + std::to_string(t % 4);
        truck.boughtTrailers.Add("trailer_" + std::to_string(t % 4));
        // The remainder above gives 0 to 3, so this is always a second trailer beside the equipped
        // one.
        truck.boughtTrailers.Add("trailer_9");
        truck.equippedCostume = "costume_" + std::to_string(t % 6);
        truck.owned = true;
        truck.color1 = "FF8800FF";
        truck.color2 = "112233FF";
        truck.color3 = "ABCDEFFF";
        truck.totalSecondsTraveling = 1234.5f;
        truck.totalDistanceTraveling = 67.75f;
        truck.departureRegion = "Region " + std::to_string(t % 4);
        truck.selectedTexture = "flames";
        truck.availableTruckTextures.Add("flames");
        truck.availableTruckTextures.Add("stripes");
    }
    for (int j = 0; j < JOB_COUNT; ++j) {
        Kivvy::CargoData job;
        job.currentCity = world.cityPointers[j % CITY_COUNT];
        job.startCity = world.cityPointers[j % CITY_COUNT];
        // Job 10 runs from city 10 to 135 % 100 = 35. A job never ends where it starts, since that
        // would need 12 x j + 5 to be a multiple of 100, and it is always odd.
        job.endCity = world.cityPointers[(j * 13 + 5) % CITY_COUNT];
        job.cargoType = static_cast<Kivvy::CargoType>(j % 5);
        // A quarter of the jobs, 100, are given a truck. As j is a multiple of 4 here, they fall
        // on trucks 0, 4, 8 and so on up to 36, ten jobs each.
        if (j % 4 == 0) {
            job.vehicleId = "truck_" + std::to_string(j % TRUCK_COUNT);
        }
        // The same remainder picks the cargo type, so the 80 Zindo jobs are exactly those of type
        // 0. Rewards run from 100 to 499.
        job.reward = Kivvy::Currency(j % 5 == 0 ? Kivvy::CurrencyType::Zindo : Kivvy::CurrencyType::Coins, 100 + j);
        job.cargoId = j % 7;
        save->cargosList.push_back(job);
    }
    save->playerWallet.currencies[Kivvy::CurrencyType::Coins].Amount = 12'345'678;
    for (int i = 0; i < 12; ++i) {
        save->unlockedCostumes.Add("costume_" + std::to_string(i));
        save->unlockedProfilePictures.Add("picture_" + std::to_string(i));
    }
    // Works on the points object that PreparedSave created, which must therefore have run first.
    save->xp->SetPoints(250'000);
    for (int i = 0; i < 30; ++i) {
        save->extraRewards.cityEdgesExtraRewards.push_back(
            {"City " + std::to_string(i), "City " + std::to_string(i + 1), Kivvy::ExtraRewardType::Coins});
    }
    Kivvy::TaskSystem& tasks = *save->taskSystem;
    tasks.dailyTaskEnd = NOW.AddHours(9);
    for (int i = 0; i < 4; ++i) {
        tasks.activeDailyTasksData.push_back(Task("daily_" + std::to_string(i), i, 10));
    }
    for (int i = 0; i < 5; ++i) {
        tasks.activeWeeklyTasksData.push_back(Task("weekly_" + std::to_string(i), i * 3, 30));
    }
    tasks.activeCampaignTaskData = Task("campaign_12", 2, 5);
    tasks.OnDeserialized(); // the live tasks a read builds
    Kivvy::KivvyPassData& pass = save->kivvyPassData;
    pass.kivvyPassTaskSystem->activeDailyTasksData = {Task("kp_daily_3", 1, 4), Task("kp_daily_8", 0, 2)};
    pass.kivvyPassTaskSystem->activeDailyTruckRunTaskData = Task("kp_daily_truck_run_3", 1, 3);
    pass.kivvyPassTaskSystem->activeRegionExplorerTaskData = Task("kp_region_explorer_7", 0, 1);
    pass.kivvyPassTaskSystem->dailyTaskEnd = NOW.AddHours(9);
    pass.seasonId = 12;
    for (int level = 1; level <= 50; ++level) {
        // Even levels are claimed and odd ones are stored as false, so the map holds an entry for
        // all 50 levels.
        pass.premiumRewardsClaimed.Set(level, level % 2 == 0);
        pass.freeRewardsClaimed.Set(level, true);
    }
    pass.kivvyPassXp->SetPoints(5000);
    for (int i = 0; i < 10; ++i) {
        Kivvy::SpecialOffersSaveData offer;
        offer.specialOfferId = "special_offer_" + std::to_string(i);
        offer.specialOfferDate = NOW;
        save->specialOffersSaveData.push_back(offer);
        save->tutorialsData.push_back({"Tutorial" + std::to_string(i), i, true});
    }
    save->luckyWheel->TicketsCount = 14;
    save->luckyWheel->ShownTicketAmounts.Set("tickets_small", 5);
    save->luckyWheel->ShownTicketAmounts.Set("tickets_large", 25);
    save->tutorialFinished = true;
    return save;
}

// The record is built before the loop, so only the writing and the release of the text are timed.
// The counter reports the length of the last text, to set the time against its size.
void BM_SaveRecordWrite(benchmark::State& state) {
    World world;
    auto save = LateGameSave(world);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = Engine::Json::Write(*save);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveRecordWrite)->Unit(benchmark::kMillisecond);

// A load: a new record prepared as the controller prepares it, then the text parsed and read into it.
void BM_SaveRecordRead(benchmark::State& state) {
    World world;
    const std::string text = Engine::Json::Write(*LateGameSave(world));
    int problems = 0;
    for (auto _ : state) {
        // Prepared anew each time, so that no read lands on a record already filled by the one
        // before. This preparation and the record's destruction are part of the measured time.
        auto save = PreparedSave(world);
        auto report = Engine::Json::PopulateFromText(text, *save);
        // A read that gives no report counts as one problem, so a total failure cannot pass for a
        // fast read.
        problems += report ? report->problems : 1;
        benchmark::DoNotOptimize(save.get());
    }
    // Checked once after the loop, which keeps the error handling out of the timing; one problem
    // in any iteration marks the whole run as failed.
    if (problems != 0) {
        state.SkipWithError("the late-game save did not read back cleanly");
    }
}
BENCHMARK(BM_SaveRecordRead)->Unit(benchmark::kMillisecond);

} // namespace
