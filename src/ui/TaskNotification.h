#pragma once

#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"
#include "progression/TaskSystem.h"

namespace Engine {
class Animator;
class Text;
} // namespace Engine

namespace Kivvy {

class Game;

// The banner that slides down from the top edge when a task is complete; pressed, it opens the tasks screen
// on that task's tab.
class TaskNotification final : public Engine::Node {
public:
    static constexpr const char* SLIDE_DOWN_TRIGGER = "slideDown";
    static constexpr const char* TEXT_FORMAT = "{0} task completed!";

    explicit TaskNotification(std::string name = "TaskNotification");

    // The task system's completion listener.
    void ShowCompletionNotification(TaskSystem::TaskCategory taskCategory);
    // The banner's button: the tasks screen, on the last completed task's tab.
    void OpenTasks();

    static const char* CategoryName(TaskSystem::TaskCategory taskCategory);

    Engine::Weak<Engine::Animator> animator;
    Engine::Weak<Game> game;
    Engine::Weak<Engine::Text> notificationLabel;
    TaskSystem::TaskCategory lastTaskCompleted = TaskSystem::TaskCategory::Campaign;
};

} // namespace Kivvy
