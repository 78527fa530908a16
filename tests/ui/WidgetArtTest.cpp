/*
 * Builds the shared widgets and two popups in a headless 1280 x 720 scene and checks them by
 * reading single pixels and rectangles. Tests place or open the widgets, advance a frame so that
 * they are drawn, and then compare ArgbFromTopLeft with a named palette colour. Widget positions
 * are given in art pixels, while WorldRect and the headless screen work in device pixels, so SCALE
 * joins the two.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/ui/Toggle.h"
#include "support/GameSceneHarness.h"
#include "ui/ColorPicker.h"
#include "ui/MenuButton.h"
#include "ui/ProgressBar.h"
#include "ui/RateUsPopup.h"
#include "ui/Socials.h"
#include "ui/StringPairTable.h"
#include "ui/WidgetArt.h"

namespace {

using Kivvy::TopPanelFlags;
using KivvyTest::GameSceneHarness;
using Gallery = KivvyTest::NumberedScreen<1>;

// One art pixel covers 4 x 4 device pixels, so the 1280 x 720 screen is 320 x 180 art pixels.
constexpr int SCALE = 4;
constexpr int SCREEN_HEIGHT = 720;

void KeepScreenshot(GameSceneHarness& harness, const char* file) {
    // Without the variable nothing is saved. The result of saving is dropped, so a failed write
    // does not fail a test.
    if (const char* folder = std::getenv("KIVVY_SCREENSHOTS")) {
        (void)harness.Headless().SaveScreenshot(std::filesystem::path(folder) / file);
    }
}

// The device pixel at an art pixel of a node, counted from its rect's top-left corner.
std::uint32_t ArgbFromTopLeft(GameSceneHarness& harness, const Engine::Node& node, int artX, int artY) {
    const Engine::FloatRect world = node.WorldRect();
    const int x = static_cast<int>(std::floor(world.x)) + artX * SCALE + SCALE / 2;
    // World y grows upwards but screen rows count from the top, so the rect's upper edge is
    // flipped. With that edge at world y 600, top is 120, and art row 2 is read at 120 + 8 + 2 =
    // 130. The added half SCALE samples the middle of the art pixel, away from its edges.
    const int top = SCREEN_HEIGHT - static_cast<int>(std::floor(world.y + world.height));
    return harness.Headless().ArgbAt(x, top + artY * SCALE + SCALE / 2);
}

std::uint32_t PaletteArgb(const char* name) {
    return KivvyTest::TestAssets().Colors().Get(name).ToArgb();
}

class WidgetArtTest : public ::testing::Test {
protected:
    WidgetArtTest()
        : harness({.screen = {1280, 720}, .arrange = [](GameSceneHarness& h) {
                       h.AddScreen<Gallery>("Gallery", TopPanelFlags::INFO, false, true);
                   }}) {
        harness.Start();
    }

    Kivvy::Game& game() { return harness.Game(); }

    GameSceneHarness harness;
};

TEST_F(WidgetArtTest, TheSharedWidgetsReadAtTheGameScale) {
    const Engine::Assets& assets = KivvyTest::TestAssets();
    Engine::Node& screen = *game().GetScreen<Gallery>();
    screen.Rect().Stretch();
    auto& paper = screen.AddChild<Engine::Image>("Backdrop");
    paper.Rect().Stretch();
    paper.SetColor(assets.Colors().Get("sky_dark"));

    std::vector<Kivvy::ProgressBar*> bars;
    for (const float ratio : {0.25f, 0.7f, 1.0f}) {
        Kivvy::ProgressBar& bar = Kivvy::AddProgressBar(screen, "Bar", assets);
        // The number of bars so far sets the row: y is -30, -38 and -46, which leaves 3 art pixels
        // between bars 5 high.
        bar.Rect().Place({0, 1}, {10, -30 - 8 * static_cast<float>(bars.size())}, {60, 5});
        bar.SetRatio(ratio);
        bars.push_back(&bar);
    }

    auto& tabs = screen.AddChild<Engine::ToggleGroup>("Tabs");
    tabs.Rect().Place({0, 1}, {10, -70}, {140, 16});
    std::vector<Kivvy::MenuButton*> menu;
    const char* names[] = {"COINS", "ZINDO", "PACKS"};
    for (int i = 0; i < 3; ++i) {
        Kivvy::MenuButton& tab = Kivvy::AddMenuButton(tabs, names[i], names[i], assets);
        // Tabs 44 wide start at 0, 46 and 92, so neighbours are 2 art pixels apart.
        tab.Rect().Place({0, 0}, {static_cast<float>(i) * 46, 0}, {44, 14});
        tab.toggle->SetGroup(&tabs);
        menu.push_back(&tab);
    }
    // Done after all three tabs have joined the group, so the selection applies to the whole row.
    menu[1]->toggle->SetIsOn(true);

    Kivvy::StringPairTable& table = Kivvy::AddStringPairTable(screen, "Table", assets);
    table.Rect().Place({1, 1}, {-10, -30}, {132, 48});
    table.togglePositions = {{-10, -30}, {-10, -80}};
    const std::vector<Kivvy::StringPairTable::Pair> stats{
        {"SPEED", "42 MPH"}, {"FUEL", "80/120"}, {"CARGO", "3 SLOTS"}, {"ENGINE", "LVL 4"}};
    table.SetTableData(stats);

    Kivvy::ColorPicker& picker = Kivvy::AddColorPicker(screen, "Picker", assets);
    picker.Rect().Place({0, 0}, {10, 10}, picker.Size());
    harness.Advance(1.0 / 60.0);
    // The light brick swatch: the first of the second row from the bottom.
    const Engine::FloatRect chart = picker.colorPaletteRect->WorldRect();
    // Swatches are 8 art pixels square and counted from the bottom left. The point is the middle
    // of column 0, row 1: 4 art pixels across and 12 up, or 16 and 48 device pixels.
    picker.PickColorAt({chart.x + 4 * SCALE, chart.y + (1 * 8 + 4) * SCALE});
    // A further frame draws the picked colour before the screenshot and the pixel reads.
    harness.Advance(1.0 / 60.0);
    KeepScreenshot(harness, "widget_gallery.png");

    // The bars fill their shares of the 58-pixel trough.
    EXPECT_EQ(ArgbFromTopLeft(harness, *bars[0], 14, 2), PaletteArgb("pine"));
    // The trough starts at art pixel 1, after the border. A quarter of 58 is 14.5, so the fill
    // ends at 15.5: pixel 14 is filled and 16 is empty, while 15 is left out because the edge
    // falls inside it.
    EXPECT_EQ(ArgbFromTopLeft(harness, *bars[0], 16, 2), PaletteArgb("asphalt_dark"));
    // Pixel 58 is the last one of the trough, so a full bar has to reach its right end.
    EXPECT_EQ(ArgbFromTopLeft(harness, *bars[2], 58, 2), PaletteArgb("pine"));
    // Only the selected tab is yellow, and it stands two pixels higher than its neighbours.
    EXPECT_EQ(ArgbFromTopLeft(harness, *menu[1], 3, 3), PaletteArgb("sunflower"));
    EXPECT_EQ(ArgbFromTopLeft(harness, *menu[0], 3, 3), PaletteArgb("asphalt"));
    // World y grows upwards, so the positive difference of 8 device pixels means that the selected
    // tab is the higher one.
    EXPECT_FLOAT_EQ(menu[1]->WorldRect().y - menu[0]->WorldRect().y, 2 * SCALE);
    // The preview shows the picked swatch.
    EXPECT_EQ(picker.previewColor->GetColor().ToArgb(), PaletteArgb("brick_light"));
}

TEST_F(WidgetArtTest, TheRatingAndCommunityPopupsReadOverTheGame) {
    auto* rateUs = game().ShowScreen<Kivvy::RateUsPopup>();
    ASSERT_NE(rateUs, nullptr);
    rateUs->Load();
    harness.Advance(1.0 / 60.0);
    KeepScreenshot(harness, "rate_us_popup.png");
    const Engine::Node& window = *rateUs->FindChild("Window");
    // Centred, with its yellow YES on the right of LATER.
    EXPECT_FLOAT_EQ(window.WorldCenter().x, 640);
    const Engine::Node& yes = *window.FindChild("Yes");
    const Engine::Node& later = *window.FindChild("Later");
    // The left edge of Yes must lie strictly beyond the right edge of Later, so touching buttons
    // fail too.
    EXPECT_GT(yes.WorldRect().x, later.WorldRect().x + later.WorldRect().width);
    EXPECT_EQ(ArgbFromTopLeft(harness, yes, 3, 3), PaletteArgb("sunflower"));
    EXPECT_EQ(ArgbFromTopLeft(harness, *window.Find("Stars")->FindChild("Star"), 3, 4), PaletteArgb("gold_light"));

    // Leaves the rating popup before the next one is shown, so that it does not stay open under
    // the community popup.
    harness.PressBack();
    auto* socials = game().ShowScreen<Kivvy::Socials>();
    ASSERT_NE(socials, nullptr);
    socials->Load();
    harness.Advance(1.0 / 60.0);
    KeepScreenshot(harness, "socials_popup.png");
    const Engine::Node& links = *socials->FindChild("Window");
    const char* rows[] = {"Discord", "Facebook", "Instagram", "MoreGames"};
    // Starts at 1 because each row is compared with the one before it. With y growing upwards,
    // below.y + below.height is the lower row's top edge, and it must stay under the upper row's
    // bottom edge.
    for (int i = 1; i < 4; ++i) {
        SCOPED_TRACE(rows[i]);
        const Engine::FloatRect above = links.FindChild(rows[i - 1])->WorldRect();
        const Engine::FloatRect below = links.FindChild(rows[i])->WorldRect();
        EXPECT_LT(below.y + below.height, above.y) << "stacked with a gap";
    }
}

} // namespace
