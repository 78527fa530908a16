/*
 * Runs the season pass screen: it checks that the pass may be opened, builds a row per level,
 * shows progress and countdowns, and turns clicks into claims and purchases made by Game. Init
 * must come first, since it turns the reward table into the list that BuildLevels and
 * HasUnclaimedRewards read. Load then binds the tasks, builds the rows if there are none, and
 * refreshes; after that UpdateView redraws on pass changes and Tick rewrites the clocks. Pass
 * state is read from the save through Pass() on demand, so the screen keeps no copy of it.
 */
#include "ui/KivvyPass.h"

#include <algorithm>
#include <utility>

#include "economy/PaidItems.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Toggle.h"
#include "fleet/Truck.h"
#include "progression/GameTask.h"
#include "progression/KivvyPassRewardData.h"
#include "progression/KivvyPassTaskSystem.h"
#include "progression/TruckReward.h"
#include "shell/Game.h"
#include "shell/ProgressionPoints.h"
#include "shell/TimeFormat.h"
#include "ui/DialogSystem.h"
#include "ui/KivvyPassLevelView.h"
#include "ui/KivvyPassTask.h"
#include "ui/ProgressBar.h"

namespace Kivvy {
namespace {

constexpr const char* UNAVAILABLE = "Kivvy Pass unavailable";
constexpr const char* SEASON_OVER = "Season over";
constexpr const char* SEASON_OVER_TEXT = "This Kivvy Pass season has ended.";

// A reward the claim could still grant: an empty slot or a truck already owned (or gone) never can.
bool Grantable(const std::shared_ptr<IRewardable>& reward) {
    if (reward == nullptr) {
        return false;
    }
    if (const auto* truck = dynamic_cast<const TruckReward*>(reward.get())) {
        return truck->Get() != nullptr && !truck->Get()->Owned();
    }
    return true;
}

} // namespace

// Points into the live save data, so a write through it, such as the one to
// doNotShowLevelUpDialog, changes the save record itself. Null when the screen has no game.
KivvyPassData* KivvyPass::Pass() const {
    Game* controller = GetGame();
    return controller != nullptr ? &controller->saveData.kivvyPassData : nullptr;
}

void KivvyPass::Init(Game& controller) {
    Screen::Init(controller);
    passChanged = controller.onKivvyPassChanged.Add([this] { UpdateView(); });
    const Engine::Weak<KivvyPass> self(this);
    const auto claim = [self](GameTask& task) {
        if (KivvyPass* screen = self.Get()) {
            screen->ClaimReward(task);
        }
    };
    for (const Engine::Weak<KivvyPassTask>& row : {dailyTask1, dailyTask2, regionExplorerTask, dailyTruckRunTask}) {
        if (KivvyPassTask* quest = row.Get()) {
            quest->OnClaimTaskReward.push_back(claim);
        }
    }
    const Engine::Weak<Game> game(&controller);
    // Pushed after the claim handler, so a front to back run claims the task first and then binds
    // the row to whatever task is active by then. The task system is looked up at that moment;
    // with no active task the row is bound to null.
    if (KivvyPassTask* row = regionExplorerTask.Get()) {
        row->OnClaimTaskReward.push_back([game, row = regionExplorerTask](GameTask&) {
            Kivvy::KivvyPassTaskSystem* tasks = game.Get() != nullptr ? game.Get()->KivvyPassTaskSystem() : nullptr;
            if (KivvyPassTask* quest = row.Get(); quest != nullptr && tasks != nullptr) {
                quest->Bind(tasks->ActiveRegionExplorerTask.get());
            }
        });
    }
    if (KivvyPassTask* row = dailyTruckRunTask.Get()) {
        row->OnClaimTaskReward.push_back([game, row = dailyTruckRunTask](GameTask&) {
            Kivvy::KivvyPassTaskSystem* tasks = game.Get() != nullptr ? game.Get()->KivvyPassTaskSystem() : nullptr;
            if (KivvyPassTask* quest = row.Get(); quest != nullptr && tasks != nullptr) {
                quest->Bind(tasks->ActiveDailyTruckRunTask.get());
            }
        });
    }
    kivvyPassRewards.clear();
    if (controller.kivvyPassRewardData != nullptr) {
        const auto& rows = controller.kivvyPassRewardData->Rewards;
        // A table row's position gives its level: row 0 is level 1, row 9 is level 10. The list is
        // therefore in ascending level order without gaps, which BuildLevels and
        // HasUnclaimedRewards both depend on.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const auto make = [&controller](const auto& authored) {
                return authored != nullptr ? authored->GetReward(controller) : std::shared_ptr<IRewardable>();
            };
            kivvyPassRewards.emplace_back(static_cast<int>(i) + 1, make(rows[i].premiumReward),
                                          make(rows[i].freeReward));
        }
    }
}

