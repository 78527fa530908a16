/*
 * Checks where nodes land: first from anchors, pivot, position and size delta alone, then under
 * layout groups that place the children themselves. World y points up and a rect starts at its
 * bottom-left corner, so a stack from the top has falling y values. Layout settings take effect in
 * scene.UpdateLayout, which the layout tests call before they read a rect.
 */
#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/scene/GridLayout.h"
#include "engine/scene/LayoutGroup.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace {

// Allows a small error, since anchors and shares of space are worked out in floats.
void ExpectRect(const Engine::FloatRect& actual, const Engine::FloatRect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4);
    EXPECT_NEAR(actual.y, expected.y, 1e-4);
    EXPECT_NEAR(actual.width, expected.width, 1e-4);
    EXPECT_NEAR(actual.height, expected.height, 1e-4);
}

class RectLayoutTest : public ::testing::Test {
protected:
    RectLayoutTest() {
        // A 200 x 100 parent with its bottom-left corner at the world origin.
        scene.Root().Rect().sizeDelta = {1000, 1000};
        // Anchor and pivot both sit at the bottom left, so that corner stays at the origin when a
        // test resizes or scales the parent.
        parent.Rect().Place({0, 0}, {0, 0}, {200, 100});
    }

    Engine::FrameClock clock;
    Engine::Scene scene{"Layout", clock};
    // Made from the scene's root, so it must be declared after the scene. The constructor body
    // runs once all three members exist.
    Engine::Node& parent = scene.Root().AddChild("Parent");
};

