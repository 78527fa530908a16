/*
 * Supplies tests with worlds, put together city by city or generated, and with fakes of the
 * wallet, dialogs, jobs and trucks that record what is asked of them. Cities and roads are
 * collected in a TestWorld first, and Start then builds the graph from them; the two generators
 * only fill the world, so the caller still has to start it. The fakes answer from public fields
 * that a test sets and reads directly. The wallet and the jobs can share one Journal, which shows
 * the order of calls across both.
 */
#pragma once

// Small hand-built worlds, a synthetic large one, and fakes of the services the city operations use.

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Random.h"
#include "world/Cargo.h"
#include "world/CargoCatalog.h"
#include "world/CityData.h"
#include "world/CityEdge.h"
#include "world/CityGraph.h"
#include "world/CityGraphServices.h"
#include "world/CityUpgradeData.h"
#include "world/JobServices.h"
#include "world/MapData.h"

namespace KivvyTest {

// Cities and map lines owned by the test, with a graph over them. Members are declared so that the graph
// goes before the cities it points at.
class TestWorld {
public:
    // The city lives behind a pointer, so the returned reference stays valid while more cities are
    // added.
    Kivvy::CityData& AddCity(const std::string& name, bool unlocked = false,
                             Kivvy::CityType type = Kivvy::CityType::Normal) {
        auto city = std::make_unique<Kivvy::CityData>();
        city->name = name;
        city->unlocked = unlocked;
        city->cityType = type;
        // The dot takes the plain pointer before the next line moves the ownership away and leaves
        // the local one empty.
        map.mapDots.push_back(Kivvy::MapDot{city.get()});
        cities.push_back(std::move(city));
        return *cities.back();
    }

    // Each line has its own allocation, so the returned edge stays valid as roads are added. Both
    // cities have to belong to this world, since the edge keeps only their addresses.
    Kivvy::CityEdge& AddRoad(Kivvy::CityData& start, Kivvy::CityData& end, float length,
                             bool containsExtraReward = false) {
        auto line = std::make_unique<Kivvy::MapLine>();
        line->edge.start = &start;
        line->edge.end = &end;
        line->edge.length = length;
        line->edge.containsExtraReward = containsExtraReward;
        map.mapLines.push_back(std::move(line));
        return map.mapLines.back()->edge;
    }

    // Indexes follow the order of adding, for cities and map dots alike; the index is not checked.
    Kivvy::CityData& City(std::size_t index) { return *cities[index]; }

    // Builds the graph and runs the start-up route pass (all-roads tables, unlocks of the unlocked cities).
    void Start() {
        // Takes the map as it stands, so the cities and roads have to be added before this call.
        graph.Build(map);
        graph.CalculateRoutesAndUnlockCities();
    }