void KivvyPass::Load() {
    Game* controller = GetGame();
    if (controller == nullptr) {
        return;
    }
    const ProgressionPoints* xp = controller->XP();
    if (xp == nullptr || xp->CurrentLevel() < UNLOCK_LEVEL) {
        DialogSystem::TextDialog(UNAVAILABLE, "Keep playing! You must reach level 3 to unlock Kivvy Pass.");
        controller->NavigateBack(false);
        return;
    }
    if (!KivvyPassData::IsActive(controller->UtcNow())) {
        DialogSystem::TextDialog(UNAVAILABLE,
                                 "New Kivvy Pass season coming soon! Please return when the new season starts.");
        controller->NavigateBack(false);
        return;
    }
    // Done before the rows, scroll position and view are worked out, so that anything it grants is
    // already in the level and unlocked flag they read.
    if (PaidItems* paid = controller->Purchases()) {
        paid->GrantPending(); // a premium track bought between seasons
    }
    BindQuests();
    if (!LevelsBuilt()) {
        BuildLevels();
    }
    if (const ProgressionPoints* passXp = controller->KivvyPassXP()) {
        ScrollToLevel(passXp->CurrentLevel());
    }
    if (Engine::Toggle* toggle = rewardsToggle.Get()) {
        toggle->SetIsOn(true);
    }
    UpdateView();
    // Fills the clocks at once instead of waiting for the next tick. It must follow UpdateView,
    // which sets the active flags that Tick uses to choose the quest rows it writes.
    Tick(controller->UtcNow());
}

void KivvyPass::Hide(bool storeState) {
    Game* controller = GetGame();
    for (const Engine::Weak<KivvyPassLevelView>& row : levelViews) {
        if (KivvyPassLevelView* view = row.Get(); view != nullptr && controller != nullptr) {
            view->ReleaseTruck(controller->truckViewContainer.Get());
        }
    }
    Screen::Hide(storeState);
}

// Rows without a task are bound to null rather than skipped, so a task from an earlier opening
// does not linger. ToggleQuests later hides those rows.
void KivvyPass::BindQuests() {
    Game* controller = GetGame();
    Kivvy::KivvyPassTaskSystem* tasks = controller != nullptr ? controller->KivvyPassTaskSystem() : nullptr;
    // Fewer than two daily tasks is allowed: with one in the list, daily(1) is past the end and
    // gives null.
    const auto daily = [tasks](std::size_t i) -> GameTask* {
        return tasks != nullptr && i < tasks->ActiveDailyTasks.size() ? tasks->ActiveDailyTasks[i].get() : nullptr;
    };
    if (KivvyPassTask* row = dailyTask1.Get()) {
        row->Bind(daily(0));
    }
    if (KivvyPassTask* row = dailyTask2.Get()) {
        row->Bind(daily(1));
    }
    if (KivvyPassTask* row = regionExplorerTask.Get()) {
        row->Bind(tasks != nullptr ? tasks->ActiveRegionExplorerTask.get() : nullptr);
    }
    if (KivvyPassTask* row = dailyTruckRunTask.Get()) {
        row->Bind(tasks != nullptr ? tasks->ActiveDailyTruckRunTask.get() : nullptr);
    }
}

