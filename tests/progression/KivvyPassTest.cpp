/*
 * Exercises the seasonal pass from its data to the running game: level bounds from the reward
 * table, the season window from a remote payload, and then claims, purchases, sold levels and
 * saving in a game scene. The fixture publishes a season before it builds the scene, and the
 * game's refresh compares season id and window with the saved record. A new id resets the record
 * and its tasks, while the same id coming back only sets the tasks up again. Tests move the clock
 * or the payload, advance the scene for the refresh to notice, and read the record, the pass
 * points and the task system. The dialog stack is static, so it is cleared around each test and
 * wherever a leftover dialog would blur a check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "economy/PaidItems.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "fleet/Truck.h"
#include "fleet/TruckData.h"
#include "fleet/TruckTexture.h"
#include "progression/GameTask.h"
#include "progression/KivvyPassData.h"
#include "progression/KivvyPassRewardData.h"
#include "progression/KivvyPassSeasonConfig.h"
#include "progression/KivvyPassTaskSystem.h"
#include "progression/KivvyPassTestSupport.h"
#include "progression/KivvyPassTextureReward.h"
#include "progression/TruckReward.h"
#include "shell/Game.h"
#include "shell/ProgressionPoints.h"
#include "support/AuthoredContent.h"
#include "support/DialogReading.h"
#include "support/GameSceneHarness.h"
#include "support/TimeZoneScope.h"
#include "ui/DialogSystem.h"
#include "ui/DialogWindow.h"

using namespace Kivvy;
using Engine::DateTime;
using Engine::DateTimeKind;
using KivvyTest::GameSceneHarness;
using KivvyTest::PassSeason;
using KivvyTest::PassTable;

namespace {

DateTime Utc(int year, int month, int day, int hour, int minute = 0, int second = 0) {
    return DateTime(year, month, day, hour, minute, second, DateTimeKind::Utc);
}

// Refuses each grant without side effects, so a claim can reach its failure path and show that the
// level stays unmarked.
class FailingReward final : public IRewardable {
public:
    bool GrantReward(Game&, Analytics::Source, std::string_view) override { return false; }
};

// The game scene on 2026-01-01 12:00 UTC with a season of January running, over the authored reward table
// unless a test brings its own.
class KivvyPassTest : public testing::Test {
protected:
    explicit KivvyPassTest(std::shared_ptr<const KivvyPassRewardData> table = nullptr) {
        DialogSystem::ClearStack();
        // The season is published before the harness exists, so the scene's first refresh already
        // finds it running.
        season.Set(1, SeasonStart, SeasonEnd);
        // The hook holds its own share of the table. When no table was given it changes nothing,
        // and the scene keeps the authored one.
        harness = std::make_unique<GameSceneHarness>(GameSceneHarness::Options{.arrange = [table](GameSceneHarness& h) {
            if (table != nullptr) {
                h.Game().kivvyPassRewardData = table;
            }
        }});
    }
    ~KivvyPassTest() override {
        // The scene goes before the stack is cleared, so nothing its teardown leaves on the static
        // stack reaches the next test.
        harness.reset();
        DialogSystem::ClearStack();
    }

    Game& TheGame() { return harness->Game(); }
    KivvyPassData& Pass() { return TheGame().saveData.kivvyPassData; }
    KivvyPassTaskSystem& PassTasks() { return *TheGame().KivvyPassTaskSystem(); }
    ProgressionPoints& PassXp() { return *TheGame().KivvyPassXP(); }
    std::int64_t Balance(CurrencyType type) { return TheGame().PlayerWallet().AmountOf(type); }
    void SetBalance(CurrencyType type, std::int64_t amount) {
        // Replaces the wallet's entry outright, so a test can fix the balance whatever the scene
        // has paid in before.
        TheGame().PlayerWallet().currencies[type] = Currency(type, amount);
    }
    static std::string TopHeader() { return KivvyTest::TopDialogHeader(); }
    std::vector<std::string> Missions(const char* name) const { return KivvyTest::Missions(harness->analytics, name); }
    // Later matches overwrite earlier ones, so the result is the sink id of the last such event,
    // or an empty string when none was sent.
    std::string LastSinkId(const char* event) const {
        std::string id;
        for (const auto& recorded : harness->analytics.events) {
            for (const auto& parameter : recorded.parameters) {
                if (recorded.name == event && parameter.name == "resource_sink_id") {
                    id = std::get<std::string>(parameter.value);
                }
            }
        }
        return id;
    }

    // Starts the day before the scene's clock and ends thirty days after it, so a test begins
    // inside the window.
    static inline const DateTime SeasonStart = Utc(2025, 12, 31, 10);
    static inline const DateTime SeasonEnd = Utc(2026, 1, 31, 10);

    KivvyTest::TimeZoneScope zone{"UTC"};
    PassSeason season;
    // Declared last and so destroyed first, before the season and the time zone it runs under.
    std::unique_ptr<GameSceneHarness> harness;
};

// Ten levels in even steps of 100, which makes bounds easy to work out: level n begins at (n - 1)
// * 100, and the top level 10 at 900.
class KivvyPassTenLevelsTest : public KivvyPassTest {
protected:
    KivvyPassTenLevelsTest() : KivvyPassTest(PassTable(1, {0, 100, 100, 100, 100, 100, 100, 100, 100, 100})) {}
};

} // namespace

// A row holds the points for one step, and the bounds are their running sum: 0, 100, 100, 150
// gives 0, 100, 200, 350. A level begins exactly at its bound, so 349 points are level 3 and 350
// are level 4. Points beyond the last bound stay at the top level.
TEST(KivvyPassLevelsTest, EqualRowsAreCarriedOnAndTheLastRowFixesTheTopLevel) {
    struct Case {
        const char* name;
        std::vector<std::int64_t> points;
        std::vector<std::int64_t> bounds;
        std::vector<std::pair<std::int64_t, int>> levelAt; // points -> level
    };
    const Case cases[] = {
        {"0, 100, 100, 150",
         {0, 100, 100, 150},
         {0, 100, 200, 350},
         {{0, 1}, {99, 1}, {199, 2}, {200, 3}, {349, 3}, {350, 4}, {9000, 4}}},
        {"equal last rows", {0, 50, 50, 50}, {0, 50, 100, 150}, {{149, 3}, {150, 4}}},
        {"one level", {0}, {0}, {{0, 1}, {500, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KivvyPassRewardData table;
        for (const std::int64_t points : c.points) {
            // The rewards are left null, as only the points matter for the levels.
            table.Rewards.push_back({points, nullptr, nullptr});
        }
        // Kept in a named vector because the points object below is built from a span, which owns
        // no storage.
        const std::vector<ProgressionLevelPointsPair> pairs = table.ProgressionLevels();
        // Levels count from 1, so the last level equals the number of rows.
        EXPECT_EQ(pairs.back().level, static_cast<int>(c.points.size()));
        ProgressionPoints xp{std::span<const ProgressionLevelPointsPair>(pairs)};
        EXPECT_EQ(xp.Levels(), c.bounds);
        EXPECT_EQ(xp.MaxLevel(), static_cast<int>(c.points.size()));
        for (const auto& [points, level] : c.levelAt) {
            xp.SetPoints(points);
            EXPECT_EQ(xp.CurrentLevel(), level) << points << " points";
        }
    }
}

TEST(KivvyPassRewardDataTest, TheAuthoredTableLoadsAndBadTablesAreRefusedWhole) {
    KivvyTest::AuthoredContent content;
    ASSERT_TRUE(content.Loaded());
    const auto authored = KivvyPassRewardData::Load(Engine::Paths::AssetsFolder() / "data", content.trucks.get());
    ASSERT_GE(authored->SeasonID, 0);
    ASSERT_GE(authored->Rewards.size(), 20u);
    EXPECT_EQ(authored->Rewards.front().pointsRequired, 0);
    // Each flag is raised by the first row that carries that kind of reward, and together they
    // show that the season uses all three.
    bool truck = false, texture = false, parts = false;
    for (const auto& row : authored->Rewards) {
        truck = truck || dynamic_cast<const KivvyPassRewardData::SerializedTruckReward*>(row.premiumReward.get());
        texture =
            texture || dynamic_cast<const KivvyPassRewardData::SerializedTruckTextureReward*>(row.premiumReward.get());
        // A texture reward the paint screen cannot find would be earned and never shown.
        for (const auto* side : {row.freeReward.get(), row.premiumReward.get()}) {
            if (const auto* earned = dynamic_cast<const KivvyPassRewardData::SerializedTruckTextureReward*>(side)) {
                EXPECT_NE(TruckTextureCatalog::Shared().Find(earned->texture), nullptr) << earned->texture;
            }
        }
        parts = parts || dynamic_cast<const KivvyPassRewardData::SerializedRandomPartReward*>(row.freeReward.get());
        EXPECT_EQ(dynamic_cast<const KivvyPassRewardData::SerializedTruckReward*>(row.freeReward.get()), nullptr)
            << "the free track shows no truck";
    }
    EXPECT_TRUE(truck && texture && parts) << "the season draws on every kind of reward";

    // The season payload kept for the remote-config tool opens the shipped season, this winter.
    std::ifstream file(std::string(KIVVY_SOURCE_DIR) + "/assets/remote-config/kivvy_pass_season.json");
    // Reads the whole file; one that cannot be opened gives an empty string.
    const std::string payload((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Set before parsing, because a payload for another season than the shipped one is refused.
    KivvyPassSeasonConfig::shippedSeasonId = authored->SeasonID;
    const auto parsed = KivvyPassSeasonConfig::season.Parse(payload);
    ASSERT_NE(parsed, nullptr) << payload;
    EXPECT_TRUE(parsed->Window.Contains(Utc(2026, 12, 27, 12)));

    // Wraps rows in an otherwise valid table of season 3, so each case differs only in its rows.
    const auto table = [](const std::string& rows) { return "{\"seasonId\": 3, \"rewards\": [" + rows + "]}"; };
    struct Case {
        std::string text;
        std::string error; // empty: accepted
    };
    // The first table shows that a row may come without rewards. Each of the others breaks one
    // rule, and its message names the level, counted from 1, and the track where there is one.
    const Case cases[] = {
        {table(R"({"pointsRequired": 0, "free": {"kind": "truck", "truck": "bandit"}}, {"pointsRequired": 5})"), ""},
        {table(R"({"pointsRequired": 10})"), "level 1: \"pointsRequired\" of the first level must be 0"},
        {table(R"({"pointsRequired": 0, "premium": {"kind": "truck", "truck": "hovercraft"}})"),
         "level 1 premium: \"truck\" names no truck: hovercraft"},
        {table(R"({"pointsRequired": 0, "premium": {"kind": "truckTexture", "texture": "x", "trucks": ["nope"]}})"),
         "level 1 premium: \"trucks\" must list trucks of the catalogue"},
        {table(R"({"pointsRequired": 0, "free": {"kind": "badge"}})"), "level 1 free: \"kind\" must be one of"},
        {table(R"({"pointsRequired": 0, "free": {"kind": "currency", "currencyType": "Coins", "amount": 0}})"),
         "level 1 free: \"amount\" must be a whole number of at least 1"},
        {table(""), "top level: \"rewards\" must hold at least one level"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = KivvyPassRewardData::Parse(c.text, content.trucks.get());
        // An empty error marks the table that has to be accepted.
        if (c.error.empty()) {
            ASSERT_TRUE(parsed.HasValue()) << parsed.Error().message;
            EXPECT_EQ(parsed->SeasonID, 3);
            continue;
        }
        ASSERT_FALSE(parsed.HasValue());
        // Only a part of the message is compared, so the list of kinds after "must be one of" can
        // grow without breaking the test.
        EXPECT_NE(parsed.Error().message.find(c.error), std::string::npos) << parsed.Error().message;
    }
}

TEST(KivvyPassSeasonConfigTest, OnlyTheShippedSeasonWithAReadableWindowRunsAndItsEndIsExclusive) {
    KivvyTest::TimeZoneScope zone("UTC");
    Engine::LogCapture log;
    PassSeason season;
    // Makes 5 the shipped season, which is why the payload for season 4 is turned away although
    // its dates are good.
    KivvyPassSeasonConfig::Initialize(5);
    struct Case {
        const char* json;
        bool accepted;
        std::string line;
    };
    // The accepted payload has to stay last, because the window checks after the loop read the
    // season it leaves in force. An end equal to the start is refused, as such a window would hold
    // no moment at all.
    const Case cases[] = {
        {R"({"seasonId": 4, "startUtc": "2026-01-01T10:00:00Z", "endUtc": "2026-02-01T10:00:00Z"})", false,
         "[KivvyPassSeasonConfig] Rejected payload, Kivvy Pass stays off: it is for season 4 but this build ships "
         "rewards for season 5."},
        {R"({"seasonId": 5, "startUtc": "soon", "endUtc": "2026-02-01T10:00:00Z"})", false,
         "[KivvyPassSeasonConfig] Rejected payload, Kivvy Pass stays off: unparsable dates ('soon', "
         "'2026-02-01T10:00:00Z')."},
        {R"({"seasonId": 5, "startUtc": "2026-02-01T10:00:00Z", "endUtc": "2026-02-01T10:00:00Z"})", false,
         "[KivvyPassSeasonConfig] Rejected payload, Kivvy Pass stays off: the end is not after the start."},
        {"", false, "[KivvyPassSeasonConfig] 'kivvy_pass_season' is empty, Kivvy Pass is off."},
        {R"({"seasonId": 5, "startUtc": "2026-01-01T11:00:00+01:00", "endUtc": "2026-02-01T10:00:00Z"})", true,
         "[KivvyPassSeasonConfig] Season 5 is "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Without this a line logged for an earlier payload could satisfy the search.
        log.Clear();
        season.SetJson(c.json);
        EXPECT_EQ(KivvyPassSeasonConfig::Current() != nullptr, c.accepted);
        bool found = false;
        for (const auto& line : log.Lines()) {
            // Compares only the beginning, since the line for the accepted season goes on after
            // "is ".
            found = found || line.text.starts_with(c.line);
        }
        EXPECT_TRUE(found) << c.line;
    }
    // The zoned start is 10:00 UTC; the window is half-open.
    EXPECT_FALSE(KivvyPassData::IsActive(Utc(2026, 1, 1, 9, 59, 59)));
    // The start itself belongs to the season, while the end checked below does not.
    EXPECT_TRUE(KivvyPassData::IsActive(Utc(2026, 1, 1, 10)));
    EXPECT_TRUE(KivvyPassData::IsActive(Utc(2026, 2, 1, 9, 59, 59)));
    EXPECT_FALSE(KivvyPassData::IsActive(Utc(2026, 2, 1, 10)));
    EXPECT_EQ(KivvyPassData::Start(), Utc(2026, 1, 1, 10));
    EXPECT_EQ(KivvyPassData::End(), Utc(2026, 2, 1, 10));

    KivvyPassSeasonConfig::Initialize(-1);
    EXPECT_EQ(KivvyPassSeasonConfig::Current(), nullptr) << "a build without a reward table opens no season";
}

TEST_F(KivvyPassTest, AScenesFirstRefreshSetsTheSeasonUpAndOnlyChangesActAfterwards) {
    EXPECT_EQ(Pass().seasonId, -1) << "a new record";
    harness->Start();
    EXPECT_TRUE(TheGame().kivvyPassSeasonRunning);
    EXPECT_EQ(Pass().seasonId, 1) << "a new season id resets the record";
    EXPECT_EQ(Pass().previousStart, SeasonStart);
    EXPECT_EQ(Pass().previousEnd, SeasonEnd);
    EXPECT_EQ(PassXp().CurrentLevel(), 1);
    ASSERT_NE(PassTasks().ActiveRegionExplorerTask, nullptr);
    EXPECT_EQ(PassTasks().ActiveDailyTasks.size(), 2u);
    const std::vector<std::string> started = Missions("mission_started");
    // Exactly one start for the chain's first step, so the set-up ran once.
    EXPECT_EQ(std::count(started.begin(), started.end(), "kp_region_explorer_0"), 1);

    // A running season is not set up again by the ticks.
    Pass().unlocked = true;
    // One step of progress, like the unlocked flag above, is a mark that a second set-up with a
    // reset would wipe out.
    Truck::onDifferentRegionEnterWithCargo.Raise();
    harness->Advance(3);
    EXPECT_TRUE(Pass().unlocked);
    EXPECT_EQ(PassTasks().ActiveRegionExplorerTask->Progress(), 1);

    // The season ends while the pass screen is open: the screen closes, the record stays.
    auto& below = harness->AddScreen<KivvyTest::NumberedScreen<1>>("Below", TopPanelFlags::DEFAULT, false);
    // The plain screen is shown first and this one on top of it, so closing the pass has somewhere
    // to go back to.
    auto& screen = harness->AddScreen<KivvyTest::NumberedScreen<2>>("Pass", TopPanelFlags::DEFAULT, false);
    below.Init(TheGame());
    screen.Init(TheGame());
    // The game closes the screen it knows as the pass screen, so this screen has to be entered
    // there.
    TheGame().kivvyPassScreen = Engine::Weak<Screen>(&screen);
    TheGame().ShowScreen(below);
    TheGame().ShowScreen(screen);
    // The end is exclusive, so a clock standing exactly on it is already outside the season.
    harness->wall.Set(SeasonEnd);
    harness->Advance(1);
    EXPECT_FALSE(TheGame().kivvyPassSeasonRunning);
    EXPECT_EQ(TheGame().activeScreen.Get(), &below) << "navigated back";
    EXPECT_TRUE(Pass().unlocked);

    // The same season comes back (a longer window): set up again, nothing reset.
    season.Set(1, SeasonStart, SeasonEnd.AddDays(7));
    // The clock still stands on the old end, which now lies seven days inside the window, and the
    // unchanged id keeps the record.
    harness->Advance(1);
    EXPECT_TRUE(TheGame().kivvyPassSeasonRunning);
    EXPECT_TRUE(Pass().unlocked);
    EXPECT_EQ(PassTasks().ActiveRegionExplorerTask->Progress(), 1);
    // The set-up rebuilt the pool around the step in progress, so both still point to one task.
    EXPECT_EQ(PassTasks().RegionExplorerTaskPool()[0], PassTasks().ActiveRegionExplorerTask);
}

TEST_F(KivvyPassTest, ANewSeasonIdResetsTheRecordBeforeItsTasksStart) {
    // Withdraws the fixture's season, so that the scene starts with none running and the record
    // can be filled by hand first.
    season.Clear();
    harness->Start();
    ASSERT_FALSE(TheGame().kivvyPassSeasonRunning);
    // What an earlier season left: premium, claims, twelve levels, a step far along the explorer chain.
    Pass().seasonId = 0;
    Pass().unlocked = true;
    Pass().doNotShowLevelUpDialog = true;
    Pass().freeRewardsClaimed.Set(2, true);
    Pass().premiumRewardsClaimed.Set(3, true);
    // Index 0 is the bound of level 1, so index 11 is the bound of level 12.
    PassXp().SetPoints(PassXp().Levels()[11]);
    ASSERT_EQ(PassXp().CurrentLevel(), 12);
    PassTasks().regionExplorerTaskIndex = 5;
    // An end one day ahead would hold back a new draw, so the dailies started below prove that the
    // reset cleared it.
    PassTasks().dailyTaskEnd = harness->wall.UtcNow().AddDays(1);
    // Leaves only the events of the coming set-up to be counted.
    harness->analytics.events.clear();

    season.Set(1, SeasonStart, SeasonEnd);
    harness->Advance(1);
    EXPECT_TRUE(TheGame().kivvyPassSeasonRunning);
    EXPECT_EQ(Pass().seasonId, 1);
    EXPECT_FALSE(Pass().unlocked);
    EXPECT_FALSE(Pass().doNotShowLevelUpDialog);
    EXPECT_TRUE(Pass().freeRewardsClaimed.Empty());
    EXPECT_TRUE(Pass().premiumRewardsClaimed.Empty());
    EXPECT_EQ(PassXp().CurrentLevel(), 1);
    EXPECT_EQ(PassTasks().regionExplorerTaskIndex, 0);
    // The explorer chain restarts first; the cleared daily end then draws the dailies and the truck-run chain.
    const std::vector<std::string> started = Missions("mission_started");
    // One explorer step, two dailies and one truck-run step.
    ASSERT_EQ(started.size(), 4u);
    EXPECT_EQ(started[0], "kp_region_explorer_0");
    EXPECT_EQ(started[1], PassTasks().ActiveDailyTasks[0]->Id());
    EXPECT_EQ(started[2], PassTasks().ActiveDailyTasks[1]->Id());
    EXPECT_EQ(started[3], "kp_daily_truck_run_0");
    EXPECT_GT(PassTasks().dailyTaskEnd, harness->wall.UtcNow());
}

TEST_F(KivvyPassTest, ALevelRewardIsMarkedOnlyOnceGrantedAndShownWithItsTrack) {
    harness->Start();
    // Start-up may have put dialogs on the stack, and the header read later has to be the claim's.
    DialogSystem::ClearStack();
    // Levels 1 and 2 are now reached and level 3 is not, which the fourth case relies on.
    PassXp().SetPoints(PassXp().Levels()[1]); // level 2
    const std::int64_t coins = Balance(CurrencyType::Coins);
    FailingReward failing;
    // Held in a variable for the whole test, since the cases carry only a raw pointer to it.
    auto free = TheGame().kivvyPassRewardData->Rewards[0].freeReward->GetReward(TheGame()); // 500 coins
    struct Case {
        const char* name;
        int level;
        IRewardable* reward;
        bool premium;
        Game::KivvyPassClaim result;
        bool freeMarked;
        bool premiumMarked;
    };
    // The cases share one record, so their order matters. The failed grant comes first to show
    // that level 1 can still be claimed after it, and the free mark set by the second case is
    // still there in the last.
    const Case cases[] = {
        {"a grant that fails marks nothing", 1, &failing, false, Game::KivvyPassClaim::GrantFailed, false, false},
        {"free level 1", 1, free.get(), false, Game::KivvyPassClaim::Claimed, true, false},
        {"the same again", 1, free.get(), false, Game::KivvyPassClaim::NotClaimable, true, false},
        {"a level not reached", 3, free.get(), false, Game::KivvyPassClaim::NotClaimable, false, false},
        {"premium without the premium track", 1, free.get(), true, Game::KivvyPassClaim::PremiumLocked, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TheGame().ClaimKivvyPassReward(c.level, *c.reward, c.premium), c.result);
        EXPECT_EQ(KivvyPassData::IsClaimed(Pass().freeRewardsClaimed, c.level), c.freeMarked);
        EXPECT_EQ(KivvyPassData::IsClaimed(Pass().premiumRewardsClaimed, c.level), c.premiumMarked);
    }
    // Four cases carry the 500 coins, but only one claim goes through, so the refused ones paid
    // nothing.
    EXPECT_EQ(Balance(CurrencyType::Coins), coins + 500) << "granted once";
    EXPECT_EQ(TopHeader(), "Free kivvy pass level <color=#00ff00>(1)</color> reward");

    DialogSystem::ClearStack();
    // The track is opened directly in the record, without the store and without the levels that a
    // purchase adds.
    Pass().unlocked = true;
    // Row 1 is level 2, which the points set above have reached.
    auto premium = TheGame().kivvyPassRewardData->Rewards[1].premiumReward->GetReward(TheGame());
    ASSERT_NE(dynamic_cast<KivvyPassTextureReward*>(premium.get()), nullptr);
    EXPECT_EQ(TheGame().ClaimKivvyPassReward(2, *premium, true), Game::KivvyPassClaim::Claimed);
    EXPECT_TRUE(KivvyPassData::IsClaimed(Pass().premiumRewardsClaimed, 2));
    EXPECT_EQ(TopHeader(), "Premium kivvy pass level <color=#00ff00>(2)</color> reward") << "the texture is shown";
    Truck* rattler = TheGame().FindTruck("rattler");
    ASSERT_NE(rattler, nullptr);
    EXPECT_TRUE(rattler->truckData->availableTruckTextures.Contains("flames")) << "the earned texture is recorded";
}

TEST_F(KivvyPassTest, ATruckRewardIsTheSceneTruckAndAnOwnedOneCannotBeGrantedAgain) {
    harness->Start();
    DialogSystem::ClearStack();
    Pass().unlocked = true;
    // With all levels reached, the claim cannot be refused for its level, wherever the table
    // places the truck.
    PassXp().SetPoints(PassXp().MaxPoints());
    const auto& rows = TheGame().kivvyPassRewardData->Rewards;
    // Looks for the row by its kind of reward, so the authored table may move the truck to another
    // level.
    const auto found = std::find_if(rows.begin(), rows.end(), [](const auto& row) {
        return dynamic_cast<const KivvyPassRewardData::SerializedTruckReward*>(row.premiumReward.get()) != nullptr;
    });
    ASSERT_NE(found, rows.end());
    // Rows count from 0 and levels from 1.
    const int level = static_cast<int>(found - rows.begin()) + 1;
    auto reward = found->premiumReward->GetReward(TheGame());
    auto* truck = dynamic_cast<TruckReward*>(reward.get());
    ASSERT_NE(truck, nullptr);
    ASSERT_NE(truck->Get(), nullptr);
    // Grants the same truck by another route first, which leaves the claim with one that is
    // already owned.
    ASSERT_TRUE(truck->Get()->GrantReward(TheGame(), Analytics::Source::BuyTruck, "test")) << "already owned";
    EXPECT_EQ(TheGame().ClaimKivvyPassReward(level, *reward, true), Game::KivvyPassClaim::GrantFailed);
    // A failed grant leaves the level unmarked, as the claim is recorded only after the reward was
    // given.
    EXPECT_FALSE(KivvyPassData::IsClaimed(Pass().premiumRewardsClaimed, level));
}

// A purchase has to unlock the track, add five levels once and be acknowledged to the store. A
// repeated delivery is acknowledged too, or it would stay pending, but it may not add levels
// again.
TEST_F(KivvyPassTenLevelsTest, ThePremiumTrackIsBoughtThroughTheStoreOnceAndOnlyWhileTheSeasonRuns) {
    harness->Start();
    EXPECT_EQ(TheGame().BuyKivvyPassPremium(), Game::KivvyPassPremiumPurchase::Requested);
    EXPECT_EQ(harness->inAppStore.requests, std::vector<std::string>{"kivvy_pass_premium"});
    // The fake store delivers within the request, so the result can be read without advancing the
    // scene.
    EXPECT_TRUE(Pass().unlocked);
    EXPECT_TRUE(TheGame().saveData.purchaseOccured);
    // The scene starts at level 1, and the purchase adds five.
    EXPECT_EQ(PassXp().CurrentLevel(), 6) << "five levels at once";
    EXPECT_EQ(harness->inAppStore.acknowledged, std::vector<std::string>{"kivvy_pass_premium"});

    // A replayed delivery is acknowledged but adds nothing.
    harness->inAppStore.pending.push_back("kivvy_pass_premium");
    TheGame().Purchases()->GrantPending();
    EXPECT_EQ(PassXp().CurrentLevel(), 6);
    EXPECT_TRUE(harness->inAppStore.pending.empty());
    // Refused before the store is asked, so the number of requests stays at one.
    EXPECT_EQ(TheGame().BuyKivvyPassPremium(), Game::KivvyPassPremiumPurchase::AlreadyOwned);
    EXPECT_EQ(harness->inAppStore.requests.size(), 1u);

    // The grant's levels stop at the top: from 8 of 10 to 10.
    Pass().unlocked = false;
    // 700 points are seven steps of 100, the bound of level 8.
    PassXp().SetPoints(700);
    ASSERT_EQ(PassXp().CurrentLevel(), 8);
    // Five more levels would make 13, so the grant has to stop at the table's tenth.
    TheGame().UnlockPremiumPass();
    EXPECT_EQ(PassXp().CurrentLevel(), 10);

    // After the season nothing is asked of the store.
    Pass().unlocked = false;
    // No tick runs between this and the purchase, so the refusal comes from the purchase looking
    // at the season itself and not from the scene's next refresh.
    harness->wall.Set(SeasonEnd);
    EXPECT_EQ(TheGame().BuyKivvyPassPremium(), Game::KivvyPassPremiumPurchase::SeasonOver);
    EXPECT_EQ(harness->inAppStore.requests.size(), 1u);
}

TEST_F(KivvyPassTenLevelsTest, ALevelCostsNinetyNineZindoAndTheTopLevelIsNotSold) {
    harness->Start();
    DialogSystem::ClearStack();
    // Enough for one level at 99, with 51 left over, and not for a second.
    SetBalance(CurrencyType::Zindo, 150);
    // Level 3 runs from 200 up to 300 here, so half of it is already earned.
    PassXp().SetPoints(250); // level 3, halfway
    ASSERT_EQ(PassXp().CurrentLevel(), 3);
    EXPECT_TRUE(TheGame().KivvyPassInstantLevelUp());
    EXPECT_EQ(PassXp().CurrentLevel(), 4);
    // The purchase moves the points up to the next bound and does not add a full 100: 250 becomes
    // 300, not 350.
    EXPECT_EQ(PassXp().Points(), 300) << "exactly at the bound";
    EXPECT_EQ(Balance(CurrencyType::Zindo), 51);
    // The sink id names the level reached, not the one left.
    EXPECT_EQ(LastSinkId("zindo_used"), "instant_level_up_4");

    EXPECT_FALSE(TheGame().KivvyPassInstantLevelUp()) << "51 Zindo do not pay";
    EXPECT_EQ(PassXp().CurrentLevel(), 4);
    DialogSystem::ClearStack();

    // More than the price, so the refusal below can only come from the top level.
    SetBalance(CurrencyType::Zindo, 500);
    PassXp().SetPoints(PassXp().MaxPoints());
    EXPECT_FALSE(TheGame().KivvyPassInstantLevelUp());
    EXPECT_EQ(Balance(CurrencyType::Zindo), 500) << "nothing is charged at the top";
}

// Fills points, flags, a claim and a half-done chain, saves them, and loads the text into a second
// scene. The checks cover both the values and the links between them: the active step has to be
// the pool's own object and has to count again.
TEST_F(KivvyPassTest, ThePassSurvivesASaveAndALoadIntoAFreshScene) {
    harness->Start();
    PassXp().AddPoints(250);
    Pass().unlocked = true;
    Pass().freeRewardsClaimed.Set(1, true);
    Pass().doNotShowLevelUpDialog = true;
    // Five raises complete the first step, and the other two are carried into the second.
    for (int i = 0; i < 7; ++i) {
        Truck::onDifferentRegionEnterWithCargo.Raise();
    }
    // The real claim with a game, so the reward is paid and the chain moves on in one call.
    PassTasks().ActiveRegionExplorerTask->ClaimReward(TheGame()); // 15 pass XP; step 2 at 2 of 5
    // Read after the claim, so that the step's reward is part of what has to survive.
    const std::int64_t points = PassXp().Points();
    const std::vector<std::string> dailies = {PassTasks().ActiveDailyTasks[0]->Id(),
                                              PassTasks().ActiveDailyTasks[1]->Id()};
    TheGame().SaveGame();
    const std::string saved = harness->store->GetString(Game::SAVE_DATA_KEY);
    // The pass points have to be written as a value, not as null, or the load would have nothing
    // to restore them from.
    EXPECT_EQ(saved.find("\"kivvyPassXp\":null"), std::string::npos);

    // The old scene is destroyed before the new one is built, so the two never exist side by side
    // and no old task hears the later raise.
    harness.reset();
    harness = std::make_unique<GameSceneHarness>();
    // The saved text goes into the new store before the start, so that the scene finds it when it
    // loads.
    harness->store->SetString(Game::SAVE_DATA_KEY, saved);
    harness->Start();
    EXPECT_EQ(Pass().seasonId, 1);
    // The saved id equals the running season's, so the set-up on start leaves the record as it was
    // loaded.
    EXPECT_TRUE(Pass().unlocked);
    EXPECT_TRUE(Pass().doNotShowLevelUpDialog);
    EXPECT_TRUE(KivvyPassData::IsClaimed(Pass().freeRewardsClaimed, 1));
    EXPECT_EQ(PassXp().Points(), points);
    EXPECT_EQ(PassXp().CurrentLevel(), 3);
    ASSERT_EQ(PassTasks().ActiveDailyTasks.size(), 2u);
    EXPECT_EQ(PassTasks().ActiveDailyTasks[0]->Id(), dailies[0]);
    EXPECT_EQ(PassTasks().ActiveDailyTasks[1]->Id(), dailies[1]);
    GameTask& region = *PassTasks().ActiveRegionExplorerTask;
    EXPECT_EQ(region.Id(), "kp_region_explorer_1");
    EXPECT_EQ(region.Progress(), 2);
    EXPECT_EQ(PassTasks().RegionExplorerTaskPool()[1].get(), &region);
    Truck::onDifferentRegionEnterWithCargo.Raise();
    // One raise takes it from 2 to 3, so the loaded step is registered, and only once.
    EXPECT_EQ(region.Progress(), 3) << "registered by the season set-up";
}
