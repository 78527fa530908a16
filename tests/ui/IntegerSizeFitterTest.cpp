/*
 * Runs one layout pass over a box whose fitter takes its width from the layout element, then reads
 * the resulting size. The integer fitter must round a fractional width to the nearest whole pixel,
 * with exact halves going to the even neighbour, so 10.5 gives 10 and 11.5 gives 12. The second
 * test gives the same 10.5 to a plain fitter, which keeps it and so shows that the rounding
 * belongs to the integer fitter.
 */
#include <gtest/gtest.h>

#include "engine/scene/Layout.h"
#include "engine/scene/Node.h"
#include "ui/IntegerSizeFitter.h"

namespace {

using Engine::FitMode;

TEST(IntegerSizeFitterTest, FittedSizesGoToTheNearestWholePixelWithHalvesToEven) {
    struct Case {
        const char* name;
        FitMode fit;
        float asked; // the layout's minimum or preferred width
        float width;
    };
    const Case cases[] = {
        {"10.5 gives 10", FitMode::PreferredSize, 10.5f, 10},
        {"11.5 gives 12", FitMode::PreferredSize, 11.5f, 12},
        {"2.5 gives 2", FitMode::PreferredSize, 2.5f, 2},
        {"3.5 gives 4", FitMode::PreferredSize, 3.5f, 4},
        {"below a half rounds down", FitMode::PreferredSize, 7.4f, 7},
        {"the minimum size too", FitMode::MinSize, 6.5f, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Node root("Root");
        root.Rect().Stretch();
        Engine::Node& box = root.AddChild<Engine::Node>("Box");
        // The height is fractional on purpose: were the unconstrained axis rounded as well, 7.25
        // would become 7 and the size check below would notice.
        box.Rect().Place({0, 1}, {3, -3}, {1, 7.25f});
        // Both widths get the asked value, so one table serves MinSize and PreferredSize alike.
        box.Element().minWidth = c.asked;
        box.Element().preferredWidth = c.asked;
        box.Element().preferredHeight = 20;
        box.Fitter() = Kivvy::IntegerSizeFitter(c.fit, FitMode::Unconstrained);
        Engine::Layout::Run(root);
        EXPECT_FLOAT_EQ(box.Size().x, c.width);
        EXPECT_FLOAT_EQ(box.Size().y, 7.25f) << "an unconstrained axis is left alone";
        EXPECT_EQ(box.Rect().anchorMin, (Engine::Vector2{0, 1})) << "the anchors are kept";
        EXPECT_EQ(box.Rect().anchorMax, (Engine::Vector2{0, 1}));
    }
}

TEST(IntegerSizeFitterTest, APlainFitterKeepsTheFraction) {
    Engine::Node root("Root");
    Engine::Node& box = root.AddChild<Engine::Node>("Box");
    box.Element().preferredWidth = 10.5f;
    box.Fitter().horizontalFit = FitMode::PreferredSize;
    Engine::Layout::Run(root);
    EXPECT_FLOAT_EQ(box.Size().x, 10.5f);
}

} // namespace
