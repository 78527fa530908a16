/*
 * Plans the game's local notifications from its current state and withdraws them again.
 * ScheduleNotifications fills a NotificationScheduleInput, NotificationSchedule::Plan picks the
 * texts and times, and the manager receives each result. Both methods do nothing when the context
 * has no notification manager.
 */
#include <string>

#include "fleet/Truck.h"
#include "progression/KivvyPassData.h"
#include "services/NotificationSchedule.h"
#include "services/OSNotificationManager.h"
#include "shell/Game.h"
#include "shell/IDialogPort.h"
#include "shell/ProgressionPoints.h"
#include "ui/KivvyPass.h"

namespace Kivvy {

void Game::ScheduleNotifications() {
    OSNotificationManager* notifications = context.notifications;
    if (notifications == nullptr) {
        return;
    }
    // Clearing first makes each call replace the earlier plan instead of adding duplicates to it.
    notifications->CancelAllNotifications();
    NotificationScheduleInput input;
    input.utcNow = UtcNow();
    // The fallback level 1 is below what Plan requires for the season notice, which needs a level
    // above 2.
    input.playerLevel = saveData.xp != nullptr ? saveData.xp->CurrentLevel() : 1;
    // The zero time is "no season configured".
    if (const Engine::DateTime start = KivvyPassData::Start(); start != Engine::DateTime::MinValue()) {
        input.seasonStart = start;
    }
    input.seasonActive = KivvyPassData::IsActive(input.utcNow);
    input.seasonEnd = KivvyPassData::End();
    const KivvyPass* pass = GetScreen<KivvyPass>();
    input.hasUnclaimedPassRewards = pass != nullptr && pass->HasUnclaimedRewards();
    for (const Truck* truck : OwnedActiveTrucks()) {
        // Plan uses only the longest trip: 60 and 300 seconds left give one arrival notification,
        // 300 seconds from now.
        if (HasFlag(truck->State(), TruckState::EnRoute)) {
            input.remainingTripSeconds.push_back(truck->RemainingTime());
        }
    }
    for (const PlannedNotification& planned : NotificationSchedule::Plan(input)) {
        notifications->ScheduleNotification(planned.fireUtc, NotificationSchedule::TITLE, planned.body);
    }
}

void Game::CancelAllNotifications() {
    OSNotificationManager* notifications = context.notifications;
    if (notifications == nullptr) {
        return;
    }
    // A desktop has no tray: what fell due while the game was closed is shown here, once, before the rest goes.
    std::string missed;
    // Missed texts are joined with a blank line between them, so several share one dialog.
    for (const Platform::LocalNotification& shown : notifications->TakeShownWhileClosed()) {
        missed += (missed.empty() ? "" : "\n\n") + shown.text;
    }
    if (!missed.empty()) {
        Dialogs().TextDialog(NotificationSchedule::TITLE, missed);
    }
    notifications->CancelAllNotifications();
}

} // namespace Kivvy
