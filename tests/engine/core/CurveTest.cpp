/*
 * Checks a curve of straight lines between keys, which holds its end values outside them.
 */
#include <gtest/gtest.h>

#include "engine/core/Curve.h"

namespace {

TEST(CurveTest, LinearBetweenKeysAndFlatOutside) {
    const Engine::Curve curve({{2.0f, 1.0f}, {6.0f, 3.0f}, {10.0f, 3.0f}});
    const struct {
        float time, value;
    } cases[] = {{-5.0f, 1.0f}, {2.0f, 1.0f}, {4.0f, 2.0f}, {5.0f, 2.5f}, {6.0f, 3.0f}, {8.0f, 3.0f}, {99.0f, 3.0f}};
    for (const auto& c : cases) {
        // Halfway from (2, 1) to (6, 3), time 4 gives 2.
        SCOPED_TRACE(c.time);
        EXPECT_FLOAT_EQ(curve.Evaluate(c.time), c.value);
    }
    // A curve without keys gives 0.
    EXPECT_EQ(Engine::Curve().Evaluate(3.0f), 0.0f);
}

} // namespace
