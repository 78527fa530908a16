#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Color.h"
#include "engine/render/Assets.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "support/GameSceneHarness.h"
#include "ui/TopPanel.h"

namespace {

using Kivvy::TopPanelFlags;
using KivvyTest::GameSceneHarness;
using Root = KivvyTest::NumberedScreen<1>;
using Garage = KivvyTest::NumberedScreen<2>;

constexpr int SCALE = 4;
constexpr int SCREEN_HEIGHT = 720;

std::uint32_t PaletteArgb(const char* name) {
    return KivvyTest::TestAssets().Colors().Find(name).value_or(Engine::Color::Clear()).ToArgb();
}

// The device pixel at an art pixel of a node, counted from its rect's top-left corner.
std::uint32_t ArgbFromTopLeft(GameSceneHarness& harness, const Engine::Node& node, int artX, int artY) {
    const Engine::FloatRect world = node.WorldRect();
    const int x = static_cast<int>(std::floor(world.x)) + artX * SCALE + SCALE / 2;
    const int top = SCREEN_HEIGHT - static_cast<int>(std::floor(world.y + world.height));
    return harness.Headless().ArgbAt(x, top + artY * SCALE + SCALE / 2);
}

void KeepScreenshot(GameSceneHarness& harness, const char* file) {
    if (const char* folder = std::getenv("KIVVY_SCREENSHOTS")) {
        (void)harness.Headless().SaveScreenshot(std::filesystem::path(folder) / file);
    }
}

class TopPanelArtTest : public ::testing::Test {
protected:
    TopPanelArtTest()
        : harness({.screen = {1280, 720}, .arrange = [](GameSceneHarness& h) {
                       h.AddScreen<Root>("Root", TopPanelFlags::INFO, false, true);
                       h.AddScreen<Garage>("Garage", TopPanelFlags::CURRENCY | TopPanelFlags::BACK, false);
                   }}) {
        harness.Game().saveData.username = "ROSA";
        harness.Start();
        harness.Advance(1.0 / 60.0);
    }

    Kivvy::TopPanel& Panel() { return *harness.Game().topPanel.Get(); }

    GameSceneHarness harness;
};

TEST_F(TopPanelArtTest, TheRootScreenShowsBalancesProfileAndSettingsFromTheSave) {
    KeepScreenshot(harness, "top_bar_root.png");
    Kivvy::TopPanel& panel = Panel();
    EXPECT_FALSE(panel.backButton->ActiveInHierarchy()) << "hidden on the root screen";
    ASSERT_TRUE(panel.profileContainer->ActiveInHierarchy());
    EXPECT_EQ(panel.username->GetText(), "ROSA");
    EXPECT_EQ(panel.level->GetText().rfind("LVL ", 0), 0u);
    // The wallet's balances, each with its icon.
    EXPECT_EQ(panel.coinsAmount->GetText(), panel.CoinsText());
    EXPECT_NE(panel.coinsAmount->GetText().find("<sprite="), std::string::npos);

    // Without the back button the profile closes up to the left margin: its frame's gold edge is the second
    // art pixel of the screen.
    EXPECT_EQ(ArgbFromTopLeft(harness, *panel.Find("SafeArea/Left/Profile/Frame"), 1, 1), PaletteArgb("gold_light"));
    EXPECT_TRUE(panel.settings->ActiveInHierarchy());
}

TEST_F(TopPanelArtTest, FlagsThreeShowTheBalancesAndTheBackButtonOnly) {
    harness.Game().ShowScreen(*harness.Game().GetScreen<Garage>());
    harness.Advance(1.0 / 60.0);
    KeepScreenshot(harness, "top_bar_flags3.png");

    Kivvy::TopPanel& panel = Panel();
    EXPECT_TRUE(panel.backButton->ActiveInHierarchy());
    for (const auto* part : {&panel.ScrapCurrencyContainer, &panel.CoinsContainer, &panel.ZindoContainer}) {
        EXPECT_TRUE((*part)->ActiveInHierarchy());
    }
    EXPECT_FALSE(panel.profileContainer->ActiveInHierarchy());
    EXPECT_FALSE(panel.labelContainer->ActiveInHierarchy());
    EXPECT_FALSE(panel.settings->ActiveInHierarchy());

    // The back button is drawn at the left margin in the gray push-button face, its arrow in ink; the Zindo
    // plate closes up to the right margin where the settings button was.
    const Engine::Node& back = *panel.backButton;
    EXPECT_EQ(ArgbFromTopLeft(harness, back, 2, 3), PaletteArgb("concrete"));
    EXPECT_LE(back.WorldRect().x, 2 * SCALE);
    const Engine::FloatRect zindo = panel.ZindoContainer->WorldRect();
    EXPECT_GE(zindo.x + zindo.width, 1280 - 2 * SCALE - 1);

    // Its click goes back to the root screen, which hides it again.
    auto* button = dynamic_cast<Engine::Button*>(panel.backButton.Get());
    ASSERT_NE(button, nullptr);
    button->Click();
    EXPECT_EQ(harness.Game().activeScreen.Get(), harness.Game().GetScreen<Root>());
    EXPECT_FALSE(panel.backButton->ActiveInHierarchy());
}

} // namespace
