/*
 * Checks how the game menu dresses its pass button from saved progress and how its buttons lead to
 * other screens. The fixture wires a bare menu by hand, so the tests compare sprite addresses and
 * label text without any art. Each test sets points in the save data or binds a destination, runs
 * a menu call, then reads the menu's parts, the active screen or the harness log. The last test
 * builds the real art instead and checks layout, pixels and a click.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "shell/ProgressionPoints.h"
#include "support/GameSceneHarness.h"
#include "ui/GameMenu.h"
#include "ui/Shop.h"
#include "ui/GameMenuArt.h"
#include "ui/ProgressBar.h"

namespace {

using Kivvy::GameMenu;
using Kivvy::TopPanelFlags;
using KivvyTest::GameSceneHarness;
using Root = KivvyTest::NumberedScreen<1>;
using MapScreen = KivvyTest::NumberedScreen<2>;

// A collection screen with a loader of its own besides Load.
class CollectionScreen final : public KivvyTest::TestScreen {
public:
    using TestScreen::TestScreen;
    // Writes nothing to the harness log, so a "Collection Load" entry there could only mean that
    // the ordinary Load ran as well.
    void LoadFleetCollection() { loadedFleet = true; }
    bool loadedFleet = false;
};

// Hangs a GameMenu under the Root screen and fills in the parts that Load writes to. The screen
// tree owns the menu and its children; the fixture keeps a plain pointer, good only while the
// harness lives.
class GameMenuTest : public ::testing::Test {
protected:
    GameMenuTest()
        : harness({.arrange = [](GameSceneHarness& h) {
              // The third argument makes a screen a popup and the fourth makes it the one active
              // at the start, so Root is showing when a test begins.
              h.AddScreen<Root>("Root", TopPanelFlags::INFO, false, true);
              h.AddScreen<MapScreen>("Map", TopPanelFlags::DEFAULT, false);
              h.AddScreen<CollectionScreen>("Collection", TopPanelFlags::DEFAULT, false);
          }}) {
        harness.Start();
        menu = &harness.Game().GetScreen<Root>()->AddChild<GameMenu>();
        menu->kivvyPass = Engine::Weak<Engine::Image>(&menu->AddChild<Engine::Image>("Pass"));
        auto& container = menu->AddChild<Engine::Node>("Level");
        menu->kivvyPassLevelContainer = Engine::Weak<Engine::Node>(&container);
        menu->kivvyPassLevelLabel = Engine::Weak<Engine::Text>(&container.AddChild<Engine::Text>("Label"));
        auto& bar = container.AddChild<Kivvy::ProgressBar>("Bar");
        // The progress bar needs a fill node of its own, separate from the handle the menu holds
        // to the bar itself.
        bar.bar = Engine::Weak<Engine::Node>(&bar.AddChild<Engine::Node>("Fill"));
        menu->kivvyPassProgressBar = Engine::Weak<Kivvy::ProgressBar>(&bar);
        // The menu is given the addresses of the fixture's sprites, which lets a test tell the
        // faces apart by pointer even though all three are default-built.
        menu->kivvyPassLevelLocked = &locked;
        menu->kivvyPassDefault = &open;
        menu->kivvyPassDateUnavailable = &between;
        // Levels at 0, 10, 20 and 30 points.
        harness.Game().saveData.xp =
            std::make_unique<Kivvy::ProgressionPoints>(std::vector<std::int64_t>{0, 10, 20, 30});
        harness.Game().saveData.kivvyPassData.kivvyPassXp =
            std::make_unique<Kivvy::ProgressionPoints>(std::vector<std::int64_t>{0, 100, 200});
        // 150 points lie past 0 and 100 but short of 200, so the pass is at level 2 and (150 -
        // 100) / (200 - 100) = 0.5 of the way to the next.
        harness.Game().saveData.kivvyPassData.kivvyPassXp->SetPoints(150);
    }

    GameSceneHarness harness;
    GameMenu* menu = nullptr;
    // The faces, told apart by identity.
    Engine::Sprite locked;
    Engine::Sprite open;
    Engine::Sprite between;
};

// One menu is loaded again for each case, so Load must also undo what the case before it left: the
// level shown in the second case has to be hidden in the third.
TEST_F(GameMenuTest, ThePassButtonShowsTheLockTheSeasonOrTheTimeBetweenSeasons) {
    struct Case {
        const char* name;
        std::int64_t playerPoints;
        bool seasonActive;
        const Engine::Sprite* face;
        bool levelShown;
    };
    // Levels count from 1: 15 points have passed 0 and 10, which is level 2, and 25 have also
    // passed 20, which is level 3. The lock is gone at level 3, and only then does the season
    // decide the face.
    const Case cases[] = {
        {"level 2 is still locked", 15, true, &locked, false},
        {"level 3 in a season", 25, true, &open, true},
        {"level 3 between seasons", 25, false, &between, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        harness.Game().saveData.xp->SetPoints(c.playerPoints);
        // The flag is copied into the lambda because the menu keeps the function after this turn
        // of the loop, and after the table itself is gone.
        menu->isKivvyPassSeasonActive = [active = c.seasonActive] { return active; };
        menu->Load(harness.Game());
        EXPECT_EQ(menu->kivvyPass->GetSprite(), c.face);
        EXPECT_EQ(menu->kivvyPassLevelContainer->ActiveSelf(), c.levelShown);
        // Label and ratio are read only where the level is shown; the other cases say nothing
        // about what the hidden parts hold.
        if (c.levelShown) {
            EXPECT_EQ(menu->kivvyPassLevelLabel->GetText(), "2");
            EXPECT_FLOAT_EQ(menu->kivvyPassProgressBar->Ratio(), 0.5f);
        }
    }
}

TEST_F(GameMenuTest, ButtonsShowTheirScreenAndLoadIt) {
    menu->Load(harness.Game());
    menu->SetDestination<MapScreen>(GameMenu::Destination::Map);
    // Passing a member function replaces the default loader for this destination, while the map
    // above, bound without one, gets the screen's Load.
    menu->SetDestination<CollectionScreen>(GameMenu::Destination::Collection, &CollectionScreen::LoadFleetCollection);
    // Drops what starting the scene logged, so the exact comparisons below see only what the
    // buttons cause.
    harness.log.clear();

    menu->OpenMap();
    EXPECT_EQ(harness.Game().activeScreen.Get(), harness.Game().GetScreen<MapScreen>());
    // The old screen hides before the new one shows, and loading comes last.
    EXPECT_EQ(harness.log, (std::vector<std::string>{"Root Hide", "Map Show", "Map Load"}));

    harness.log.clear();
    menu->OpenCollection();
    auto* collection = harness.Game().GetScreen<CollectionScreen>();
    EXPECT_EQ(harness.Game().activeScreen.Get(), collection);
    EXPECT_TRUE(collection->loadedFleet);
    EXPECT_EQ(harness.log, (std::vector<std::string>{"Map Hide", "Collection Show"})) << "its own loader, not Load";

    harness.log.clear();
    menu->OpenTasks(); // no tasks screen in this scene
    // A button whose destination was not set must leave both the log and the active screen alone.
    EXPECT_TRUE(harness.log.empty());
    EXPECT_EQ(harness.Game().activeScreen.Get(), collection);

    menu->SetDestination<Kivvy::Shop>(GameMenu::Destination::Shop);
    menu->OpenShop();
    EXPECT_EQ(harness.Game().activeScreen.Get(), harness.Game().GetScreen<Kivvy::Shop>());
}

// Uses its own harness with a fixed 1280 by 720 screen, since the positions and the sampled pixel
// below depend on that size.
TEST(GameMenuArtTest, TheBarShowsTheTicketWithItsLevelAndTheFourButtons) {
    GameSceneHarness harness({.screen = {1280, 720}, .arrange = [](GameSceneHarness& h) {
                                  h.AddScreen<Root>("Root", TopPanelFlags::INFO, false, true);
                                  h.AddScreen<MapScreen>("Map", TopPanelFlags::DEFAULT, false);
                              }});
    harness.Start();
    Root& root = *harness.Game().GetScreen<Root>();
    root.Rect().Stretch();
    auto& menu = root.AddChild<GameMenu>();
    menu.Rect().Stretch();
    Kivvy::BuildGameMenuArt(menu, KivvyTest::TestAssets());
    harness.Game().saveData.xp = std::make_unique<Kivvy::ProgressionPoints>(std::vector<std::int64_t>{0, 10, 20});
    // Exactly 20 points reach the third threshold, so a level counts from its first point and the
    // pass is open.
    harness.Game().saveData.xp->SetPoints(20);
    harness.Game().saveData.kivvyPassData.kivvyPassXp =
        std::make_unique<Kivvy::ProgressionPoints>(std::vector<std::int64_t>{0, 100, 200});
    harness.Game().saveData.kivvyPassData.kivvyPassXp->SetPoints(150);
    menu.isKivvyPassSeasonActive = [] { return true; };
    menu.Load(harness.Game());
    // One frame has to run before the rectangles and the drawn picture can be read.
    harness.Advance(1.0 / 60.0);
    if (const char* folder = std::getenv("KIVVY_SCREENSHOTS")) {
        (void)harness.Headless().SaveScreenshot(std::filesystem::path(folder) / "game_menu.png");
    }

    // Five buttons in a row on the bottom edge, the pass first.
    const Engine::Node* bar = menu.FindChild("Bar");
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->ChildCount(), 5u);
    EXPECT_EQ(bar->Child(0).Name(), "KivvyPass");
    // Starts at 1 because each button is compared with its left neighbour; the ticket's own width
    // is therefore not checked.
    for (std::size_t i = 1; i < bar->ChildCount(); ++i) {
        EXPECT_GT(bar->Child(i).WorldRect().x, bar->Child(i - 1).WorldRect().x);
        EXPECT_FLOAT_EQ(bar->Child(i).WorldRect().width, 16 * 4);
    }
    EXPECT_LT(bar->WorldRect().y, 8);
    // The season's ticket is gold; its level badge reads the pass level.
    const Engine::FloatRect ticket = bar->Child(0).WorldRect();
    // World y grows upwards from the bottom edge while pixel rows count down from the top, hence
    // the subtraction from 720. A ticket at y 0 with height 64 would be sampled in row 688. The x
    // offset of 14 picks a point near the ticket's left side.
    const std::uint32_t middle = harness.Headless().ArgbAt(static_cast<int>(ticket.x + 3 * 4 + 2),
                                                           720 - static_cast<int>(ticket.y + ticket.height / 2));
    EXPECT_EQ(middle, KivvyTest::TestAssets().Colors().Find("gold")->ToArgb());
    EXPECT_TRUE(menu.kivvyPassLevelContainer->ActiveInHierarchy());
    EXPECT_EQ(menu.kivvyPassLevelLabel->GetText(), "2");

    // The map button's click opens the map.
    menu.SetDestination<MapScreen>(GameMenu::Destination::Map);
    auto* map = dynamic_cast<Engine::Button*>(&bar->Child(1));
    // Stops here if the second child is not a button, before Click would go through a null
    // pointer.
    ASSERT_NE(map, nullptr);
    map->Click();
    EXPECT_EQ(harness.Game().activeScreen.Get(), harness.Game().GetScreen<MapScreen>());
}

} // namespace