    // Members are destroyed in reverse order: the graph, then the map with its edges, and last the
    // cities both point at.
    std::vector<std::unique_ptr<Kivvy::CityData>> cities;
    Kivvy::MapData map;
    Kivvy::CityGraph graph;
};

// A random connected world: a spanning tree over the cities plus extra roads, lengths drawn from a few values
// so that equal-length paths are common. Pairs may repeat (a later road replaces an earlier one).
inline void BuildRandomWorld(TestWorld& world, Engine::Random& random, int cityCount, int extraRoads,
                             float unlockedShare, int lengthSteps) {
    for (int i = 0; i < cityCount; ++i) {
        // The share is a chance taken for each city, not an exact count, and unlocked cities need
        // not be connected to each other.
        world.AddCity("City " + std::to_string(i), random.Value() < unlockedShare);
    }
    // The upper bound of the range is exclusive, so four steps give 0.5, 1, 1.5 or 2. Halves add
    // up exactly in a float: 0.5 + 1 equals 1.5, so paths of equal length really compare equal.
    auto length = [&] { return 0.5f * static_cast<float>(random.Range(1, lengthSteps + 1)); };
    // Each city joins one with a lower index: city 1 can only join city 0, city 2 joins 0 or 1,
    // and so on. This keeps the whole world connected whatever is drawn.
    for (int i = 1; i < cityCount; ++i) {
        world.AddRoad(world.City(static_cast<std::size_t>(random.Range(0, i))), world.City(static_cast<std::size_t>(i)),
                      length());
    }
    // A lone city has no second one to draw, so no extra roads are tried for it.
    for (int i = 0; i < extraRoads && cityCount > 1; ++i) {
        const int a = random.Range(0, cityCount);
        // Draws from one city fewer and shifts past the first choice, so a road never joins a city
        // to itself. With five cities and a = 2, the draws 0, 1, 2, 3 become 0, 1, 3, 4, each
        // equally likely.
        int b = random.Range(0, cityCount - 1);
        b = b >= a ? b + 1 : b;
        world.AddRoad(world.City(static_cast<std::size_t>(a)), world.City(static_cast<std::size_t>(b)), length());
    }
}

// A map-like world: cities on a jittered grid, each joined to its right and lower neighbours and now and then
// diagonally, with lengths from the distances. About three cities in four are unlocked, in connected blocks.
inline void BuildGridWorld(TestWorld& world, int columns, int rows, std::uint64_t seed) {
    // The grid has its own generator, so the seed alone steers the jitter and the diagonals,
    // untouched by other draws in the test.
    Engine::Random random(seed);
    std::vector<std::pair<float, float>> places;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // Unlocks whole columns from the left, in integers to avoid rounding: with 8 columns,
            // column 5 gives 20 < 24 and is open, column 6 gives 24 < 24 and stays locked.
            const bool unlocked = (c * 4) < (columns * 3);
            world.AddCity("Grid " + std::to_string(r) + "," + std::to_string(c), unlocked);
            // Places are stored in the same order as the cities, so one index serves both. The
            // jitter is at most 30 each way on a spacing of 100, so neighbours stay at least about
            // 40 apart and keep their order.
            places.emplace_back(static_cast<float>(c) * 100.0f + random.Range(-30.0f, 30.0f),
                                static_cast<float>(r) * 100.0f + random.Range(-30.0f, 30.0f));
        }
    }
    auto join = [&](int a, int b) {
        const float dx = places[static_cast<std::size_t>(a)].first - places[static_cast<std::size_t>(b)].first;
        const float dy = places[static_cast<std::size_t>(a)].second - places[static_cast<std::size_t>(b)].second;
        // A road is a fifth longer than the straight line, cut to a whole number: 60 across and 80
        // down is 100 apart and gives 120. The spacing keeps this well above zero.
        world.AddRoad(world.City(static_cast<std::size_t>(a)), world.City(static_cast<std::size_t>(b)),
                      static_cast<float>(static_cast<int>(std::sqrt(dx * dx + dy * dy) * 1.2f)));
    };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // Cities are numbered row by row: with 4 columns, row 1 column 2 is 6, its right
            // neighbour 7, the one below 10 and the diagonal 11. Joining only right and down makes
            // each pair once.
            const int at = r * columns + c;
            if (c + 1 < columns) {
                join(at, at + 1);
            }
            if (r + 1 < rows) {
                join(at, at + columns);
            }
            // The border checks come first, so a number is drawn only where a diagonal is
            // possible; about three in ten of those get a road.
            if (c + 1 < columns && r + 1 < rows && random.Value() < 0.3f) {
                join(at, at + columns + 1);
            }
        }
    }
}

// Give the same journal to several fakes to see the order of their calls in one list.
struct Journal {
    std::vector<std::string> entries;
    void Add(std::string entry) { entries.push_back(std::move(entry)); }
};

class FakeWallet final : public Kivvy::ICityWallet {
public:
    // The journal is optional here and not owned; it has to outlive the wallet.
    explicit FakeWallet(Journal* journal = nullptr) : journal(journal) {}

    struct Call {
        bool spend = false;
        Kivvy::Currency price;
        Kivvy::CityWalletReason reason = Kivvy::CityWalletReason::CityUnlock;
        std::string contextId;
    };