void KivvyPass::BuildLevels() {
    Game* controller = GetGame();
    Engine::Node* content = scrollViewContent.Get();
    const ProgressionPoints* xp = controller != nullptr ? controller->KivvyPassXP() : nullptr;
    if (content == nullptr || xp == nullptr || !kivvyPassLevelView) {
        return;
    }
    const int maxLevel = xp->MaxLevel();
    const Engine::Weak<KivvyPass> self(this);
    std::size_t next = 0;
    for (int level = 1; level <= maxLevel; ++level) {
        KivvyPassLevelView& row = kivvyPassLevelView(*content);
        std::shared_ptr<IRewardable> premium;
        std::shared_ptr<IRewardable> free;
        // next walks the reward list in step with the levels and moves on only when the level
        // matches. With rewards for 2 levels and a maximum of 3, levels 1 and 2 take entries 0 and
        // 1, and level 3 gets two null rewards.
        if (next < kivvyPassRewards.size() && std::get<0>(kivvyPassRewards[next]) == level) {
            premium = std::get<1>(kivvyPassRewards[next]);
            free = std::get<2>(kivvyPassRewards[next]);
            ++next;
        }
        row.Load(
            premium, free, level, maxLevel,
            [self](int at, IRewardable& reward, KivvyPassRewardView& tile) {
                if (KivvyPass* screen = self.Get()) {
                    screen->UnlockPremiumReward(at, reward, tile);
                }
            },
            [self](int at, IRewardable& reward, KivvyPassRewardView& tile) {
                if (KivvyPass* screen = self.Get()) {
                    screen->UnlockFreeReward(at, reward, tile);
                }
            });
        if (Engine::Button* button = row.levelUpButton.Get()) {
            (void)button->onClick.Add([self] {
                if (KivvyPass* screen = self.Get()) {
                    screen->OnLevelUpClick();
                }
            });
        }
        // Position i holds level i + 1; UpdateView and ScrollToLevel turn one into the other by
        // that rule.
        levelViews.emplace_back(&row);
    }
    // The content width is set by hand from the row count: 20 rows of 48 give 960. ScrollToLevel
    // repeats this sum, so the two must stay alike.
    content->Rect().sizeDelta.x = columnWidth * static_cast<float>(levelViews.size());
}

void KivvyPass::ScrollToLevel(int level) {
    Engine::ScrollView* view = scrollView.Get();
    Engine::Node* content = scrollViewContent.Get();
    if (view == nullptr || content == nullptr || levelViews.empty()) {
        return;
    }
    // Levels outside the track use the nearest end, so level 0 shows the first row. The empty
    // check above is needed as well: with no rows the upper bound would be 0, below the lower
    // bound, which std::clamp does not allow.
    const int index = std::clamp(level, 1, static_cast<int>(levelViews.size())) - 1;
    const float viewWidth = view->Size().x;
    const float contentWidth = columnWidth * static_cast<float>(levelViews.size());
    // The level's row in the middle of the view, but never past either end of the track.
    const float centred = viewWidth / 2 - (static_cast<float>(index) + 0.5f) * columnWidth;
    // In a view 246 wide with 20 rows of 48, the lower bound is 246 - 960 = -714. Level 5 centres
    // at 123 - 4.5 * 48 = -93 and stays there; level 1 gives 99 and is held at 0; level 20 gives
    // -813 and is held at -714. The min with 0 keeps a track narrower than the view at its left
    // edge.
    const float lowest = std::min(0.0f, viewWidth - contentWidth);
    content->Rect().anchoredPosition.x = std::clamp(centred, lowest, 0.0f);
}

