/*
 * Drives a ScrapMechanic through its cycle: a load takes it from Idle to Processing, a tick at the
 * end time makes it Done, and collecting returns it to Idle. The fixture supplies ten duplicates
 * of one part and a hand-set clock, so long waits are checked without waiting. Refused loads and
 * an early finish are covered as well.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Clock.h"
#include "engine/core/DateTime.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "fleet/FleetTestSupport.h"
#include "fleet/ScrapMechanic.h"
#include "fleet/VehiclePart.h"
#include "shell/GameTime.h"

using namespace Kivvy;

namespace {

class ScrapMechanicTest : public testing::Test {
protected:
    ScrapMechanicTest() {
        crusher.Load(record);
        crusher.SetClock(wall);
        part->AddDuplicates(10);
    }

    Engine::ManualWallClock wall{Engine::DateTime(2026, 3, 1, 12, 0, 0, Engine::DateTimeKind::Utc)};
    ScrapMechanicData record;
    ScrapMechanic crusher;
    std::unique_ptr<VehiclePart> part = KivvyTest::MakePart("p", "Part", VehicleStatModifierType::SpeedModifier, 1.1f);
};

} // namespace

TEST_F(ScrapMechanicTest, ThreeDuplicatesTakeTenHoursForFifteenScrap) {
    crusher.ScrapParts(*part, 3);
    EXPECT_EQ(part->Duplicates(), 7) << "taken at once";
    EXPECT_EQ(crusher.State(), ScrapMechanicState::Processing);
    EXPECT_EQ(crusher.ProcessingEndTime(), wall.UtcNow() + Engine::TimeSpan::FromMinutes(600));
    EXPECT_EQ(crusher.ScrapCurrencyReward(), 15);

    // The prices fit one per full 20 minutes left, with a minimum of one: 59 minutes give 2, 25
    // give 1, and half a minute still gives 1.
    const struct {
        double minutesLeft;
        std::int64_t cost;
    } costs[] = {{600, 30}, {59, 2}, {25, 1}, {0.5, 1}};
    for (const auto& c : costs) {
        SCOPED_TRACE(c.minutesLeft);
        wall.Set(crusher.ProcessingEndTime() - Engine::TimeSpan::FromMinutes(c.minutesLeft));
        EXPECT_EQ(crusher.InstantFinishCost().Amount, c.cost);
    }

    int scrapped = 0;
    // The event is static and the handler refers to a local, so the link is declared after
    // `scrapped` and is destroyed before it.
    Engine::ScopedConnection link = ScrapMechanic::onPartScrap.Add([&] { ++scrapped; });
    EXPECT_EQ(crusher.CollectScrapReward(), 0) << "not done yet";
    // The wall clock still stands half a minute before the end; the time passed to Tick is what
    // completes the load.
    crusher.Tick(crusher.ProcessingEndTime());
    EXPECT_EQ(crusher.State(), ScrapMechanicState::Done);
    EXPECT_EQ(crusher.InstantFinishCost().Amount, 0);
    EXPECT_EQ(crusher.CollectScrapReward(), 15);
    EXPECT_EQ(scrapped, 3) << "once per duplicate";
    EXPECT_EQ(crusher.State(), ScrapMechanicState::Idle);
    EXPECT_EQ(crusher.ScrapCurrencyReward(), 0);
}

TEST_F(ScrapMechanicTest, RefusedLoadsChangeNothing) {
    Engine::LogCapture logs;
    crusher.ScrapParts(*part, 0);
    crusher.ScrapParts(*part, 11);
    EXPECT_EQ(crusher.State(), ScrapMechanicState::Idle);
    EXPECT_EQ(part->Duplicates(), 10);

    crusher.ScrapParts(*part, 2);
    // The first load of two is still processing, so this one must take no duplicates: 10 - 2
    // leaves 8, not 6.
    crusher.ScrapParts(*part, 2);
    EXPECT_EQ(part->Duplicates(), 8);
    EXPECT_EQ(crusher.ScrappedPartsCount(), 2);
    EXPECT_TRUE(logs.Contains("[ScrapMechanic] You need to select at least one part!"));
    EXPECT_TRUE(logs.Contains("[ScrapMechanic] Selected more duplicates than available!"));
    EXPECT_TRUE(logs.Contains("[ScrapMechanic] Scrap machine is still in use!"));
}

TEST_F(ScrapMechanicTest, InstantFinishCollectsAtOnce) {
    crusher.ScrapParts(*part, 4);
    EXPECT_EQ(crusher.InstantFinishScraping(), 20);
    EXPECT_EQ(crusher.State(), ScrapMechanicState::Idle);
    EXPECT_EQ(crusher.InstantFinishScraping(), 0) << "nothing in the crusher";
}
