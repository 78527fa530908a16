/*
 * Holds at most one permission request and answers it at once or when the test does.
 */
#include "platform/FakeLocalNotificationsService.h"

#include <utility>

namespace Platform {

void FakeLocalNotificationsService::RequestPermission(std::function<void(NotificationPermission)> answered) {
    // A second request is dropped: it is not counted and its callback never runs.
    if (pendingAnswer) {
        return;
    }
    ++permissionRequests;
    pendingAnswer = std::move(answered);
    if (!holdRequests) {
        AnswerHeldRequest(answerWith);
    }
}

void FakeLocalNotificationsService::AnswerHeldRequest(NotificationPermission outcome) {
    // Emptied before the call, so the callback itself can request again.
    auto answered = std::exchange(pendingAnswer, {});
    permission = outcome;
    if (answered) {
        answered(outcome);
    }
}

void FakeLocalNotificationsService::CancelAll() {
    ++cancelAllCalls;
    scheduled.clear();
}

} // namespace Platform
