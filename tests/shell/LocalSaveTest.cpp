/*
 * Checks that a game's state survives being saved to the preference store and loaded again, also
 * when the stored text is broken, the write is blocked or the process is killed. Most tests use a
 * harness whose store has to be filled before Start, because Start is where the save is loaded. To
 * imitate a restart, a test carries the save text from one harness to the next, or keeps one store
 * alive while the scene is rebuilt. Two tests open a real SQLite file instead, since a lock and a
 * killed process need one. The save choice tests first check the rules by themselves and then a
 * whole load with a cloud document. A save needs the tutorial to be finished, so tests that build
 * their own Game set that flag.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/GameScene.h"
#include "cloud/PlayerData.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/json/Json.h"
#include "engine/store/PreferenceStore.h"
#include "fleet/Truck.h"
#include "fleet/TruckCatalog.h"
#include "fleet/TruckData.h"
#include "services/Analytics.h"
#include "shell/CloudSync.h"
#include "shell/Game.h"
#include "shell/SaveChoice.h"
#include "shell/SaveTimestamps.h"
#include "support/AuthoredContent.h"
#include "support/GameSceneHarness.h"
#include "support/HeadlessScene.h"
#include "support/TemporaryFolder.h"
#include "ui/InGameNotificationSystem.h"
#include "world/Cargo.h"
#include "world/CargoContent.h"
#include "world/CityEdge.h"
#include "world/JobSystem.h"
#include "world/WorldContent.h"

namespace {

using Engine::DateTime;
using Engine::DateTimeKind;
using Kivvy::Game;
using Kivvy::SaveChoice;
using Kivvy::SaveSource;
using KivvyTest::GameSceneHarness;

// The key an unreadable save read at this moment is kept under.
std::string KeptKey(DateTime at) {
    // The load time is part of the key, so a test has to know the clock reading at which the save
    // was loaded to find the kept text again.
    return std::string(Game::UNREADABLE_SAVE_KEY_PREFIX) + Kivvy::SaveTimestamps::Format(at);
}

TEST(LocalSaveTest, AnUnreadableSaveIsKeptAsideAndTheGameStartsFromANewSave) {
    struct Case {
        const char* name;
        const char* text;
        bool adopted; // the readable part reaches the record
    };
    // The first five texts are rejected whole, even where a valid username comes before the broken
    // part, so the default name stays. In the last one only a job inside the list is bad, so the
    // name is taken over and the text is still kept aside.
    const Case cases[] = {
        {"truncated", R"({"username":"Ann","playerWallet":{"currencies":)", false},
        {"not JSON", "Ann's game", false},
        {"not an object", R"(["Ann"])", false},
        {"a top-level member of the wrong kind", R"({"username":"Ann","playerWallet":"rich"})", false},
        {"cities that are not an object", R"({"username":"Ann","cities":5})", false},
        {"one bad job among good values", R"({"username":"Ann","cargo":[5]})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameSceneHarness harness;
        harness.store->SetString(Game::SAVE_DATA_KEY, c.text);
        // Read before Start, because the kept text is filed under the moment of loading.
        const DateTime loadedAt = harness.wall.UtcNow();
        Engine::LogCapture log;
        harness.Start();
        Game& game = harness.Game();

        EXPECT_EQ(game.saveData.username, c.adopted ? "Ann" : "player name") << "never a half-filled record";
        EXPECT_EQ(harness.store->GetString(KeptKey(loadedAt)), c.text) << "the text is kept as it was";
        EXPECT_EQ(log.Count(c.adopted ? "unreadable values, kept aside" : "save cannot be read"), 1);

        // Time moves on first, so the save that follows happens at another moment than the load
        // whose key is checked.
        harness.Advance(1);
        game.SaveGame();
        EXPECT_EQ(harness.store->GetString(KeptKey(loadedAt)), c.text) << "the next save does not touch it";
        // The main key must have been rewritten, otherwise the untouched kept copy would prove
        // nothing about saving.
        EXPECT_NE(harness.store->GetString(Game::SAVE_DATA_KEY), c.text);
    }
}

// Pausing, saving directly and trying to save locally are all tried, and after the three of them
// neither the save text nor its time may exist in the store.
TEST(LocalSaveTest, NothingIsSavedBeforeTheForcedTutorialIsFinished) {
    GameSceneHarness harness({.tutorialFinished = false});
    harness.Start();
    harness.Game().OnApplicationPause(true);
    harness.Game().SaveGame();
    DateTime at;
    EXPECT_FALSE(harness.Game().TrySaveLocally(at));
    EXPECT_EQ(at, DateTime());
    EXPECT_FALSE(harness.store->HasKey(Game::SAVE_DATA_KEY));
    EXPECT_FALSE(harness.store->HasKey(Game::LAST_SAVED_TIME));
}

// Two saves at one clock reading show the rule: the first sets the highest time to its own, the
// second finds a value one hour later and leaves it, while the last saved time still follows the
// save.
TEST(LocalSaveTest, TheHighestSeenTimeIsWrittenOnlyWhenLater) {
    GameSceneHarness harness;
    harness.Start();
    DateTime first;
    ASSERT_TRUE(harness.Game().TrySaveLocally(first));
    const std::string highest = harness.store->GetString(Game::HIGHEST_SEEN_TIME);
    EXPECT_EQ(highest, Kivvy::SaveTimestamps::Format(first));
    // Puts the stored value an hour ahead of the clock, as if a later time had been seen before.
    harness.store->SetString(Game::HIGHEST_SEEN_TIME, Kivvy::SaveTimestamps::Format(first.AddHours(1)));
    DateTime second;
    ASSERT_TRUE(harness.Game().TrySaveLocally(second)) << "same clock reading";
    EXPECT_EQ(harness.store->GetString(Game::HIGHEST_SEEN_TIME), Kivvy::SaveTimestamps::Format(first.AddHours(1)));
    EXPECT_EQ(harness.store->GetString(Game::LAST_SAVED_TIME), Kivvy::SaveTimestamps::Format(second));
}

// The saved job list is put together from several places, so a job on the open screen could be
// lost or written twice. With three jobs in the city, two stay listed after the erase, the screen
// adds the taken one and repeats a listed one, and the count must still be three.
TEST(LocalSaveTest, JobsHeldByAnOpenScreenAreWrittenOnceBesideTheCitiesAndTrucks) {
    GameSceneHarness harness;
    harness.Start();
    harness.Advance(2); // every city got its jobs
    Game& game = harness.Game();
    Kivvy::CityData* city = nullptr;
    for (Kivvy::CityData* candidate : game.Cities()) {
        // At least two jobs are needed so that front and back are different ones, one to take away
        // and one to leave listed.
        if (candidate->cargo.size() >= 2) {
            city = candidate;
            break;
        }
    }
    ASSERT_NE(city, nullptr);
    // Counted over the cities before the job is taken out, so the expected number includes it.
    std::size_t waiting = 0;
    for (const Kivvy::CityData* each : game.Cities()) {
        waiting += each->cargo.size();
    }
    // The screen took one job from the city and also shows one that is still listed there.
    const Kivvy::Cargo* taken = city->cargo.front().Get();
    const Kivvy::Cargo* shown = city->cargo.back().Get();
    // A handle to the taken job is held on to across the erase, and the last check asks it whether
    // the job still exists after both saves.
    const Kivvy::CargoHandle keep = city->cargo.front();
    city->cargo.erase(city->cargo.begin());
    game.jobsHeldByOpenScreen = [&] { return std::vector<const Kivvy::Cargo*>{taken, shown}; };
    // The second save must give the same count as the first, which fails if entries of the earlier
    // save stay in the list.
    for (int save = 0; save < 2; ++save) {
        game.SaveGame();
        EXPECT_EQ(game.saveData.cargosList.size(), waiting) << "each job once, save " << save;
    }
    ASSERT_NE(keep.Get(), nullptr);
}

// A save counts only once it has reached the file. The same Game first fails against a locked file
// and then succeeds, without its data being set again in between.
TEST(LocalSaveTest, AFailedFlushReportsNoSaveAndTheNextSaveWritesIt) {
    KivvyTest::TemporaryFolder folder;
    const std::filesystem::path file = folder.path / "prefs.sqlite";
    auto opened = Engine::PreferenceStore::Open(file);
    ASSERT_TRUE(opened);
    Engine::ManualWallClock clock;
    // The context refers to the opened store and the clock, so both are declared before the Game
    // and outlive it.
    Kivvy::GameContext context(**opened);
    context.clock = &clock;
    Game game(context);
    game.saveData.tutorialFinished = true;
    game.saveData.username = "Ann";

    // Another copy holds the file's write lock.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &other), SQLITE_OK);
    // An exclusive SQLite transaction keeps other connections from writing until it is rolled
    // back.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Starts as a real time, so the check after the failed save shows that the call resets it to
    // the empty DateTime.
    DateTime at = clock.UtcNow();
    EXPECT_FALSE(game.TrySaveLocally(at));
    EXPECT_EQ(at, DateTime());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_TRUE(game.TrySaveLocally(at));
    // Reads through a second connection to the file, so the name found there was really written
    // and is not just a value held by the first store.
    auto reopened = Engine::PreferenceStore::Open(file);
    ASSERT_TRUE(reopened);
    Kivvy::SaveData saved(DateTime(2000, 1, 1, 0, 0, 0, DateTimeKind::Utc));
    ASSERT_TRUE(Engine::Json::PopulateFromText((*reopened)->GetString(Game::SAVE_DATA_KEY), saved));
    EXPECT_EQ(saved.username, "Ann");
}

// A job aboard names its truck by uid. The test saves a loaded truck, rewrites the uid in the
// text, and expects the load to find the truck through oldUid and the next save to name it by its
// current uid.
TEST(LocalSaveTest, JobsAboardATruckWhoseUidChangedStayAboardUnderTheNewUid) {
    std::string text;
    std::string uid;
    {
        // The inner scope ends the first game before the second is built, and only the text and
        // the uid leave it.
        GameSceneHarness first;
        first.Start();
        first.Advance(2);
        Game& game = first.Game();
        Kivvy::Truck* truck = game.World().campaign4TruckReward;
        ASSERT_TRUE(truck->GrantReward(game, Kivvy::Analytics::Source::GameTask, "campaign_4"));
        uid = truck->uid;
        Kivvy::CargoData record;
        record.currentCity = truck->CurrentCity();
        record.startCity = truck->CurrentCity();
        // The end city is a neighbour over an unlocked edge, so the job differs in start and end.
        record.endCity = truck->CurrentCity()->unlockedEdges.begin()->city;
        record.reward = Kivvy::Currency(Kivvy::CurrencyType::Coins, 77);
        ASSERT_TRUE(truck->LoadCargo(*game.Jobs()->CreateCargoFromCargoData(record).Get()));
        game.SaveGame();
        text = first.store->GetString(Game::SAVE_DATA_KEY);
    }
    // The text of an older version, which knew the truck by another uid.
    for (std::size_t at = text.find('"' + uid + '"'); at != std::string::npos; at = text.find('"' + uid + '"', at)) {
        text.replace(at, uid.size() + 2, "\"old-truck\"");
    }
    GameSceneHarness later;
    later.store->SetString(Game::SAVE_DATA_KEY, text);
    Kivvy::Truck* truck = later.Game().World().campaign4TruckReward;
    // Has to be set before Start, since the load is what matches the saved uid with the truck.
    truck->oldUid = "old-truck";
    later.Start();
    EXPECT_TRUE(truck->Owned());
    ASSERT_EQ(truck->AllCargo().size(), 1u);
    EXPECT_EQ(truck->AllCargo().front()->Reward().Amount, 77);
    // Saving the loaded game must drop the old uid from the text altogether and write the job with
    // the current one.
    later.Game().SaveGame();
    const std::string saved = later.store->GetString(Game::SAVE_DATA_KEY);
    EXPECT_EQ(saved.find("old-truck"), std::string::npos);
    EXPECT_NE(saved.find("\"vehicleId\":\"" + uid + '"'), std::string::npos);
}

TEST(LocalSaveTest, PersistentBadgesLitOrClearedInPlayComeBackAsTheyWere) {
    using Kivvy::InGameNotificationSystem;
    using Type = Kivvy::NotifiableNodeType;
    std::string text;
    // The order matters: the second round starts from the save that the first one left with the
    // badge lit, so clearing has something to remove.
    for (const bool lit : {true, false}) {
        SCOPED_TRACE(lit ? "lit" : "cleared");
        {
            // The badges are reached through static calls, not through a game object, so this
            // harness ends before the restarted one begins.
            GameSceneHarness playing;
            playing.store->SetString(Game::SAVE_DATA_KEY, text);
            playing.Start();
            InGameNotificationSystem::SetNotification(Type::WeeklyTasks, lit, true);
            playing.Game().SaveGame();
            text = playing.store->GetString(Game::SAVE_DATA_KEY);
        }
        GameSceneHarness restarted;
        restarted.store->SetString(Game::SAVE_DATA_KEY, text);
        restarted.Start();
        // The badge is checked in the running system and in the save record, because the two could
        // disagree after a load.
        EXPECT_EQ(InGameNotificationSystem::ActivePersistentNotifications().contains(Type::WeeklyTasks), lit);
        EXPECT_EQ(restarted.Game().saveData.activePersistentNotifications.Contains(Type::WeeklyTasks), lit);
    }
}

TEST(LocalSaveChoiceTest, TheLoadTakesTheRecordFromTheSideTheRulesGive) {
    const DateTime t0 = DateTime(2026, 5, 1, 12, 0, 0, DateTimeKind::Utc);
    struct Case {
        const char* name;
        // Going by the cases, the members are in order: cloud copy read, cloud time, device time,
        // time of the last sync, keep-cloud chosen, choice open.
        Kivvy::SaveChoiceInput input;
        SaveSource expected;
    };
    // The two flags win over the times: the first case would otherwise be a device ahead of the
    // cloud, the third a conflict. Without flags each side is compared with the sync time. With
    // the cloud at +1 h, the device at +2 h and the sync at 0, both have moved; with the device at
    // 0 only the cloud has.
    const Case cases[] = {
        {"keep-cloud chosen, copy read", {true, t0, t0.AddHours(2), t0, true, false}, SaveSource::KeptCloud},
        {"keep-cloud chosen, nothing read", {false, t0, t0, t0, true, false}, SaveSource::LocalChoicePending},
        {"a save choice open", {true, t0.AddHours(3), t0.AddHours(2), t0, false, true}, SaveSource::LocalChoicePending},
        {"no cloud copy", {false, DateTime(), t0.AddHours(2), t0, false, false}, SaveSource::LocalWithoutCloud},
        {"device ahead, cloud unchanged", {true, t0, t0.AddHours(2), t0, false, false}, SaveSource::LocalAheadOfCloud},
        {"both moved", {true, t0.AddHours(1), t0.AddHours(2), t0, false, false}, SaveSource::Conflict},
        {"cloud newer", {true, t0.AddHours(1), t0, t0, false, false}, SaveSource::Cloud},
        {"device equal to the sync", {true, t0, t0, t0, false, false}, SaveSource::Cloud},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SaveChoice::Choose(c.input), c.expected);
    }
    // Saves up to one second apart count as the same. The second check passes the later time
    // first, so the order of the arguments does not hide a difference of 1.001 seconds.
    EXPECT_TRUE(SaveChoice::IsSameSave(t0, t0.AddSeconds(1)));
    EXPECT_FALSE(SaveChoice::IsSameSave(t0.AddSeconds(1.001), t0));
    // Five minutes off is still accepted. Six minutes ahead of both other times is refused, and so
    // is six minutes behind the third.
    EXPECT_TRUE(SaveChoice::DeviceClockIsTrustworthy(t0.AddMinutes(5), t0, t0.AddMinutes(5)));
    EXPECT_FALSE(SaveChoice::DeviceClockIsTrustworthy(t0.AddMinutes(6), t0, t0));
    EXPECT_FALSE(SaveChoice::DeviceClockIsTrustworthy(t0, t0, t0.AddMinutes(6)));
}

TEST(LocalSaveChoiceTest, WithoutAnAccountTheDeviceSaveIsPlayedAndANewerCloudCopyIsAdoptedAndWritten) {
    std::string deviceText;
    {
        // Makes a device save with a name and a sound setting that both differ from what the cloud
        // document brings, so it shows later which side each value came from.
        GameSceneHarness first;
        first.Start();
        first.Game().saveData.username = "device";
        first.Game().saveData.musicOn = false;
        first.Game().SaveGame();
        deviceText = first.store->GetString(Game::SAVE_DATA_KEY);
    }
    {
        GameSceneHarness stand; // the stand-in: no account, nothing read
        stand.store->SetString(Game::SAVE_DATA_KEY, deviceText);
        stand.Start();
        EXPECT_EQ(stand.Game().saveData.username, "device");
        EXPECT_FALSE(stand.Game().CloudSync().adoptedCloudSaveTime.has_value());
    }
    auto document = std::make_shared<Kivvy::PlayerData>();
    document->SaveData.Username = "cloud";
    document->SaveData.TutorialFinished = true;
    document->LastSavedTime = Engine::ManualWallClock().UtcNow().AddHours(-1);
    // The harness gets this state by pointer, so it is declared first and lives longer.
    Kivvy::CloudSaveState cloud{Kivvy::CloudReadResult::Loaded, document};
    GameSceneHarness adopting({.cloud = &cloud});
    // Only the save text is copied over, without a saved or synced time, so the cloud document
    // counts as newer although its time lies an hour before the clock's start.
    adopting.store->SetString(Game::SAVE_DATA_KEY, deviceText);
    adopting.Start();
    EXPECT_EQ(adopting.Game().saveData.username, "cloud") << "never synced: the cloud copy is newer";
    EXPECT_FALSE(adopting.Game().saveData.musicOn) << "a document without the sound settings keeps the device's";
    EXPECT_FALSE(adopting.Game().CloudSync().adoptedCloudSaveTime.has_value()) << "written to the device at start-up";
    // Both times take the document's own time and not the moment of start-up, so the adopted save
    // does not look like a change made on the device after the sync.
    EXPECT_EQ(adopting.store->GetString(Game::LAST_SAVED_TIME), Kivvy::SaveTimestamps::Format(document->LastSavedTime));
    EXPECT_EQ(adopting.store->GetString(Game::LAST_CLOUD_SYNC_TIME), Kivvy::SaveTimestamps::Format(document->LastSavedTime));
    // Reads the stored text back into a fresh record, which shows that the adopted name was
    // written and is not only in memory.
    Kivvy::SaveData written(DateTime(2000, 1, 1, 0, 0, 0, DateTimeKind::Utc));
    ASSERT_TRUE(Engine::Json::PopulateFromText(adopting.store->GetString(Game::SAVE_DATA_KEY), written));
    EXPECT_EQ(written.username, "cloud");
}

// A conflict settled at load is reported once analytics knows the loaded player, with the figures every event
// carries.
TEST(LocalSaveChoiceTest, AConflictSettledAtLoadIsReportedWithTheLoadedPlayersFigures) {
    std::string deviceText;
    {
        GameSceneHarness first;
        first.Start();
        first.Game().SaveGame();
        deviceText = first.store->GetString(Game::SAVE_DATA_KEY);
    }
    auto document = std::make_shared<Kivvy::PlayerData>();
    document->SaveData.TutorialFinished = true;
    document->LastSavedTime = Engine::ManualWallClock().UtcNow().AddHours(-1);
    Kivvy::CloudSaveState cloud{Kivvy::CloudReadResult::Loaded, document};
    GameSceneHarness::Options options{.cloud = &cloud};
    // The ports come by reference, so this replaces the report call and sends it to analytics,
    // where the harness records the event.
    options.cloudSyncPorts = [](Game&, Kivvy::CloudSyncPorts& ports) {
        ports.reportResolved = [](std::string_view side, std::string_view reason) {
            Kivvy::Analytics::LogSaveConflictResolved(side, reason);
        };
    };
    GameSceneHarness loading(options);
    loading.store->SetString(Game::SAVE_DATA_KEY, deviceText);
    // Both moved since this device last synced: its own save, and another device's upload.
    Kivvy::SaveTimestamps::WriteUtc(*loading.store, Kivvy::CloudSync::KNOWN_CLOUD_TIME_KEY,
                                    document->LastSavedTime.AddHours(-1));
    // With the document at time D, the last known cloud time is D - 1 h and the device save D + 50
    // min. Both are later than the sync, which makes it a conflict, and the device's save is the
    // later of the two.
    Kivvy::SaveTimestamps::WriteUtc(*loading.store, Game::LAST_SAVED_TIME, document->LastSavedTime.AddMinutes(50));
    Kivvy::CloudSync::MarkDeviceSaveUnsynced(*loading.store);
    loading.Start();
    const auto& events = loading.analytics.events;
    const auto resolved = std::find_if(events.begin(), events.end(),
                                       [](const auto& event) { return event.name == "save_conflict_resolved"; });
    ASSERT_NE(resolved, events.end());
    // The level stands for the figures that come with the loaded player. An event sent too early
    // would lack it.
    const bool carriesLevel = std::any_of(resolved->parameters.begin(), resolved->parameters.end(),
                                          [](const auto& parameter) { return parameter.name == "level_achieved"; });
    EXPECT_TRUE(carriesLevel) << "reported before analytics knew the player";
}

std::int64_t Balance(Game& game, Kivvy::CurrencyType type) {
    // Find gives null for a currency the wallet does not hold, and that counts as a balance of
    // zero.
    const Kivvy::Currency* held = game.PlayerWallet().Find(type);
    return held != nullptr ? held->Amount : 0;
}

// What the player would notice of the world, as one text per part.
std::vector<std::string> Snapshot(Game& game) {
    // Describes a job by value, for instance "A>B 1 321 on -", because the Cargo objects are new
    // after a restart and pointers could not be compared. The dash means that the job names no
    // vehicle.
    const auto job = [](const Kivvy::Cargo& cargo) {
        const Kivvy::CargoData& data = cargo.cargoData;
        return data.startCity->name + ">" + data.endCity->name + " " +
               std::to_string(static_cast<int>(data.cargoType)) + " " + std::to_string(data.reward.Amount) + " on " +
               data.vehicleId.value_or("-");
    };
    std::vector<std::string> parts;
    std::string wallet;
    for (const auto& [type, currency] : game.PlayerWallet().currencies) {
        wallet += std::to_string(currency.Amount) + " ";
    }
    parts.push_back("wallet " + wallet);
    parts.push_back("xp " + std::to_string(game.XP()->Points()));
    // Jobs are written in list order, so a load that brings them back in another order makes the
    // snapshots differ as well.
    for (const Kivvy::CityData* city : game.Cities()) {
        std::string text = city->name + " " + (city->unlocked ? "open" : "closed") + " level " +
                           std::to_string(city->cityLevel) + " trucks " + std::to_string(city->trucks.size());
        for (const Kivvy::CargoHandle& waiting : city->cargo) {
            text += " | " + job(*waiting.Get());
        }
        parts.push_back(text);
    }
    // Leg, range and last update time are included so that a trip restored at the wrong point
    // shows up even when truck and route are right.
    for (const Kivvy::Truck* truck : game.World().ownedTrucks) {
        const Kivvy::TruckData& data = *truck->truckData;
        std::string text = truck->uid + " leg " + std::to_string(data.routeLegProgress) + " range " +
                           std::to_string(data.routeRange) + " since " +
                           Kivvy::SaveTimestamps::Format(data.routeUtcLastUpdate);
        for (const Kivvy::CityData* stop : data.route) {
            text += " " + stop->name;
        }
        for (const Kivvy::Cargo* aboard : truck->AllCargo()) {
            text += " | " + job(*aboard);
        }
        parts.push_back(text);
    }
    for (const Kivvy::CityEdge* edge : game.generatedCityEdgesWithExtraReward) {
        parts.push_back("reward " + edge->start->name + "-" + edge->end->name + " " +
                        std::to_string(static_cast<int>(edge->extraRewardData->rewardType)));
    }
    return parts;
}

TEST(LocalSaveSceneTest, APausedTripComesBackWholeAfterARestartAndPaysOnArrival) {
    KivvyTest::AuthoredContent content;
    ASSERT_TRUE(content.Loaded());
    Engine::ManualWallClock wall;
    // The seed is fixed, so runs draw the same numbers. The generator is not reset by a restart,
    // so jobs or rewards drawn anew instead of loaded would hardly match the snapshot.
    Engine::Random random(11);
    std::unique_ptr<Engine::PreferenceStore> store = Engine::PreferenceStore::InMemory();
    std::unique_ptr<KivvyTest::HeadlessScene> scene;
    Game* game = nullptr;
    // Builds a game on the shared store, clock and content and points game at it. A second call
    // plays the part of starting the app again, because what changed in play can come back through
    // the store.
    const auto open = [&] {
        Kivvy::GameContext context(*store);
        context.world = content.world.get();
        context.cargo = content.cargo.get();
        context.trucks = content.trucks.get();
        context.random = &random;
        context.clock = &wall;
        scene = std::make_unique<KivvyTest::HeadlessScene>(Engine::Vector2Int{640, 360}, [&](Engine::Scene& built) {
            game = &Kivvy::GameScene::Build(built, std::move(context));
        });
        // The forced tutorial is not built yet: a new game counts it as done.
        if (!store->HasKey(Game::SAVE_DATA_KEY)) {
            game->saveData.tutorialFinished = true;
        }
        // Runs one frame without moving the wall clock, so no wall time lies between the save
        // before a restart and the snapshot after it.
        scene->Step(1.0 / 60.0);
    };
    const auto step = [&](double seconds) {
        // Clock and scene move by the same amount, the clock first, so the frame already sees the
        // new time.
        wall.Advance(Engine::TimeSpan::FromSeconds(seconds));
        scene->Step(seconds);
    };

    open();
    step(2); // jobs everywhere
    Kivvy::Truck* truck = game->World().campaign4TruckReward;
    ASSERT_NE(truck, nullptr);
    ASSERT_TRUE(truck->GrantReward(*game, Kivvy::Analytics::Source::GameTask, "campaign_4"));
    Kivvy::CityData* from = truck->CurrentCity();
    ASSERT_NE(from, nullptr);
    // A crate job to a neighbour waits beside the city's own jobs; job selection takes it off the city's list and
    // puts it aboard, then the truck drives off.
    ASSERT_NE(from->unlockedEdges.begin(), from->unlockedEdges.end());
    Kivvy::CargoData record;
    record.currentCity = from;
    record.startCity = from;
    record.endCity = from->unlockedEdges.begin()->city;
    record.cargoType = Kivvy::CargoType::Crate;
    record.reward = Kivvy::Currency(Kivvy::CurrencyType::Coins, 321);
    const Kivvy::CargoHandle handle = game->Jobs()->CreateCargoFromCargoData(record);
    Kivvy::Cargo* picked = handle.Get();
    ASSERT_NE(picked, nullptr);
    ASSERT_TRUE(truck->LoadCargo(*picked));
    // The route ends in the job's end city, so arriving there delivers the job.
    const std::vector<Kivvy::CityData*> route = {from, record.endCity};
    // Copied, because the job behind picked goes away with the scene at the first restart, while
    // the amount is needed at the end.
    const Kivvy::Currency reward = picked->Reward();
    ASSERT_TRUE(truck->StartRoute(route, game->UtcNow()));
    // Changed by hand, so the snapshot holds a city level that the load has to restore.
    from->cityLevel = 2;
    step(3);
    ASSERT_TRUE(HasFlag(truck->State(), Kivvy::TruckState::EnRoute));
    ASSERT_FALSE(game->generatedCityEdgesWithExtraReward.empty()) << "the first tick put a reward on a road";

    const std::vector<std::string> before = Snapshot(*game);
    // The second round saves a game that was itself loaded, which catches values that survive one
    // load but are not written again.
    for (int restart = 0; restart < 2; ++restart) {
        SCOPED_TRACE(restart);
        game->OnApplicationPause(true); // saves
        game->OnApplicationPause(false);
        game->RestartScene();
        // The old scene is gone before the new one is built. Pointers into the old game, such as
        // truck, must not be used until they are fetched again.
        scene.reset();
        open();
        EXPECT_EQ(Snapshot(*game), before);
    }

    truck = game->World().campaign4TruckReward;
    const std::int64_t balance = Balance(*game, reward.Type);
    // Moves on an hour at a time until the truck arrives, with 48 hours as the limit so that a
    // truck that stays on the road fails the checks below and does not hang the test.
    for (int hour = 0; hour < 48 && HasFlag(truck->State(), Kivvy::TruckState::EnRoute); ++hour) {
        step(3600);
    }
    // Compares pointers, so it relies on the cities being the same objects as before the restarts.
    EXPECT_EQ(truck->CurrentCity(), route.back());
    EXPECT_TRUE(truck->AllCargo().empty()) << "delivered";
    // At least the reward, since other income on the way may add to the balance.
    EXPECT_GE(Balance(*game, reward.Type), balance + reward.Amount) << "paid";
    scene.reset();
}

// A child process saves a growing record in a loop and is killed at random moments; the store it leaves always
// holds one whole save, whose time stamp was written with it.
TEST(LocalSaveCrashTest, ASaveLoopKilledAtAnyMomentLeavesAWholeSave) {
    KivvyTest::TemporaryFolder folder;
    const std::filesystem::path file = folder.path / "prefs.sqlite";
    const DateTime base = DateTime(2026, 4, 1, 0, 0, 0, DateTimeKind::Utc);
    // Seeded differently in each run, so the kills fall at other moments from run to run.
    std::mt19937 draw(std::random_device{}());
    std::int64_t lastSeen = -1;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child must not leave this block, or it would carry on with the test as a second
        // copy. It saves in an endless loop until it is killed, or ends through _exit, which skips
        // the exit handlers and buffers copied from the parent.
        if (child == 0) {
            Engine::Log::SetStderrEnabled(false);
            auto opened = Engine::PreferenceStore::Open(file);
            if (!opened) {
                ::_exit(3);
            }
            Engine::ManualWallClock clock(base);
            Kivvy::GameContext context(**opened);
            context.clock = &clock;
            Game saver(context);
            saver.saveData.tutorialFinished = true;
            // Goes on counting from the save that the previous round left, so a later round should
            // not show a smaller number.
            Kivvy::SaveData earlier(base);
            (void)Engine::Json::PopulateFromText((*opened)->GetString(Game::SAVE_DATA_KEY), earlier);
            // Three hundred trucks make the record large, so more of the loop goes into writing
            // and a kill is more likely to hit a save halfway.
            for (int t = 0; t < 300; ++t) {
                saver.saveData.trucksDict["truck_" + std::to_string(t)].totalDistanceTraveling = static_cast<float>(t);
            }
            // Name, play time and clock all come from n: for n = 5 they are "save 5", 5 and base +
            // 5 s. Parts of two different saves mixed together would therefore disagree.
            for (std::int64_t n = earlier.timeInGame + 1;; ++n) {
                saver.saveData.timeInGame = n;
                saver.saveData.username = "save " + std::to_string(n);
                clock.Set(base.AddSeconds(static_cast<double>(n)));
                Engine::DateTime at;
                (void)saver.TrySaveLocally(at);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(20, 250)(draw)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child that ended by itself, for example with code 3 because the store did not open,
        // makes the test fail here, as its round would prove nothing.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own with " << WEXITSTATUS(status);

        auto reopened = Engine::PreferenceStore::Open(file);
        ASSERT_TRUE(reopened);
        const std::string text = (*reopened)->GetString(Game::SAVE_DATA_KEY);
        if (text.empty()) {
            continue; // killed before its first save
        }
        Kivvy::SaveData saved(base);
        const auto read = Engine::Json::PopulateFromText(text, saved);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->problems, 0);
        EXPECT_EQ(saved.username, "save " + std::to_string(saved.timeInGame));
        EXPECT_EQ(saved.trucksDict.Size(), 300u);
        EXPECT_EQ((*reopened)->GetString(Game::LAST_SAVED_TIME),
                  Kivvy::SaveTimestamps::Format(base.AddSeconds(static_cast<double>(saved.timeInGame))))
            << "the time stamp belongs to the same save";
        // Equal is allowed, because a child may be killed before it finishes a save of its own.
        EXPECT_GE(saved.timeInGame, lastSeen) << "never an older save than one already seen";
        lastSeen = saved.timeInGame;
    }
    EXPECT_GT(lastSeen, 0) << "some save was written";
    // After the twelve kills, no file marked as damaged may lie beside the store.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path)) {
        EXPECT_EQ(entry.path().string().find("damaged"), std::string::npos) << entry.path();
    }
}

} // namespace
