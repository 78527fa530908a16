/*
 * Checks that scheduled notifications survive from one run of the game to the next through a file.
 * Each service object plays one run and is told the current time when it is built, so the tests
 * move time by building another object with a later one. On construction the file's entries are
 * split into those that fell due in between, handed out once, and those still scheduled. The
 * permission is kept in the same file.
 */
#include "platform/DesktopLocalNotificationsService.h"

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "support/TemporaryFolder.h"

namespace {

using Engine::DateTime;
using Engine::DateTimeKind;
using Platform::DesktopLocalNotificationsService;
using Platform::LocalNotification;
using Platform::NotificationPermission;

// Fixed, so that every offset below is exact and no test depends on the real clock.
const DateTime NOW(2026, 6, 1, 12, 0, 0, 0, DateTimeKind::Utc);

LocalNotification At(DateTime fire, std::string text) {
    LocalNotification notification;
    notification.channelId = "com.veltrano.kivvy";
    notification.title = "Kivvy";
    notification.text = std::move(text);
    notification.fireTimeUtc = fire;
    return notification;
}

class DesktopLocalNotificationsServiceTest : public testing::Test {
protected:
    // The fixture is built anew for each test, and its folder with it, so no test finds another's
    // file.
    std::filesystem::path File() const { return folder.path / DesktopLocalNotificationsService::FILE_NAME; }

    KivvyTest::TemporaryFolder folder;
};

TEST_F(DesktopLocalNotificationsServiceTest, WhatFellDueWhileClosedIsHandedOutOnceAtTheNextStart) {
    {
        DesktopLocalNotificationsService service(File(), NOW);
        EXPECT_EQ(service.Permission(), NotificationPermission::NotDetermined);
        service.RequestPermission([](NotificationPermission) {});
        // Sent with the later one first, so the order checked at the next start can't simply be
        // the order of sending.
        service.Send(At(NOW.AddHours(9), "New daily tasks are available"));
        service.Send(At(NOW.AddSeconds(3600), "All trucks have finished the delivery-"));
        service.Send(At(NOW.AddDays(2), "later still"));
    }
    {
        Engine::LogCapture log;
        // Ten hours on, the notifications for one and nine hours have passed, and the one for two
        // days remains scheduled.
        DesktopLocalNotificationsService service(File(), NOW.AddHours(10));
        EXPECT_EQ(service.Permission(), NotificationPermission::Allowed);
        const auto shown = service.TakeShownWhileClosed();
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0].text, "All trucks have finished the delivery-"); // the earliest first
        EXPECT_EQ(shown[1].text, "New daily tasks are available");
        EXPECT_TRUE(log.Contains("[DesktopLocalNotificationsService] Fell due while the game was closed: Kivvy - "
                                 "All trucks have finished the delivery-"));
        // Taking the list empties it, so a second call in the same run returns nothing.
        EXPECT_TRUE(service.TakeShownWhileClosed().empty());
        ASSERT_EQ(service.Scheduled().size(), 1u);
    }
    // A run that ends before the game cancels does not show them a second time.
    DesktopLocalNotificationsService again(File(), NOW.AddHours(11));
    EXPECT_TRUE(again.TakeShownWhileClosed().empty());
    again.CancelAll();
    // By day three the notification for day two would be due, so its absence shows that the cancel
    // reached the file. The object that cancelled is still alive, so the file can't have been
    // written by its destructor.
    DesktopLocalNotificationsService cancelled(File(), NOW.AddDays(3));
    EXPECT_TRUE(cancelled.TakeShownWhileClosed().empty());
}

TEST_F(DesktopLocalNotificationsServiceTest, AnUnreadableFileSchedulesNothingAndIsReplacedOnTheNextWrite) {
    // The first text isn't JSON at all. The second parses, but its permission is a word and its
    // list holds an incomplete entry and a number, so both the parsing and the reading of fields
    // are tried.
    for (const std::string text : {"{not json", R"({"permission":"yes","scheduled":[{"title":"x"},7]})"}) {
        SCOPED_TRACE(text);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the service opens the file.
        std::ofstream(File()) << text;
        Engine::LogCapture log;
        DesktopLocalNotificationsService service(File(), NOW);
        EXPECT_TRUE(service.TakeShownWhileClosed().empty());
        EXPECT_TRUE(service.Scheduled().empty());
        EXPECT_EQ(service.Permission(), NotificationPermission::NotDetermined);
        EXPECT_TRUE(log.Contains("[DesktopLocalNotificationsService]"));
        service.Send(At(NOW.AddDays(1), "kept"));
        // A second service reads the file while the first still exists, so Send must write at
        // once.
        EXPECT_EQ(DesktopLocalNotificationsService(File(), NOW).Scheduled().size(), 1u);
    }
}

} // namespace
