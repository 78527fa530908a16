#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/Weak.h"
#include "progression/IDynamicTutorialStep.h"
#include "progression/TaskSystem.h"
#include "ui/Screen.h"

namespace Engine {
class Button;
class ScrollView;
class Text;
class Toggle;
} // namespace Engine

namespace Kivvy {

class GameTask;
class TaskItem;

// The player's tasks in three tabs (campaign, daily, weekly), a row each with its progress, rewards and claim
// button, complete rows on top, and the time left until the dailies are renewed. Rows are made from the
// template as needed and reused for the scene's life; a row not needed is hidden.
class Tasks final : public Screen, public IDynamicTutorialStep {
public:
    static constexpr const char* RESET_FORMAT = "Resets in: <color=#36d936>{0}</color>";

    explicit Tasks(std::string name = "Tasks");

    TopPanelFlags TopPanel() const override { return TopPanelFlags::DEFAULT; }
    // Fills the three tabs and shows the time left.
    void Load() override;
    // Load, then opens the category's tab.
    void Load(TaskSystem::TaskCategory taskCategory);
    void Tick(Engine::DateTime utcNow) override;
    std::string ToString() const override { return "TASKS"; }

    // The tab toggles' handlers, called with the toggle's state.
    void OpenCampaignTasks(bool open);
    void OpenDailyTasks(bool open);
    void OpenWeeklyTasks(bool open);
    // Hides the row, then claims its task: the claim may rebuild the sets and reload this screen.
    void OnTaskClaim(TaskItem& row);

    void OnTutorialStepEnter() override {}
    // The claim button of the first campaign row whose task is complete, remembered once found.
    Engine::Event<>* GetOnClick() const override;
    Engine::Node* GetButton() const override;
    ButtonSettings* GetDeclineButton() const override { return nullptr; }

    // Parts set when the screen is built.
    Engine::Weak<TaskItem> taskItem; // the row template
    Engine::Weak<Engine::ScrollView> campaignTasksScrollView;
    Engine::Weak<Engine::ScrollView> dailyTasksScrollView;
    Engine::Weak<Engine::ScrollView> weeklyTasksScrollView;
    Engine::Weak<Engine::Node> campaignTasksContainer;
    Engine::Weak<Engine::Node> dailyTasksContainer;
    Engine::Weak<Engine::Node> weeklyTasksContainer;
    Engine::Weak<Engine::Text> taskTypeLabel;
    Engine::Weak<Engine::Text> resetLabel;
    Engine::Weak<Engine::Text> campaignButtonLabel;
    Engine::Weak<Engine::Text> dailyButtonLabel;
    Engine::Weak<Engine::Text> weeklyButtonLabel;
    Engine::Color selectedButtonLabelColor = Engine::Color::White();
    Engine::Color unselectedButtonLabelColor = Engine::Color::White();
    Engine::Weak<Engine::Toggle> campaginToggle;
    Engine::Weak<Engine::Toggle> dailyToggle;
    Engine::Weak<Engine::Toggle> weeklyToggle;

    // The rows made so far, per tab.
    std::vector<Engine::Weak<TaskItem>> campaignTaskItems;
    std::vector<Engine::Weak<TaskItem>> dailyTaskItems;
    std::vector<Engine::Weak<TaskItem>> weeklyTaskItems;
    mutable Engine::Weak<Engine::Button> claimTutorialButtonReference; // found once, on the first ask

private:
    Engine::Button* ClaimTutorialButton() const;
    using TaskList = TaskSystem::TaskList;

    TaskSystem* System() const;
    void LoadTaskItems(std::vector<Engine::Weak<TaskItem>>& rows, TaskList tasks, Engine::Node* container);
    // The shared part of the three tab handlers.
    void OpenTab(const char* title, Engine::Text* caption, Engine::ScrollView* view, bool open,
                 NotifiableNodeType badge);

    std::vector<Engine::ScopedConnection> claimLinks;
};

} // namespace Kivvy