    bool Spend(const Kivvy::Currency& price, Kivvy::CityWalletReason sink, const std::string& contextId) override {
        // Recorded before the balance is looked at, so refused payments are in the list and the
        // journal too.
        calls.push_back(Call{true, price, sink, contextId});
        if (journal != nullptr) {
            journal->Add("spend " + std::to_string(price.Amount));
        }
        std::int64_t& balance = balances[static_cast<int>(price.Type)];
        // A price equal to the balance is accepted and leaves zero: with 5 keys, 5 is paid, while
        // 6 is refused and nothing is taken. A negative price is refused, as subtracting it would
        // add money.
        if (price.Amount < 0 || balance < price.Amount) {
            return false;
        }
        balance -= price.Amount;
        return true;
    }
    void Add(const Kivvy::Currency& amount, Kivvy::CityWalletReason source, const std::string& contextId) override {
        calls.push_back(Call{false, amount, source, contextId});
        if (journal != nullptr) {
            journal->Add("add " + std::to_string(amount.Amount));
        }
        // The amount is added as it comes, without a check of its sign.
        balances[static_cast<int>(amount.Type)] += amount.Amount;
    }
    // Returns a reference, so a test can set a balance as well as read it.
    std::int64_t& Balance(Kivvy::CurrencyType type) { return balances[static_cast<int>(type)]; }

    // Indexed by the numeric value of the currency type, which therefore has to lie between 0 and
    // 3.
    std::int64_t balances[4] = {};
    std::vector<Call> calls;

private:
    Journal* journal;
};

class FakeDialogs final : public Kivvy::ICityDialogs {
public:
    struct Dialog {
        std::string header;
        std::string text;
        bool question = false;
        Kivvy::NoticeButton button = Kivvy::NoticeButton::Ok;
        std::string confirmLabel;
        Kivvy::ConfirmButtonColor color = Kivvy::ConfirmButtonColor::Gray;
        std::function<void()> onConfirm;
        int id = 0;
    };

    void ShowNotice(const std::string& header, const std::string& text, Kivvy::NoticeButton button) override {
        // Ids start at 1 and are never reused, not even after all dialogs were closed, so an id
        // points to one dialog only.
        open.push_back(Dialog{header, text, false, button, {}, {}, {}, ++lastId});
        // A separate copy, so a test can still read a dialog after it has been closed.
        shown.push_back(open.back());
    }
    void AskConfirmation(const std::string& header, const std::string& text, const std::string& confirmLabel,
                         Kivvy::ConfirmButtonColor color, std::function<void()> onConfirm) override {
        open.push_back(
            Dialog{header, text, true, Kivvy::NoticeButton::Ok, confirmLabel, color, std::move(onConfirm), ++lastId});
        shown.push_back(open.back());
    }
    // Empties only the open dialogs; the history in shown stays.
    void CloseAllDialogs() override { open.clear(); }
    std::string PriceText(const Kivvy::Currency& price) override {
        return "[" + std::to_string(static_cast<int>(price.Type)) + "] " + std::to_string(price.Amount);
    }

    // Presses the confirm button of the top question: its action, then its window closes. False when the top
    // dialog is no question.
    bool Confirm() {
        if (open.empty() || !open.back().question) {
            return false;
        }
        // The id and the action are copied out first, because the action may open or close dialogs
        // and so move or destroy the entry it came from.
        const int id = open.back().id;
        const std::function<void()> action = open.back().onConfirm;
        if (action) {
            action();
        }
        // Looks the question up by id, since it may no longer be on top. If question 1 opens
        // notice 2, the list is 1, 2 and only 1 is removed. If the action closed everything,
        // nothing is found and the press still counts.
        for (auto it = open.begin(); it != open.end(); ++it) {
            if (it->id == id) {
                open.erase(it);
                break;
            }
        }
        return true;
    }

    std::vector<Dialog> open;  // top last
    std::vector<Dialog> shown; // every dialog ever opened, in order

private:
    int lastId = 0;
};

