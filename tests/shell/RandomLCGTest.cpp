/*
 * Pins the numbers that RandomLCG draws, so that a change to its arithmetic shows up as a
 * different value. Known seeds are checked against exact results, two generators with one seed are
 * run side by side, and the seedless constructor is matched against draws from a copy of the
 * global Engine::Random.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "shell/RandomLCG.h"

namespace {

using Kivvy::RandomLCG;

TEST(RandomLCGTest, DrawsFollowTheBitFormulas) {
    // From seed 1 the seeds run 134775814, ...; each Range is the high half of seed times the bound.
    RandomLCG first(1);
    EXPECT_EQ(first.Range(10), 0);
    EXPECT_EQ(first.Range(100), 86);
    EXPECT_EQ(first.Range(1000), 202);
    EXPECT_EQ(first.Range(7), 1);

    // Seeds chosen so that the next one is 0x11223344, 0xFFFFFFFF, 0x80000000 and 0x7FFFFFFF.
    RandomLCG colour(3333686439u);
    // One step gives 0x11223344; red, green and blue come from its top three bytes in that order,
    // and the low byte 0x44 goes unused.
    const Engine::Color c = colour.ColorRGB();
    EXPECT_EQ(colour.seed, 0x11223344u);
    EXPECT_FLOAT_EQ(c.r, 0x11 / 255.0f);
    EXPECT_FLOAT_EQ(c.g, 0x22 / 255.0f);
    EXPECT_FLOAT_EQ(c.b, 0x33 / 255.0f);
    EXPECT_EQ(c.a, 1.0f);

    const struct {
        std::uint32_t seed;
        bool boolean;
        int range;
    } edges[] = {{1298181734u, false, 999}, {2796574515u, false, 500}, {3445665382u, true, 499}};
    // The halfway point decides Boolean: 0x80000000 gives false and 500 of 1000, 0x7FFFFFFF gives
    // true and 499.
    for (const auto& e : edges) {
        SCOPED_TRACE(std::to_string(e.seed));
        EXPECT_EQ(RandomLCG(e.seed).Boolean(), e.boolean);
        EXPECT_EQ(RandomLCG(e.seed).Range(1000), e.range);
    }
    EXPECT_EQ(RandomLCG(5).Range(0), 0);
    EXPECT_EQ(RandomLCG(5).Range(-3), 0);
}

TEST(RandomLCGTest, SameSeedSameSequenceAndRangeStaysBelowItsBound) {
    RandomLCG a(0xC0FFEEu);
    RandomLCG b(0xC0FFEEu);
    for (int i = 1; i < 2000; ++i) {
        const int value = a.Range(i);
        ASSERT_EQ(value, b.Range(i));
        ASSERT_GE(value, 0);
        ASSERT_LT(value, i);
    }
    const std::vector<std::string> hair = {"short", "long", "bald"};
    EXPECT_EQ(a.Element(hair), b.Element(hair));
}

TEST(RandomLCGTest, DefaultSeedComesFromTwoGlobalDraws) {
    Engine::Random::Global().Seed(7);
    Engine::Random copy = Engine::Random::Global();
    const auto r1 = static_cast<std::uint32_t>(copy.Range(0, 65536));
    const auto r2 = static_cast<std::uint32_t>(copy.Range(0, 65536));
    // The shift stays within 0 to 31: low bits 5 give 21, and 20 give 4.
    EXPECT_EQ(RandomLCG().seed, r1 << ((r2 & 31u) ^ 16u));
    // Equal next values show that the constructor took exactly two global draws.
    EXPECT_EQ(Engine::Random::Global().NextU64(), copy.NextU64());
}

} // namespace