void KivvyPass::UpdateView() {
    Game* controller = GetGame();
    KivvyPassData* pass = Pass();
    const ProgressionPoints* xp = controller != nullptr ? controller->KivvyPassXP() : nullptr;
    // A pass change can arrive before the first opening, since Init has already subscribed;
    // without rows there is nothing to redraw yet.
    if (!LevelsBuilt() || pass == nullptr || xp == nullptr) {
        return;
    }
    const int level = xp->CurrentLevel();
    if (Engine::Node* ribbon = activeRibbon.Get()) {
        ribbon->SetActive(pass->unlocked);
    }
    if (Engine::Button* button = activateButton.Get()) {
        button->SetActive(!pass->unlocked);
    }
    if (Engine::Text* label = levelLabel.Get()) {
        label->SetText(std::to_string(level));
    }
    for (std::size_t i = 0; i < levelViews.size(); ++i) {
        KivvyPassLevelView* row = levelViews[i].Get();
        if (row == nullptr) {
            continue;
        }
        const int rowIndex = static_cast<int>(i);
        // Row index i is level i + 1, so i < level means reached. At pass level 3, rows 0 to 2 are
        // full, row 3 (level 4) shows the part gained towards it, and the rest are empty.
        float progress = rowIndex < level ? 1.0f : 0.0f;
        if (rowIndex == level) {
            progress = xp->ProgressToNextLevel();
            if (ProgressBar* bar = progressBar.Get()) {
                bar->SetRatio(progress);
            }
            if (Engine::Text* label = progressLabel.Get()) {
                label->SetText(std::to_string(xp->PointsRelative()) + "/" +
                               std::to_string(xp->CurrentLevelMaxBoundRelative()));
            }
        }
        row->UpdateProgress(progress, rowIndex == level);
        // The unlocked flag goes along separately because GetRewardState looks only at level and
        // claims: a reached premium reward is Unclaimed even while the premium track is locked.
        row->UpdateRewardsState(pass->unlocked, GetRewardState(rowIndex + 1, true),
                                GetRewardState(rowIndex + 1, false));
    }
    ToggleQuests(level < xp->MaxLevel());
}

void KivvyPass::ToggleQuests(bool enabled) {
    for (const Engine::Weak<KivvyPassTask>& row : {dailyTask1, dailyTask2, regionExplorerTask, dailyTruckRunTask}) {
        if (KivvyPassTask* quest = row.Get()) {
            quest->SetActive(enabled && quest->Task() != nullptr);
        }
    }
    if (Engine::Node* label = maxLevelReachedLabel.Get()) {
        label->SetActive(!enabled);
    }
}

void KivvyPass::Tick(Engine::DateTime utcNow) {
    Game* controller = GetGame();
    Kivvy::KivvyPassTaskSystem* tasks = controller != nullptr ? controller->KivvyPassTaskSystem() : nullptr;
    if (tasks == nullptr) {
        return;
    }
    const std::string dailyClock = TimeFormat::Clock(tasks->TimeUntilDailyTasksReset());
    const std::string seasonClock = TimeFormat::Clock(KivvyPassData::End() - utcNow);
    const auto timer = [](const Engine::Weak<KivvyPassTask>& row, const std::string& text) {
        KivvyPassTask* quest = row.Get();
        // ActiveSelf is the row's own flag, so rows switched off by ToggleQuests are skipped,
        // while rows in a merely hidden panel still get their text and are right when the tab
        // opens.
        if (quest == nullptr || !quest->ActiveSelf()) {
            return;
        }
        if (Engine::Text* label = quest->timerLabel.Get()) {
            label->SetText(text);
        }
        quest->UpdateView();
    };
    const std::string daily = "Daily task ends in: <color=#30ff00>" + dailyClock + "</color>";
    timer(dailyTask1, daily);
    timer(dailyTask2, daily);
    // The text passed to timer is built before timer checks the row, so a missing row or task has
    // to give an empty header here instead of being read.
    const auto header = [](const Engine::Weak<KivvyPassTask>& row) {
        const GameTask* task = row.Get() != nullptr ? row.Get()->Task() : nullptr;
        return task != nullptr ? task->Header : std::string();
    };
    // The explorer task is timed against the end of the season, the truck run against the daily
    // reset, hence the different clocks.
    timer(regionExplorerTask, header(regionExplorerTask) + " <color=#30ff00>" + seasonClock + "</color>");
    timer(dailyTruckRunTask, header(dailyTruckRunTask) + " <color=#30ff00>" + dailyClock + "</color>");
    if (Engine::Text* label = timerLabel.Get()) {
        label->SetText("Season ends in:\n<color=#ff00fd>" + seasonClock + "</color>");
    }
}

