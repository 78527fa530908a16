/*
 * Announces a completed task and leads to the tasks screen when pressed. The category is stored at
 * the announcement and read at the press, so after several completions the latest one decides the
 * tab.
 */
#include "ui/TaskNotification.h"

#include <array>

#include "engine/anim/Animator.h"
#include "engine/render/Text.h"
#include "progression/GameTask.h"
#include "shell/Game.h"
#include "ui/Tasks.h"

namespace Kivvy {

TaskNotification::TaskNotification(std::string name) : Node(std::move(name)) {}

const char* TaskNotification::CategoryName(TaskSystem::TaskCategory taskCategory) {
    switch (taskCategory) {
    case TaskSystem::TaskCategory::Daily:
        return "Daily";
    case TaskSystem::TaskCategory::Weekly:
        return "Weekly";
    case TaskSystem::TaskCategory::Campaign:
        return "Campaign";
    }
    // Reached only by a value outside the cases above.
    return "";
}

void TaskNotification::ShowCompletionNotification(TaskSystem::TaskCategory taskCategory) {
    lastTaskCompleted = taskCategory;
    if (Engine::Text* label = notificationLabel.Get()) {
        const std::array<std::string, 1> name{CategoryName(taskCategory)};
        label->SetText(GameTask::FormatString(TEXT_FORMAT, name));
    }
    if (Engine::Animator* slide = animator.Get()) {
        slide->SetTrigger(SLIDE_DOWN_TRIGGER);
    }
}

void TaskNotification::OpenTasks() {
    Game* controller = game.Get();
    if (controller == nullptr) {
        return;
    }
    if (Tasks* screen = controller->ShowScreen<Tasks>()) {
        // Before any completion this is Campaign, the field's initial value.
        screen->Load(lastTaskCompleted);
    }
}

} // namespace Kivvy
