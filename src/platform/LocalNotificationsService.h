#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"

namespace Platform {

// Whether the OS lets the game post notifications.
enum class NotificationPermission { NotDetermined = 0, Allowed = 1, Denied = 2 };

// A channel groups the game's notifications in the OS settings.
struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
};

// One local notification, shown by the OS at its fire time (UTC) whether the game runs or not.
struct LocalNotification {
    std::string channelId;
    std::string title;
    std::string text;
    Engine::DateTime fireTimeUtc;
    std::string smallIcon;
    std::string largeIcon;
    bool bigTextStyle = false; // the whole text shows when the notification is expanded
};

// The OS's local notifications. The permission request answers on the main thread.
class LocalNotificationsService {
public:
    virtual ~LocalNotificationsService() = default;

    virtual NotificationPermission Permission() const = 0;
    // Asks the OS once; answered is called with the outcome. A request while one is pending is ignored.
    virtual void RequestPermission(std::function<void(NotificationPermission)> answered) = 0;
    virtual bool PermissionRequestPending() const = 0;
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    virtual void Send(const LocalNotification& notification) = 0;
    // Removes the game's shown notifications and cancels every scheduled one.
    virtual void CancelAll() = 0;
    // What fell due while the game was not running, oldest first, each handed out once. A phone's OS has
    // shown those itself (none here); the desktop has no tray, so the game shows them at its next start.
    virtual std::vector<LocalNotification> TakeShownWhileClosed() { return {}; }
};

} // namespace Platform
