/*
 * Tests a badge whose icon follows a tree of notification nodes: it is lit when its own node or
 * one below it is lit. Notifications are set through static calls that act on the live system
 * object, so that object has to exist first. The tests cover changes while the badge is visible,
 * changes missed while it is hidden, and a badge that outlives the tree.
 */
#include <gtest/gtest.h>

#include "engine/render/Image.h"
#include "engine/scene/Canvas.h"
#include "support/HeadlessScene.h"
#include "ui/InGameNotificationSystem.h"
#include "ui/NotifiableNodeNotification.h"

namespace {

using Kivvy::InGameNotificationSystem;
using Type = Kivvy::NotifiableNodeType;

// The parent owns the badge and the badge owns its icon, so the returned reference is good as long
// as the parent's tree lives.
Kivvy::NotifiableNodeNotification& AddBadge(Engine::Node& parent, Type type) {
    auto& badge = parent.AddChild<Kivvy::NotifiableNodeNotification>(type);
    badge.SetIcon(badge.AddChild<Engine::Image>("Icon"));
    return badge;
}

} // namespace

TEST(NotifiableNodeNotificationTest, ViewShowsItsNodeOrALitChildAndFollowsChanges) {
    InGameNotificationSystem system;
    InGameNotificationSystem::SetNotification(Type::PartSlot2, true, false);
    KivvyTest::HeadlessScene scene({320, 180});
    // Created while its node is dark but a child is lit: the icon shows.
    auto& parts = AddBadge(scene.Canvas(), Type::Parts);
    auto& shop = AddBadge(scene.Canvas(), Type::Shop);
    scene.Step();
    EXPECT_TRUE(parts.Icon()->ActiveSelf());
    EXPECT_FALSE(shop.Icon()->ActiveSelf());

    InGameNotificationSystem::SetNotification(Type::DailyDeals, true, true);
    // No frame runs between the change and this check, so a visible badge must react at once.
    EXPECT_TRUE(shop.Icon()->ActiveSelf());
    InGameNotificationSystem::SetNotification(Type::PartSlot2, false, false);
    EXPECT_FALSE(parts.Icon()->ActiveSelf());

    // Shown again after a change it missed while hidden: it looks at its node again.
    parts.SetActive(false);
    InGameNotificationSystem::SetNotification(Type::PartSlot1, true, false);
    // The icon is switched off by hand, so it can light up again only if the badge looks at its
    // node on being shown.
    parts.Icon()->SetActive(false);
    parts.SetActive(true);
    scene.Step();
    EXPECT_TRUE(parts.Icon()->ActiveSelf());
    InGameNotificationSystem::SetNotification(Type::DailyDeals, false, true);
    InGameNotificationSystem::SetNotification(Type::PartSlot1, false, false);
}

TEST(NotifiableNodeNotificationTest, ViewOutlivingTheTreeIsHarmless) {
    KivvyTest::HeadlessScene scene({320, 180});
    Kivvy::NotifiableNodeNotification* badge = nullptr;
    {
        // The inner scope destroys the system while the scene still owns the badge.
        InGameNotificationSystem system;
        badge = &AddBadge(scene.Canvas(), Type::Tasks);
        scene.Step();
        EXPECT_NE(badge->BadgeNode(), nullptr);
    }
    EXPECT_EQ(badge->BadgeNode(), nullptr);
    // Hiding and showing repeats the lookup, this time with no tree to find.
    badge->SetActive(false);
    badge->SetActive(true);
    scene.Step();
}
