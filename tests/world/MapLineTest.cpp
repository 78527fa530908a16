/*
 * Takes a bare MapLine through its reward icon states: no slot, several reward kinds, an unknown
 * kind and None. The sprite name is checked after each SetExtraRewardTexture call, and the icon
 * may show only when the road has a slot.
 */
#include <gtest/gtest.h>

#include "engine/render/Assets.h"
#include "support/HeadlessScene.h"
#include "world/MapData.h"

using namespace Kivvy;

TEST(MapLineTest, RewardIconFollowsTheRoadsSlot) {
    MapLine line;
    line.SetExtraRewardTexture();
    line.SetExtraRewardVisible(true);
    EXPECT_TRUE(line.extraRewardSprite.empty()) << "a road without a slot has no icon";
    EXPECT_FALSE(line.extraRewardVisible);

    line.edge.containsExtraReward = true;
    line.edge.extraRewardData.emplace();
    for (ExtraRewardType type : {ExtraRewardType::Zindo, ExtraRewardType::Coins, ExtraRewardType::CityKey,
                                 ExtraRewardType::Part, ExtraRewardType::Scrap, ExtraRewardType::PlayerXp}) {
        SCOPED_TRACE(static_cast<int>(type));
        line.edge.extraRewardData->rewardType = type;
        line.SetExtraRewardTexture();
        ASSERT_FALSE(line.extraRewardSprite.empty());
        EXPECT_NE(KivvyTest::TestAssets().Sprites().Find(line.extraRewardSprite), nullptr) << line.extraRewardSprite;
    }
    line.SetExtraRewardVisible(true);
    EXPECT_TRUE(line.extraRewardVisible);

    // The value 42 is no kind the line knows, so the sprite from the loop's last pass must
    // survive. That is why PlayerXp is expected: it ends the list above.
    line.edge.extraRewardData->rewardType = static_cast<ExtraRewardType>(42);
    line.SetExtraRewardTexture();
    EXPECT_EQ(line.extraRewardSprite, MapLine::ExtraRewardSpriteName(ExtraRewardType::PlayerXp))
        << "an unknown kind leaves the icon";
    line.edge.extraRewardData->rewardType = ExtraRewardType::None;
    line.SetExtraRewardTexture();
    EXPECT_TRUE(line.extraRewardSprite.empty());
}