// The level test comes first: a level above the current one is Unreached whatever the claims say,
// and so is any level when there is no game. At pass level 3, level 3 is already reached and level
// 4 is not.
KivvyPassRewardState KivvyPass::GetRewardState(int level, bool isPremium) const {
    const Game* controller = GetGame();
    const KivvyPassData* pass = Pass();
    const ProgressionPoints* xp = controller != nullptr ? controller->KivvyPassXP() : nullptr;
    if (pass == nullptr || xp == nullptr || xp->CurrentLevel() < level) {
        return KivvyPassRewardState::Unreached;
    }
    return IsClaimed(isPremium ? pass->premiumRewardsClaimed : pass->freeRewardsClaimed, level)
               ? KivvyPassRewardState::Claimed
               : KivvyPassRewardState::Unclaimed;
}

bool KivvyPass::HasUnclaimedRewards() const {
    const Game* controller = GetGame();
    const KivvyPassData* pass = Pass();
    const ProgressionPoints* xp = controller != nullptr ? controller->KivvyPassXP() : nullptr;
    if (pass == nullptr || xp == nullptr) {
        return false;
    }
    for (const auto& [level, premium, free] : kivvyPassRewards) {
        // The list ascends, so the first level not yet reached ends the search.
        if (level > xp->CurrentLevel()) {
            return false;
        }
        if (Grantable(free) && !IsClaimed(pass->freeRewardsClaimed, level)) {
            return true;
        }
        if (pass->unlocked && Grantable(premium) && !IsClaimed(pass->premiumRewardsClaimed, level)) {
            return true;
        }
    }
    return false;
}

void KivvyPass::Claim(int level, IRewardable& reward, KivvyPassRewardView& tile, bool premium) {
    Game* controller = GetGame();
    if (controller == nullptr) {
        return;
    }
    // Taken before the claim, because the claim can set off view updates before it returns; the
    // tile is touched afterwards only if it still exists.
    const Engine::Weak<KivvyPassRewardView> shown(&tile);
    switch (controller->ClaimKivvyPassReward(level, reward, premium)) {
    case Game::KivvyPassClaim::PremiumLocked:
        OpenKivvyPassDialog();
        return;
    case Game::KivvyPassClaim::Claimed:
        if (KivvyPassRewardView* claimed = shown.Get()) {
            claimed->SetState(KivvyPassRewardState::Claimed);
        }
        return;
    case Game::KivvyPassClaim::NotClaimable:
    case Game::KivvyPassClaim::GrantFailed:
        return;
    }
}

void KivvyPass::UnlockPremiumReward(int level, IRewardable& reward, KivvyPassRewardView& tile) {
    Claim(level, reward, tile, true);
}

void KivvyPass::UnlockFreeReward(int level, IRewardable& reward, KivvyPassRewardView& tile) {
    Claim(level, reward, tile, false);
}

