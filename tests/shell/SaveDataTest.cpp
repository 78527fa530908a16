/*
 * Checks how a SaveData record is written to JSON and filled from it again. CityAssets owns the
 * cities, PreparedSave builds a record around them as the load expects it, and FixedSave fills
 * that record with known values. The tests write a record, read the text into a second record with
 * fresh cities, and compare texts, values and addresses. Others feed in hand-written or damaged
 * JSON, where two outcomes are kept apart: an error that fails the read, and a count of problems
 * in a read that still succeeds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/json/Json.h"
#include "shell/SaveData.h"
#include "support/TimeZoneScope.h"

namespace {

using Engine::DateTime;
using Engine::DateTimeKind;
using Kivvy::CityData;
using Kivvy::CurrencyType;
using Kivvy::SaveData;

// Serves both as the creation time of the records and as the time on the task clock, so values
// derived from it can be compared exactly.
const DateTime CREATED = DateTime(2026, 1, 1, 12, 0, 0, DateTimeKind::Utc);
const std::string GOLDEN_PATH = std::string(KIVVY_TESTS_DIR) + "/shell/golden/SaveData.json";

// The city assets of a small map, with their authored state.
struct CityAssets {
    CityAssets() {
        for (const char* name : {"San Diego", "Phoenix", "Las Vegas"}) {
            // Each city is allocated on its own, so its address stays put while the vector grows;
            // the tests compare these addresses after a read.
            auto city = std::make_unique<CityData>();
            city->name = name;
            owned.push_back(std::move(city));
        }
        owned[0]->unlocked = true;
        for (auto& city : owned) {
            pointers.push_back(city.get());
        }
    }
    // Index 0 is San Diego, 1 is Phoenix and 2 is Las Vegas. The index is not checked, so it must
    // stay within those three.
    CityData& operator[](int index) { return *owned[index]; }
    std::vector<std::unique_ptr<CityData>> owned;
    // Plain pointers to the cities above, in the same order. Routes and jobs hold such pointers
    // too, so the tests declare their CityAssets ahead of the save and it is destroyed after it.
    std::vector<CityData*> pointers;
};

const Engine::WallClock& TaskClock() {
    // Static, because the task systems are built with a reference to the clock and may be used
    // long after this function has returned.
    static const Engine::ManualWallClock clock(CREATED);
    return clock;
}

Engine::Random& TaskRandom() {
    // One generator serves the whole test process, so draws made in one test move it on for the
    // next. Expectations therefore should not name particular drawn tasks; the new game test
    // compares a record with its own text instead.
    static Engine::Random random(3);
    return random;
}

// A record as the controller has it right before the load: cities in the map, live counters and task systems.
std::unique_ptr<SaveData> PreparedSave(CityAssets& cities) {
    // The task systems and point counters are made here rather than by the read. A read fills
    // these objects in place, and the test of stored nulls relies on their addresses staying the
    // same.
    auto save = std::make_unique<SaveData>(CREATED);
    save->InitializeCitiesDict(cities.pointers);
    const Kivvy::ProgressionLevelPointsPair xpTable[] = {{1, 0}, {2, 100}, {5, 200}};
    save->xp = std::make_unique<Kivvy::ProgressionPoints>(xpTable);
    save->taskSystem = std::make_unique<Kivvy::TaskSystem>(nullptr, TaskClock(), TaskRandom());
    save->kivvyPassData.kivvyPassTaskSystem = std::make_unique<Kivvy::KivvyPassTaskSystem>(nullptr, TaskClock(), TaskRandom());
    const Kivvy::ProgressionLevelPointsPair passTable[] = {{1, 0}, {2, 50}};
    save->kivvyPassData.kivvyPassXp = std::make_unique<Kivvy::ProgressionPoints>(passTable);
    return save;
}

Kivvy::GameTaskData Task(const char* id, int progress, int target, bool claimed = false) {
    Kivvy::GameTaskData task;
    task.id = id;
    // Progress is stored as given, even beyond the target: FixedSave uses daily_4 with 2 of 1, a
    // finished task whose reward is still unclaimed.
    task.progress = progress;
    task.target = target;
    task.rewardClaimed = claimed;
    return task;
}

// A fixed mid-game save: three cities, two trucks (one on the road, one standing in a city), jobs waiting, on board
// and left as a layover, and every nested record holding something.
std::unique_ptr<SaveData> FixedSave(CityAssets& cities) {
    // The returned record points into the given cities, which are changed here as well, so they
    // must outlive it. A new value in this function changes the written text, and the golden file
    // then has to be written anew.
    auto save = PreparedSave(cities);
    CityData& sanDiego = cities[0];
    CityData& phoenix = cities[1];
    CityData& lasVegas = cities[2];
    sanDiego.cityLevel = 3;
    // A tick is 100 nanoseconds, so this adds 0.5358979 seconds and makes the time
    // 15:09:26.5358979. It uses all seven fractional digits, and a loss of precision would show in
    // the comparison of the reread time.
    sanDiego.nextJobsUtc = DateTime(2026, 3, 14, 15, 9, 26, DateTimeKind::Utc).AddTicks(5358979);
    phoenix.unlocked = true;
    phoenix.nextJobsUtc = DateTime(2026, 3, 14, 16, 0, 0, DateTimeKind::Utc);

    // Indexing with a new key creates the truck, so no separate insert is needed.
    Kivvy::TruckData& blue = save->trucksDict["truck_blue"];
    blue.route = {&sanDiego, &phoenix, &lasVegas};
    blue.routeUtcLastUpdate = DateTime(2026, 3, 14, 15, 0, 0, DateTimeKind::Utc);
    blue.routeRange = 120.5f;
    blue.routeLegProgress = 0.25f;
    blue.tankLevel = 2;
    blue.engineLevel = 3;
    blue.parts.Set("wheel_01", Kivvy::VehiclePartData{true, 2, 1});
    blue.parts.Set("shield_01", Kivvy::VehiclePartData{});
    // An empty slot is an entry without a value, not a missing entry; the list keeps its length
    // and the positions of the other parts.
    blue.equippedParts = std::vector<std::optional<std::string>>{"Big Wheels", std::nullopt};
    blue.scrapMechanicData.state = Kivvy::ScrapMechanicState::Processing;
    blue.scrapMechanicData.processingEndTime = DateTime(2026, 3, 14, 18, 30, 0, DateTimeKind::Utc);
    blue.scrapMechanicData.scrapCurrencyReward = 40;
    blue.scrapMechanicData.partsScrapped = 2;
    blue.equippedTrailer = "trailer_flat";
    blue.boughtTrailers.Add("trailer_flat");
    blue.equippedCostume = "cowboy";
    blue.owned = true;
    blue.color1 = "FF8800FF";
    blue.totalSecondsTraveling = 360.0f;
    blue.totalDistanceTraveling = 18.75f;
    blue.departureRegion = "West";
    blue.selectedTexture = "flames";
    blue.availableTruckTextures.Add("flames");
    Kivvy::TruckData& red = save->trucksDict["truck_red"]; // Standing in a city: routeLegProgress stays NaN.
    red.route = {&phoenix};
    red.parts.Set("wheel_02", Kivvy::VehiclePartData{false, 1, 3});
    red.equippedParts = std::vector<std::optional<std::string>>{std::nullopt};
    red.owned = true;

    Kivvy::CargoData waiting;
    waiting.currentCity = &sanDiego;
    waiting.startCity = &sanDiego;
    waiting.endCity = &phoenix;
    waiting.reward = Kivvy::Currency(CurrencyType::Coins, 250);
    waiting.cargoId = 2;
    // Copied before the changes below, so the job on board shares the cities and cargoId 2 with
    // the waiting one and differs in type, vehicle and reward.
    Kivvy::CargoData onBoard = waiting;
    onBoard.cargoType = Kivvy::CargoType::FrozenGoods;
    onBoard.vehicleId = "truck_blue";
    onBoard.reward = Kivvy::Currency(CurrencyType::Zindo, 3);
    Kivvy::CargoData layover;
    // Current, start and end are three different cities, so fields that got swapped in the read
    // would be noticed.
    layover.currentCity = &phoenix;
    layover.startCity = &sanDiego;
    layover.endCity = &lasVegas;
    layover.cargoType = Kivvy::CargoType::SuperHeavyLoad;
    layover.vehicleId = "";
    layover.reward = Kivvy::Currency(CurrencyType::Scrap, 75);
    save->cargosList = {waiting, onBoard, layover};

    save->playerWallet.currencies[CurrencyType::Coins].Amount = 1500;
    save->playerWallet.currencies[CurrencyType::Zindo].Amount = 42;
    save->playerWallet.currencies[CurrencyType::CityKeys].Amount = 2;
    save->unlockedCostumes.Add("cowboy");
    save->musicOn = false;
    save->recurringZindoOffer.dateTimePurchased = DateTime(2026, 2, 1, 10, 0, 0, DateTimeKind::Utc);
    save->recurringZindoOffer.totalClaims = 4;
    save->zindoAdOfferData.nextClaimDateTime = DateTime(2026, 3, 15, 14, 0, 0, DateTimeKind::Utc);
    // The three lists run in parallel by slot: slot 0 is Big Wheels for Blue Hauler, already
    // purchased, slot 2 is Bull Bar for Red Rocket, and slots 1 and 3 are empty.
    save->vehiclePartDailyDealData.vehicleParts = {"Big Wheels", std::nullopt, "Bull Bar", std::nullopt};
    save->vehiclePartDailyDealData.truckNames = {"Blue Hauler", std::nullopt, "Red Rocket", std::nullopt};
    save->vehiclePartDailyDealData.purchased = {true, false, false, false};
    save->selectedProfilePicture = "Maverick";
    save->unlockedProfilePictures.Add("Rosie");
    save->xp->SetPoints(345);
    // The quotes inside the name make the writer escape them and the reader undo it.
    save->username = "Kit \"Rig\" Jones";
    save->extraRewards.lastGeneration = DateTime(2026, 3, 14, 14, 45, 0, DateTimeKind::Utc);
    save->extraRewards.cityEdgesExtraRewards.push_back({"San Diego", "Phoenix", Kivvy::ExtraRewardType::CityKey});
    save->extraRewards.cityKeysGenerated = 1;
    save->ageAgreement = true;

    Kivvy::KivvyPassData& pass = save->kivvyPassData;
    // The records have to be complete before OnDeserialized below, which makes the live tasks from
    // them.
    pass.kivvyPassTaskSystem->activeDailyTasksData = {Task("kp_daily_3", 1, 10), Task("kp_daily_9", 2, 1, true)};
    pass.kivvyPassTaskSystem->activeDailyTruckRunTaskData = Task("kp_daily_truck_run_1", 0, 2);
    pass.kivvyPassTaskSystem->dailyTaskEnd = DateTime(2026, 3, 15, 1, 0, 0, DateTimeKind::Utc);
    pass.kivvyPassTaskSystem->dailyTruckRunTaskIndex = 1;
    // The live pass tasks, as a read leaves them.
    pass.kivvyPassTaskSystem->OnDeserialized();
    pass.previousStart = DateTime(2026, 3, 1, 0, 0, 0, DateTimeKind::Utc);
    pass.previousEnd = DateTime(2026, 4, 1, 0, 0, 0, DateTimeKind::Utc);
    pass.seasonId = 4;
    pass.premiumRewardsClaimed.Set(1, true);
    pass.freeRewardsClaimed.Set(1, true);
    // Stored as false rather than left out, so the text holds both values of a claim flag.
    pass.freeRewardsClaimed.Set(2, false);
    pass.kivvyPassXp->SetPoints(75);

    Kivvy::TaskSystem& tasks = *save->taskSystem;
    tasks.dailyTaskEnd = DateTime(2026, 3, 15, 1, 0, 0, DateTimeKind::Utc);
    tasks.weekIndex = 2;
    tasks.campaignTaskIndex = 5;
    // The four tasks cover the states in between: under way, finished but unclaimed, claimed, and
    // not begun. As with the pass, they must be set before OnDeserialized, since a record changed
    // after it would not reach the text.
    tasks.activeDailyTasksData = {Task("daily_0", 3, 5), Task("daily_4", 2, 1), Task("daily_11", 5, 5, true),
                                  Task("daily_12", 0, 8)};
    tasks.activeWeeklyTasksData = {Task("weekly_0", 1, 100), Task("weekly_1", 0, 30), Task("weekly_2", 4, 20),
                                   Task("weekly_3", 12, 12, true), Task("weekly_4", 0, 7)};
    tasks.activeCampaignTaskData = Task("campaign_5", 0, 1);
    tasks.dailyTaskMultiplier = 3;
    tasks.weeklyCargoHunt = 2;
    // The live tasks, as a read leaves them; the write takes the records from them.
    tasks.OnDeserialized();

    save->progressiveAdsData.rewardIndex = 2;
    save->timeInGame = 98765;
    save->tutorialFinished = true;
    Kivvy::SpecialOffersSaveData offer;
    offer.specialOfferId = "special_offer_0";
    offer.specialOfferState = Kivvy::SpecialOffersSaveData::ON_COOLDOWN;
    offer.specialOfferDate = DateTime(2026, 3, 10, 8, 0, 0, DateTimeKind::Utc);
    offer.specialOfferTimesGenerated = 2;
    offer.specialOfferLevel = 6;
    save->specialOffersSaveData.push_back(offer);
    save->tutorialsData.push_back({"CityUpgrade", 2, false});
    save->activePersistentNotifications.Add(Kivvy::NotifiableNodeType::DailyDeals);
    save->activePersistentNotifications.Add(Kivvy::NotifiableNodeType::PartSlot1);
    save->flyingButtonsData.dailyRewardLimit = 12;
    // Written by an older version in local time (the tests' zone is UTC).
    save->flyingButtonsData.nextDailyRewardLimitReset = DateTime(2026, 3, 15, 14, 0, 0, DateTimeKind::Local);

    // PreparedSave does not make the wheel; the SaveData constructor has done so, and it can be
    // dereferenced here because no stored null has been read yet.
    Kivvy::LuckyWheelSave& wheel = *save->luckyWheel;
    wheel.WheelId = 7;
    wheel.TicketsCount = 3;
    wheel.Tier = 1;
    wheel.TierSpinsCount = 4;
    wheel.TierRewardKnown = true;
    wheel.FirstRunTicketsGranted = true;
    wheel.LastShownUtc = DateTime(2026, 3, 14, 9, 0, 0, DateTimeKind::Utc);
    wheel.ShownTicketAmounts.Set("tickets_small", 5);
    return save;
}

std::string ReadFile(const std::string& path) {
    // Binary mode keeps line endings as they are, which the exact comparison with the golden text
    // needs. A file that cannot be opened gives an empty string, so a missing golden file shows up
    // as a mismatch.
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void Populate(std::string_view text, SaveData& save) {
    auto report = Engine::Json::PopulateFromText(text, save);
    // A failed assertion leaves this helper but not the calling test, which goes on with its own
    // checks. The read must both succeed and report no problems; tests that expect damage call
    // PopulateFromText themselves.
    ASSERT_TRUE(report) << report.Error().message;
    EXPECT_EQ(report->problems, 0) << report->firstProblem;
}

} // namespace

TEST(SaveDataTest, FixedSaveMatchesTheGoldenTextAndReadsBackToIt) {
    CityAssets cities;
    auto save = FixedSave(cities);
    const std::string text = Engine::Json::Write(*save);
    // With this variable set, the golden file is replaced first and the comparison below reads
    // back what was just written, so such a run does not test the format. The temporary stream is
    // closed at the end of its statement, before ReadFile opens the file.
    if (std::getenv("KIVVY_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(GOLDEN_PATH, std::ios::binary) << text;
    }
    EXPECT_EQ(text, ReadFile(GOLDEN_PATH));

    // Fresh cities in their starting state, so that the values checked below can only have come
    // from the text.
    CityAssets freshCities;
    auto loaded = PreparedSave(freshCities);
    Populate(text, *loaded);
    EXPECT_EQ(Engine::Json::Write(*loaded), text);
    // The stored cities updated the assets themselves.
    EXPECT_TRUE(freshCities[1].unlocked);
    EXPECT_EQ(freshCities[0].cityLevel, 3);
    EXPECT_EQ(freshCities[0].nextJobsUtc, cities[0].nextJobsUtc);
}

TEST(SaveDataTest, ReferencesResolveToTheCityAssets) {
    CityAssets cities;
    const std::string text = Engine::Json::Write(*FixedSave(cities));
    // Makes sure that the text really holds a reference; without one, the address checks below
    // would not exercise the lookup of ids.
    ASSERT_NE(text.find(R"("currentCity":{"$ref":)"), std::string::npos);

    CityAssets freshCities;
    auto loaded = PreparedSave(freshCities);
    Populate(text, *loaded);
    ASSERT_EQ(loaded->cargosList.size(), 3u);
    // Addresses are compared rather than names, because a copy of a city with equal contents would
    // miss later changes to the asset.
    EXPECT_EQ(loaded->cargosList[0].currentCity, &freshCities[0]);
    EXPECT_EQ(loaded->cargosList[2].currentCity, &freshCities[1]);
    EXPECT_EQ(loaded->cargosList[2].endCity, &freshCities[2]);
    const Kivvy::TruckData* blue = loaded->trucksDict.Find("truck_blue");
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(blue->route, (std::vector<CityData*>{&freshCities[0], &freshCities[1], &freshCities[2]}));
    EXPECT_EQ(loaded->citiesDict.Find("Phoenix")->get(), &freshCities[1]);
}

TEST(SaveDataTest, NewGameRoundTripsWithTheDefaultPictureOnce) {
    CityAssets cities;
    auto save = PreparedSave(cities);
    // A new game makes its task sets at start-up, before anything is saved.
    save->taskSystem->StartUp();
    // Creates the truck with its defaults. Its leg progress is NaN, which JSON has no number for,
    // so the text holds it as a string.
    save->trucksDict["truck_red"];
    const std::string text = Engine::Json::Write(*save);
    EXPECT_NE(text.find(R"("routeLegProgress":"NaN")"), std::string::npos);
    // The fragment includes the $id, so a change in the numbering of objects fails here even when
    // type and amount are right.
    EXPECT_NE(text.find(R"("Coins":{"$id":"12","Type":0,"Amount":150})"), std::string::npos);

    CityAssets freshCities;
    auto loaded = PreparedSave(freshCities);
    Populate(text, *loaded);
    // The fresh record already has the default picture when the text names it again; the set must
    // keep a single entry.
    EXPECT_EQ(loaded->unlockedProfilePictures, (Engine::Json::OrderedSet<std::string>{"Maverick"}));
    // NaN is not equal to itself, so it takes isnan instead of a comparison.
    EXPECT_TRUE(std::isnan(loaded->trucksDict.Find("truck_red")->routeLegProgress));
    EXPECT_EQ(loaded->playerWallet.AmountOf(CurrencyType::Coins), 150);
    EXPECT_EQ(loaded->playerWallet.AmountOf(CurrencyType::Scrap), 10);
    EXPECT_EQ(loaded->username, "player name");
    EXPECT_EQ(loaded->rateUsData.nextShowDateTime, CREATED);
    EXPECT_EQ(loaded->luckyWheel->LastShownUtc, Kivvy::LuckyWheelSave::Never);
    EXPECT_EQ(Engine::Json::Write(*loaded), text);
}

TEST(SaveDataTest, UnknownTrucksAndCitiesAreAddedAndKnownOnesFilledInPlace) {
    CityAssets cities;
    auto save = PreparedSave(cities);
    Kivvy::TruckData& existing = save->trucksDict["truck_blue"];
    // The text below does not mention color2, so this value shows whether the truck is filled in
    // place or reset first.
    existing.color2 = "kept";
    // Id 3 is Phoenix, which exists as an asset, and id 4 is Atlantis, which the read has to
    // create. The cities come first in the text, so both ids are known when the new truck's route
    // refers to them; its order, 4 then 3, must be kept.
    Populate(R"({"cities":{"$id":"2","Phoenix":{"$id":"3","unlocked":true},"Atlantis":{"$id":"4","cityLevel":9}},)"
             R"("trucks":{"$id":"5","truck_blue":{"$id":"6","owned":true},"truck_new":{"$id":"7","tankLevel":4,)"
             R"("route":[{"$ref":"4"},{"$ref":"3"}]}}})",
             *save);
    EXPECT_EQ(save->trucksDict.Find("truck_blue"), &existing);
    EXPECT_TRUE(existing.owned);
    EXPECT_EQ(existing.color2, "kept");
    const Kivvy::TruckData* added = save->trucksDict.Find("truck_new");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->tankLevel, 4);
    // The text gives the new truck no engine level, so it has the default of 1.
    EXPECT_EQ(added->engineLevel, 1);
    EXPECT_TRUE(cities[1].unlocked);
    const auto* atlantis = save->citiesDict.Find("Atlantis");
    ASSERT_NE(atlantis, nullptr);
    EXPECT_EQ((*atlantis)->cityLevel, 9);
    EXPECT_EQ(added->route, (std::vector<CityData*>{atlantis->get(), &cities[1]}));
}

TEST(SaveDataTest, StoredNullsEmptyOnlyWhatMayBeEmpty) {
    CityAssets cities;
    {
        auto save = PreparedSave(cities);
        Kivvy::LuckyWheelSave* wheel = save->luckyWheel.get();
        wheel->TicketsCount = 4;
        Populate(R"({"tutorialFinished":true})", *save);
        // The three reads work on the same record in turn: a missing key keeps the wheel, a null
        // removes it, and an object after that makes a new one.
        EXPECT_EQ(save->luckyWheel.get(), wheel); // Absent: the wheel state is untouched.
        EXPECT_EQ(save->luckyWheel->TicketsCount, 4);
        Populate(R"({"luckyWheel":null})", *save);
        EXPECT_EQ(save->luckyWheel, nullptr);
        Populate(R"({"luckyWheel":{"ticketsCount":2}})", *save);
        ASSERT_NE(save->luckyWheel, nullptr);
        EXPECT_EQ(save->luckyWheel->TicketsCount, 2);
    }
    // The records that the tick needs stay live through a stored null.
    auto save = PreparedSave(cities);
    // The addresses are taken before the reads, so the checks below catch a replaced object as
    // well as a lost one.
    const auto* xp = save->xp.get();
    const auto* tasks = save->taskSystem.get();
    const auto* passTasks = save->kivvyPassData.kivvyPassTaskSystem.get();
    const auto* passXp = save->kivvyPassData.kivvyPassXp.get();
    Populate(R"({"playerXp":null,"taskSystem":null,"kivvyPass":null,"playerWallet":null,"cargo":null,)"
             R"("selectedProfilePicture":null})",
             *save);
    // The nulls one level down must be passed over without ending the object: seasonId follows
    // them and still has to arrive.
    Populate(R"({"kivvyPass":{"kivvyPassTaskSystem":null,"kivvyPassXp":null,"seasonId":3}})", *save);
    EXPECT_EQ(save->xp.get(), xp);
    EXPECT_EQ(save->taskSystem.get(), tasks);
    EXPECT_EQ(save->kivvyPassData.kivvyPassTaskSystem.get(), passTasks);
    EXPECT_EQ(save->kivvyPassData.kivvyPassXp.get(), passXp);
    EXPECT_EQ(save->kivvyPassData.seasonId, 3);
    EXPECT_EQ(save->playerWallet.AmountOf(CurrencyType::Coins), 150);
    // The picture is optional, so here the null does empty the value, unlike the wallet, which
    // keeps its 150 coins.
    EXPECT_FALSE(save->selectedProfilePicture.has_value());
}

TEST(SaveDataTest, OlderLocalTimesBecomeUtcAfterTheRead) {
    // Set before the read and held to the end of the test, since both the reading of offsets and
    // the later conversion depend on the local zone.
    KivvyTest::TimeZoneScope zone("Europe/Berlin");
    CityAssets cities;
    auto save = PreparedSave(cities);
    Populate(
        R"({"flyingButtonsData":{"nextDailyRewardLimitReset":"2026-07-01T02:00:00+02:00"},)"
        R"("adZindoData":{"nextClaimDateTime":"2026-07-01T09:30:00Z"},)"
        R"("recurringZindoOffer":{"nextClaimDateTime":"2026-01-10T08:00:00","lastTimeClaimed":"0001-01-01T00:00:00"},)"
        R"("taskSystem":{"dailyTaskEnd":"2026-07-02T02:00:00+02:00"},)"
        R"("kivvyPass":{"kivvyPassTaskSystem":{"dailyTaskEnd":"2026-07-02T04:00:00+04:00"}}})",
        *save);
    // The read alone leaves the time local: 02:00+02:00 stays 02:00 in Berlin. It becomes UTC only
    // through the call below, which has to follow the read.
    const DateTime read = save->flyingButtonsData.nextDailyRewardLimitReset;
    EXPECT_EQ(read.Kind(), DateTimeKind::Local);
    EXPECT_EQ(read.Hour(), 2);

    save->MigrateLocalTimestampsToUtc();
    // The times are copied into the table, so it must be built after the conversion. Berlin is two
    // hours ahead in July and one in January, so the unspecified 08:00 becomes 07:00Z. The pass
    // time 04:00+04:00 is midnight UTC whatever zone it was written in. A zero time means no time
    // was set and stays unchanged, without a zone mark.
    const struct {
        const char* name;
        DateTime time;
        const char* text;
    } cases[] = {
        {"flying buttons", save->flyingButtonsData.nextDailyRewardLimitReset, "2026-07-01T00:00:00Z"},
        {"ad Zindo (already UTC)", save->zindoAdOfferData.nextClaimDateTime, "2026-07-01T09:30:00Z"},
        {"recurring (unspecified, winter)", save->recurringZindoOffer.nextClaimDateTime, "2026-01-10T07:00:00Z"},
        {"recurring (zero)", save->recurringZindoOffer.lastTimeClaimed, "0001-01-01T00:00:00"},
        {"tasks", save->taskSystem->dailyTaskEnd, "2026-07-02T00:00:00Z"},
        {"pass tasks", save->kivvyPassData.kivvyPassTaskSystem->dailyTaskEnd, "2026-07-02T00:00:00Z"},
        {"daily deals (zero)", save->vehiclePartDailyDealData.nextResetDateTime, "0001-01-01T00:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.time.ToSaveString(), c.text);
    }
}

// The city and truck maps are read from an object only; any other value fails the whole read, and nothing after
// it is taken from the text.
TEST(SaveDataTest, CitiesOrTrucksThatAreNotAnObjectFailTheRead) {
    // Each text puts tutorialFinished behind the bad value, so the flag shows whether reading went
    // on. In the last text the cities are read properly and the trucks fail; Phoenix is a known
    // city, so the map still has its three entries.
    for (const char* text : {R"({"cities":[],"tutorialFinished":true})", R"({"cities":null,"tutorialFinished":true})",
                             R"({"cities":"Phoenix","tutorialFinished":true})",
                             R"({"trucks":7,"tutorialFinished":true})", R"({"trucks":true,"tutorialFinished":true})",
                             R"({"cities":{"Phoenix":{"unlocked":true}},"trucks":[{}],"tutorialFinished":true})"}) {
        SCOPED_TRACE(text);
        CityAssets cities;
        auto save = PreparedSave(cities);
        auto read = Engine::Json::PopulateFromText(text, *save);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.Error().message, "Did Not Expect that");
        EXPECT_FALSE(save->tutorialFinished);
        EXPECT_EQ(save->citiesDict.Size(), cities.pointers.size()) << "the city assets stay in the map";
    }
}

// The wallet once freed its "Coins" entry when "0" named it again, and a later "$ref" copied the freed memory.
TEST(SaveDataTest, DamagedWalletEntriesAreReportedAndTheWalletKept) {
    // In the first text "0" is Coins by number, a second name for an entry already read, and Zindo
    // then refers to that Coins entry. The others give Zindo the type of Coins, an amount that is
    // a string, and a type number that is no currency.
    const struct {
        const char* text;
        const char* problem;
    } cases[] = {
        {R"({"playerWallet":{"currencies":{"Coins":{"$id":"2","Type":0,"Amount":500},"0":{"Type":0,"Amount":1},)"
         R"("Zindo":{"$ref":"2"}}}})",
         "playerWallet.currencies.0: a key that names an entry read before"},
        {R"({"playerWallet":{"currencies":{"Zindo":{"Type":0,"Amount":99}}}})",
         "playerWallet.currencies.Zindo: an entry that does not match its key"},
        {R"({"playerWallet":{"currencies":{"Zindo":{"Type":1,"Amount":"lots"}}}})",
         "playerWallet.currencies.Zindo.Amount: unexpected string"},
        {R"({"playerWallet":{"currencies":{"Zindo":{"Type":9,"Amount":1}}}})",
         "playerWallet.currencies.Zindo.Type: unexpected number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CityAssets cities;
        auto save = PreparedSave(cities);
        auto report = Engine::Json::PopulateFromText(c.text, *save);
        ASSERT_TRUE(report);
        EXPECT_GE(report->problems, 1);
        EXPECT_EQ(report->firstProblem, c.problem);
        // A new record starts with 20 Zindo, and none of the damaged entries may change that
        // amount or the entry's type.
        EXPECT_EQ(save->playerWallet.AmountOf(CurrencyType::Zindo), 20);
        EXPECT_EQ(save->playerWallet.Find(CurrencyType::Zindo)->Type, CurrencyType::Zindo);
    }
}

TEST(SaveDataTest, DamagedJobsAndRoutesAreReportedAndNeverHoldAMissingCity) {
    const struct {
        const char* text;
        const char* problem;
    } cases[] = {
        {R"({"cargo":[{"type":99}]})", "cargo[].type: unexpected number"},
        {R"({"cargo":[{"currentCity":{"$ref":"9"}}]})", "cargo[].currentCity: unknown reference \"9\""},
        {R"({"trucks":{"truck_blue":{"route":[{"$ref":"9"}]}}})", "trucks.truck_blue.route[]: unknown reference \"9\""},
        {R"({"trucks":{"truck_blue":{"route":[null]}}})", "trucks.truck_blue.route[]: unexpected null"},
        {R"({"cargo":[{"id":1}],"cargo":[]})", "cargo: a key given twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CityAssets cities;
        auto save = PreparedSave(cities);
        // A route set beforehand tells a kept route from an emptied one: a stored route with a bad
        // city must leave this one in place.
        save->trucksDict["truck_blue"].route = {&cities[0]};
        auto report = Engine::Json::PopulateFromText(c.text, *save);
        ASSERT_TRUE(report);
        EXPECT_GE(report->problems, 1);
        EXPECT_EQ(report->firstProblem, c.problem);
        // A job with an unknown type or city is dropped whole, so code that follows a job's cities
        // does not meet a null from it.
        EXPECT_TRUE(save->cargosList.empty());
        EXPECT_EQ(save->trucksDict.Find("truck_blue")->route, std::vector<CityData*>{&cities[0]});
    }
}

// Replays the damaged saves made by tools/savecorpus.py: each reads to a record or an error, never a crash or a
// sanitizer report, and whatever was read writes and reads back without a problem.
TEST(SaveDataTest, DamagedSaveCorpusReadsSafely) {
    const std::filesystem::path folder = std::filesystem::path(KIVVY_TESTS_DIR) / "shell" / "savecorpus";
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        files.push_back(entry.path());
    }
    // The directory is listed in no set order; sorting makes runs go through the files alike. The
    // check below keeps an empty folder from passing as a success.
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    int readWithProblems = 0;
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        CityAssets cities;
        auto save = PreparedSave(cities);
        auto report = Engine::Json::PopulateFromText(ReadFile(file.string()), *save);
        // An error is an accepted outcome here, and the partly filled record is not written.
        if (!report) {
            continue;
        }
        readWithProblems += report->problems > 0 ? 1 : 0;
        // Writing must leave the damage behind: even if the first read had problems, its text has
        // to read into a fresh record with none.
        const std::string text = Engine::Json::Write(*save);
        CityAssets again;
        auto reread = PreparedSave(again);
        auto second = Engine::Json::PopulateFromText(text, *reread);
        ASSERT_TRUE(second) << second.Error().message;
        EXPECT_EQ(second->problems, 0) << second->firstProblem;
    }
    // Guards the corpus itself: at least one file must be damaged mildly enough to be read with
    // problems, or that path would go untested.
    EXPECT_GT(readWithProblems, 0);
}