TEST_F(RectLayoutTest, AnchorsPivotAndPositionPlaceTheRect) {
    struct Case {
        const char* name;
        Engine::RectTransform rect;
        Engine::FloatRect world;
    };
    Engine::RectTransform centred;
    centred.anchoredPosition = {10, 5};
    centred.sizeDelta = {20, 10};
    Engine::RectTransform stretched;
    // The margins go left, bottom, right, top: 200 - 4 - 6 leaves a width of 190 and 100 - 2 - 8 a
    // height of 90.
    stretched.Stretch(4, 2, 6, 8);
    Engine::RectTransform topLeft;
    topLeft.Place({0, 1}, {5, -5}, {30, 10});
    Engine::RectTransform bottomBar;
    // Stretched across but fixed in height: the size delta adds to the span of the anchors, so the
    // width is 200 - 10 = 190, centred by the pivot.
    bottomBar.anchorMin = {0, 0};
    bottomBar.anchorMax = {1, 0};
    bottomBar.pivot = {0.5f, 0};
    bottomBar.anchoredPosition = {0, 3};
    bottomBar.sizeDelta = {-10, 12};
    Engine::RectTransform rightPivot;
    rightPivot.anchorMin = rightPivot.anchorMax = {1, 0};
    rightPivot.pivot = {1, 0};
    rightPivot.anchoredPosition = {-2, 2};
    rightPivot.sizeDelta = {10, 10};
    Engine::RectTransform offCentrePivot;
    // The anchors stay at the parent's centre, (100, 50), so this pivot puts the left edge at 100
    // - 0.25 x 40 = 90 and the top edge at 50.
    offCentrePivot.pivot = {0.25f, 1};
    offCentrePivot.sizeDelta = {40, 20};
    const Case cases[] = {
        {"centred", centred, {100, 50, 20, 10}},
        {"stretched with margins", stretched, {4, 2, 190, 90}},
        {"top-left corner", topLeft, {5, 85, 30, 10}},
        {"bar along the bottom", bottomBar, {5, 3, 190, 12}},
        {"pivot on the right", rightPivot, {188, 2, 10, 10}},
        {"pivot off centre", offCentrePivot, {90, 30, 40, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Node& node = parent.AddChild("Node");
        node.Rect() = c.rect;
        ExpectRect(node.WorldRect(), c.world);
        // Corners run clockwise from the bottom left.
        const auto corners = node.WorldCorners();
        EXPECT_EQ(corners[0], c.world.Min());
        EXPECT_EQ(corners[1], (Engine::Vector2{c.world.x, c.world.y + c.world.height}));
        EXPECT_EQ(corners[2], c.world.Max());
        EXPECT_EQ(corners[3], (Engine::Vector2{c.world.x + c.world.width, c.world.y}));
        EXPECT_EQ(node.WorldCenter(), c.world.Center());
        node.Destroy();
    }
}

TEST_F(RectLayoutTest, ScaleAndSizeFollowTheParent) {
    parent.Rect().scale = {2, 2};
    Engine::Node& child = parent.AddChild("Child");
    child.Rect().Stretch();
    ExpectRect(child.WorldRect(), {0, 0, 400, 200});

    parent.Rect().scale = {1, 1};
    child.Rect().anchorMin = {0, 0};
    child.Rect().anchorMax = {0.5f, 1};
    // The anchors span half the width and the full height, 100 x 100, so the delta becomes 30 -
    // 100 = -70 and 40 - 100 = -60.
    child.SetSize({30, 40});
    EXPECT_EQ(child.Size(), (Engine::Vector2{30, 40}));
    EXPECT_EQ(child.Rect().sizeDelta, (Engine::Vector2{-70, -60})) << "the size is kept through the size delta";

    EXPECT_TRUE(child.ContainsWorldPoint(child.WorldCenter()));
    EXPECT_FALSE(child.ContainsWorldPoint({child.WorldRect().Max().x + 1, child.WorldCenter().y}));
    EXPECT_EQ(child.WorldToLocal(child.LocalToWorld({3, -4})), (Engine::Vector2{3, -4}));
}

TEST_F(RectLayoutTest, VerticalLayoutStacksChildrenFromTheTop) {
    auto& column = parent.SetLayoutGroup<Engine::VerticalLayout>();
    // Padding goes left, right, top, bottom, unlike the margins of Stretch. Rows get 200 - 2 - 3 =
    // 195 of width; the first sits at 100 - 4 - 10 = 86 and the next at 86 - 1 - 20 = 65.
    column.padding = {2, 3, 4, 5};
    column.spacing = 1;
    column.controlChildWidth = true;
    column.controlChildHeight = true;
    column.forceExpandWidth = true; // without it a controlled width is the preferred one, 0 here
    for (const float height : {10.0f, 20.0f, 5.0f}) {
        Engine::Node& row = parent.AddChild("Row");
        row.Element().preferredHeight = height;
    }
    Engine::Node& ignored = parent.AddChild("Ignored");
    ignored.Element().ignoreLayout = true;
    ignored.Rect().Place({0.5f, 0.5f}, {0, 0}, {7, 7});
    scene.UpdateLayout();

    ExpectRect(parent.Child(0).WorldRect(), {2, 86, 195, 10});
    ExpectRect(parent.Child(1).WorldRect(), {2, 65, 195, 20});
    ExpectRect(parent.Child(2).WorldRect(), {2, 59, 195, 5});
    ExpectRect(ignored.WorldRect(), {96.5f, 46.5f, 7, 7});
    // The ignored child adds nothing to the sum, neither its height of 7 nor another spacing.
    EXPECT_FLOAT_EQ(parent.LastLayoutSizes(Engine::Axis::Vertical).preferred, 4 + 10 + 1 + 20 + 1 + 5 + 5);
}

TEST_F(RectLayoutTest, HorizontalLayoutAlignsFixedSizeChildren) {
    auto& row = parent.SetLayoutGroup<Engine::HorizontalLayout>();
    row.spacing = 4;
    row.childAlignment = Engine::Alignment::MiddleCenter;
    for (int i = 0; i < 3; ++i) {
        parent.AddChild("Item").Rect().sizeDelta = {20, 10};
    }
    scene.UpdateLayout();
    // 3 x 20 + 2 x 4 = 68 wide, centred in 200.
    ExpectRect(parent.Child(0).WorldRect(), {66, 45, 20, 10});
    // The first item starts at (200 - 68) / 2 = 66, and two steps of 20 + 4 lead to 114.
    ExpectRect(parent.Child(2).WorldRect(), {114, 45, 20, 10});

    row.controlChildWidth = true;
    row.forceExpandWidth = true;
    scene.UpdateLayout();
    // Expanding shares the 200 - 8 of room between the three.
    ExpectRect(parent.Child(0).WorldRect(), {0, 45, 64, 10});
    // The second item starts after 64 + 4. The height stays 10, as the layout was not given
    // control of it.
    ExpectRect(parent.Child(1).WorldRect(), {68, 45, 64, 10});
}

TEST_F(RectLayoutTest, GridFillsRowsAndASizeFitterFollowsIt) {
    auto& grid = parent.SetLayoutGroup<Engine::GridLayout>();
    grid.cellSize = {20, 10};
    grid.spacing = {2, 3};
    grid.padding = {1, 1, 1, 1};
    grid.constraint = Engine::GridLayout::Constraint::FixedColumnCount;
    grid.constraintCount = 3;
    // The fitter makes the parent take the grid's preferred size, 66 x 38, in place of the
    // fixture's 200 x 100.
    parent.Fitter().horizontalFit = Engine::FitMode::PreferredSize;
    parent.Fitter().verticalFit = Engine::FitMode::PreferredSize;
    for (int i = 0; i < 9; ++i) {
        parent.AddChild("Cell" + std::to_string(i));
    }
    scene.UpdateLayout();
    EXPECT_EQ(parent.Size(), (Engine::Vector2{1 + 3 * 20 + 2 * 2 + 1, 1 + 3 * 10 + 2 * 3 + 1}));
    const float top = parent.Size().y;
    ExpectRect(parent.Child(0).WorldRect(), {1, top - 1 - 10, 20, 10});
    // Cell4 is in the second column and second row: 1 + 20 + 2 = 23 across, and 10 + 3 + 10 = 23
    // from the padding down to its bottom edge.
    ExpectRect(parent.Child(4).WorldRect(), {23, top - 1 - 23, 20, 10});
    ExpectRect(parent.Child(8).WorldRect(), {45, top - 1 - 36, 20, 10});

    // A flexible grid fits as many columns as its width holds.
    grid.constraint = Engine::GridLayout::Constraint::Flexible;
    // Cleared before SetSize, or the fitter would replace the width of 70 in the next layout.
    parent.Fitter() = {};
    parent.SetSize({70, 100});
    scene.UpdateLayout();
    // Padding leaves 68 of the 70: three columns take 64 and four would take 86, so Cell3 opens
    // the second row.
    ExpectRect(parent.Child(3).WorldRect(), {1, 100 - 1 - 23, 20, 10});
}

TEST_F(RectLayoutTest, InactiveChildrenTakeNoPlace) {
    auto& column = parent.SetLayoutGroup<Engine::VerticalLayout>();
    column.controlChildHeight = true;
    Engine::Node& first = parent.AddChild("First");
    first.Element().preferredHeight = 10;
    Engine::Node& second = parent.AddChild("Second");
    second.Element().preferredHeight = 10;
    first.SetActive(false);
    scene.UpdateLayout();
    // Second takes the top place; had First kept its 10, this edge would lie at 90.
    EXPECT_FLOAT_EQ(second.WorldRect().Max().y, 100);
}

} // namespace