void KivvyPass::OpenKivvyPassDialog() {
    const KivvyPassData* pass = Pass();
    if (pass == nullptr) {
        return;
    }
    if (pass->unlocked) {
        DialogSystem::TextDialog("Ooops", "You already own premium kivvy pass.");
        return;
    }
    const Engine::Weak<KivvyPass> self(this);
    ButtonData confirm{false,
                       "GET PREMIUM",
                       ButtonColor::Yellow,
                       [self] {
                           // The button's post action is None, so the handler closes the dialog
                           // itself. It does so first; done later, RemoveFromTop would take away
                           // the season-over message instead of the offer.
                           DialogSystem::RemoveFromTop();
                           KivvyPass* screen = self.Get();
                           Game* controller = screen != nullptr ? screen->GetGame() : nullptr;
                           if (controller == nullptr) {
                               return;
                           }
                           // The store is asked only while the season runs; its delivery grants the track.
                           if (controller->BuyKivvyPassPremium() == Game::KivvyPassPremiumPurchase::SeasonOver) {
                               DialogSystem::TextDialog(SEASON_OVER, SEASON_OVER_TEXT);
                           }
                       },
                       {0, 0},
                       DialogButtonType::Confirm,
                       DialogButtonPostAction::None};
    std::vector<std::unique_ptr<Engine::Node>> content;
    if (dialogContent) {
        content.push_back(dialogContent());
    }
    DialogSystem::Dialog("Get kivvy pass", kivvyPassOfferTopDecoration, std::move(content), {std::move(confirm)});
}

void KivvyPass::OnLevelUpClick() {
    const KivvyPassData* pass = Pass();
    if (pass == nullptr) {
        return;
    }
    if (pass->doNotShowLevelUpDialog) {
        InstantLevelUp();
        return;
    }
    // Shared by the toggle's handler and the Confirm handler, both of which run after this
    // function has returned, when a plain local bool would be gone.
    const auto skipNextTime = std::make_shared<bool>(false);
    const Engine::Weak<KivvyPass> self(this);
    ButtonData confirm{false,
                       "Confirm",
                       ButtonColor::Yellow,
                       [self, skipNextTime] {
                           DialogSystem::RemoveFromTop();
                           KivvyPass* screen = self.Get();
                           if (screen == nullptr || screen->Pass() == nullptr) {
                               return;
                           }
                           // The choice reaches the save only through Confirm, so ticking the box
                           // and cancelling changes nothing. It is stored before the purchase and
                           // stays even if the level-up fails.
                           screen->Pass()->doNotShowLevelUpDialog = *skipNextTime;
                           screen->InstantLevelUp();
                       },
                       {0, 0},
                       DialogButtonType::Confirm,
                       DialogButtonPostAction::None};
    DialogSystem::ToggleDialog(
        "Level purchase", nullptr,
        "Are you sure you want to spend " + KIVVY_PASS_LEVELUP_COST.ToString() + " to gain Kivvy pass level?",
        {ToggleData{false, "Do not show again", [skipNextTime](bool on) { *skipNextTime = on; }}},
        {DialogSystem::CANCEL_BUTTON, std::move(confirm)});
}

// The direct click and the confirmed dialog both end here, so this is where the season is checked:
// a dialog can stay open past the season's end.
void KivvyPass::InstantLevelUp() {
    Game* controller = GetGame();
    if (controller == nullptr) {
        return;
    }
    if (!KivvyPassData::IsActive(controller->UtcNow())) {
        DialogSystem::TextDialog(SEASON_OVER, SEASON_OVER_TEXT);
        return;
    }
    if (controller->KivvyPassInstantLevelUp()) {
        UpdateView();
    }
}

void KivvyPass::ClaimReward(GameTask& task) {
    if (Game* controller = GetGame()) {
        task.ClaimReward(*controller);
    }
}

void KivvyPass::ShowQuests(bool on) {
    if (Engine::Node* panel = questsPanel.Get()) {
        panel->SetActive(on);
    }
}

void KivvyPass::ShowRewards(bool on) {
    if (Engine::Node* panel = rewardsPanel.Get()) {
        panel->SetActive(on);
    }
    if (on) {
        UpdateView();
    }
}

} // namespace Kivvy