class FakeJobs final : public Kivvy::ICityJobs {
public:
    // The journal is required here, unlike in the wallet: each call writes to it without a null
    // check.
    explicit FakeJobs(Journal* journal) : journal(journal) {}
    // Only notes the call; the city gets no cargo, so a test must not expect jobs to appear.
    void SpawnNewJobs(Kivvy::CityData& city) override { journal->Add("spawn " + city.name); }
    void DestroyJobsBoundFor(Kivvy::CityData& holder, Kivvy::CityData& lockedCity) override {
        journal->Add("destroy in " + holder.name + " for " + lockedCity.name);
    }
    void RemoveUnrelevantJobs() override { journal->Add("remove unrelevant jobs"); }

private:
    Journal* journal;
};

// Two entries per catalogue, named after the kind: "crate 0", "crate 1", "animal 0"...
inline Kivvy::CargoCatalogs TestCatalogs() {
    Kivvy::CargoCatalogs catalogs;
    auto fill = [](Kivvy::CargoCatalog& catalog, const std::string& kind) {
        for (int i = 0; i < 2; ++i) {
            Kivvy::NamedSprite entry;
            // The name has a space and the uid has none, \"crate 0\" against \"crate0\", so code
            // that mixes up the two fails a comparison.
            entry.name = kind + " " + std::to_string(i);
            entry.uid = kind + std::to_string(i);
            entry.sprite = "cargo/" + kind + std::to_string(i);
            entry.iconSprite = i == 0 ? "cargo/" + kind + std::to_string(i) + "_icon" : "";
            catalog.entries.push_back(entry);
        }
    };
    fill(catalogs.crateCatalog, "crate");
    fill(catalogs.animalCatalog, "animal");
    fill(catalogs.liquidCatalog, "liquid");
    fill(catalogs.frozenGoodsCatalog, "frozen");
    fill(catalogs.superHeavyLoadCatalog, "heavy");
    return catalogs;
}

// The trucks as the jobs see them: which kinds some truck carries, and the jobs aboard the trucks standing
// in each city.
class FakeJobTrucks final : public Kivvy::IJobTrucks {
public:
    // A new fake carries nothing and so answers true for every kind until the set is filled.
    bool NoVehiclesWithCargoType(Kivvy::CargoType type) override { return carried.count(type) == 0; }
    // Appends to the caller's list without clearing it. A city may have several entries, one per
    // truck for example, and empty handles are skipped.
    void CollectCargoAboardTrucksIn(const Kivvy::CityData& city, std::vector<const Kivvy::Cargo*>& jobs) override {
        for (const auto& [standingIn, aboard] : standing) {
            if (standingIn != &city) {
                continue;
            }
            for (const Kivvy::CargoHandle& job : aboard) {
                if (job) {
                    jobs.push_back(job.Get());
                }
            }
        }
    }
    // Replaces the whole set, so kinds added before do not matter.
    void CarryEverything() {
        carried = {Kivvy::CargoType::Crate, Kivvy::CargoType::Animal, Kivvy::CargoType::FrozenGoods,
                   Kivvy::CargoType::SuperHeavyLoad, Kivvy::CargoType::Liquid};
    }

    std::set<Kivvy::CargoType> carried; // membership only
    // Cities are matched by address, so an entry has to point to the very object the code under
    // test passes in.
    std::vector<std::pair<const Kivvy::CityData*, std::vector<Kivvy::CargoHandle>>> standing;
};

class FakeTrucks final : public Kivvy::ICityTrucks {
public:
    bool HasActiveTruckIn(const Kivvy::CityData& city) override { return standing.count(&city) > 0; }
    bool ThisCityIsInRoute(const Kivvy::CityData& city) override { return onRoute.count(&city) > 0; }
    // Only records the move, as source then destination. The two sets stay as they are, so a city
    // reported as having a truck still reports one afterwards unless the test changes it.
    void MoveTrucks(Kivvy::CityData& from, Kivvy::CityData& destination) override {
        moves.emplace_back(&from, &destination);
    }

    std::set<const Kivvy::CityData*> standing; // membership only
    std::set<const Kivvy::CityData*> onRoute;
    std::vector<std::pair<const Kivvy::CityData*, const Kivvy::CityData*>> moves;
};

} // namespace KivvyTest
