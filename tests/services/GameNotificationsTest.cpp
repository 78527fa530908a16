/*
 * Runs the game in a scene harness with fake local notifications, to check when they are shown,
 * scheduled and cancelled. Start shows a missed notification as a dialog and cancels the rest,
 * pausing schedules new ones, and resuming cancels them again. The last test checks that an
 * unfinished tutorial prevents scheduling.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fleet/Truck.h"
#include "services/Analytics.h"
#include "services/NotificationSchedule.h"
#include "support/DialogReading.h"
#include "support/GameSceneHarness.h"
#include "world/CargoData.h"
#include "world/CityData.h"
#include "world/JobSystem.h"
#include "world/World.h"

namespace {

using KivvyTest::GameSceneHarness;
using Platform::NotificationPermission;

// Keeps the order of the notifications, so a comparison checks their sequence as well as their
// texts.
std::vector<std::string> Texts(const std::vector<Platform::LocalNotification>& notifications) {
    std::vector<std::string> texts;
    for (const Platform::LocalNotification& notification : notifications) {
        texts.push_back(notification.text);
    }
    return texts;
}

TEST(GameNotificationsTest, StartShowsWhatFellDueThenCancelsEverything) {
    GameSceneHarness harness;
    Platform::LocalNotification missed;
    missed.title = "Kivvy";
    missed.text = "All trucks have finished the delivery-";
    // The same notification goes into both lists: this one feeds the dialog, while the scheduled
    // one shows that the cancellation really empties the list.
    harness.localNotifications.shownWhileClosed.push_back(missed);
    harness.localNotifications.scheduled.push_back(missed);
    harness.Start();
    EXPECT_EQ(KivvyTest::TopDialogHeader(), "Kivvy");
    EXPECT_EQ(KivvyTest::TopDialogText(), "All trucks have finished the delivery-");
    EXPECT_EQ(harness.localNotifications.cancelAllCalls, 1);
    EXPECT_TRUE(harness.localNotifications.scheduled.empty());
}

TEST(GameNotificationsTest, PauseSchedulesTheDailyTasksAndTheLastArrivalAndResumeCancelsThem) {
    GameSceneHarness harness;
    harness.localNotifications.permission = NotificationPermission::Allowed;
    harness.Start();
    harness.Advance(2); // jobs everywhere
    Kivvy::Game& game = harness.Game();
    Kivvy::Truck* truck = game.World().campaign4TruckReward;
    ASSERT_NE(truck, nullptr);
    ASSERT_TRUE(truck->GrantReward(game, Kivvy::Analytics::Source::GameTask, "campaign_4"));
    Kivvy::CityData* from = truck->CurrentCity();
    ASSERT_NE(from, nullptr);
    ASSERT_NE(from->unlockedEdges.begin(), from->unlockedEdges.end());
    // A route of one leg, from the truck's city to the first city its unlocked edges reach; the
    // assertion above makes sure there is one.
    const std::vector<Kivvy::CityData*> route = {from, from->unlockedEdges.begin()->city};
    ASSERT_TRUE(truck->StartRoute(route, game.UtcNow()));
    harness.Advance(1);
    ASSERT_TRUE(HasFlag(truck->State(), Kivvy::TruckState::EnRoute));
    // Read before the pause, because the arrival is expected at the current game time plus exactly
    // this many seconds.
    const float remaining = truck->RemainingTime();
    ASSERT_GT(remaining, 4.0f);

    // Start has already cancelled once, so the pause is measured against the count so far. Pausing
    // also cancels before it schedules, which prevents duplicates.
    const int cancelsBefore = harness.localNotifications.cancelAllCalls;
    game.OnApplicationPause(true);
    EXPECT_EQ(harness.localNotifications.cancelAllCalls, cancelsBefore + 1);
    // A reference, not a copy, so the check after the resume sees the list as it is then.
    const auto& scheduled = harness.localNotifications.scheduled;
    EXPECT_EQ(Texts(scheduled), (std::vector<std::string>{Kivvy::NotificationSchedule::DAILY_TASKS_TEXT,
                                                           Kivvy::NotificationSchedule::LAST_ARRIVAL_TEXT}));
    ASSERT_EQ(scheduled.size(), 2u);
    EXPECT_EQ(scheduled[1].title, "Kivvy");
    EXPECT_EQ(scheduled[1].fireTimeUtc, game.UtcNow().AddSeconds(remaining));

    game.OnApplicationPause(false);
    EXPECT_TRUE(scheduled.empty());
}

TEST(GameNotificationsTest, NothingIsScheduledBeforeTheFirstTutorialIsDone) {
    GameSceneHarness harness(GameSceneHarness::Options{.tutorialFinished = false});
    // Permission is granted so that the unfinished tutorial is the only thing that can hold the
    // notifications back.
    harness.localNotifications.permission = NotificationPermission::Allowed;
    harness.Start();
    harness.Game().OnApplicationPause(true);
    EXPECT_TRUE(harness.localNotifications.scheduled.empty());
}

} // namespace
