/*
 * Builds small interfaces on a screen without a window and checks what reaches it. The main
 * fixture lays out and draws one panel with text, images and a grid, and its tests compare single
 * pixels and rectangles with positions worked out by hand in art pixels. ScreenX and ScreenY turn
 * those positions into screen pixels, which count from the top, while world rectangles count from
 * the bottom. Two further tests make their own scenes, one recording draw calls to check their
 * order and one trying other screen sizes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/GridLayout.h"
#include "engine/scene/Scene.h"
#include "support/HeadlessScene.h"
#include "support/RecordingRenderer.h"

namespace {

using Engine::Color;

Color Named(const char* name) {
    // A name the palette lacks gives the clear colour and no failure here, so a misspelt name
    // shows up as a pixel mismatch in the test that used it.
    return KivvyTest::TestAssets().Colors().Find(name).value_or(Color::Clear());
}

void ExpectPixel(const KivvyTest::HeadlessScene& scene, int x, int y, Color expected, const char* what) {
    SCOPED_TRACE(std::string(what) + " at " + std::to_string(x) + ", " + std::to_string(y));
    const Color actual = scene.PixelAt(x, y);
    // Comparing the hex text rounds both colours to bytes and makes a failure show readable
    // colours.
    EXPECT_EQ(actual.ToHexRgba(), expected.ToHexRgba());
}

// Saved when KIVVY_SCREENSHOT_DIR names a folder, for a person to look at.
void MaybeSaveScreenshot(const KivvyTest::HeadlessScene& scene, const char* name) {
    // With the variable unset getenv returns null and nothing is written, so ordinary runs leave
    // no files behind.
    if (const char* folder = std::getenv("KIVVY_SCREENSHOT_DIR")) {
        EXPECT_TRUE(scene.SaveScreenshot(std::filesystem::path(folder) / name));
    }
}

// An interface at scale 4 (1280 x 720): a panel of 200 x 140 art pixels in the middle of the screen, a line
// of text with an icon and a red word along its top, a coin image, a tinted and a mirrored coin, a shade,
// and a 3 x 3 grid in its bottom-right corner.
class SceneDrawTest : public ::testing::Test {
protected:
    // Runs anew before each test of the fixture, so a test may add to the scene without affecting
    // the others.
    SceneDrawTest() {
        const Engine::Assets& assets = scene.Assets();
        Engine::Canvas& canvas = scene.Canvas();
        auto& backdrop = canvas.AddChild<Engine::Image>("Backdrop");
        backdrop.Rect().Stretch();
        backdrop.SetColor(Named("sky"));

        panel = &canvas.AddChild<Engine::Image>("Panel", &assets.GetSprite("ui/panel"));
        panel->SetType(Engine::ImageType::Sliced);
        // The canvas is 320 x 180 art pixels here, so a centred 200 x 140 panel starts at (320 -
        // 200) / 2 = 60 and (180 - 140) / 2 = 20. The positions in the tests build on these two
        // numbers.
        panel->Rect().Place({0.5f, 0.5f}, {0, 0}, {200, 140});

        title = &panel->AddChild<Engine::Text>("Title", "PAY <sprite=2> <color=#FF0000>RED</color> NOW");
        // Anchored to both top corners, the title takes the panel's width less 12: it runs from 66
        // to 254, with its top 6 below the panel's, at 154.
        title->Rect().anchorMin = {0, 1};
        title->Rect().anchorMax = {1, 1};
        title->Rect().pivot = {0.5f, 1};
        title->Rect().anchoredPosition = {0, -6};
        title->Rect().sizeDelta = {-12, 9};
        title->SetColor(Named("ink"));

        const Engine::Sprite* coinSprite = &assets.GetSprite("text_sprites/coin");
        coin = &panel->AddChild<Engine::Image>("Coin", coinSprite);
        // The size is left at zero because SetNativeSize takes it from the sprite, 8 x 8. The
        // tinted and mirrored coins get the same size by hand.
        coin->Rect().Place({0, 0}, {8, 8}, {0, 0});
        coin->SetNativeSize();
        auto& tinted = panel->AddChild<Engine::Image>("Tinted", coinSprite);
        tinted.Rect().Place({0, 0}, {20, 8}, {8, 8});
        tinted.SetColor({1, 0.5f, 0.5f, 1});
        auto& mirrored = panel->AddChild<Engine::Image>("Mirrored", coinSprite);
        mirrored.Rect().Place({0, 0}, {32, 8}, {8, 8});
        mirrored.SetFlip(Engine::Flip::Horizontal);
        auto& shade = panel->AddChild<Engine::Image>("Shade");
        // Covers art pixels 120 to 130 and 60 to 70, over the plain body of the panel, so a single
        // known colour lies beneath it.
        shade.Rect().Place({0, 0}, {60, 40}, {10, 10});
        shade.SetColor({0, 0, 0, 0.5f});

        grid = &panel->AddChild("Grid");
        grid->Rect().Place({1, 0}, {-8, 8}, {0, 0});
        auto& cells = grid->SetLayoutGroup<Engine::GridLayout>();
        cells.cellSize = {12, 12};
        cells.spacing = {2, 2};
        cells.constraint = Engine::GridLayout::Constraint::FixedColumnCount;
        cells.constraintCount = 3;
        // The grid starts with no size and is fitted to its cells: 3 x 12 plus 2 gaps of 2 is 40
        // each way. Being placed by its bottom-right corner, it grows up and to the left.
        grid->Fitter() = {Engine::FitMode::PreferredSize, Engine::FitMode::PreferredSize};
        for (int i = 0; i < 9; ++i) {
            auto& cell = grid->AddChild<Engine::Image>("Cell" + std::to_string(i));
            // A different red for each cell tells them apart in the pixel test. The last is 30 +
            // 25 * 8 = 230, which still fits in a byte.
            cell.SetColor(Color::FromBytes(static_cast<std::uint8_t>(30 + 25 * i), 90, 160));
        }
        // Layout and drawing happen in this step, so rectangles and pixels can be read only after
        // it. A test that adds nodes has to step again.
        scene.Step();
    }

    KivvyTest::HeadlessScene scene{{1280, 720}};
    // These point into the scene's tree and are set by the constructor; the tests never delete
    // them.
    Engine::Image* panel = nullptr;
    Engine::Text* title = nullptr;
    Engine::Image* coin = nullptr;
    Engine::Node* grid = nullptr;
};

// Screen pixel of the middle of an art pixel of the canvas (x from the left, y from the bottom).
constexpr int ScreenX(int artX) {
    return artX * 4 + 1;
}
// Screen rows count downwards, so the height is flipped: art row 90 covers screen rows 356 to 359
// and gives 358.
constexpr int ScreenY(int artYFromBottom) {
    return 720 - artYFromBottom * 4 - 2;
}

TEST_F(SceneDrawTest, PanelIsNineSlicedAtScaleFour) {
    MaybeSaveScreenshot(scene, "scene_draw_test.png");
    EXPECT_EQ(scene.Canvas().ScaleFactor(), 4);
    // The panel spans art pixels 60 to 260 and 20 to 160.
    EXPECT_EQ(panel->WorldRect(), (Engine::FloatRect{240, 80, 800, 560}));
    // Going right from the panel's left edge, each art pixel has its own colour. A border
    // stretched with the panel, or drawn at the wrong scale, would make these bands wider or
    // narrower.
    ExpectPixel(scene, ScreenX(59), ScreenY(90), Named("sky"), "left of the panel");
    ExpectPixel(scene, ScreenX(60), ScreenY(90), Named("ink"), "the outline");
    ExpectPixel(scene, ScreenX(61), ScreenY(90), Named("snow"), "the highlight");
    ExpectPixel(scene, ScreenX(62), ScreenY(90), Named("cream"), "the body");
    // Row 159 is the topmost of the panel. Its corner pixel is see-through and shows the backdrop,
    // and the outline starts one pixel further in.
    ExpectPixel(scene, ScreenX(60), ScreenY(159), Named("sky"), "the rounded corner stays one art pixel");
    ExpectPixel(scene, ScreenX(61), ScreenY(159), Named("ink"), "the top outline");
    ExpectPixel(scene, ScreenX(258), ScreenY(90), Named("sand_light"), "the shade on the right");
}

TEST_F(SceneDrawTest, TextShowsItsIconAndColouredWord) {
    // "PAY " is 22 art pixels, the icon 8 and its spacing 1, then a space of 4: "RED" starts at 66 + 35.
    const int textTop = 160 - 6;
    // The colour tags take no room of their own, so only glyphs, icon and spaces count towards the
    // offset.
    const int red = 66 + 35;
    ExpectPixel(scene, ScreenX(red), ScreenY(textTop - 1), Color::FromBytes(255, 0, 0), "the R's first pixel");
    ExpectPixel(scene, ScreenX(red + 4), ScreenY(textTop - 1), Named("cream"), "the R's open corner");
    // R and E take 6 each with their spacing, so D starts 12 in. D and a space add 6 + 4, which
    // puts N at 22. Letters are 7 rows high, so textTop - 7 is their lowest row.
    ExpectPixel(scene, ScreenX(red + 12), ScreenY(textTop - 7), Color::FromBytes(255, 0, 0), "the D's foot");
    ExpectPixel(scene, ScreenX(red + 22), ScreenY(textTop - 1), Named("ink"), "the N of NOW in the text colour");
    ExpectPixel(scene, ScreenX(66), ScreenY(textTop - 1), Named("ink"), "the P");
    const int icon = 66 + 22;
    ExpectPixel(scene, ScreenX(icon + 3), ScreenY(textTop - 4), Named("sunflower_dark"), "the coin icon");
    ExpectPixel(scene, ScreenX(icon + 2), ScreenY(textTop - 1), Named("ink"), "the coin's outline");
    EXPECT_EQ(title->LineCount(), 1);
}

TEST_F(SceneDrawTest, ImagesDrawAtNativeSizeWithColourFlipAndAlpha) {
    // The coin covers art pixels 68 to 76 and 28 to 36; its row 4 from the top is "kyyooyok".
    EXPECT_EQ(coin->Size(), (Engine::Vector2{8, 8}));
    // The coin's top row is 35, one below its upper edge, and four further down is 31. In
    // "kyyooyok" k is ink, y sunflower and o sunflower_dark.
    const int row = 36 - 1 - 4;
    ExpectPixel(scene, ScreenX(67), ScreenY(row), Named("cream"), "left of the coin");
    ExpectPixel(scene, ScreenX(68), ScreenY(row), Named("ink"), "the coin's edge");
    ExpectPixel(scene, ScreenX(72), ScreenY(row), Named("sunflower_dark"), "the coin's middle");
    ExpectPixel(scene, ScreenX(73), ScreenY(row), Named("sunflower"), "right of the middle");
    ExpectPixel(scene, ScreenX(75), ScreenY(row), Named("ink"), "the coin's other edge");

    const Color sun = Named("sunflower");
    // Column 5 of the row is a y, so the untinted colour is sunflower. The tint keeps red whole
    // and halves green and blue.
    const Color tinted = scene.PixelAt(ScreenX(80 + 5), ScreenY(row));
    // The tolerance of 0.01 leaves room for rounding to bytes, where one step is about 0.004.
    EXPECT_NEAR(tinted.r, sun.r, 0.01f) << "the tint multiplies each channel";
    EXPECT_NEAR(tinted.g, sun.g * 0.5f, 0.01f);
    EXPECT_NEAR(tinted.b, sun.b * 0.5f, 0.01f);
    // Columns 1 and 6 are y and o, so they tell the two directions apart: drawn without the flip,
    // these two checks would see each other's colour.
    ExpectPixel(scene, ScreenX(92 + 1), ScreenY(row), Named("sunflower_dark"), "the mirror shows column 6 at 1");
    ExpectPixel(scene, ScreenX(92 + 6), ScreenY(row), sun, "and column 1 at 6");

    const Color cream = Named("cream");
    const Color shaded = scene.PixelAt(ScreenX(125), ScreenY(65));
    EXPECT_NEAR(shaded.r, cream.r * 0.5f, 0.01f) << "half-transparent black halves the colour beneath";
    EXPECT_NEAR(shaded.g, cream.g * 0.5f, 0.01f);
}

TEST_F(SceneDrawTest, GridOfNineIsLaidOutAndDrawnInItsCells) {
    ASSERT_EQ(grid->ChildCount(), 9u);
    EXPECT_EQ(grid->Size(), (Engine::Vector2{40, 40}));
    // The grid's bottom-right corner is 8 art pixels inside the panel's: 252, 28.
    EXPECT_EQ(grid->Child(0).WorldRect(), (Engine::FloatRect{212 * 4, 56 * 4, 48, 48}));
    EXPECT_EQ(grid->Child(8).WorldRect(), (Engine::FloatRect{240 * 4, 28 * 4, 48, 48}));
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        const int column = i % 3;
        const int rowFromTop = i / 3;
        // A cell and its gap take 14, and 6 is half a cell. Cell 4 is in column 1 and row 1, so
        // its middle is 212 + 14 + 6 = 232 and 68 - 14 - 6 = 48.
        const int x = 212 + column * 14 + 6;
        const int y = 68 - rowFromTop * 14 - 6;
        ExpectPixel(scene, ScreenX(x), ScreenY(y), Color::FromBytes(static_cast<std::uint8_t>(30 + 25 * i), 90, 160),
                    "the cell's middle");
    }
    // The first column ends at 224 and the second starts at 226, so this point falls in the gap,
    // where the panel shows through.
    ExpectPixel(scene, ScreenX(224), ScreenY(62), Named("cream"), "the spacing between cells");
}

TEST_F(SceneDrawTest, LinksAreFoundUnderAWorldPoint) {
    auto& linked = panel->AddChild<Engine::Text>("Linked", "SEE <link=shop>SHOP</link> NOW");
    linked.Rect().Place({0, 0.5f}, {10, 0}, {120, 9});
    linked.SetAlignment(Engine::HorizontalAlignment::Left, Engine::VerticalAlignment::Middle);
    scene.Step();
    // "SEE " is 22 art pixels; the text box starts at 70 and is centred on 90 vertically.
    const Engine::Vector2 onShop{(70 + 22 + 8) * 4.0f, 90 * 4.0f};
    ASSERT_NE(linked.LinkAt(onShop), nullptr);
    EXPECT_EQ(*linked.LinkAt(onShop), "shop");
    // Five in from the left is still in "SEE", which is in the same text but not in the link. The
    // next point is in line with the link but above the 9-high box, which ends at 94.5.
    EXPECT_EQ(linked.LinkAt({(70 + 5) * 4.0f, 90 * 4.0f}), nullptr);
    EXPECT_EQ(linked.LinkAt({(70 + 22 + 8) * 4.0f, 100 * 4.0f}), nullptr);
}

TEST(SceneDrawOrderTest, ParentsDrawBeforeChildrenAndLaterSiblingsOnTop) {
    KivvyTest::HeadlessScene scene;
    auto& a = scene.Canvas().AddChild<Engine::Image>("A");
    // The red byte serves as the image's number: A is 1, its child 2, B 3 and the hidden one 4.
    // The drawing order can then be read as a string of digits.
    a.SetColor(Color::FromBytes(1, 0, 0));
    a.AddChild<Engine::Image>("A1").SetColor(Color::FromBytes(2, 0, 0));
    auto& b = scene.Canvas().AddChild<Engine::Image>("B");
    b.SetColor(Color::FromBytes(3, 0, 0));
    auto& hidden = scene.Canvas().AddChild<Engine::Image>("Hidden");
    hidden.SetColor(Color::FromBytes(4, 0, 0));
    hidden.SetActive(false);
    for (Engine::Image* image : {&a, &b, &hidden}) {
        image->Rect().sizeDelta = {10, 10};
    }
    scene.Activate();
    KivvyTest::RecordingRenderer recording;
    const auto order = [&] {
        // Clearing first makes each string the result of one draw alone.
        recording.calls.clear();
        scene.Scene().Draw(recording);
        std::string drawn;
        for (const auto& call : recording.calls) {
            // Colours are stored as fractions, so 2 / 255 is scaled back and rounded to give 2
            // again.
            drawn += std::to_string(std::lround(call.color.r * 255));
        }
        return drawn;
    };
    EXPECT_EQ(order(), "123");
    b.MoveToFirst();
    // Moving B to the front takes it under A and A's child, which stay together because a child is
    // drawn straight after its parent, before the parent's next sibling.
    EXPECT_EQ(order(), "312");
    hidden.SetActive(true);
    EXPECT_EQ(order(), "3124");
}

TEST(SceneDrawScaleTest, SmallerScreensDrawAtScaleOneAndLargerAtTheirWholeScale) {
    struct Case {
        Engine::Vector2Int screen;
        int scale;
    };
    // 1366 x 768 is about 4.27 times 320 x 180 both ways and must use the whole part, 4. 300 x 160
    // is smaller than that size and still draws at 1, never at a fraction or zero.
    for (const Case c : {Case{{320, 180}, 1}, Case{{1366, 768}, 4}, Case{{300, 160}, 1}}) {
        SCOPED_TRACE(std::to_string(c.screen.x) + " x " + std::to_string(c.screen.y));
        KivvyTest::HeadlessScene scene(c.screen);
        auto& box = scene.Canvas().AddChild<Engine::Image>("Box");
        box.Rect().Place({0, 1}, {0, 0}, {10, 10});
        box.SetColor(Color::White());
        scene.Step();
        EXPECT_EQ(scene.Canvas().ScaleFactor(), c.scale);
        // The box sits in the top-left corner, where pixels count from zero. At scale 4 it covers
        // 0 to 39, so 39 is white and 40 is the black background.
        EXPECT_EQ(scene.ArgbAt(10 * c.scale - 1, 10 * c.scale - 1), 0xFFFFFFFFu) << "the box's last pixel";
        EXPECT_EQ(scene.ArgbAt(10 * c.scale, 0), 0xFF000000u) << "the first pixel past it";
    }
}

} // namespace
