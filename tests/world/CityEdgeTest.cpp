/*
 * Checks how an incident on a road changes speed, top speed, fuel use and reward, and when a road
 * counts as unlocked. The table sets type and severity on a fresh edge per case, so a factor the
 * incident does not own has to stay at its neutral value.
 */
#include <gtest/gtest.h>

#include <limits>

#include "world/CityData.h"
#include "world/CityEdge.h"

namespace {

using Kivvy::IncidentSeverity;
using Kivvy::IncidentType;

TEST(CityEdgeTest, IncidentsChangeOnlyTheirOwnFactor) {
    // Infinity stands for no speed limit, and it compares equal to itself, so the exact check
    // below works.
    const float none = std::numeric_limits<float>::infinity();
    struct Case {
        IncidentType type;
        IncidentSeverity severity;
        float speed, maxSpeed, fuel, reward;
    };
    // Without an incident the severity has no effect. On a steep hill fuel use is the inverse of
    // the speed factor: 1 / 0.6 gives 1.6666667 and 1 / 0.2 gives 5.
    const Case cases[] = {
        {IncidentType::None, IncidentSeverity::High, 1.0f, none, 1.0f, 1.0f},
        {IncidentType::IcedRoad, IncidentSeverity::Low, 1.0f, none, 2.0f, 1.0f},
        {IncidentType::IcedRoad, IncidentSeverity::High, 1.0f, none, 5.0f, 1.0f},
        {IncidentType::TrafficJam, IncidentSeverity::Low, 1.0f, 30.0f, 1.0f, 1.0f},
        {IncidentType::TrafficJam, IncidentSeverity::High, 1.0f, 10.0f, 1.0f, 1.0f},
        {IncidentType::SteepHill, IncidentSeverity::Low, 0.6f, none, 1.6666667f, 1.0f},
        {IncidentType::SteepHill, IncidentSeverity::High, 0.2f, none, 5.0f, 1.0f},
        {IncidentType::Taxes, IncidentSeverity::Low, 1.0f, none, 1.0f, 0.8f},
        {IncidentType::Taxes, IncidentSeverity::High, 1.0f, none, 1.0f, 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type) * 10 + static_cast<int>(c.severity));
        Kivvy::CityEdge edge;
        edge.incidentType = c.type;
        edge.incidentSeverity = c.severity;
        EXPECT_EQ(edge.SpeedModifier(), c.speed);
        EXPECT_EQ(edge.MaxSpeedModifier(), c.maxSpeed);
        EXPECT_EQ(edge.RangeExhaustionRateModifier(), c.fuel);
        EXPECT_EQ(edge.RewardModifier(), c.reward);
    }
}

// One unlocked end is not enough, whatever lies at the other.
TEST(CityEdgeTest, UnlockedNeedsBothEnds) {
    Kivvy::CityData start;
    Kivvy::CityData end;
    Kivvy::CityEdge edge;
    edge.start = &start;
    edge.end = &end;
    start.unlocked = true;
    EXPECT_FALSE(edge.Unlocked());
    end.unlocked = true;
    EXPECT_TRUE(edge.Unlocked());
}

} // namespace
