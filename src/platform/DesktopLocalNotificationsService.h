#pragma once

#include <filesystem>
#include <vector>

#include "platform/LocalNotificationsService.h"

namespace Platform {

// Notifications on a desktop, which has no OS tray of ours: what is scheduled is kept in a file in the data
// folder, and what fell due by the next start is handed to the game once. The desktop asks no OS permission,
// so a request is granted (the game has asked the player in its own dialog before) and remembered in the file.
class DesktopLocalNotificationsService final : public LocalNotificationsService {
public:
    static constexpr const char* FILE_NAME = "notifications.json";

    // Reads the file; what is due by utcNow becomes the shown-while-closed list. An unreadable file gives a
    // log line and nothing scheduled.
    DesktopLocalNotificationsService(std::filesystem::path file, Engine::DateTime utcNow);

    NotificationPermission Permission() const override { return permission; }
    void RequestPermission(std::function<void(NotificationPermission)> answered) override;
    bool PermissionRequestPending() const override { return false; }
    void RegisterChannel(const NotificationChannel& channel) override;
    void Send(const LocalNotification& notification) override;
    void CancelAll() override;
    std::vector<LocalNotification> TakeShownWhileClosed() override;

    const std::vector<LocalNotification>& Scheduled() const { return scheduled; }

private:
    void Load(Engine::DateTime utcNow);
    void Store() const;

    std::filesystem::path file;
    NotificationPermission permission = NotificationPermission::NotDetermined;
    std::vector<NotificationChannel> channels;
    std::vector<LocalNotification> scheduled;
    std::vector<LocalNotification> shownWhileClosed;
};

} // namespace Platform
