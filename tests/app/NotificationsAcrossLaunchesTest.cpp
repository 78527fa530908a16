/*
 * Runs the application three times over one data folder and one hand-driven wall clock, to check a
 * notification that falls due while the game is closed. The first run sends a truck on a route and
 * pauses, which saves and schedules. The clock then passes the arrival, and of the next two runs
 * only the first may show the announcement.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/KivvyApp.h"
#include "engine/app/Application.h"
#include "engine/core/Clock.h"
#include "fleet/Truck.h"
#include "services/Analytics.h"
#include "services/NotificationSchedule.h"
#include "shell/Game.h"
#include "support/BootDriver.h"
#include "support/DataFolderScope.h"
#include "support/DialogReading.h"
#include "world/CityData.h"
#include "world/World.h"

namespace {

Engine::AppOptions Headless() {
    Engine::AppOptions options;
    options.headless = true;
    options.width = 640;
    options.height = 360;
    return options;
}

// The desktop keeps what the game schedules on its way out, and the next start after the arrival shows it once.
TEST(NotificationsAcrossLaunchesTest, ATruckThatArrivedWhileTheGameWasClosedIsAnnouncedOnceAtTheNextStart) {
    KivvyTest::DataFolderScope data;
    // Shared by all the launches, so the time between them is exactly what the test adds.
    Engine::ManualWallClock wall(Engine::DateTime(2026, 6, 1, 12, 0, 0, 0, Engine::DateTimeKind::Utc));
    float remaining = 0;
    {
        Kivvy::KivvyApp host;
        Engine::Application application(Headless(), host, wall);
        ASSERT_TRUE(application.Initialize());
        ASSERT_TRUE(KivvyTest::BootIntoGame(host, application, /*notificationButton=*/1));
        Kivvy::Game& game = *host.ActiveGame();
        game.saveData.tutorialFinished = true;
        Kivvy::Truck* truck = game.World().campaign4TruckReward;
        ASSERT_NE(truck, nullptr);
        ASSERT_TRUE(truck->GrantReward(game, Kivvy::Analytics::Source::GameTask, "campaign_4"));
        Kivvy::CityData* from = truck->CurrentCity();
        ASSERT_NE(from, nullptr);
        ASSERT_NE(from->unlockedEdges.begin(), from->unlockedEdges.end());
        // Drives to the first city the truck's present one has an unlocked road to.
        ASSERT_TRUE(truck->StartRoute({from, from->unlockedEdges.begin()->city}, game.UtcNow()));
        application.StepFrame(1.0 / 60.0);
        // Read while the game is still alive, because the truck is gone once this block ends.
        remaining = truck->RemainingTime();
        ASSERT_GT(remaining, 4.0f);
        host.Pause(application, true); // the window closes: save, then schedule
    }
    // One minute past the arrival, so the notification is clearly due.
    wall.Advance(Engine::TimeSpan::FromSeconds(remaining + 60.0));
    for (int launch = 0; launch < 2; ++launch) {
        SCOPED_TRACE(launch);
        Kivvy::KivvyApp host;
        Engine::Application application(Headless(), host, wall);
        ASSERT_TRUE(application.Initialize());
        ASSERT_TRUE(KivvyTest::BootIntoGame(host, application));
        application.StepFrame(1.0 / 60.0);
        // Title and text must both match, so another dialog on top does not count as the
        // announcement.
        const bool announced = KivvyTest::TopDialogHeader() == Kivvy::NotificationSchedule::TITLE &&
                               KivvyTest::TopDialogText().find(Kivvy::NotificationSchedule::LAST_ARRIVAL_TEXT) !=
                                   std::string::npos;
        // True for launch 0 and false for launch 1: having been shown must itself survive the
        // restart.
        EXPECT_EQ(announced, launch == 0);
    }
}

} // namespace
