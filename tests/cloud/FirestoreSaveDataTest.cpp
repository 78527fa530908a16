/*
 * Checks how a save is turned into a cloud document and how a document is adopted back into a
 * save. GoldenDocument builds the reference document from the device golden; the tests change it
 * and read it again with PlayerData::FromDocument, followed in Adopt by PopulateData on a fresh
 * record. Reading is strict about the types of record fields and fails as a whole, while names,
 * currencies and set elements that the game cannot use are skipped one by one. Groups that an old
 * document lacks come from the device save's text or from defaults.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "cloud/CloudSaveFixture.h"
#include "cloud/PlayerData.h"
#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "shell/SaveData.h"
#include "support/TimeZoneScope.h"

namespace {

using Engine::DateTime;
using Engine::DateTimeKind;
using Kivvy::CurrencyType;
using Kivvy::PlayerData;
using Kivvy::SaveData;
using Platform::DocumentArray;
using Platform::DocumentMap;
using Platform::DocumentValue;

const std::string GOLDEN_PATH = std::string(KIVVY_TESTS_DIR) + "/cloud/golden/PlayerData.json";

class FirestoreSaveDataTest : public ::testing::Test {
protected:
    // The device golden's state as a document, with fixed account fields.
    DocumentValue GoldenDocument() {
        // Reading the device golden also writes city state into the cities member, since the save
        // works on those assets through pointers.
        auto save = fixture.GoldenSave(cities);
        EXPECT_NE(save, nullptr);
        PlayerData player;
        player.UserData = {"uid-42", "Kit Jones", "kit@example.com", "https://example.com/kit.png"};
        player.SaveData.InitializeData(*save);
        // A fixed time instead of the present one keeps the document's text the same from run to
        // run, which the golden comparison needs.
        player.LastSavedTime = DateTime(2026, 3, 14, 15, 30, 0, DateTimeKind::Utc);
        return player.ToDocument();
    }

    // Reads a document and populates a fresh prepared record from it, as adopting a cloud copy does.
    std::unique_ptr<SaveData> Adopt(const DocumentValue& document, std::optional<std::string> deviceText = {}) {
        // The record is made before the document is read, so a failed read still hands the caller
        // a valid record, in its prepared state, with the failure already noted in the test.
        auto save = fixture.PreparedSave(loadedCities);
        auto player = PlayerData::FromDocument(document);
        EXPECT_TRUE(player) << player.Error().message;
        if (!player) {
            return save;
        }
        // The device text is not part of the document and has to be attached before PopulateData,
        // which falls back on it for the sound settings and the wheel when the document lacks
        // them.
        player->SaveData.DeviceSaveText = std::move(deviceText);
        player->SaveData.PopulateData(*save);
        return save;
    }

    KivvyTest::CloudSaveFixture fixture;
    // The source save and the adopted one work on separate city assets. With a shared set, state
    // left over from building the document could pass for state that was loaded from it.
    KivvyTest::CloudCityAssets cities;
    KivvyTest::CloudCityAssets loadedCities;
};

TEST_F(FirestoreSaveDataTest, GoldenStateMatchesTheGoldenDocumentAndRoundTripsEveryValue) {
    const DocumentValue document = GoldenDocument();
    // The store's lossless text, indented so that a change to the format reads as a short diff.
    const auto parsed = Engine::Json::Parse(document.ToStorageText());
    ASSERT_TRUE(parsed);
    const std::string text = parsed->dump(2) + "\n";
    // With this variable set, the golden file is rewritten from the current output first, so the
    // comparison below passes whatever the format is. The temporary stream closes at the end of
    // the statement, before the file is read back.
    if (std::getenv("KIVVY_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(GOLDEN_PATH, std::ios::binary) << text;
    }
    EXPECT_EQ(text, KivvyTest::ReadTextFile(GOLDEN_PATH));

    auto loaded = Adopt(document);
    // Both records go through the same migration, so that a time kept as local on one side and as
    // UTC on the other does not show up as a difference in the text.
    loaded->MigrateLocalTimestampsToUtc();
    auto original = fixture.GoldenSave(cities);
    original->MigrateLocalTimestampsToUtc();
    // A document's maps keep no order of their own: their entries come back in key order.
    auto& parts = original->trucksDict.Find("truck_blue")->parts;
    // The two parts are copied into a separate map, shield_01 before wheel_01, and only then
    // replace the old one, because the pointers from Find lead into the map being replaced.
    Engine::Json::OrderedMap<std::string, Kivvy::VehiclePartData> byKey;
    byKey.Set("shield_01", *parts.Find("shield_01"));
    byKey.Set("wheel_01", *parts.Find("wheel_01"));
    parts = byKey;
    // The store keeps microseconds: the one time with a finer tick is the only value that changes.
    std::string expected = Engine::Json::Write(*original);
    // The finer digits are cut off, not rounded: .5358979 becomes .535897, where rounding would
    // give .535898.
    const std::string fine = "15:09:26.5358979Z";
    // Guards the replace below, which would throw if the text were not found, and shows that the
    // golden state still holds a time finer than a microsecond.
    ASSERT_NE(expected.find(fine), std::string::npos);
    expected.replace(expected.find(fine), fine.size(), "15:09:26.535897Z");
    EXPECT_EQ(Engine::Json::Write(*loaded), expected);
    // Phoenix starts locked in fresh assets, so being unlocked here can only come from the
    // document. City state lands in the assets the record points to, which is why it is checked
    // there as well as in the text.
    EXPECT_TRUE(loadedCities[1].unlocked);
    EXPECT_EQ(loadedCities[0].cityLevel, 3);
}

TEST_F(FirestoreSaveDataTest, TimesAreStoredInUtcAndTheZeroTimeStaysZero) {
    // One zone lies east of UTC and one west, so a conversion in the wrong direction or none at
    // all shows up. 14:00 local time on this date is 05:00 UTC in Tokyo and 21:00 UTC in Los
    // Angeles, where summer time already applies.
    for (const char* zone : {"Asia/Tokyo", "America/Los_Angeles"}) {
        SCOPED_TRACE(zone);
        KivvyTest::TimeZoneScope scope(zone);
        auto save = fixture.PreparedSave(cities);
        save->zindoAdOfferData.nextClaimDateTime = DateTime(2026, 3, 15, 14, 0, 0, DateTimeKind::Local);
        // Zero ticks means no time was set. Shifted like an ordinary local time, it would fall
        // below zero in Tokyo, which is nine hours ahead of UTC.
        save->progressiveAdsData.nextResetTime = DateTime::MinValue();
        Kivvy::FirestoreSaveData cloud;
        cloud.InitializeData(*save);
        DocumentValue document = cloud.ToDocument();

        const DateTime utc = Engine::LocalTimeZone::ToUtc(save->zindoAdOfferData.nextClaimDateTime);
        // The stored value is checked before the round trip, since an error made the same way in
        // writing and reading would cancel out.
        EXPECT_EQ(*KivvyTest::ValueAt(document, {"ZindoAdOfferData", "nextClaimDateTime"}).AsTimestamp(),
                  Platform::DocumentTimestamp::FromDateTime(utc));
        auto read = Kivvy::FirestoreSaveData::FromDocument(document);
        ASSERT_TRUE(read) << read.Error().message;
        EXPECT_EQ(read->ZindoAdOfferData->nextClaimDateTime, utc);
        EXPECT_EQ(read->ZindoAdOfferData->nextClaimDateTime.Kind(), DateTimeKind::Utc);
        EXPECT_EQ(read->ProgressiveAdsData->nextResetTime.Ticks(), 0);
    }
}

// One change to the golden document, and what adopting it must give.
struct LenientCase {
    const char* name;
    // Gets the full golden document, account fields included, and edits it in place before it is
    // adopted.
    std::function<void(DocumentValue&)> change;
    // Gets the city assets next to the record, because a city's level and unlocked state live in
    // the assets.
    std::function<void(const SaveData&, const KivvyTest::CloudCityAssets&)> check;
    // Lines that must appear in the log. When the list is empty, the loop below demands that
    // nothing above info level was logged, which is how the silent cases are proved silent.
    std::vector<std::string> logged;
};

TEST_F(FirestoreSaveDataTest, WhatDoesNotFitTheGameIsSkippedAndTheRestAdopted) {
    using KivvyTest::ValueAt;
    // Takes paths relative to the save part of the document. ValueAt indexes maps with square
    // brackets, so a last step that names a new key, such as Atlantis, adds an entry.
    const auto saveData = [](DocumentValue& document, std::vector<std::string> path) -> DocumentValue& {
        path.insert(path.begin(), "SaveData");
        return ValueAt(document, path);
    };
    // Each entry starts from an untouched golden document and a fresh record, so the order of the
    // entries does not matter. Where something is skipped, the check shows what the record holds
    // in its place.
    const std::vector<LenientCase> cases = {
        {"a wallet entry in the right case restores the balance",
         [&](DocumentValue& d) {
             saveData(d, {"PlayerCurrencies", "1"}) = DocumentMap{{"Type", "Zindo"}, {"Amount", 77}};
         },
         [](const SaveData& s, auto&) { EXPECT_EQ(s.playerWallet.AmountOf(CurrencyType::Zindo), 77); },
         {}},
        {"a wallet entry in the wrong case is skipped",
         [&](DocumentValue& d) {
             // Currency names are matched with their case. With the entry skipped, the 20 checked
             // below is the balance the fresh record already had, not one taken from the document.
             saveData(d, {"PlayerCurrencies", "1", "Type"}) = "zindo";
         },
         [](const SaveData& s, auto&) { EXPECT_EQ(s.playerWallet.AmountOf(CurrencyType::Zindo), 20); },
         {"[FirestoreSaveData] Cloud save names unknown currency 'zindo', skipping it"}},
        {"an unknown city is skipped",
         [&](DocumentValue& d) {
             saveData(d, {"CitiesDict", "Atlantis"}) = DocumentMap{{"Unlocked", true}};
         },
         [](const SaveData& s, auto&) { EXPECT_FALSE(s.citiesDict.Contains("Atlantis")); },
         {"[FirestoreSaveData] Cloud save names unknown city 'Atlantis', skipping it"}},
        {"a city entry missing keys keeps the city's state for them",
         [&](DocumentValue& d) {
             // Replaces the whole entry, so the level and the next job time are missing from it.
             // San Diego starts unlocked at level 1: false is taken from the document, while the
             // level stays 1 and does not become the golden document's 3.
             saveData(d, {"CitiesDict", "San Diego"}) = DocumentMap{{"Unlocked", false}};
         },
         [](const SaveData&, const KivvyTest::CloudCityAssets& c) {
             EXPECT_FALSE(c.owned[0]->unlocked);
             EXPECT_EQ(c.owned[0]->cityLevel, 1);
             EXPECT_EQ(c.owned[0]->nextJobsUtc.Ticks(), 0);
         },
         {}},
        {"a job naming an unknown city is dropped silently",
         [&](DocumentValue& d) {
             // The golden list holds three jobs, and a job needs both of its cities, so two are
             // left. No line is listed as logged, so a warning here would fail the case.
             saveData(d, {"CargosList", "0", "EndCity"}) = "Atlantis";
         },
         [](const SaveData& s, auto&) { EXPECT_EQ(s.cargosList.size(), 2u); },
         {}},
        {"a job without a city is dropped silently",
         [&](DocumentValue& d) {
             // A null city is accepted by the strict read and costs only this job, whereas a null
             // in place of a whole job fails the document, as the last test shows.
             saveData(d, {"CargosList", "1", "StartCity"}) = nullptr;
         },
         [](const SaveData& s, auto&) { EXPECT_EQ(s.cargosList.size(), 2u); },
         {}},
        {"a job paying an unknown currency is dropped with a warning",
         [&](DocumentValue& d) {
             saveData(d, {"CargosList", "2", "Reward", "Type"}) = "Gems";
         },
         [](const SaveData& s, auto&) {
             // The last of three jobs is dropped. Stopping here on a wrong size keeps the index
             // below within the list.
             ASSERT_EQ(s.cargosList.size(), 2u);
             EXPECT_EQ(s.cargosList[1].reward.Type, CurrencyType::Zindo);
         },
         {"[FirestoreSaveData] Cloud save names unknown currency 'Gems' as a job's reward, dropping the job"}},
        {"a route with an empty entry keeps it",
         [&](DocumentValue& d) {
             // An empty name is a valid stop and becomes a null pointer, unlike a name that
             // matches no city. The route keeps its length of three and its leg progress of 0.25.
             saveData(d, {"TrucksDict", "truck_blue", "Route"}) = DocumentArray{"San Diego", "", "Phoenix"};
         },
         [](const SaveData& s, const KivvyTest::CloudCityAssets& c) {
             const auto& route = s.trucksDict.Find("truck_blue")->route;
             ASSERT_EQ(route.size(), 3u);
             EXPECT_EQ(route[0], c.owned[0].get());
             EXPECT_EQ(route[1], nullptr);
             EXPECT_EQ(route[2], c.owned[1].get());
             EXPECT_FLOAT_EQ(s.trucksDict.Find("truck_blue")->routeLegProgress, 0.25f);
         },
         {}},
        {"a route naming an unknown city puts the truck in a city",
         [&](DocumentValue& d) {
             // One unknown stop discards the whole route, San Diego included, since a shortened
             // route would no longer fit the stored progress. The progress becomes NaN, the value
             // a truck without a route has here, and the truck stays owned.
             saveData(d, {"TrucksDict", "truck_blue", "Route"}) = DocumentArray{"San Diego", "Zed"};
         },
         [](const SaveData& s, auto&) {
             EXPECT_TRUE(s.trucksDict.Find("truck_blue")->route.empty());
             EXPECT_TRUE(std::isnan(s.trucksDict.Find("truck_blue")->routeLegProgress));
             EXPECT_TRUE(s.trucksDict.Find("truck_blue")->owned);
         },
         {}},
        {"a claimed-reward map keeps the entries that convert",
         [&](DocumentValue& d) {
             // The document stores whole-number keys as strings. "3" converts to 3 and is kept,
             // "x" is no number, and "4" has a good key but a string where a boolean belongs, so
             // one entry of three survives.
             saveData(d, {"KivvyPassData", "KivvyPassData", "freeRewardsClaimed"}) =
                 DocumentMap{{"3", true}, {"x", true}, {"4", "yes"}};
         },
         [](const SaveData& s, auto&) {
             const auto& claimed = s.kivvyPassData.freeRewardsClaimed;
             ASSERT_EQ(claimed.Size(), 1u);
             EXPECT_TRUE(*claimed.Find(3));
         },
         {"[NoStringKeyDictionaryConverter] Skipping cloud entry 'x': the key is not a whole number",
          "[NoStringKeyDictionaryConverter] Skipping cloud entry '4': string is not boolean"}},
        {"a set keeps its strings once each",
         [&](DocumentValue& d) {
             // Of five elements, the integer and the null are skipped with a line each and the
             // repeated trailer_flat merges with the first, which leaves two.
             saveData(d, {"TrucksDict", "truck_blue", "TruckData", "boughtTrailers"}) =
                 DocumentArray{"trailer_flat", 5, nullptr, "trailer_flat", "trailer_box"};
         },
         [](const SaveData& s, auto&) { EXPECT_EQ(s.trucksDict.Find("truck_blue")->boughtTrailers.Size(), 2u); },
         {"[HashSetConverter] Skipping a integer in a cloud set of string",
          "[HashSetConverter] Skipping a null in a cloud set of string"}},
        {"a set that is not an array is empty",
         [&](DocumentValue& d) {
             // A set of the wrong type is read as empty with a logged error. A route of the wrong
             // type, by contrast, makes the whole document fail.
             saveData(d, {"TrucksDict", "truck_blue", "TruckData", "availableTruckTextures"}) = DocumentMap{};
         },
         [](const SaveData& s, auto&) { EXPECT_TRUE(s.trucksDict.Find("truck_blue")->availableTruckTextures.Empty()); },
         {"[HashSetConverter] Conversion error: value type is map while array of string was expected"}},
        {"nulls in list, map and record fields leave the record's own values",
         [&](DocumentValue& d) {
             // A null stands for no value here, not for an empty one: the record keeps its own
             // name, wallet and offers, and the strict read does not object.
             for (const char* key : {"CitiesDict", "TrucksDict", "CargosList", "PlayerCurrencies", "UnlockedCostumes",
                                     "RecurringZindoOffer", "ZindoAdOfferData", "VehiclePartDailyDealData",
                                     "UnlockedProfilePictures", "Username", "TaskSystem", "ProgressiveAdsData",
                                     "SpecialOffersSaveData", "TutorialsData", "ActivePersistentNotifications"}) {
                 saveData(d, {key}) = nullptr;
             }
             // Overrides the null that the loop has just put under TrucksDict, so that nulls
             // inside a truck's own data are tried as well. The truck is still created and takes
             // its owned flag from the document.
             saveData(d, {"TrucksDict"}) = DocumentMap{
                 {"truck_new",
                  DocumentMap{{"TruckData",
                               DocumentMap{{"parts", nullptr}, {"scrapMechanicData", nullptr}, {"owned", true}}}}}};
             saveData(d, {"KivvyPassData", "ActiveDailyTaskData"}) = nullptr;
         },
         [](const SaveData& s, auto&) {
             EXPECT_EQ(s.username, "player name");
             EXPECT_TRUE(s.cargosList.empty());
             EXPECT_EQ(s.playerWallet.AmountOf(CurrencyType::Coins), 150);
             // The largest int is the record's own starting value for this offer, left in place
             // because the document's field is null.
             EXPECT_EQ(s.recurringZindoOffer.totalClaims, std::numeric_limits<int>::max());
             EXPECT_TRUE(s.unlockedProfilePictures.Contains("Maverick"));
             EXPECT_EQ(s.taskSystem->weekIndex, 0);
             EXPECT_EQ(s.trucksDict.Size(), 1u);
             EXPECT_TRUE(s.trucksDict.Find("truck_new")->owned);
             EXPECT_TRUE(s.trucksDict.Find("truck_new")->route.empty());
             EXPECT_TRUE(s.kivvyPassData.kivvyPassTaskSystem->activeDailyTasksData.empty());
             EXPECT_EQ(s.xp->Points(), 345); // The rest of the document is still adopted.
         },
         {}},
        {"a document without the sound settings and wheel save takes them from the device",
         [&](DocumentValue& d) {
             // Only the two marker keys are removed; the wheel's own data stays in the document.
             // The missing marker is what sends PopulateData to the device text.
             d.AsMap()->at("SaveData").AsMap()->erase("HasSoundSettings");
             d.AsMap()->at("SaveData").AsMap()->erase("HasLuckyWheel");
         },
         [](const SaveData& s, auto&) {
             // The effects setting and wheel number 9 come from the device text. Its music value
             // "loud" is no boolean, so the record's own true stays, although the golden document
             // has music off. The ticket count is absent there and ends as 0.
             EXPECT_FALSE(s.soundEffectsOn);
             EXPECT_TRUE(s.musicOn);
             EXPECT_EQ(s.luckyWheel->WheelId, 9);
             EXPECT_EQ(s.luckyWheel->TicketsCount, 0);
         },
         {}},
    };
    // This text goes to each case, although only the last one should draw on it. In the others, a
    // value taken from the device by mistake could upset the expected results.
    const std::string device = R"({"soundEffectsOn":false,"musicOn":"loud","luckyWheel":{"$id":"2","wheelId":9}})";
    for (const LenientCase& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Swaps in untouched city assets, as the case before has written its state into the old
        // ones. Both vectors must change places together, since the pointers lead to the owned
        // cities; the old set lives on in fresh until the end of the round.
        KivvyTest::CloudCityAssets fresh;
        loadedCities.owned.swap(fresh.owned);
        loadedCities.pointers.swap(fresh.pointers);
        DocumentValue document = GoldenDocument();
        entry.change(document);
        // Capturing starts after the document is built, so that lines logged while the golden save
        // is read are not counted against the adoption.
        Engine::LogCapture log;
        auto loaded = Adopt(document, device);
        entry.check(*loaded, loadedCities);
        for (const std::string& line : entry.logged) {
            EXPECT_TRUE(log.Contains(line)) << line;
        }
        // A case with expected lines checks only that they are present; further lines are not
        // looked at there.
        if (entry.logged.empty()) {
            for (const Engine::LogLine& line : log.Lines()) {
                EXPECT_EQ(line.level, Engine::LogLevel::Info) << line.text;
            }
        }
    }
}

TEST_F(FirestoreSaveDataTest, OldDocumentWithoutAWheelAnywhereGetsAnEmptyWheel) {
    // Three ways to have no wheel: no device save, since the empty text is passed on as no value,
    // a valid one that does not mention a wheel, and text that cannot be parsed.
    for (const char* device : {"", "{\"musicOn\":false}", "not json"}) {
        SCOPED_TRACE(device);
        DocumentValue document = GoldenDocument();
        document.AsMap()->at("SaveData").AsMap()->erase("HasLuckyWheel");
        Engine::LogCapture log;
        auto loaded = Adopt(document, *device != '\0' ? std::optional<std::string>(device) : std::nullopt);
        ASSERT_NE(loaded->luckyWheel, nullptr);
        EXPECT_EQ(loaded->luckyWheel->WheelId, 0);
        // An empty wheel has number 0 and counts as not shown yet, so game code gets a usable
        // object and not a null pointer.
        EXPECT_EQ(loaded->luckyWheel->LastShownUtc, Kivvy::LuckyWheelSave::Never);
        EXPECT_FALSE(loaded->musicOn); // The document still carries the sound settings.
        // Only the unreadable text may cause this line; a device save that is missing or lacks a
        // wheel is an ordinary case. The std::string makes this a comparison of text and not of
        // pointers.
        EXPECT_EQ(log.Contains("[FirestoreSaveData] Could not read the device save: "),
                  std::string(device) == "not json");
    }
}

TEST_F(FirestoreSaveDataTest, AValueOfTheWrongTypeInAnyRecordFailsTheWholeReadAndAdoptsNothing) {
    // The path leads to the value to replace, from the root of the document. The failure is only a
    // piece of the expected message, so some entries name just the end of the path.
    struct WrongType {
        std::vector<std::string> path;
        DocumentValue value;
        const char* failure;
    };
    // Several values are near misses, to show that nothing is converted: 2.0 is refused for a
    // whole-number level and "75" for a number. 1 << 40 is 1099511627776, too large for an int,
    // and five flags exceed a limit of four elements. The paths reach into maps, lists and nested
    // records, so each message must name the exact place.
    const std::vector<WrongType> cases = {
        {{"UserData", "userId"}, 5, "'UserData.userId' holds integer where string was expected"},
        {{"LastSavedTime"}, "2026-03-14", "'LastSavedTime' holds string where timestamp was expected"},
        {{"SaveData", "IsVIP"}, "yes", "'SaveData.IsVIP' holds string"},
        {{"SaveData", "CitiesDict", "Phoenix", "CityLevel"}, 2.0, "'SaveData.CitiesDict.Phoenix.CityLevel'"},
        {{"SaveData", "TrucksDict", "truck_red", "Route"}, "Phoenix", "'SaveData.TrucksDict.truck_red.Route'"},
        {{"SaveData", "TrucksDict", "truck_red", "TruckData", "parts", "wheel_02", "level"}, "max", "wheel_02.level'"},
        {{"SaveData", "TrucksDict", "truck_red", "TruckData", "scrapMechanicData", "state"}, 7, ".state' holds"},
        {{"SaveData", "CargosList", "0", "CargoData", "cargoType"}, "Crate", "'SaveData.CargosList.0.CargoData"},
        {{"SaveData", "CargosList", "1"}, nullptr, "'SaveData.CargosList.1' holds null"},
        {{"SaveData", "PlayerCurrencies", "0", "Amount"}, 1.5, "'SaveData.PlayerCurrencies.0.Amount'"},
        {{"SaveData", "RecurringZindoOffer", "totalClaims"}, std::int64_t{1} << 40, "totalClaims' holds integer"},
        {{"SaveData", "VehiclePartDailyDealData", "purchased"},
         DocumentArray{true, true, true, true, true},
         "at most 4 elements"},
        {{"SaveData", "ExtraRewards", "cityEdgesExtraRewards", "0", "rewardType"}, 99, "rewardType'"},
        {{"SaveData", "KivvyPassData", "KivvyPassXp"}, "75", "'SaveData.KivvyPassData.KivvyPassXp'"},
        {{"SaveData", "KivvyPassData", "ActiveDailyTruckRunTaskData", "progress"}, true, "progress'"},
        {{"SaveData", "TaskSystem", "ActiveWeeklyTasksData"}, DocumentMap{}, "ActiveWeeklyTasksData' holds map"},
        {{"SaveData", "SpecialOffersSaveData", "0", "specialOfferDate"}, 0, "specialOfferDate'"},
        {{"SaveData", "TutorialsData", "0", "tutorialFinished"}, "no", "tutorialFinished'"},
        {{"SaveData", "ActivePersistentNotifications", "0"}, "Shop", "ActivePersistentNotifications.0'"},
        {{"SaveData", "FlyingButtonsData", "dailyRewardLimit"}, DocumentArray{}, "dailyRewardLimit'"},
        {{"SaveData", "RateUsData", "appRated"}, 1, "appRated'"},
        {{"SaveData", "LuckyWheel", "ShownTicketAmounts", "tickets_small"}, "5", "tickets_small'"},
    };
    for (const WrongType& entry : cases) {
        SCOPED_TRACE(entry.failure);
        DocumentValue document = GoldenDocument();
        KivvyTest::ValueAt(document, entry.path) = entry.value;
        // The read gives either a complete player or an error and touches no save. Since
        // PopulateData comes after it, a bad value deep in one record cannot leave a save half
        // adopted.
        auto read = PlayerData::FromDocument(document);
        ASSERT_FALSE(read);
        EXPECT_NE(read.Error().message.find(entry.failure), std::string::npos) << read.Error().message;
    }
    // The root must be a map, so even an empty array is refused.
    EXPECT_FALSE(PlayerData::FromDocument(DocumentValue(DocumentArray{})));
}

} // namespace
