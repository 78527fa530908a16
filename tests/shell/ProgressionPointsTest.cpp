/*
 * Checks how experience points turn into levels and how a level is limited before it scales a
 * reward. Authored pairs of level and step size are summed into one lower bound per level, and the
 * counter then reads level, distance and progress from those bounds. Listeners collect the events,
 * so the tests can also check their order. Tables with no steps, a single bound or a step of zero
 * get their own test, since progress is a division by the step size.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "shell/ProgressionPoints.h"
#include "shell/RewardScaling.h"

namespace {

using Kivvy::ProgressionLevelPointsPair;
using Kivvy::ProgressionPoints;

// Bounds 0, 100, 200, 300, 500 for levels 1 to 5.
ProgressionPoints ExampleCounter() {
    // A pair's step holds until the next pair's level. Levels 2 to 4 add 100 each except that
    // level 2 starts from 0, giving 100, 200 and 300, and level 5 adds 200, giving 500.
    const ProgressionLevelPointsPair pairs[] = {{1, 0}, {2, 100}, {5, 200}};
    return ProgressionPoints(pairs);
}

} // namespace

TEST(ProgressionPointsTest, BuildsCumulativeBoundsFromTheAuthoredSteps) {
    // Levels below the first pair use its step too: {3, 10}, {4, 20} gives 10, 20, 30 and then 30
    // + 20 = 50. The table ends at the highest level named, and the order of the pairs does not
    // matter.
    const struct {
        const char* name;
        std::vector<ProgressionLevelPointsPair> pairs;
        std::vector<std::int64_t> levels;
    } cases[] = {
        {"example", {{1, 0}, {2, 100}, {5, 200}}, {0, 100, 200, 300, 500}},
        {"unsorted", {{5, 200}, {1, 0}, {2, 100}}, {0, 100, 200, 300, 500}},
        {"first pair above level 1", {{3, 10}, {4, 20}}, {10, 20, 30, 50}},
        {"one pair", {{3, 50}}, {50, 100, 150}},
        {"empty", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProgressionPoints::BuildLevels(c.pairs), c.levels);
    }
}

TEST(ProgressionPointsTest, LevelsAndBoundsFollowThePoints) {
    ProgressionPoints counter = ExampleCounter();
    // For 450 points the level is 4 with bounds 300 and 500, so 50 are left and progress is 150 /
    // 200 = 0.75. At 900 the last step is still used: 600 / 200 = 3.
    const struct {
        std::int64_t points;
        int level;
        std::int64_t toNext;
        float progress;
    } cases[] = {
        {0, 1, 100, 0.0f}, {99, 1, 1, 0.99f}, {100, 2, 100, 0.0f}, {450, 4, 50, 0.75f},
        {500, 5, 0, 1.0f}, {900, 5, 0, 3.0f}, // Past the top the bar runs over, at the last step's size.
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        counter.SetPoints(c.points);
        EXPECT_EQ(counter.CurrentLevel(), c.level);
        EXPECT_EQ(counter.GetPointsToNextLevel(), c.toNext);
        EXPECT_FLOAT_EQ(counter.ProgressToNextLevel(), c.progress);
        EXPECT_EQ(counter.IsMaxLevel(), c.level == 5);
    }
    EXPECT_EQ(counter.GetLevelBounds(1), (std::pair<std::int64_t, std::int64_t>{0, 100}));
    EXPECT_EQ(counter.GetLevelBounds(4), (std::pair<std::int64_t, std::int64_t>{300, 500}));
    // The top level has no upper bound of its own, so it returns the last step, the same pair as
    // level 4.
    EXPECT_EQ(counter.GetLevelBounds(5), (std::pair<std::int64_t, std::int64_t>{300, 500}));
    // 250 points lie in level 3, from 200 to 300. Level 99 is treated as the top level, 500 - 250
    // = 250 away, and a level already passed is 0 away.
    counter.SetPoints(250);
    EXPECT_EQ(counter.PointsRelative(), 50);
    EXPECT_EQ(counter.CurrentLevelMaxBoundRelative(), 100);
    EXPECT_EQ(counter.GetPointsToLevel(5), 250);
    EXPECT_EQ(counter.GetPointsToLevel(99), 250);
    EXPECT_EQ(counter.GetPointsToLevel(2), 0);
    EXPECT_EQ(counter.MaxPoints(), 500);

    Engine::LogCapture log;
    EXPECT_EQ(counter.GetLevelBounds(0), (std::pair<std::int64_t, std::int64_t>{-1, -1}));
    EXPECT_TRUE(log.Contains("Level must be number greater than 0!"));
    // Below the lowest bound of 0 there is no level, so both the level and the distance to the
    // next are -1.
    counter.SetPoints(-5);
    EXPECT_EQ(counter.CurrentLevel(), -1);
    EXPECT_TRUE(log.Contains("Progression has less points than lowest bound!"));
    EXPECT_EQ(counter.GetPointsToNextLevel(), -1);
}

TEST(ProgressionPointsTest, AddingPointsRaisesEveryLevelGainedInOrderThenThePointsOnce) {
    ProgressionPoints counter = ExampleCounter();
    std::vector<std::string> events;
    Engine::ScopedConnection levels =
        counter.onLevelUp.Add([&](int level) { events.push_back("level " + std::to_string(level)); });
    Engine::ScopedConnection points = counter.onPointsChanged.Add(
        [&](ProgressionPoints& c) { events.push_back("points " + std::to_string(c.Points())); });

    // 50 stays in level 1. Adding 260 gives 310 and passes the bounds 100, 200 and 300, so three
    // levels are raised before the one points event. Taking 10 away gives 300, which is still
    // level 4, and only the points event follows.
    counter.AddPoints(50);
    counter.AddPoints(260);
    counter.AddPoints(-10);
    EXPECT_EQ(events,
              (std::vector<std::string>{"points 50", "level 2", "level 3", "level 4", "points 310", "points 300"}));

    events.clear();
    // Adds exactly the missing points, 500 - 300 = 200.
    counter.InstantLevelUp();
    counter.InstantLevelUp(); // At the top there is nothing more to add.
    EXPECT_EQ(events, (std::vector<std::string>{"level 5", "points 500"}));
}

TEST(ProgressionPointsTest, TablesWithoutStepsNeverDivideByZero) {
    Engine::LogCapture log;
    ProgressionPoints empty;
    int levelUps = 0;
    Engine::ScopedConnection link = empty.onLevelUp.Add([&](int) { ++levelUps; });
    EXPECT_EQ(empty.CurrentLevel(), -1);
    EXPECT_EQ(empty.GetPointsToNextLevel(), -1);
    EXPECT_EQ(empty.GetPointsToLevel(3), 0);
    EXPECT_EQ(empty.GetLevelBounds(1), (std::pair<std::int64_t, std::int64_t>{-1, -1}));
    EXPECT_EQ(empty.ProgressToNextLevel(), 0.0f);
    empty.InstantLevelUp(); // -1 points to the next level: nothing is taken away.
    EXPECT_EQ(empty.Points(), 0);
    EXPECT_EQ(levelUps, 0);

    // A level that costs nothing is already complete.
    ProgressionPoints freeLevel(std::vector<std::int64_t>{0, 100, 100});
    // At 100 points the equal bounds of levels 2 and 3 are both reached, so the level is 3. The
    // last step is 100 - 100 = 0, and progress is given as 1 without dividing by it.
    freeLevel.SetPoints(100);
    EXPECT_EQ(freeLevel.CurrentLevel(), 3);
    EXPECT_EQ(freeLevel.ProgressToNextLevel(), 1.0f);
    ProgressionPoints single(std::vector<std::int64_t>{0});
    EXPECT_EQ(single.GetLevelBounds(1), (std::pair<std::int64_t, std::int64_t>{0, 0}));
    EXPECT_EQ(single.ProgressToNextLevel(), 1.0f);

    // Climbing from below the first bound starts at level 1; there is no level 0 to reward.
    ProgressionPoints late(std::vector<std::int64_t>{50, 100});
    std::vector<int> gained;
    Engine::ScopedConnection lateLink = late.onLevelUp.Add([&](int level) { gained.push_back(level); });
    // With 0 points the counter is below the first bound of 50, where the distance to the next
    // level is -1, so nothing is added. The 120 points after that pass 50 and 100 and raise levels
    // 1 and 2.
    late.InstantLevelUp();
    EXPECT_EQ(late.Points(), 0);
    late.AddPoints(120);
    EXPECT_EQ(gained, (std::vector<int>{1, 2}));
}

TEST(RewardScalingTest, LevelsAreClampedToEachCurrencysCap) {
    using Kivvy::CurrencyType;
    using Kivvy::RewardScaling;
    // The lower limit is 1 and the upper one depends on the currency, so level 30 becomes 25 for
    // Coins, 12 for Zindo and 10 for Scrap. For must agree with the direct functions.
    const struct {
        const char* name;
        int value;
        int expected;
    } cases[] = {
        {"Coins(0)", RewardScaling::Coins(0), 1},
        {"Coins(-3)", RewardScaling::Coins(-3), 1},
        {"Coins(7)", RewardScaling::Coins(7), 7},
        {"Coins(30)", RewardScaling::Coins(30), 25},
        {"Zindo(30)", RewardScaling::Zindo(30), 12},
        {"Zindo(12)", RewardScaling::Zindo(12), 12},
        {"Xp(30)", RewardScaling::Xp(30), 10},
        {"For(Coins, 30)", RewardScaling::For(CurrencyType::Coins, 30), 25},
        {"For(Zindo, 30)", RewardScaling::For(CurrencyType::Zindo, 30), 12},
        {"For(Scrap, 30)", RewardScaling::For(CurrencyType::Scrap, 30), 10},
        {"For(CityKeys, 0)", RewardScaling::For(CurrencyType::CityKeys, 0), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value, c.expected);
    }
}

TEST(RewardScalingTest, ClampRejectsACapBelowOne) {
    using Kivvy::RewardScaling;
    // With a cap below 1 the range from 1 to the cap is empty, so Clamp returns an error that
    // names the cap and no level.
    for (const int cap : {0, -4}) {
        SCOPED_TRACE(cap);
        const Engine::Result<int> clamped = RewardScaling::Clamp(5, cap);
        ASSERT_FALSE(clamped);
        EXPECT_EQ(clamped.Error().message, "the level cap " + std::to_string(cap) + " is below 1");
    }
    const struct {
        int level;
        int cap;
        int expected;
    } cases[] = {{5, 1, 1}, {0, 3, 1}, {3, 3, 3}, {2, 3, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " capped at " << c.cap);
        const Engine::Result<int> clamped = RewardScaling::Clamp(c.level, c.cap);
        ASSERT_TRUE(clamped);
        EXPECT_EQ(*clamped, c.expected);
    }
}
