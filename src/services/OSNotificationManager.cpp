/*
 * Asks the player for permission to notify and passes timed notifications to the platform service.
 * The dialog's buttons and the waiting routine never call each other: a button writes the answer
 * to the preferences and AskForPermission polls it there. The same stored answer and the stored
 * time of the last dialog decide whether a later call asks again. Scheduling does not depend on
 * that answer, only on the permission the service reports at that moment.
 */
#include "services/OSNotificationManager.h"

#include <memory>
#include <utility>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/render/Text.h"
#include "engine/store/PreferenceStore.h"
#include "shell/GameTime.h"
#include "shell/SaveTimestamps.h"
#include "ui/DialogSystem.h"

namespace Kivvy {
namespace {

// Lies so far back that the cooldown has long run out: two days on is 2000-10-12, so a stored
// "later" without a readable date asks again at once.
const Engine::DateTime NEVER_SHOWN(2000, 10, 10, 0, 0, 0, Engine::DateTimeKind::Utc);

} // namespace

OSNotificationManager::OSNotificationManager(Platform::LocalNotificationsService& service,
                                             Engine::PreferenceStore& preferences, const Engine::WallClock& clock)
    : service(service), preferences(preferences), clock(clock) {}

Engine::DateTime OSNotificationManager::UtcNow() const {
    return GameTime::UtcNow(clock);
}

bool OSNotificationManager::NotificationsEnabled() const {
    return service.Permission() == Platform::NotificationPermission::Allowed;
}

bool OSNotificationManager::IsNotificationPermissionStatusNotDetermined() const {
    return service.Permission() == Platform::NotificationPermission::NotDetermined;
}

OSNotificationManager::OSNotificationDialogStateType OSNotificationManager::OSNotificationDialogState() {
    if (!preferences.HasKey(OS_NOTIFICATION_DIALOG_STATE_KEY)) {
        SetOSNotificationDialogState(OSNotificationDialogStateType::None);
    }
    // Only 1 and 2 are cast to the enum; a stray number such as 7 reads as None, which counts as
    // no answer yet.
    const int stored = preferences.GetInt(OS_NOTIFICATION_DIALOG_STATE_KEY, 0);
    if (stored == static_cast<int>(OSNotificationDialogStateType::Later) ||
        stored == static_cast<int>(OSNotificationDialogStateType::Allowed)) {
        return static_cast<OSNotificationDialogStateType>(stored);
    }
    return OSNotificationDialogStateType::None;
}

void OSNotificationManager::SetOSNotificationDialogState(OSNotificationDialogStateType state) {
    preferences.SetInt(OS_NOTIFICATION_DIALOG_STATE_KEY, static_cast<int>(state));
}

Engine::DateTime OSNotificationManager::LastNotificationPopUpDateTime() const {
    const Engine::DateTime stored =
        SaveTimestamps::ReadInvariantUtc(preferences, LAST_NOTIFICATION_POPUP_DATETIME_KEY);
    return stored == Engine::DateTime::MinValue() ? NEVER_SHOWN : stored;
}

Engine::Routine OSNotificationManager::AskForPermission() {
    // The game's own dialog only leads up to the OS request, so once the OS holds a decision,
    // whether yes or no, there is nothing left to ask.
    if (!IsNotificationPermissionStatusNotDetermined()) {
        co_return;
    }
    if (OSNotificationDialogState() == OSNotificationDialogStateType::Later) {
        // Dates, not times: "later" on the evening of day 1 asks again at any time on day 3.
        const Engine::DateTime askAgainOn = (LastNotificationPopUpDateTime() + NotificationPopUpCooldown).Date();
        // Both sides are UTC dates, so the day turns at midnight UTC, not at the player's. Shown
        // on 1 March at 23:50, the limit is 3 March 00:00: 2 March ends here, 3 March at 00:05
        // goes on.
        if (UtcNow().Date() < askAgainOn) {
            co_return;
        }
    }
    // Must come before the dialog is shown. A leftover answer would end the loop below at its
    // first poll, and ShowNotificationsDialog may itself write Later, which a reset after it would
    // erase, leaving the loop without an end.
    SetOSNotificationDialogState(OSNotificationDialogStateType::None);
    ShowNotificationsDialog();
    for (;;) {
        co_await Engine::WaitForSeconds(0.25);
        const OSNotificationDialogStateType answer = OSNotificationDialogState();
        if (answer == OSNotificationDialogStateType::None) {
            continue;
        }
        if (answer == OSNotificationDialogStateType::Allowed) {
            // The result given to the callback is not needed: the loop waits on the pending flag,
            // and NotificationsEnabled asks the service afresh.
            service.RequestPermission([](Platform::NotificationPermission) {});
            while (service.PermissionRequestPending()) {
                co_await Engine::NextFrame{};
            }
        }
        co_return;
    }
}

void OSNotificationManager::ShowNotificationsDialog() {
    // Stored when the dialog opens, not when it is answered, so the cooldown counts from the
    // showing.
    SaveTimestamps::WriteUtc(preferences, LAST_NOTIFICATION_POPUP_DATETIME_KEY, UtcNow());
    // The buttons capture this, so the manager must outlive the open dialog.
    ButtonData later{false,
                     "later",
                     ButtonColor::Gray,
                     [this] { SetOSNotificationDialogState(OSNotificationDialogStateType::Later); },
                     {},
                     DialogButtonType::Cancel,
                     DialogButtonPostAction::Close};
    ButtonData yes{false,
                   "yes!",
                   ButtonColor::Yellow,
                   [this] { SetOSNotificationDialogState(OSNotificationDialogStateType::Allowed); },
                   {},
                   DialogButtonType::Confirm,
                   DialogButtonPostAction::Close};
    std::vector<std::unique_ptr<Engine::Node>> content;
    content.push_back(DialogSystem::TextContent(DIALOG_TEXT));
    if (DialogSystem::Dialog(DIALOG_HEADER, dialogNotificationHeader, std::move(content), {later, yes}) == nullptr) {
        // Nothing on screen to answer: the flow must not wait for ever.
        Engine::Log::Warning("[OSNotificationManager] No dialog system to ask for notifications; asking later");
        // With the time already written above, this counts like the player's own "later" and holds
        // the next try back for the same cooldown.
        SetOSNotificationDialogState(OSNotificationDialogStateType::Later);
    }
}

void OSNotificationManager::Initialize() {
    service.RegisterChannel({ANDROID_CHANNEL_ID, ANDROID_CHANNEL_NAME, ANDROID_CHANNEL_DESCRIPTION});
}

void OSNotificationManager::ScheduleNotification(Engine::DateTime fireDate, const std::string& titleText,
                                                 const std::string& bodyText) {
    const Engine::DateTime fire = GameTime::ToUtc(fireDate);
    const Engine::DateTime now = UtcNow();
    const Engine::TimeSpan lead = fire - now;
    Engine::Log::Info("[OSNotificationManager] ScheduleNotification: " + SaveTimestamps::Format(fire) + " - " +
                      titleText + ", " + bodyText);
    // The line above is logged even for a notification dropped here. A lead of exactly 4 s is
    // dropped, as is a time already past, whose lead is negative; 5 s is sent.
    if (!NotificationsEnabled() || lead <= MinimumNotificationTime) {
        return;
    }
    Platform::LocalNotification notification;
    notification.channelId = ANDROID_CHANNEL_ID;
    notification.title = titleText;
    notification.text = bodyText;
    notification.fireTimeUtc = now + lead;
    notification.smallIcon = "truck_icon_small";
    notification.largeIcon = "truck_icon_large";
    notification.bigTextStyle = true;
    service.Send(notification);
}

void OSNotificationManager::CancelAllNotifications() {
    service.CancelAll();
}

} // namespace Kivvy
