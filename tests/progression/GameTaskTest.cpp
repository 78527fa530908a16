/*
 * Exercises a task that counts raises of an event towards a target, announces its completion and
 * pays its rewards when claimed. Most tests build a task over the fixture's own event, raise that
 * event by hand, then read the progress, the completion counter and the events caught by the fake
 * analytics service. Progress set by hand stays silent unless completion is asked for, which lets
 * a test begin from a chosen state. The claim test runs in a whole game scene, because a claim
 * needs a wallet to pay into and dialogs to refuse with.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "economy/CurrencyReward.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "platform/FakeAnalyticsService.h"
#include "progression/GameTask.h"
#include "services/Analytics.h"
#include "shell/Game.h"
#include "support/GameSceneHarness.h"
#include "ui/DialogSystem.h"
#include "ui/DialogWindow.h"

using namespace Kivvy;

namespace {

// The mission ids of the "mission_finished" events sent.
std::vector<std::string> FinishedMissions(const Platform::FakeAnalyticsService& analytics) {
    std::vector<std::string> ids;
    for (const auto& event : analytics.events) {
        if (event.name != "mission_finished") {
            continue;
        }
        for (const auto& parameter : event.parameters) {
            if (parameter.name == "mission_id") {
                // A mission id held as anything but a string makes std::get throw, so a change of
                // the parameter's type fails the test instead of being passed over.
                ids.push_back(std::get<std::string>(parameter.value));
            }
        }
    }
    return ids;
}

class GameTaskTest : public testing::Test {
protected:
    std::shared_ptr<GameTask> CountingTask(int target) {
        auto task = std::make_shared<GameTask>("daily_12", "Dispatcher", "Send {0} trucks on a job", 0, target,
                                               GameTask::RewardList{}, &event);
        // The handle goes into the fixture so that the listener stays connected after this helper
        // returns.
        completions = task->onTaskComplete.Add([this](GameTask&) { ++completed; });
        return task;
    }

    // The task keeps a pointer to this event, and a test's local task is destroyed before the
    // fixture's members are.
    Engine::Event<> event;
    Platform::FakeAnalyticsService analytics;
    // Declared after the service it installs, so it is destroyed first and the service outlives
    // its installation.
    Analytics::ScopedService analyticsScope{analytics};
    Engine::ScopedConnection completions;
    int completed = 0;
};

// A reward that records whether its task already counted as claimed when it was granted, and what it returns.
class SpyReward final : public IRewardable {
public:
    // The task is taken as a reference to a pointer because the reward has to exist before the
    // task that lists it. The test fills the pointer in once the task is built, and the grant then
    // sees the new value.
    SpyReward(const GameTask*& task, bool result) : task(task), result(result) {}
    bool GrantReward(Game&, Analytics::Source source, std::string_view sourceId) override {
        // One string carries both the source id and the kind of source, for example "weekly_2 from
        // a task".
        grants.push_back(std::string(sourceId) + (source == Analytics::Source::GameTask ? " from a task" : ""));
        claimedDuringGrant = task != nullptr && task->RewardClaimed();
        return result;
    }
    const GameTask*& task;
    bool result;
    std::vector<std::string> grants;
    bool claimedDuringGrant = false;
};

} // namespace

TEST_F(GameTaskTest, CountsEachRaiseOnceWhileRegisteredAndCompletesOnlyOnTheTarget) {
    auto task = CountingTask(3);
    EXPECT_EQ(task->Body, "Send 3 trucks on a job");
    event.Raise();
    EXPECT_EQ(task->Progress(), 0) << "an unregistered task does not count";

    task->RegisterTask();
    task->RegisterTask();
    // The third raise reaches the target and completes the task; the fourth and fifth only move
    // the progress on to 5.
    for (int i = 0; i < 5; ++i) {
        event.Raise();
    }
    EXPECT_EQ(task->Progress(), 5) << "registered twice, still one step per raise, and counting past the target";
    EXPECT_TRUE(task->Completed());
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(FinishedMissions(analytics), std::vector<std::string>{"daily_12"});

    task->UnregisterTask();
    event.Raise();
    EXPECT_EQ(task->Progress(), 5);
    // Registered again, it counts, but its completion listeners are gone for good.
    task->OverrideProgress(2, false);
    task->RegisterTask();
    event.Raise();
    EXPECT_EQ(task->Progress(), 3);
    EXPECT_EQ(completed, 1);
}

// The amount raised is added whole, and completion is announced only when it takes the progress
// from below the target to it or past it. So 900 + 100 completes, while 1000 + 0 and 1100 + 50 do
// not, as they start at or above 1000.
TEST_F(GameTaskTest, AnIntFedTaskCompletesOnceWhenAnAmountCarriesItToItsTarget) {
    struct Case {
        const char* name;
        int start;
        int value;
        int progress;
        int completions;
    };
    const Case cases[] = {
        {"overshooting", 900, 250, 1150, 1},        {"landing on the target", 900, 100, 1000, 1},
        {"short of the target", 900, 99, 999, 0},   {"already above", 1100, 50, 1150, 0},
        {"a zero at the target", 1000, 0, 1000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Event<int> coins;
        GameTaskInt task("campaign_10", "Money", "Earn {0} coins", 0, 1000, GameTask::RewardList{}, &coins);
        std::vector<int> seen;
        Engine::ScopedConnection link =
            task.onTaskComplete.Add([&seen](GameTask& done) { seen.push_back(done.Progress()); });
        // The start is set silently, so a case that begins at or above the target has announced
        // nothing before its raise.
        task.OverrideProgress(c.start, false);
        task.RegisterTask();
        task.RegisterTask();
        coins.Raise(c.value);
        EXPECT_EQ(task.Progress(), c.progress);
        EXPECT_EQ(static_cast<int>(seen.size()), c.completions);
        // The cases without a completion leave the vector empty, and front() may not be called on
        // an empty vector.
        if (!seen.empty()) {
            // For 900 + 250 the listener reads 1000, although the task ends at 1150: the progress
            // is at the target while listeners run, and the excess shows only afterwards.
            EXPECT_EQ(seen.front(), 1000) << "listeners see the task at its target";
        }
    }
    EXPECT_TRUE(FinishedMissions(analytics).empty()) << "int-fed tasks send no analytics";
}

TEST_F(GameTaskTest, OverridingProgressCompletesSilentlyUnlessAsked) {
    auto task = CountingTask(4);
    task->OverrideProgress(4, false);
    EXPECT_TRUE(task->Completed());
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(FinishedMissions(analytics).empty());

    // The progress is already 4, so nothing is crossed here; the flag alone brings the listener
    // and the analytics event.
    task->OverrideProgress(4, true);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(FinishedMissions(analytics), std::vector<std::string>{"daily_12"});
}

TEST_F(GameTaskTest, RestoringKeepsTheBuiltTargetWhenTheSavedOneChanged) {
    auto task = CountingTask(8);
    GameTaskData saved;
    saved.id = "daily_12";
    saved.progress = 4;
    saved.target = 10;
    saved.rewardClaimed = true;
    // With a saved target of 10 against a built one of 8, the progress and the claimed flag are
    // taken from the record and the target is not.
    task->RestoreData(saved);
    EXPECT_EQ(task->Progress(), 4);
    EXPECT_EQ(task->Target(), 8);
    EXPECT_TRUE(task->RewardClaimed());

    saved.target = 8;
    saved.progress = 11;
    saved.rewardClaimed = false;
    task->RestoreData(saved);
    EXPECT_EQ(task->Progress(), 11) << "the same target: the saved record whole, progress above the target too";
    EXPECT_FALSE(task->RewardClaimed());
}

TEST_F(GameTaskTest, BodiesThatDoNotFitTheirArgumentsAreLoggedAndShownRaw) {
    const std::string target[] = {"7"};
    EXPECT_EQ(GameTask::FormatString("Finish all daily tasks {0} times", target), "Finish all daily tasks 7 times");
    EXPECT_EQ(GameTask::FormatString("Visit instagram page", target), "Visit instagram page");
    // Doubled braces stand for literal ones: the outer pairs become "{" and "}", and the {0}
    // between them becomes 7.
    EXPECT_EQ(GameTask::FormatString("{{{0}}}", target), "{7}");
    // With one argument only index 0 exists. The five fail in turn by an index out of range, an
    // unclosed brace, a missing index, a lone closing brace and an index that is no number.
    for (const char* bad : {"Deliver {1} jobs", "Deliver {0 jobs", "Deliver {} jobs", "Deliver 0} jobs", "{x}"}) {
        SCOPED_TRACE(bad);
        // A new capture for each text, so that a line logged for an earlier one cannot satisfy the
        // check.
        Engine::LogCapture log;
        EXPECT_EQ(GameTask::FormatString(bad, target), bad);
        EXPECT_TRUE(log.Contains("[GameTask] Could not format"));
    }
}

TEST(GameTaskClaimTest, AClaimPaysOnceWithTheFlagSetBeforeTheGrants) {
    KivvyTest::GameSceneHarness harness;
    harness.Start();
    Game& game = harness.Game();
    Engine::Event<> event;
    const GameTask* claimedTask = nullptr;
    // The failing reward comes first in the list, so the currency behind it is paid only if a
    // failed grant does not end the loop.
    auto failing = std::make_shared<SpyReward>(claimedTask, false);
    auto task = std::make_shared<GameTask>(
        "weekly_2", "Scrap Fusion", "Scrap {0} parts", 0, 2,
        GameTask::RewardList{failing, std::make_shared<CurrencyReward>(Currency(CurrencyType::Zindo, 20))}, &event);
    claimedTask = task.get();
    int claims = 0;
    Engine::ScopedConnection link = task->onRewardClaim.Add([&claims](GameTask&) { ++claims; });
    // The balance is compared with this reading, so the test does not depend on what a new game
    // starts with.
    const std::int64_t zindo = game.PlayerWallet().AmountOf(CurrencyType::Zindo);

    // One of two parts: the claim has to be refused with a dialog, before any reward is touched.
    task->OverrideProgress(1, false);
    task->ClaimReward(game);
    ASSERT_NE(DialogSystem::TopDialog(), nullptr);
    EXPECT_EQ(DialogSystem::TopDialog()->Header(), "Something went wrong");
    EXPECT_FALSE(task->RewardClaimed());
    EXPECT_TRUE(failing->grants.empty());
    // Removed so that the check for no visible dialog below speaks only of the successful claim.
    DialogSystem::RemoveFromTop();

    task->OverrideProgress(2, false);
    task->ClaimReward(game);
    EXPECT_TRUE(task->RewardClaimed());
    EXPECT_TRUE(failing->claimedDuringGrant);
    EXPECT_EQ(failing->grants, std::vector<std::string>{"weekly_2 from a task"});
    EXPECT_EQ(game.PlayerWallet().AmountOf(CurrencyType::Zindo), zindo + 20) << "a failed grant stops no other";
    EXPECT_EQ(claims, 1);
    EXPECT_FALSE(DialogSystem::IsDialogVisible());

    // The task is still complete, so this refusal comes from the claimed flag alone; wallet,
    // grants and listener count all stay as they were.
    task->ClaimReward(game);
    EXPECT_EQ(DialogSystem::TopDialog()->Header(), "Something went wrong");
    EXPECT_EQ(game.PlayerWallet().AmountOf(CurrencyType::Zindo), zindo + 20);
    EXPECT_EQ(failing->grants.size(), 1u);
    EXPECT_EQ(claims, 1);
}
