#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "fleet/CrookedFunctionSolver.h"

namespace {

struct SolverCase {
    const char* name;
    float tMax, sInit, v, sMax, sFinal, tRefuel;
    float driven, tLeft, fuelLeft;
    int refuels;
    bool finished;
};

TEST(CrookedFunctionSolverTest, Table) {
    const SolverCase cases[] = {
        {"time ends first", 10, 100, 1, 100, 200, 50, 10, 0, 90, 0, false},
        {"drive empty then wait", 120, 100, 1, 100, 500, 50, 100, 20, 0, 0, false},
        {"several refuel cycles", 1080, 100, 1, 100, 1000, 50, 730, 0, 70, 7, false},
        {"cycles end waiting", 1020, 100, 1, 100, 1000, 50, 700, 20, 0, 6, false},
        {"finished with fuel left", 100, 100, 1, 100, 40, 50, 40, 60, 60, 0, true},
        {"finished exactly empty", 1000, 100, 1, 100, 300, 50, 300, 600, 0, 2, true},
        {"empty tank waits less than the refill", 30, 0, 1, 100, 500, 50, 0, 30, 0, 0, false},
        {"empty tank waits exactly the refill", 50, 0, 1, 100, 500, 50, 0, 50, 0, 0, false},
        {"empty tank refuels then drives", 80, 0, 1, 100, 500, 50, 30, 0, 70, 1, false},
        {"distance equal to the rest", 40, 100, 1, 100, 40, 50, 40, 0, 60, 0, false},
        {"faster truck finishes early", 100, 100, 4, 100, 40, 50, 40, 90, 60, 0, true},
    };
    for (const SolverCase& c : cases) {
        SCOPED_TRACE(c.name);
        float t = c.tMax;
        float fuel = c.sInit;
        const Kivvy::CrookedFunctionResult r = Kivvy::CrookedFunctionSolver(t, fuel, c.v, c.sMax, c.sFinal, c.tRefuel);
        EXPECT_FLOAT_EQ(r.driven, c.driven);
        EXPECT_FLOAT_EQ(t, c.tLeft);
        EXPECT_FLOAT_EQ(fuel, c.fuelLeft);
        EXPECT_EQ(r.refuels, c.refuels);
        EXPECT_EQ(r.finished, c.finished);
    }
}

// A month away on one long road costs the same as a minute: the cycles are counted, not stepped.
TEST(CrookedFunctionSolverTest, LongAbsenceNeverOverdrives) {
    float t = 30.0f * 24 * 3600;
    float fuel = 5;
    const Kivvy::CrookedFunctionResult r = Kivvy::CrookedFunctionSolver(t, fuel, 0.5f, 20, 1e6f, 30);
    EXPECT_LE(r.driven, 1e6f);
    EXPECT_GE(fuel, 0.0f);
    EXPECT_LE(fuel, 20.0f);
    EXPECT_GT(r.refuels, 1000);
    EXPECT_GE(t, 0.0f);
}

// Whole refuel cycles take cycle x n from the time and add n x sMax to the distance. Rounded as two operations
// these inputs give the bits below; fused into one, as a machine with fused multiply-add would when allowed, the
// time or fuel left ends a few units in the last place away, and a replayed trip would drift.
TEST(CrookedFunctionSolverTest, CyclesRoundEachOperationOnItsOwn) {
    const struct {
        float tMax, sInit;
        int mph;
        float sMax, sFinal, tRefuel;
        float driven, tLeft, fuelLeft;
        int refuels;
        bool finished;
    } cases[] = {
        {7057, 44, 23, 208, 2741, 426, 0x1.36a8e8p+11f, 0, 0x1.b5c5c8p+5f, 12, false},
        {30239, 27, 89, 185, 2004, 32, 0x1.f5p+10f, 0x1.cca6cap+14f, 0x1.dp+5f, 11, true},
        {7496, 17, 51, 77, 1102, 444, 0x1.138p+10f, 0x1.bf0f08p+8f, 0x1.18p+6f, 15, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tMax << " s at " << c.mph << " mph");
        float t = c.tMax;
        float fuel = c.sInit;
        const float v = c.mph * 200.0f / 3600.0f; // miles per real second
        const Kivvy::CrookedFunctionResult r = Kivvy::CrookedFunctionSolver(t, fuel, v, c.sMax, c.sFinal, c.tRefuel);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(r.driven), std::bit_cast<std::uint32_t>(c.driven));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(t), std::bit_cast<std::uint32_t>(c.tLeft));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(fuel), std::bit_cast<std::uint32_t>(c.fuelLeft));
        EXPECT_EQ(r.refuels, c.refuels);
        EXPECT_EQ(r.finished, c.finished);
    }
}

} // namespace
