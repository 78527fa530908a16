/*
 * Drives the notification permission flow through a real dialog on a test canvas, with a fake OS
 * service, an in-memory preference store and a wall clock the tests set by hand. Ask starts the
 * manager's permission routine and Answer presses a button in the dialog it opens; the outcome is
 * then read from the manager's stored state and from the request counter of the fake. The later
 * tests leave the dialog aside and check the stored popup time and the scheduling rules. The wall
 * clock is shared by the scene driver and the manager, so setting it moves the manager's idea of
 * now.
 */
#include "services/OSNotificationManager.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/Assets.h"
#include "engine/scene/Canvas.h"
#include "engine/store/PreferenceStore.h"
#include "platform/FakeLocalNotificationsService.h"
#include "shell/SaveTimestamps.h"
#include "support/DialogReading.h"
#include "support/SceneDriver.h"
#include "support/TimeZoneScope.h"
#include "ui/ButtonSettings.h"
#include "ui/DialogLook.h"
#include "ui/DialogSystem.h"
#include "ui/DialogWindow.h"

namespace {

using Engine::DateTime;
using Engine::DateTimeKind;
using Kivvy::OSNotificationManager;
using State = Kivvy::OSNotificationManager::OSNotificationDialogStateType;
using Platform::NotificationPermission;

// Year and month are fixed to March 2026, so Utc(2, 23, 59) is 23:59 on 2 March.
DateTime Utc(int day, int hour, int minute, int second = 0) {
    return DateTime(2026, 3, day, hour, minute, second, 0, DateTimeKind::Utc);
}

class OSNotificationManagerTest : public testing::Test {
protected:
    OSNotificationManagerTest() {
        driver.Canvas().AddChild<Kivvy::DialogSystem>("DialogSystem",
                                                      std::make_shared<Kivvy::DialogLook>(driver.Assets()));
        driver.Step();
        // One hour before midnight UTC, so that the next date starts soon after a popup and a rule
        // counting dates differs from one counting 24-hour periods.
        driver.Wall().Set(Utc(1, 23, 0));
        manager.dialogNotificationHeader = &driver.Assets().GetSprite("ui/notifications/bell");
    }

    void Ask() {
        (void)driver.Canvas().StartRoutine(manager.AskForPermission());
        driver.Step(3); // the window lays itself out
    }
    // Presses the permission dialog's button and lets the routine read the answer.
    void Answer(int button) {
        Kivvy::DialogWindow* window = Kivvy::DialogSystem::TopDialog();
        // A fatal assertion ends this helper alone, not the test that called it, so the
        // expectations after Answer still run when no dialog was open.
        ASSERT_NE(window, nullptr);
        // The click closes the window, so the press finds nothing left to have hit.
        (void)driver.Press(*window->ButtonAt(button)->FindChild("Face"));
        driver.Step(20);
    }

