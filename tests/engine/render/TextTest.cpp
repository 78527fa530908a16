/*
 * Checks the text node inside a scene: the size it asks for, where its pixels land and when they
 * are made anew. Layout tests call UpdateLayout and read sizes; drawing tests go through
 * DrawnRect, which draws the scene into a recorder and leaves the calls there for the test to
 * examine. The recorder keeps pointers to the textures it was given, and comparing a texture's
 * version between draws shows whether the text was baked again.
 */
#include <gtest/gtest.h>

#include "engine/render/Text.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/LayoutGroup.h"
#include "engine/scene/Scene.h"
#include "support/HeadlessScene.h"
#include "support/RecordingRenderer.h"

namespace {

class TextTest : public ::testing::Test {
protected:
    TextTest() { scene.Activate(); }

    // Where the text was drawn, in screen pixels, on a 1280 x 720 screen at scale 4.
    Engine::IntRect DrawnRect(const Engine::Text& text) {
        recording.calls.clear();
        scene.Scene().Draw(recording);
        for (const auto& call : recording.calls) {
            // Calls without a texture or width are passed over and the first other one is taken,
            // so this suits scenes where the text is the only textured thing drawn.
            if (call.texture != nullptr && call.screen.width > 0) {
                return call.screen;
            }
        }
        // This marks the test as failed but lets it go on, so the caller gets an empty rectangle.
        ADD_FAILURE() << text.Name() << " drew nothing";
        return {};
    }

    KivvyTest::HeadlessScene scene;
    KivvyTest::RecordingRenderer recording;
};

TEST_F(TextTest, PreferredSizeFollowsTheTextAndWrappingFollowsTheWidth) {
    auto& label = scene.Canvas().AddChild<Engine::Text>("Label", "GO WEST NOW");
    label.Fitter() = {Engine::FitMode::PreferredSize, Engine::FitMode::PreferredSize};
    scene.Scene().UpdateLayout();
    // G O W E S T N O W: 9 glyphs of 5 with spacing, and two spaces of 3 with spacing.
    EXPECT_EQ(label.Size(), (Engine::Vector2{9 * 6 + 2 * 4 - 1, 9}));

    auto& column = scene.Canvas().AddChild("Column");
    column.Rect().Place({0, 1}, {0, 0}, {30, 0});
    auto& group = column.SetLayoutGroup<Engine::VerticalLayout>();
    // The group sets the text's width to the column's 30 and then asks for the height it needs at
    // that width, so wrapping feeds back into the column's size.
    group.controlChildWidth = group.controlChildHeight = group.forceExpandWidth = true;
    column.Fitter().verticalFit = Engine::FitMode::PreferredSize;
    auto& wrapped = column.AddChild<Engine::Text>("Wrapped", "GO WEST NOW");
    scene.Scene().UpdateLayout();
    EXPECT_EQ(wrapped.Size().x, 30);
    // "GO WEST" would need 12 + 4 + 23 = 39 and "WEST NOW" 24 + 4 + 17 = 45, so no two words fit
    // together. Three lines of 9 give the 27 below.
    EXPECT_EQ(wrapped.LineCount(), 3) << "each word on its own line at 30 art pixels";
    EXPECT_EQ(column.Size().y, 27) << "the column grows with the wrapped text";

    wrapped.SetWrapping(Engine::TextWrapping::NoWrap);
    scene.Scene().UpdateLayout();
    // Changing the wrapping has to reach the parent's layout as well: one line remains, even
    // though it is wider than the column.
    EXPECT_EQ(column.Size().y, 9);
}

TEST_F(TextTest, AlignmentPlacesTheBlockInTheRect) {
    auto& label = scene.Canvas().AddChild<Engine::Text>("Label", "OK");
    label.Rect().Place({0, 0}, {10, 10}, {40, 21});
    struct Case {
        Engine::HorizontalAlignment horizontal;
        Engine::VerticalAlignment vertical;
        int leftArt; // from the rect's left
        int topArt;  // from the rect's top
    };
    // "OK" is 11 wide; its capitals are 7 high in a 9-high line.
    const Case cases[] = {
        {Engine::HorizontalAlignment::Left, Engine::VerticalAlignment::Top, 0, 0},
        {Engine::HorizontalAlignment::Center, Engine::VerticalAlignment::Middle, 14, 7},
        {Engine::HorizontalAlignment::Right, Engine::VerticalAlignment::Bottom, 29, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.horizontal));
        label.SetAlignment(c.horizontal, c.vertical);
        const Engine::IntRect drawn = DrawnRect(label);
        EXPECT_EQ(drawn.x, (10 + c.leftArt) * 4);
        // The rect is placed from the bottom and drawn from the top: its upper edge is 31 art
        // pixels up, at 720 - 124 = 596, and the middle case adds 28 to give 624.
        EXPECT_EQ(drawn.y, 720 - (10 + 21) * 4 + c.topArt * 4);
        EXPECT_EQ(drawn.width, 11 * 4);
        EXPECT_EQ(drawn.height, 9 * 4);
    }
}

TEST_F(TextTest, UnchangedTextIsNotLaidOutOrDrawnAgain) {
    auto& label = scene.Canvas().AddChild<Engine::Text>("Label", "<sprite=2> 100");
    label.Rect().Stretch();
    DrawnRect(label);
    // Taken from the last recorded call, so DrawnRect has to run first; it is called here for its
    // drawing and not for its result.
    const Engine::Texture* baked = recording.calls.back().texture;
    const std::uint64_t version = baked->Version();
    for (int i = 0; i < 3; ++i) {
        scene.Step();
        DrawnRect(label);
    }
    EXPECT_EQ(recording.calls.back().texture, baked);
    EXPECT_EQ(baked->Version(), version) << "three frames, no new pixels";

    // Only the alpha differs from the old colour, so the baked pixels can stay as they are and a
    // fading text costs no new bake.
    label.SetColor(label.GetColor().WithAlpha(0.5f));
    DrawnRect(label);
    EXPECT_EQ(baked->Version(), version) << "a fade is applied when drawing";
    label.SetText("<sprite=2> 101");
    DrawnRect(label);
    EXPECT_NE(baked->Version(), version);
}

} // namespace
