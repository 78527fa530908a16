/*
 * Copies the user id from FirebaseHandler into a label on each enable.
 */
#include "ui/FirebaseUserIdDisplayer.h"

#include "engine/core/Log.h"
#include "engine/render/Text.h"
#include "services/FirebaseHandler.h"

namespace Kivvy {

void FirebaseUserIdDisplayer::OnEnable() {
    UpdateUserId();
}

void FirebaseUserIdDisplayer::UpdateUserId() {
    Engine::Text* label = userIdLabel.Get();
    if (label == nullptr) {
        Engine::Log::Error("[FirebaseUserIdDisplayer] User ID label is not set");
        // Not undone here: a later direct call that finds a label sets its text but leaves this
        // node inactive.
        SetActive(false);
        return;
    }
    label->SetText(FirebaseHandler::UserId());
}

} // namespace Kivvy
