#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "platform/LocalNotificationsService.h"

namespace Platform {

// Recording notifications for tests: the permission request is answered at once with the scripted outcome, or
// held until the test answers it.
class FakeLocalNotificationsService final : public LocalNotificationsService {
public:
    NotificationPermission Permission() const override { return permission; }
    void RequestPermission(std::function<void(NotificationPermission)> answered) override;
    bool PermissionRequestPending() const override { return static_cast<bool>(pendingAnswer); }
    void RegisterChannel(const NotificationChannel& channel) override { channels.push_back(channel); }
    void Send(const LocalNotification& notification) override { scheduled.push_back(notification); }
    void CancelAll() override;
    std::vector<LocalNotification> TakeShownWhileClosed() override { return std::exchange(shownWhileClosed, {}); }

    // Answers a held request with the given outcome.
    void AnswerHeldRequest(NotificationPermission outcome);

    NotificationPermission permission = NotificationPermission::NotDetermined;
    NotificationPermission answerWith = NotificationPermission::Allowed;
    bool holdRequests = false;
    int permissionRequests = 0;
    int cancelAllCalls = 0;
    std::vector<NotificationChannel> channels;
    std::vector<LocalNotification> scheduled;        // sent and not cancelled, in order
    std::vector<LocalNotification> shownWhileClosed; // handed out once

private:
    std::function<void(NotificationPermission)> pendingAnswer;
};

} // namespace Platform
