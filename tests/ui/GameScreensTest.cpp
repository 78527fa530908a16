/*
 * Drives the game's screen stack and top bar through a small scene of three full screens and two
 * popups. Tests show screens or go back, then compare the stack, the sibling order, the top bar's
 * parts and the log of screen calls. Showing a full screen hides the one before it and sets up the
 * bar from its flags, while a popup leaves both as they were. The last test follows a wallet
 * change into the coins label.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Text.h"
#include "shell/Currency.h"
#include "shell/Game.h"
#include "support/GameSceneHarness.h"
#include "ui/TopPanel.h"

namespace {

using Kivvy::Game;
using Kivvy::TopPanelFlags;
using KivvyTest::GameSceneHarness;
using KivvyTest::NumberedScreen;
using KivvyTest::TestScreen;

using Root = NumberedScreen<1>;
using Detail = NumberedScreen<2>;
using Lower = NumberedScreen<3>;
using Upper = NumberedScreen<4>;
using Shop = NumberedScreen<5>;

// Registers the five screens and starts the scene with Root active. The stack, the panel and the
// popup tint all belong to the harness's game, so each test begins with a fresh set.
class GameScreensTest : public ::testing::Test {
protected:
    GameScreensTest()
        : harness({.arrange = [](GameSceneHarness& h) {
              h.AddScreen<Root>("Root", TopPanelFlags::INFO, false, true);
              h.AddScreen<Detail>("Detail", TopPanelFlags::DEFAULT, false);
              h.AddScreen<Shop>("Shop", TopPanelFlags::CURRENCY | TopPanelFlags::BACK, false);
              // Added in the other order, so showing them must place them.
              h.AddScreen<Upper>("Upper", TopPanelFlags::DEFAULT, true);
              h.AddScreen<Lower>("Lower", TopPanelFlags::DEFAULT, true);
          }}) {
        harness.Start();
    }

    Game& game() { return harness.Game(); }
    Kivvy::TopPanel& panel() { return *game().topPanel.Get(); }
    // Siblings with a higher index lie above those with a lower one, so this number stands for
    // what covers what.
    int Index(const Engine::Node& node) { return node.SiblingIndex(); }
    // Names from the bottom of the stack to the top, the active screen last.
    std::vector<std::string> Stack() {
        std::vector<std::string> names;
        for (const auto& screen : game().screenStack) {
            names.push_back(screen->Name());
        }
        return names;
    }
    // Counts a part whose handle is empty as not shown, so a missing part passes a false
    // expectation but fails a true one.
    bool Shown(const Engine::Weak<Engine::Node>& part) { return part && part->ActiveSelf(); }

    GameSceneHarness harness;
};

TEST_F(GameScreensTest, RegistrationKeepsTheFirstActiveScreenAndInitsEveryOne) {
    EXPECT_EQ(game().activeScreen->Name(), "Root");
    EXPECT_EQ(Stack(), (std::vector<std::string>{"Root"}));
    EXPECT_NE(game().GetScreen<Upper>(), nullptr);
    // TestScreen is the base of the registered screens, yet asking for it finds none of them.
    EXPECT_EQ(game().GetScreen<TestScreen>(), nullptr) << "registered by exact type";
    int inits = 0;
    for (const std::string& line : harness.log) {
        // Each true match adds one; the blank before "Init" separates the event from the screen's
        // name in a log line. All five screens are initialised, not just the active one.
        inits += line.ends_with(" Init") ? 1 : 0;
    }
    EXPECT_EQ(inits, 5);
}

TEST_F(GameScreensTest, APopupOverAPopupSitsAboveItWithTheTintBetweenAndBackReloadsTheLowerOne) {
    game().ShowScreen<Detail>();
    // Taken while Detail is the top full screen, to compare with once two popups have opened.
    const std::string label = panel().ScreenLabelText();
    Lower& lower = *game().ShowScreen<Lower>();
    Upper& upper = *game().ShowScreen<Upper>();
    Engine::Node& tint = *game().popupTint.Get();

    // With Lower at index n the tint is at n + 1 and Upper at n + 2. Upper was registered first,
    // so this holds only if showing a popup moves it.
    EXPECT_EQ(Index(upper), Index(lower) + 2);
    EXPECT_EQ(Index(tint), Index(lower) + 1);
    EXPECT_TRUE(tint.ActiveSelf());
    EXPECT_TRUE(lower.ActiveSelf()) << "popups leave what lies below them shown";
    EXPECT_TRUE(game().GetScreen<Detail>()->ActiveSelf());
    EXPECT_EQ(panel().ScreenLabelText(), label) << "a popup leaves the top bar as it was";
    EXPECT_EQ(Stack(), (std::vector<std::string>{"Root", "Detail", "Lower", "Upper"}));

    harness.log.clear();
    game().NavigateBack(false);
    // Lower gets no Show because it was never hidden, but it is loaded again since the popup above
    // may have changed what it displays.
    EXPECT_EQ(harness.log, (std::vector<std::string>{"Upper Hide", "Lower Load"}));
    EXPECT_EQ(game().activeScreen.Get(), &lower);
    // The tint has moved from above Lower to just below it, so the popup now on top is no longer
    // dimmed.
    EXPECT_EQ(Index(tint), Index(lower) - 1);
    EXPECT_TRUE(tint.ActiveSelf());

    game().NavigateBack(false);
    EXPECT_FALSE(tint.ActiveSelf()) << "no tint under a full screen";
    EXPECT_EQ(game().activeScreen->Name(), "Detail");
}

TEST_F(GameScreensTest, GoingBackFromAFullScreenShowsLoadsAndReloadsTheTopBar) {
    game().ShowScreen<Detail>();
    EXPECT_EQ(panel().ScreenLabelText(), "Detail");
    EXPECT_TRUE(Shown(panel().backButton));
    EXPECT_TRUE(Shown(panel().labelContainer));
    EXPECT_FALSE(game().GetScreen<Root>()->ActiveSelf());

    harness.log.clear();
    panel().OnBackButtonPressed();
    // The panel's button tells the screen first, with "Detail Back"; NavigateBack(false) in the
    // popup test logs no such entry.
    EXPECT_EQ(harness.log, (std::vector<std::string>{"Detail Back", "Detail Hide", "Root Show", "Root Load"}));
    // The label's text is updated to Root even though its container is hidden for this screen, so
    // text and visibility have to be checked apart.
    EXPECT_EQ(panel().ScreenLabelText(), "Root");
    EXPECT_TRUE(Shown(panel().profileContainer));
    EXPECT_TRUE(Shown(panel().settings));
    EXPECT_FALSE(Shown(panel().labelContainer));
    EXPECT_FALSE(Shown(panel().backButton));
}

// Both cases run on one scene, and the second starts with the shop still showing, so parts lit or
// hidden by the first have to be switched back.
TEST_F(GameScreensTest, TopBarShowsWhatTheFlagsAsk) {
    struct Case {
        const char* name;
        bool showShop;
        bool currency, back, label, settings, profile;
    };
    const Case cases[] = {
        {"flags 3: currencies and back only", true, true, true, false, false, false},
        {"the back button hides on the root screen", false, true, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.showShop) {
            game().ShowScreen<Shop>();
        } else {
            // Root is shown, the stack is reset and Root is shown again, so that the panel is
            // judged with Root as the only place to be and no screen left to go back to.
            game().ShowScreen<Root>();
            game().ResetScreenStack();
            game().ShowScreen<Root>();
        }
        EXPECT_EQ(Shown(panel().CoinsContainer), c.currency);
        EXPECT_EQ(Shown(panel().ZindoContainer), c.currency);
        EXPECT_EQ(Shown(panel().ScrapCurrencyContainer), c.currency);
        EXPECT_EQ(Shown(panel().backButton), c.back);
        EXPECT_EQ(Shown(panel().labelContainer), c.label);
        EXPECT_EQ(Shown(panel().settings), c.settings);
        EXPECT_EQ(Shown(panel().profileContainer), c.profile);
    }
}

// Builds a second scene beside the fixture's, as the flags belong to a screen at registration. The
// whole panel node goes inactive here, not just its parts.
TEST_F(GameScreensTest, TopBarHidesForAScreenWithoutParts) {
    GameSceneHarness bare(
        {.arrange = [](GameSceneHarness& h) { h.AddScreen<Root>("Loading", TopPanelFlags::LOADING, false, true); }});
    bare.Start();
    EXPECT_FALSE(bare.Game().topPanel->ActiveSelf());
}

TEST_F(GameScreensTest, CurrencyLabelsAreRewrittenOnlyWhenABalanceChanged) {
    using Kivvy::Currency;
    using Kivvy::CurrencyType;
    // The expected text is worked out from the wallet each time, so the test does not depend on
    // the starting balance.
    auto coinsText = [this] {
        return Currency(CurrencyType::Coins, game().PlayerWallet().AmountOf(CurrencyType::Coins)).ToString();
    };
    auto& coins = panel().AddChild<Engine::Text>("CoinsLabel");
    panel().coinsAmount = Engine::Weak<Engine::Text>(&coins);
    game().PlayerWallet().AddCurrency(Currency(CurrencyType::Coins, 500), Kivvy::Analytics::Source::Shop, "test");
    panel().Tick();
    EXPECT_EQ(coins.GetText(), coinsText());

    // A marker that no balance would produce: if the next Tick wrote the label again without a
    // change, the marker would be lost.
    coins.SetText("untouched");
    panel().Tick();
    EXPECT_EQ(coins.GetText(), "untouched");

    game().PlayerWallet().AddCurrency(Currency(CurrencyType::Coins, 500), Kivvy::Analytics::Source::Shop, "test");
    // The label still holds the marker at this point, so matching the balance proves that the
    // world tick wrote it.
    harness.Advance(1.0); // the world tick refreshes the bar under a screen that shows it
    EXPECT_EQ(coins.GetText(), coinsText());
}

} // namespace
