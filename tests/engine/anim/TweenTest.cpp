/*
 * Starts tweens on an image, steps the scene in frames of 1/60 s and checks the values on chosen
 * frames. A tween runs as a routine of its node, so its id can be asked about there and it ends
 * when the node is switched off. The last test checks the easing functions by themselves, without
 * a scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Ease.h"
#include "engine/anim/Tween.h"
#include "engine/render/Image.h"
#include "engine/scene/Canvas.h"
#include "support/SceneDriver.h"

namespace {

using Engine::Vector2;

class TweenTest : public ::testing::Test {
protected:
    TweenTest() {
        image = &driver.Canvas().AddChild<Engine::Image>("Badge");
        driver.Step();
    }

    KivvyTest::SceneDriver driver;
    Engine::Image* image = nullptr;
};

TEST_F(TweenTest, AMoveReachesItsEndOnTheFrameItsTimeIsUp) {
    int completed = 0;
    Engine::TweenOptions options;
    options.onComplete = [&completed] { ++completed; };
    const Engine::RoutineId id = Engine::Tween::Move(*image, {30, -12}, 0.5, options);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(image->Rect().anchoredPosition, Vector2{}) << "the first step runs at once, at the start";
    driver.Step(29);
    EXPECT_NE(image->Rect().anchoredPosition, (Vector2{30, -12}));
    // 0.5 s is 30 frames, so the linear move covers one unit in x per frame and stands at 29 after
    // 29 frames.
    EXPECT_NEAR(image->Rect().anchoredPosition.x, 29, 1e-3f);
    EXPECT_EQ(completed, 0);
    driver.Step();
    // Compared exactly, since the last frame has to land on the target itself and not on a rounded
    // value near it.
    EXPECT_EQ(image->Rect().anchoredPosition, (Vector2{30, -12}));
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(image->IsRoutineRunning(id));
}

TEST_F(TweenTest, ScaledTweensStopWithGameTimeAndUnscaledOnesGoOn) {
    Engine::TweenOptions unscaled;
    unscaled.time = Engine::TimeKind::Unscaled;
    Engine::Tween::Fade(*image, 0, 1, unscaled);
    auto& other = driver.Canvas().AddChild<Engine::Image>("Other");
    driver.Step();
    Engine::Tween::Scale(other, {2, 2}, 1);
    driver.Clock().SetTimeScale(0);
    driver.Step(60);
    EXPECT_EQ(image->GetColor().a, 0);
    EXPECT_EQ(other.Rect().scale, (Vector2{1, 1}));
    driver.Clock().SetTimeScale(2);
    // At double speed 30 frames make a full second of game time, which is all of the scale tween,
    // as none of it passed while the scale was 0.
    driver.Step(30);
    EXPECT_EQ(other.Rect().scale, (Vector2{2, 2}));
}

TEST_F(TweenTest, DelaysRoundsAndPingPong) {
    std::vector<float> seen;
    Engine::TweenOptions options;
    options.delaySeconds = 2.0 / 60;
    options.rounds = 2;
    options.loop = Engine::TweenLoop::PingPong;
    Engine::Tween::Run(
        *image, 3.0 / 60, [&seen](float t) { seen.push_back(t); }, options);
    driver.Step();
    EXPECT_TRUE(seen.empty()) << "still in its delay";
    // Eight calls fit well within these frames. The spare ones would show up any call made after
    // the second round.
    driver.Step(11);
    // A frame between the rounds, which then runs backwards.
    const std::vector<float> expected{0, 1.0f / 3, 2.0f / 3, 1, 1, 2.0f / 3, 1.0f / 3, 0};
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(seen[i], expected[i], 1e-4f);
    }
}

TEST_F(TweenTest, ATweenEndsWithItsNode) {
    Engine::Tween::Move(*image, {100, 0}, 1);
    driver.Step(10);
    image->SetActive(false);
    const Vector2 stopped = image->Rect().anchoredPosition;
    driver.Step(60);
    EXPECT_EQ(image->Rect().anchoredPosition, stopped);
    // Id 0 means that no tween was started.
    EXPECT_EQ(Engine::Tween::Move(*image, {0, 0}, 1), 0u) << "an inactive node runs no tween";
}

TEST(EaseTest, EveryCurveRunsFromZeroToExactlyOne) {
    // Walks the enum by number up to OutBounce, so an ease declared after that one would not be
    // covered.
    for (int e = 0; e <= static_cast<int>(Engine::Ease::OutBounce); ++e) {
        SCOPED_TRACE(e);
        const auto ease = static_cast<Engine::Ease>(e);
        EXPECT_NEAR(Engine::Evaluate(ease, 0), 0, 1e-6f);
        EXPECT_EQ(Engine::Evaluate(ease, 1), 1);
        // Times past the end are held at 1, also for curves that overshoot on the way.
        EXPECT_EQ(Engine::Evaluate(ease, 7), 1);
    }
    EXPECT_FLOAT_EQ(Engine::Evaluate(Engine::Ease::InQuad, 0.5f), 0.25f);
    EXPECT_FLOAT_EQ(Engine::Evaluate(Engine::Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_GT(Engine::Evaluate(Engine::Ease::OutBack, 0.8f), 1) << "overshoots before it settles";
}

} // namespace
