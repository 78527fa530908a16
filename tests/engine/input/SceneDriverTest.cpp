/*
 * Checks the test driver itself: building a scene from a callback, moving its clocks, and finding
 * nodes by path. A Ticker node counts game and real seconds in two endless routines, so the
 * counters show how far each clock has moved.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Routine.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Scene.h"
#include "support/SceneDriver.h"

namespace {

// Counts seconds of game time and of real time in two routines.
class Ticker : public Engine::Node {
public:
    explicit Ticker(const Engine::WallClock& wall) : Node("Ticker"), wall(&wall) {}
    // A copy shares the wall clock but starts its counts at zero.
    Ticker(const Ticker& other) : Node(other), wall(other.wall) {}

    int gameSeconds = 0;
    int realSeconds = 0;
    Engine::DateTime lastWall;

protected:
    std::unique_ptr<Node> CloneSelf() const override { return std::make_unique<Ticker>(*this); }
    void Start() override {
        StartRoutine(CountGame());
        StartRoutine(CountReal());
    }

private:
    Engine::Routine CountGame() {
        for (;;) {
            co_await Engine::WaitForSeconds(1);
            ++gameSeconds;
            // Refreshed only when a game second passes, so a jump of the wall clock shows up after
            // the next one.
            lastWall = wall->UtcNow();
        }
    }
    Engine::Routine CountReal() {
        for (;;) {
            co_await Engine::WaitForSecondsRealtime(1);
            ++realSeconds;
        }
    }

    const Engine::WallClock* wall;
};

TEST(SceneDriverTest, BuildsAScenePutsTimeForwardAndNamesWhatIsMissing) {
    KivvyTest::SceneDriver driver({640, 360}, [](Engine::Scene& scene, KivvyTest::SceneDriver& self) {
        auto& canvas = scene.Root().AddChild<Engine::Canvas>("Canvas");
        canvas.AddChild<Ticker>(self.Wall());
        EXPECT_TRUE(self.Audio().IsSilent());
    });
    // 640 x 360 is twice the 320 x 180 art pixels.
    EXPECT_EQ(driver.Canvas().ScaleFactor(), 2);
    auto& ticker = driver.Get<Ticker>("Canvas/Ticker");
    driver.Step();

    driver.Clock().SetTimeScale(2);
    // At double speed, 4 game seconds take 2 real ones.
    driver.AdvanceGameTime(4);
    EXPECT_EQ(ticker.gameSeconds, 4);
    EXPECT_EQ(ticker.realSeconds, 2);
    // One real second adds 2 game seconds, 4 + 2 = 6.
    driver.AdvanceRealTime(1);
    EXPECT_EQ(ticker.realSeconds, 3);
    EXPECT_EQ(ticker.gameSeconds, 6);

    driver.AdvanceWallTime(Engine::TimeSpan::FromHours(5));
    driver.AdvanceGameTime(1);
    EXPECT_EQ(ticker.lastWall, Engine::DateTime(2026, 1, 1, 17, 0, 0, Engine::DateTimeKind::Utc));

    EXPECT_EQ(driver.Find("Canvas/Nobody"), nullptr);
    EXPECT_THROW(driver.Get("Canvas/Nobody"), std::logic_error);
    // The node exists but is no Canvas, and that throws just as a missing path does.
    EXPECT_THROW(driver.Get<Engine::Canvas>("Canvas/Ticker"), std::logic_error);
}

} // namespace
