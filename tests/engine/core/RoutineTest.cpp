/*
 * Runs coroutines by hand through a RoutineRunner and a FrameClock. Each move is a clock advance
 * followed by a Step, and the log shows how far the routine got. The cases cover every kind of
 * wait used here, a routine awaiting another, and routines stopped or destroyed while suspended.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Routine.h"

namespace {

// Both references live on in the suspended coroutine, so the log and the flag must outlast the
// runner.
Engine::Routine Waits(std::vector<std::string>& log, bool& flag) {
    log.push_back("start");
    co_await Engine::NextFrame();
    log.push_back("frame");
    co_await Engine::WaitForSeconds(1);
    log.push_back("scaled");
    co_await Engine::WaitForSecondsRealtime(2);
    log.push_back("real");
    co_await Engine::WaitUntil([&flag] { return flag; });
    log.push_back("condition");
}

Engine::Routine Child(std::vector<std::string>& log) {
    log.push_back("child start");
    co_await Engine::WaitForSeconds(0.5);
    log.push_back("child end");
}

Engine::Routine Parent(std::vector<std::string>& log) {
    log.push_back("parent start");
    // The child runs at once up to its own first wait, so "child start" is logged before Start
    // returns.
    co_await Child(log);
    log.push_back("parent after child");
}

} // namespace

TEST(RoutineTest, FirstPassRunsAtStartAndWaitsFollowTheirClocks) {
    Engine::FrameClock clock;
    Engine::RoutineRunner runner;
    std::vector<std::string> log;
    bool flag = false;
    runner.Start(Waits(log, flag), clock);
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));

    clock.Advance(0.1);
    runner.Step(clock);
    EXPECT_EQ(log.back(), "frame");

    // Scaled time: at half speed one real second is half a game second.
    clock.SetTimeScale(0.5f);
    // Adds 0.5 game seconds, short of the 1 awaited; the second advance completes it.
    clock.Advance(1.0);
    runner.Step(clock);
    EXPECT_EQ(log.back(), "frame");
    clock.Advance(1.0);
    runner.Step(clock);
    EXPECT_EQ(log.back(), "scaled");

    // Real time ignores the scale, and passes without frames too.
    clock.SetTimeScale(0.0f);
    // 1.5 seconds without frames and 0.4 with them make 1.9 of the 2 awaited. The 0.1 that follows
    // completes the wait, though game time stands still.
    clock.AdvanceRealOnly(1.5);
    clock.Advance(0.4);
    runner.Step(clock);
    EXPECT_EQ(log.back(), "scaled");
    clock.Advance(0.1);
    runner.Step(clock);
    EXPECT_EQ(log.back(), "real");

    // The condition is still false, so the routine stays suspended however many frames pass.
    clock.Advance(0.1);
    runner.Step(clock);
    EXPECT_EQ(log.back(), "real");
    flag = true;
    clock.Advance(0.1);
    runner.Step(clock);
    EXPECT_EQ(log.back(), "condition");
    EXPECT_EQ(runner.Count(), 0u);
}

TEST(RoutineTest, AwaitingAnotherRoutineResumesWhenItEnds) {
    Engine::FrameClock clock;
    Engine::RoutineRunner runner;
    std::vector<std::string> log;
    runner.Start(Parent(log), clock);
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start"}));
    clock.Advance(0.5);
    // One Step both ends the child and carries the parent on to its end.
    runner.Step(clock);
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start", "child end", "parent after child"}));
}

TEST(RoutineTest, EndsWithItsOwnerAndCanBeStopped) {
    Engine::FrameClock clock;
    std::vector<std::string> log;
    bool flag = false;
    {
        Engine::RoutineRunner runner;
        const Engine::RoutineId id = runner.Start(Waits(log, flag), clock);
        EXPECT_TRUE(runner.IsRunning(id));
        runner.Stop(id);
        EXPECT_FALSE(runner.IsRunning(id));
        clock.Advance(1);
        runner.Step(clock);
        EXPECT_EQ(log, (std::vector<std::string>{"start"}));
        runner.Start(Parent(log), clock);
    }
    // The runner died with a routine and its child suspended; nothing leaks or runs (the sanitizers check).
    EXPECT_EQ(log.back(), "child start");
}