    KivvyTest::SceneDriver driver;
    std::unique_ptr<Engine::PreferenceStore> preferences = Engine::PreferenceStore::InMemory();
    Platform::FakeLocalNotificationsService os;
    // Takes the fake, the store and the driver's clock, so it is declared after them: members are
    // built in this order and destroyed in reverse.
    OSNotificationManager manager{os, *preferences, driver.Wall()};
};

TEST_F(OSNotificationManagerTest, TheGameAsksFirstAndTheOsOnlyAfterYes) {
    Ask();
    EXPECT_EQ(KivvyTest::TopDialogHeader(), "ALLOW NOTIFICATIONS?");
    EXPECT_EQ(KivvyTest::TopDialogText(), OSNotificationManager::DIALOG_TEXT);
    const Kivvy::DialogWindow& window = *Kivvy::DialogSystem::TopDialog();
    EXPECT_EQ(window.ButtonAt(0)->Label(), "later");
    EXPECT_EQ(window.ButtonAt(1)->Label(), "yes!");
    if (const char* folder = std::getenv("KIVVY_SCREENSHOTS")) {
        (void)driver.Screenshot(std::filesystem::path(folder) / "notification_permission_dialog.png");
    }
    // Sixty more steps without an answer show that the OS request does not follow from time
    // passing.
    driver.Step(60);
    EXPECT_EQ(os.permissionRequests, 0); // waiting for the player

    // With the OS answer held back, the Allowed state checked below can come from the player's
    // "yes!" alone; the OS has not replied yet.
    os.holdRequests = true;
    Answer(1);
    EXPECT_FALSE(Kivvy::DialogSystem::IsDialogVisible());
    EXPECT_EQ(os.permissionRequests, 1);
    EXPECT_EQ(manager.OSNotificationDialogState(), State::Allowed);
    os.AnswerHeldRequest(NotificationPermission::Allowed);
    EXPECT_TRUE(manager.NotificationsEnabled());

    Ask(); // once the OS knows, nobody is asked again
    EXPECT_FALSE(Kivvy::DialogSystem::IsDialogVisible());
}

TEST_F(OSNotificationManagerTest, LaterAsksAgainOnTheThirdUtcDate) {
    Ask();
    Answer(0);
    EXPECT_EQ(manager.OSNotificationDialogState(), State::Later);
    EXPECT_EQ(os.permissionRequests, 0);
    EXPECT_EQ(manager.LastNotificationPopUpDateTime(), Utc(1, 23, 0));

    struct Case {
        DateTime now;
        bool asks;
    };
    // The popup was on 1 March at 23:00. At 23:59 on 2 March more than 24 hours have passed and it
    // stays quiet; at 00:05 on 3 March, six minutes later, it asks. UTC dates are counted, not
    // elapsed hours.
    const Case cases[] = {{Utc(2, 23, 59), false}, {Utc(3, 0, 5), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Kivvy::SaveTimestamps::Format(c.now));
        driver.Wall().Set(c.now);
        Ask();
        EXPECT_EQ(Kivvy::DialogSystem::IsDialogVisible(), c.asks);
    }
}

TEST_F(OSNotificationManagerTest, ANeverShownDialogCountsFromOctober2000) {
    EXPECT_EQ(manager.LastNotificationPopUpDateTime(), DateTime(2000, 10, 10, 0, 0, 0, 0, DateTimeKind::Utc));
    // Text that does not parse as a time gives the same fallback as an absent key, rather than an
    // error.
    preferences->SetString(OSNotificationManager::LAST_NOTIFICATION_POPUP_DATETIME_KEY, "not a time");
    EXPECT_EQ(manager.LastNotificationPopUpDateTime(), DateTime(2000, 10, 10, 0, 0, 0, 0, DateTimeKind::Utc));
    // Reading an absent answer stores None.
    EXPECT_EQ(manager.OSNotificationDialogState(), State::None);
    EXPECT_TRUE(preferences->HasKey(OSNotificationManager::OS_NOTIFICATION_DIALOG_STATE_KEY));
}

TEST_F(OSNotificationManagerTest, OnlyNotificationsMoreThanFourSecondsAheadAreSentAndOnlyWithPermission) {
    KivvyTest::TimeZoneScope zone("America/New_York");
    const DateTime now = Utc(10, 12, 0);
    driver.Wall().Set(now);
    // The time is far enough ahead, so the lack of permission is the one reason nothing is
    // scheduled.
    manager.ScheduleNotification(now.AddSeconds(60), "Kivvy", "without permission");
    EXPECT_TRUE(os.scheduled.empty());

    os.permission = NotificationPermission::Allowed;
    manager.ScheduleNotification(now.AddSeconds(4), "Kivvy", "four");
    // The limit is exclusive: exactly 4 seconds ahead is dropped, while one millisecond more is
    // sent.
    manager.ScheduleNotification(now.AddSeconds(4.001), "Kivvy", "just over four");
    // A local time is taken as the local moment it names.
    manager.ScheduleNotification(DateTime(2026, 3, 10, 9, 0, 0, 0, DateTimeKind::Local), "Kivvy", "local");
    ASSERT_EQ(os.scheduled.size(), 2u);
    EXPECT_EQ(os.scheduled[0].text, "just over four");
    EXPECT_EQ(os.scheduled[0].channelId, "com.veltrano.kivvy");
    EXPECT_EQ(os.scheduled[0].fireTimeUtc, now.AddSeconds(4.001));
    // Daylight time began on 8 March 2026 in New York, so the offset is four hours and 09:00
    // becomes 13:00 UTC; the winter offset would give 14:00.
    EXPECT_EQ(os.scheduled[1].fireTimeUtc, Utc(10, 13, 0)); // 09:00 in New York, daylight time
    EXPECT_TRUE(os.scheduled[1].bigTextStyle);

    manager.CancelAllNotifications();
    EXPECT_TRUE(os.scheduled.empty());
}

} // namespace
