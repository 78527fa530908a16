#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Routine.h"
#include "platform/LocalNotificationsService.h"

namespace Engine {
class PreferenceStore;
class WallClock;
struct Sprite;
} // namespace Engine

namespace Kivvy {

// The OS notifications of the game: the permission flow (the game's own dialog first, then the OS request,
// asked again at most every two days after "later"), the channel, and sending and cancelling. It outlives the
// scenes; the boot asks for permission and initialises it, the controller schedules on pause and cancels.
class OSNotificationManager {
public:
    enum class OSNotificationDialogStateType { None = 0, Later = 1, Allowed = 2 };

    static constexpr const char* OS_NOTIFICATION_DIALOG_STATE_KEY = "OSNotificationDialogState";
    static constexpr const char* LAST_NOTIFICATION_POPUP_DATETIME_KEY = "LastNotificationPopUpDateTime";
    static constexpr const char* ANDROID_CHANNEL_ID = "com.veltrano.kivvy";
    static constexpr const char* ANDROID_CHANNEL_NAME = "Default Channel";
    static constexpr const char* ANDROID_CHANNEL_DESCRIPTION = "Gameplay notifications";
    static constexpr const char* DIALOG_HEADER = "ALLOW NOTIFICATIONS?";
    static constexpr const char* DIALOG_TEXT = "KNOW WHEN:\n\n<color=#668ca3>- trucks finish delivery\n- kivvy pass "
                                               "updates\n- new quests are ready\n\n</color>";
    static constexpr Engine::TimeSpan NotificationPopUpCooldown = Engine::TimeSpan::FromTicks(
        2 * Engine::TimeSpan::TICKS_PER_DAY);
    static constexpr Engine::TimeSpan MinimumNotificationTime = Engine::TimeSpan::FromTicks(
        4 * Engine::TimeSpan::TICKS_PER_SECOND);

    OSNotificationManager(Platform::LocalNotificationsService& service, Engine::PreferenceStore& preferences,
                          const Engine::WallClock& clock);

    // Stepped each frame by whoever awaits it (the boot); ends once the player answered or nothing is to ask.
    Engine::Routine AskForPermission();
    // Registers the channel.
    void Initialize();
    void ScheduleNotification(Engine::DateTime fireDate, const std::string& titleText, const std::string& bodyText);
    void CancelAllNotifications();
    // What fell due while the game was closed, each once (a desktop shows these in the game).
    std::vector<Platform::LocalNotification> TakeShownWhileClosed() { return service.TakeShownWhileClosed(); }

    bool NotificationsEnabled() const;
    bool IsNotificationPermissionStatusNotDetermined() const;
    // An absent preference is written as None first.
    OSNotificationDialogStateType OSNotificationDialogState();
    void SetOSNotificationDialogState(OSNotificationDialogStateType state);
    // 2000-10-10 00:00:00 UTC when absent or unreadable.
    Engine::DateTime LastNotificationPopUpDateTime() const;

    const Engine::Sprite* dialogNotificationHeader = nullptr; // the permission dialog's header decoration

private:
    void ShowNotificationsDialog();
    Engine::DateTime UtcNow() const;

    Platform::LocalNotificationsService& service;
    Engine::PreferenceStore& preferences;
    const Engine::WallClock& clock;
};

} // namespace Kivvy
