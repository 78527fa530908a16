/*
 * Runs a recording map screen inside a full game scene and follows one truck from its home city
 * onto a road. The scene's Map passes dot and truck clicks to the screen's overridden handlers,
 * while the game's city and road data decide what the dots, lines and markers show. The truck's
 * departure is checked after hiding and showing the screen again, since that is when its marker is
 * expected.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/render/WorldSprite.h"
#include "engine/scene/Scene.h"
#include "fleet/Truck.h"
#include "fleet/TruckState.h"
#include "services/Analytics.h"
#include "shell/Game.h"
#include "support/GameSceneHarness.h"
#include "world/CityData.h"
#include "world/CityEdge.h"
#include "world/Map.h"
#include "world/MapBase.h"
#include "world/MapData.h"
#include "world/TruckMarker.h"

using namespace Kivvy;

namespace {

// A map screen that writes down the clicks the map hands it.
class RecordingMapScreen final : public MapBase {
public:
    using MapBase::MapBase;
    bool TrucksInteractible() const override { return true; }
    void OnMapDotClick(MapDot& dot) override { clicks.push_back(dot.city->name); }
    void OnTruckClick(Truck& truck) override { clicks.push_back("truck " + truck.vehicleName); }

    // Dots are written as the bare city name and trucks with a "truck " prefix, so one list keeps
    // both kinds apart and in order.
    std::vector<std::string> clicks;
};

class MapBaseTest : public testing::Test {
protected:
    MapBaseTest()
        : harness({.screen = {1280, 720}, .arrange = [this](KivvyTest::GameSceneHarness& h) {
                       screen = &h.Game().AddChild<RecordingMapScreen>("WorldMap");
                       screen->MoveBelow(*h.Game().topPanel.Get());
                       screen->SetActive(false);
                   }}) {
        // The arrange step above fills the screen pointer while the harness is being constructed,
        // so it is usable here; the map is asked for after Start.
        harness.Start();
        map = screen->GetMap();
    }

    RecordingMapScreen* screen = nullptr; // set while the harness is built, so declared before it
    Map* map = nullptr;
    KivvyTest::GameSceneHarness harness;
};

TEST_F(MapBaseTest, AMapScreenShowsTheOwnedTrucksAndTakesTheMapsClicksWhileShown) {
    Game& game = harness.Game();
    ASSERT_NE(map, nullptr) << "the scene's one map";
    Truck& standing = *game.World().allTrucks.front();
    // Granting the truck comes before the first Show, which is expected to count it: one truck on
    // the home dot and no marker, because it stands in a city.
    ASSERT_TRUE(standing.GrantReward(game, Analytics::Source::BuyTruck, "test"));
    CityData* home = standing.CurrentCity();
    ASSERT_NE(home, nullptr);

    screen->Show();
    EXPECT_TRUE(map->ActiveInHierarchy());
    MapDot& homeDot = *map->DotOf(*home);
    EXPECT_EQ(homeDot.TruckCount(), 1);
    EXPECT_EQ(map->MarkersInUse(), 0);

    // The road reward the controller puts on a road shows on its line.
    CityEdge& road = *game.World().cityGraph.cityEdgesWithExtraReward.front();
    road.extraRewardData->rewardType = ExtraRewardType::Zindo;
    MapLine* line = game.MapLineOf(road);
    ASSERT_EQ(line, map->LineOf(road)) << "the controller and the map share the line";
    line->SetExtraRewardTexture();
    line->SetExtraRewardVisible(true);
    harness.Advance(0.02);
    const std::string roadPath = "MapWorld/Map/Lines/Road " + road.start->name + " - " + road.end->name + "/Reward";
    auto* reward = dynamic_cast<Engine::WorldSprite*>(harness.Scene().Find(roadPath));
    ASSERT_NE(reward, nullptr) << roadPath;
    EXPECT_TRUE(reward->ActiveSelf());
    EXPECT_EQ(reward->GetSprite()->name, MapLine::ExtraRewardSpriteName(ExtraRewardType::Zindo));

    map->OnCityClick(homeDot);
    // On the road, the truck shows as a marker the next time the map is shown.
    const CityEdgeMap::Entry& next = *home->edges.begin();
    next.city->unlocked = true;
    ASSERT_TRUE(standing.StartRoute({home, next.city}, harness.wall.UtcNow()));
    screen->Hide(false);
    EXPECT_FALSE(map->ActiveSelf());
    // The same click as before, now with the screen hidden. The list still holds a single name, so
    // the first click arrived and this one did not.
    map->OnCityClick(homeDot);
    EXPECT_EQ(screen->clicks, (std::vector<std::string>{home->name})) << "no clicks reach a hidden screen";

    screen->Show();
    ASSERT_EQ(map->MarkersInUse(), 1);
    EXPECT_EQ(homeDot.TruckCount(), 0);
    TruckMarker& marker = *map->MarkerOf(standing);
    EXPECT_TRUE(marker.Interactable()) << "this screen's trucks take clicks";
    map->OnTruckClick(standing);
    EXPECT_EQ(screen->clicks.back(), "truck " + standing.vehicleName);
}

} // namespace
