/*
 * Checks how rewards hand out part duplicates. The fixture builds three parts that hold none, a
 * reward draws among them with a seeded random source, and each test compares what the reward
 * recorded with what the parts then hold. Those two can differ at the cap: the spreading reward
 * keeps the drawn counts, while the single-part reward records what was added. When no part
 * qualifies, the grant returns false and one dialog is shown. Parts keep their duplicates from one
 * grant to the next unless a test loads them again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "fleet/FleetTestSupport.h"
#include "fleet/VehiclePart.h"
#include "fleet/VehiclePartBase.h"

using namespace Kivvy;
using KivvyTest::MakePart;
using KivvyTest::MakeTruck;
using KivvyTest::RecordingFleetDialogs;

namespace {

class PartRewardTest : public testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            const std::string uid = "part-" + std::to_string(i);
            owned.push_back(MakePart(uid, uid, VehicleStatModifierType::SpeedModifier, 1.2f));
            // Loading a default record makes the part start with zero duplicates, so the sums
            // below count only what a test adds.
            owned.back()->Load(VehiclePartData{});
            // The raw pointer stays valid while owned grows, because moving a unique_ptr doesn't
            // move the part it points to.
            pool.push_back(owned.back().get());
        }
    }

    static int Total(const VehiclePartBase::Distribution& distribution) {
        return std::accumulate(distribution.begin(), distribution.end(), 0,
                               [](int sum, const auto& entry) { return sum + entry.second; });
    }
    // Reads the parts themselves, where Total reads the reward's own record. It walks pool, so a
    // test that shrinks pool also narrows this sum.
    int Held() const {
        return std::accumulate(pool.begin(), pool.end(), 0,
                               [](int sum, const VehiclePart* part) { return sum + part->Duplicates(); });
    }

    std::vector<std::unique_ptr<VehiclePart>> owned;
    std::vector<VehiclePart*> pool;
    RecordingFleetDialogs dialogs;
};

} // namespace

TEST_F(PartRewardTest, TheSpreadKeepsTheTotalOverManyDraws) {
    for (int amount : {1, 2, 5, 15}) {
        for (std::uint64_t seed = 1; seed <= 20; ++seed) {
            SCOPED_TRACE(testing::Message() << amount << " duplicates, seed " << seed);
            // Each round starts from empty parts; otherwise Held() would also count the duplicates
            // of the seeds before.
            for (VehiclePart* part : pool) {
                part->Load(VehiclePartData{});
            }
            Engine::Random random(seed);
            RandomVehicleParts reward(amount);
            ASSERT_TRUE(reward.Grant(pool, random, &dialogs));
            EXPECT_EQ(Total(reward.GrantedRewards()), amount);
            EXPECT_EQ(Held(), amount);
            // A part that was never drawn must be absent from the list, not present with a count
            // of zero.
            for (const auto& [part, count] : reward.GrantedRewards()) {
                EXPECT_GT(count, 0);
            }
        }
    }
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(PartRewardTest, TwoOrMoreAreAlwaysSplitIntoSeveralDraws) {
    // A single draw never takes the whole amount: over two candidates, two duplicates land on both parts for some
    // seeds, while one duplicate always goes to one part.
    pool.resize(2);
    int splits = 0;
    for (std::uint64_t seed = 1; seed <= 64; ++seed) {
        Engine::Random random(seed);
        // The parts aren't reloaded here. All 64 rounds add 192 duplicates together, far below the
        // cap, so neither part drops out of the draw.
        RandomVehicleParts two(2);
        ASSERT_TRUE(two.Grant(pool, random, &dialogs));
        splits += two.GrantedRewards().size() == 2 ? 1 : 0;
        RandomVehicleParts one(1);
        ASSERT_TRUE(one.Grant(pool, random, &dialogs));
        EXPECT_EQ(one.GrantedRewards().size(), 1u);
    }
    // Two even, independent draws over two parts would split about half the time, near 32 of 64.
    // The bounds accept 11 to 53, so they catch a draw that sticks to one part or one that always
    // alternates.
    EXPECT_GT(splits, 10);
    EXPECT_LT(splits, 54);

    // One candidate takes all fifteen, in several draws.
    std::vector<VehiclePart*> single{pool[0]};
    Engine::Random random(3);
    RandomVehicleParts fifteen(15);
    ASSERT_TRUE(fifteen.Grant(single, random, &dialogs));
    // Repeated draws of the same part are merged into one entry.
    ASSERT_EQ(fifteen.GrantedRewards().size(), 1u);
    EXPECT_EQ(fifteen.GrantedRewards()[0].second, 15);
}

TEST_F(PartRewardTest, PartsAtTheCapAreSkippedAndTheCapCutsWhatIsAdded) {
    pool[0]->AddDuplicates(VehiclePart::MAX_DUPLICATES);
    // pool[1] has room for one more, so it still counts as a candidate until its first duplicate
    // arrives.
    pool[1]->AddDuplicates(VehiclePart::MAX_DUPLICATES - 1);
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        Engine::Random random(seed);
        RandomVehicleParts reward(6);
        ASSERT_TRUE(reward.Grant(pool, random, &dialogs));
        for (const auto& [part, count] : reward.GrantedRewards()) {
            EXPECT_NE(part, pool[0]) << "seed " << seed;
        }
        // If four of the six fall on pool[1] while it has room for one, the record still says four
        // and the part gains one.
        EXPECT_EQ(Total(reward.GrantedRewards()), 6) << "the drawn counts are kept";
    }
    EXPECT_EQ(pool[1]->Duplicates(), VehiclePart::MAX_DUPLICATES);

    pool[2]->AddDuplicates(VehiclePart::MAX_DUPLICATES);
    Engine::Random random(1);
    RandomVehicleParts reward(3);
    EXPECT_FALSE(reward.Grant(pool, random, &dialogs)) << "every part at the cap";
    EXPECT_TRUE(reward.GrantedRewards().empty());
    // The list holds exactly one line, so the twenty successful grants before it showed no dialog.
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{"centred Parts unclaimed: You do not own a truck that can equip "
                                                      "parts."});
}

TEST_F(PartRewardTest, TheLockedVariantDrawsOnlyAmongLockedParts) {
    // One duplicate is enough to unlock a part, which leaves pool[1] as the only locked one.
    pool[0]->AddDuplicates(1);
    pool[2]->AddDuplicates(1);
    Engine::Random random(5);
    RandomLockedVehicleParts reward(4);
    ASSERT_TRUE(reward.Grant(pool, random, &dialogs));
    ASSERT_EQ(reward.GrantedRewards().size(), 1u);
    EXPECT_EQ(reward.GrantedRewards()[0].first, pool[1]);
    // The first duplicate alone would unlock pool[1], yet the whole amount of four lands on it.
    EXPECT_EQ(pool[1]->Duplicates(), 4);

    RandomLockedVehicleParts again(1);
    EXPECT_FALSE(again.Grant(pool, random, &dialogs)) << "nothing is locked any more";
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_FALSE(RandomVehicleParts(1).Grant({}, random, &dialogs)) << "no part at all";
    EXPECT_EQ(dialogs.shown.size(), 2u);
}

TEST_F(PartRewardTest, ATruckRewardDrawsFromThatTruckOnly) {
    auto truck = MakeTruck("t");
    truck->allParts.push_back(MakePart("own-1", "Own-1", VehicleStatModifierType::SpeedModifier, 1.2f));
    truck->allParts[0]->Load(VehiclePartData{});
    Engine::Random random(2);
    // With a truck given, the candidates come from its allParts and the pool passed to Grant is
    // ignored, which is why Held() stays at zero.
    RandomVehicleParts reward(5, truck.get());
    ASSERT_TRUE(reward.Grant(pool, random, &dialogs));
    EXPECT_EQ(truck->allParts[0]->Duplicates(), 5);
    EXPECT_EQ(Held(), 0);
}

TEST_F(PartRewardTest, TheSinglePartRewardRecordsWhatWasReallyAdded) {
    pool.resize(1);
    // Leaves room for two of the ten. Cutting the pool to one part makes the drawn part certain
    // for any seed.
    pool[0]->AddDuplicates(VehiclePart::MAX_DUPLICATES - 2);
    Engine::Random random(4);
    RandomVehiclePart reward(10);
    ASSERT_TRUE(reward.Grant(pool, random, &dialogs));
    ASSERT_EQ(reward.GrantedRewards().size(), 1u);
    EXPECT_EQ(reward.GrantedRewards()[0].second, 2);
    EXPECT_EQ(pool[0]->Duplicates(), VehiclePart::MAX_DUPLICATES);
}
