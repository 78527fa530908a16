/*
 * Fills three lists of task rows, switches between them and starts claims. Load takes the tasks
 * from the TaskSystem in the game's save data, and LoadTaskItems fits each set to the rows already
 * made, adding or hiding some. A claim runs from the row's event through OnTaskClaim to the
 * GameTask, which may load this screen again before it returns. The tab handlers share OpenTab,
 * and the tutorial is given a claim button from the campaign rows.
 */
#include "ui/Tasks.h"

#include <algorithm>
#include <array>

#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Toggle.h"
#include "progression/GameTask.h"
#include "shell/Game.h"
#include "shell/ExtensionMethods.h"
#include "shell/TimeFormat.h"
#include "ui/InGameNotificationSystem.h"
#include "ui/TaskItem.h"

namespace Kivvy {

Tasks::Tasks(std::string name) : Screen(std::move(name)) {}

// Null without a live game or without a task system in its save data; each caller checks.
TaskSystem* Tasks::System() const {
    const Game* controller = game.Get();
    return controller != nullptr ? controller->saveData.taskSystem.get() : nullptr;
}

void Tasks::Load() {
    Screen::Load();
    if (TaskSystem* tasks = System()) {
        // A finished chain leaves the campaign rows as they are: the last one was hidden at its claim.
        if (GameTask* active = tasks->ActiveCampaignTask()) {
            LoadTaskItems(campaignTaskItems, {active->shared_from_this()}, campaignTasksContainer.Get());
        }
        LoadTaskItems(dailyTaskItems, tasks->UnclaimedDailyTasks(), dailyTasksContainer.Get());
        LoadTaskItems(weeklyTaskItems, tasks->UnclaimedWeeklyTasks(), weeklyTasksContainer.Get());
    }
    if (const Game* controller = game.Get()) {
        // Shows the time left at once instead of waiting for the next tick.
        Tick(controller->UtcNow());
    }
}

void Tasks::Load(TaskSystem::TaskCategory taskCategory) {
    Load();
    Engine::Toggle* toggle = nullptr;
    switch (taskCategory) {
    case TaskSystem::TaskCategory::Campaign:
        toggle = campaginToggle.Get();
        break;
    case TaskSystem::TaskCategory::Weekly:
        toggle = weeklyToggle.Get();
        break;
    case TaskSystem::TaskCategory::Daily:
        toggle = dailyToggle.Get();
        break;
    }
    if (toggle != nullptr) {
        // The list is opened by the toggle's handler, not here, so the rows are filled before it
        // runs.
        toggle->SetIsOn(true);
    }
}

void Tasks::Tick(Engine::DateTime utcNow) {
    Screen::Tick(utcNow);
    const TaskSystem* tasks = System();
    Engine::Text* label = resetLabel.Get();
    if (tasks == nullptr || label == nullptr) {
        return;
    }
    const std::array<std::string, 1> clock{TimeFormat::Clock(tasks->TimeUntilDailyTasksReset())};
    label->SetText(GameTask::FormatString(RESET_FORMAT, clock));
}

// The task list is taken by value because it is sorted here; the row list is changed in place and
// kept for the next load.
void Tasks::LoadTaskItems(std::vector<Engine::Weak<TaskItem>>& rows, TaskList tasks, Engine::Node* container) {
    const TaskItem* rowTemplate = taskItem.Get();
    if (container == nullptr) {
        return;
    }
    // Complete tasks go first and the order is otherwise kept: open A, complete B, open C,
    // complete D become B, D, A, C.
    std::stable_sort(tasks.begin(), tasks.end(),
                     [](const auto& a, const auto& b) { return a->Completed() && !b->Completed(); });
    // Dead handles must go before the fill loop, which dereferences each row unchecked.
    std::erase_if(rows, [](const Engine::Weak<TaskItem>& row) { return !row; });
    while (rows.size() < tasks.size() && rowTemplate != nullptr) {
        TaskItem& row = Engine::Instantiate(*rowTemplate, *container);
        // Connected once, when the row is made, and not at each reload, so one claim press arrives
        // here once.
        claimLinks.emplace_back(row.onClaimClick.Add([this](TaskItem& claimed) { OnTaskClaim(claimed); }));
        rows.emplace_back(&row);
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        TaskItem& row = *rows[i].Get();
        // With five rows and two tasks, rows 2 to 4 are hidden and wait for a longer list.
        if (i >= tasks.size()) {
            row.SetActive(false);
            continue;
        }
        row.SetActive(true);
        row.Load(*tasks[i]);
        // Among complete rows the last one loaded ends on top.
        if (tasks[i]->Completed()) {
            row.MoveToFirst();
        }
    }
}

void Tasks::OnTaskClaim(TaskItem& row) {
    // Hidden before the claim, since a reload during it may show this very row again for another
    // task; hiding it afterwards would take that task off the screen.
    row.SetActive(false);
    GameTask* task = row.Task();
    Game* controller = game.Get();
    if (task == nullptr || controller == nullptr) {
        ExtensionMethods::ThisObjectLogError(*this, "The claimed row shows no live task");
        return;
    }
    // The claim may rebuild a set and reload this screen, which gives the row another task: nothing of the
    // row or the task is read after it.
    task->ClaimReward(*controller);
}

void Tasks::OpenTab(const char* title, Engine::Text* caption, Engine::ScrollView* view, bool open,
                    NotifiableNodeType badge) {
    if (Engine::Text* label = taskTypeLabel.Get()) {
        label->SetText(title);
    }
    // All three captions are repainted, so the one selected before loses its colour without being
    // remembered.
    for (Engine::Text* label : {campaignButtonLabel.Get(), dailyButtonLabel.Get(), weeklyButtonLabel.Get()}) {
        if (label != nullptr) {
            label->SetColor(label == caption ? selectedButtonLabelColor : unselectedButtonLabelColor);
        }
    }
    if (view != nullptr) {
        view->SetActive(open);
    }
    // The badge is cleared before the evaluation, so whatever the evaluation decides for it
    // stands.
    InGameNotificationSystem::SetNotification(badge, false, true);
    if (TaskSystem* tasks = System()) {
        tasks->EvaluateNotifications();
    }
}

void Tasks::OpenCampaignTasks(bool open) {
    OpenTab("Campaign", campaignButtonLabel.Get(), campaignTasksScrollView.Get(), open,
            NotifiableNodeType::CampaignTasks);
}

void Tasks::OpenDailyTasks(bool open) {
    OpenTab("Daily", dailyButtonLabel.Get(), dailyTasksScrollView.Get(), open, NotifiableNodeType::DailyTasks);
    // The reset time concerns the daily tasks alone, so its label follows this tab's state.
    if (Engine::Text* label = resetLabel.Get()) {
        label->SetActive(open);
    }
}

void Tasks::OpenWeeklyTasks(bool open) {
    OpenTab("Weekly", weeklyButtonLabel.Get(), weeklyTasksScrollView.Get(), open, NotifiableNodeType::WeeklyTasks);
}

Engine::Node* Tasks::GetButton() const {
    return ClaimTutorialButton();
}

// The found button is kept by weak handle: while it lives the same one is returned, and once it is
// destroyed the rows are searched again. Rows are tried in list order, which can differ from their
// order on screen. Null means that no campaign row shows a complete task yet.
Engine::Button* Tasks::ClaimTutorialButton() const {
    if (Engine::Button* found = claimTutorialButtonReference.Get()) {
        return found;
    }
    for (const Engine::Weak<TaskItem>& handle : campaignTaskItems) {
        const TaskItem* row = handle.Get();
        const GameTask* task = row != nullptr ? row->Task() : nullptr;
        if (task != nullptr && task->Completed()) {
            claimTutorialButtonReference = row->claimButton;
            return claimTutorialButtonReference.Get();
        }
    }
    return nullptr;
}

// The event belongs to the button, so the pointer is good only as long as the button lives.
Engine::Event<>* Tasks::GetOnClick() const {
    Engine::Button* button = ClaimTutorialButton();
    return button != nullptr ? &button->onClick : nullptr;
}

} // namespace Kivvy
