/*
 * Evaluates animation curves and colour gradients at chosen times and compares the results with
 * values worked out by hand, inside the keys, on them and beyond them.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Gradient.h"

namespace {

TEST(AnimationCurveTest, KeysWithSlopesMakeSmoothCurves) {
    const Engine::AnimationCurve linear = Engine::AnimationCurve::Linear({{0, 0}, {1, 10}, {3, 6}});
    const Engine::AnimationCurve eased = Engine::AnimationCurve::EaseInOut(0, 0, 2, 1);
    const float inf = std::numeric_limits<float>::infinity();
    // Infinite slopes on both sides of a segment hold the first value until the next key is
    // reached, so 0.99 still gives 1.
    const Engine::AnimationCurve stepped({{0, 1, 0, inf}, {1, 5, inf, 0}});
    struct Case {
        const Engine::AnimationCurve* curve;
        float time;
        float value;
    };
    // The eased values follow 3u² - 2u³ with u = time / 2: at 0.5, u is 0.25 and the result 0.1875
    // - 0.03125 = 0.15625.
    const Case cases[] = {
        {&linear, -1, 0},         {&linear, 0.5f, 5}, {&linear, 2, 8},      {&linear, 9, 6},  {&eased, 1, 0.5f},
        {&eased, 0.5f, 0.15625f}, {&eased, 2, 1},     {&stepped, 0.99f, 1}, {&stepped, 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_NEAR(c.curve->Evaluate(c.time), c.value, 1e-5f);
    }
}

TEST(AnimationCurveTest, WrapModesRepeatTheKeys) {
    Engine::AnimationCurve curve = Engine::AnimationCurve::Linear({{0, 0}, {2, 4}});
    curve.postWrap = Engine::WrapMode::Loop;
    EXPECT_NEAR(curve.Evaluate(3), 2, 1e-5f);
    curve.postWrap = Engine::WrapMode::PingPong;
    EXPECT_NEAR(curve.Evaluate(3), 2, 1e-5f);
    // Time 3 gives 2 in both modes, so this one tells them apart: 3.5 runs back to 0.5 and gives
    // 1, where Loop would give 3.
    EXPECT_NEAR(curve.Evaluate(3.5f), 1, 1e-5f);
    curve.preWrap = Engine::WrapMode::Loop;
    EXPECT_NEAR(curve.Evaluate(-0.5f), 3, 1e-5f);
}

TEST(GradientTest, BlendsColourAndAlphaKeysApart) {
    // At 0.25 the colour is halfway from red to blue, while alpha, with only two keys, has gone a
    // quarter of the way from 1 to 0.
    const Engine::Gradient gradient({{{1, 0, 0, 1}, 0}, {{0, 0, 1, 1}, 0.5f}, {{0, 1, 0, 1}, 1}}, {{1, 0}, {0, 1}});
    const Engine::Color quarter = gradient.Evaluate(0.25f);
    EXPECT_NEAR(quarter.r, 0.5f, 1e-5f);
    EXPECT_NEAR(quarter.b, 0.5f, 1e-5f);
    EXPECT_NEAR(quarter.a, 0.75f, 1e-5f);
    EXPECT_EQ(gradient.Evaluate(2), (Engine::Color{0, 1, 0, 0}));

    const Engine::Gradient fixed({{{1, 0, 0, 1}, 0.3f}, {{0, 0, 1, 1}, 0.6f}}, {}, Engine::GradientMode::Fixed);
    EXPECT_EQ(fixed.Evaluate(0.1f), (Engine::Color{1, 0, 0, 1}));
    // In fixed mode a time between two keys takes the colour of the later one. Without alpha keys,
    // alpha is 1.
    EXPECT_EQ(fixed.Evaluate(0.4f), (Engine::Color{0, 0, 1, 1}));
    EXPECT_EQ(Engine::Gradient::Between({0, 0, 0, 0}, {1, 1, 1, 1}).Evaluate(0.5f),
              (Engine::Color{0.5f, 0.5f, 0.5f, 0.5f}));
}

} // namespace
