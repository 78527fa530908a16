#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/ScreenDelegates.h"

namespace {

// One tracker moved through a table of placements against a 100 x 100 screen.
TEST(ScreenDelegatesTest, EntersOnceFullyVisibleAndAgainOnlyAfterBeingFullyHidden) {
    Kivvy::ScreenDelegates tracker;
    tracker.Rect().Place({0, 0}, {0, 0}, {10, 10});
    std::vector<std::string> events;
    Engine::ScopedConnection enter = tracker.onScreenEnter.Add([&] { events.push_back("enter"); });
    Engine::ScopedConnection exit = tracker.onScreenExit.Add([&] { events.push_back("exit"); });
    const Engine::FloatRect screen{0, 0, 100, 100};
    struct Step {
        float x;
        std::vector<std::string> expected;
    };
    const Step steps[] = {
        {20, {"enter"}}, // first time fully on screen
        {30, {}},        // still visible
        {95, {}},        // half off: neither
        {50, {}},        // back without having left fully
        {150, {"exit"}}, // fully off
        {200, {}},       // still off
        {95, {}},        // partly back
        {40, {"enter"}}, // fully back
    };
    for (const Step& step : steps) {
        SCOPED_TRACE("x " + std::to_string(step.x));
        events.clear();
        tracker.Rect().anchoredPosition.x = step.x;
        tracker.OnScrolled(screen);
        EXPECT_EQ(events, step.expected);
    }
}

} // namespace
