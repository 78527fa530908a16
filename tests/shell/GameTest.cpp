/*
 * Runs a complete game controller inside a scene harness and checks its start-up order, one-second
 * tick, back key, quit dialog, pausing and saving. A harness test may register numbered screens in
 * the arrange callback, which runs ahead of the start-up steps; it then calls Start, acts on the
 * controller or the harness, and reads the outcome from the preference store, the dialog system or
 * the harness log. The last two tests do without the harness: one builds a bare controller over
 * its own clock and store, the other calls a static helper. The initialized and progress-deleted
 * flags are static, so they outlive a controller and can carry over from one test to the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/render/Text.h"
#include "engine/store/PreferenceStore.h"
#include "shell/Game.h"
#include "world/CityData.h"
#include "world/JobSystem.h"
#include "support/GameSceneHarness.h"
#include "ui/ButtonSettings.h"
#include "ui/DialogSystem.h"
#include "ui/DialogWindow.h"

namespace {

using Kivvy::DialogSystem;
using Kivvy::Game;
using Kivvy::TopPanelFlags;
using KivvyTest::GameSceneHarness;
using KivvyTest::NumberedScreen;
using KivvyTest::TestScreen;

// Log lines read as a screen name followed by an operation, so matching the end picks one
// operation across screens and keeps the order: "Load" keeps "Detail Load" and then "Popup Load".
std::vector<std::string> Filtered(const std::vector<std::string>& log, std::string_view operation) {
    std::vector<std::string> kept;
    for (const std::string& line : log) {
        if (line.ends_with(operation)) {
            kept.push_back(line);
        }
    }
    return kept;
}

TEST(GameTest, StartUpRunsItsStepsInOrderAndEndsInitialized) {
    std::vector<std::string> steps;
    // The connection lives in the test's scope, not in the lambda, because arrange has returned by
    // the time the steps are announced.
    Engine::ScopedConnection link;
    GameSceneHarness harness({.arrange = [&](GameSceneHarness& h) {
        link = h.Game().onStartUpStep.Add([&steps](std::string_view name) { steps.emplace_back(name); });
    }});
    harness.Start();
    // The whole list is compared, so a step that is added, dropped, renamed or moved fails here.
    // StartGameTick standing before SetInitialized is what lets the first tick run while the flag
    // is still false.
    const std::vector<std::string> expected = {
        "ClearStaticFlags",        "PrepareTrucks",         "InitTopPanel",          "BuildCities",
        "SetNextJobsUtc",          "CreateProgression",     "LoadGame",              "InitializeAudioSettings",
        "InitializeAnalytics",     "InitializeNotifications", "AttachCityUpgradeData", "CreateSpecialOffers",
        "RegisterScreens",
        "SubscribeToLevelUps",     "PrepareTopPanel",       "CalculateRoutes",       "InitializeLuckyWheelConfig", "SetUpTasks",
        "RefreshKivvyPassSeason",  "ShowActiveScreen",      "WaitForTutorial",       "EvaluateNotifications", "CancelAllNotifications", "StartGameTick",
        "SetInitialized",          "SubscribeToCityLock",     "StartRemoteConfigRefresh", "InitializeLuckyWheel", "PersistAdoptedCloudSave",
        "UploadLocalSaveIfPending",
    };
    EXPECT_EQ(steps, expected);
    EXPECT_TRUE(Game::Initialized);
    ASSERT_NE(harness.world, nullptr);
    EXPECT_EQ(harness.Game().Cities().size(), harness.world->cities.size()) << "the map's cities";
    // Counted from the world's own cities, so the controller's figure is held against an
    // independent one.
    int unlocked = 0;
    for (const auto& city : harness.world->cities) {
        unlocked += city->unlocked ? 1 : 0;
    }
    EXPECT_EQ(harness.Game().UnlockedCities(), unlocked);
    EXPECT_EQ(harness.Game().topPanel->UsernameText(), "player name");
    EXPECT_EQ(harness.Game().topPanel->LevelText(), "LVL " + std::to_string(harness.Game().XP()->CurrentLevel()));
}

TEST(GameTest, DestructionClearsInitialized) {
    {
        // The inner scope destroys the harness, and the game with it, before the static flag is
        // read again.
        GameSceneHarness harness;
        harness.Start();
        EXPECT_TRUE(Game::Initialized);
    }
    EXPECT_FALSE(Game::Initialized);
}

TEST(GameTest, WithoutAMapStartUpLogsAndFinishesWithoutCities) {
    Engine::LogCapture capture;
    GameSceneHarness harness({.withMap = false});
    harness.Start();
    EXPECT_EQ(capture.Count("[Game] Failed to find map - cannot load cities"), 1);
    EXPECT_TRUE(Game::Initialized);
    EXPECT_TRUE(harness.Game().Cities().empty());
    // One second is enough for the tick that hands out the first jobs when there are cities; with
    // none it has to pass without creating a job.
    harness.Advance(1.0);
    EXPECT_EQ(harness.Game().Jobs()->JobCount(), 0);
}

TEST(GameTest, FirstTickRunsInsideStartUpBeforeInitializedAndJobsComeOneTickLater) {
    std::vector<bool> initializedAtTick;
    GameSceneHarness harness({.arrange = [&](GameSceneHarness& h) {
        auto& root = h.AddScreen<NumberedScreen<1>>("Root", TopPanelFlags::INFO, false, true);
        root.onTick = [&initializedAtTick](TestScreen&, Engine::DateTime) {
            initializedAtTick.push_back(Game::Initialized);
        };
    }});
    // Taken before Start, because the first tick's now is expected to equal it.
    const Engine::DateTime start = harness.wall.UtcNow();
    harness.Start();
    ASSERT_EQ(initializedAtTick, std::vector<bool>{false}) << "one pass inside start-up, before the flag is set";
    const Kivvy::JobSystem& jobs = *harness.Game().Jobs();
    EXPECT_EQ(jobs.JobCount(), 0) << "every city's job time equals the tick's now";
    // A city is refreshed once now has passed its job time, not when the two are equal. Start-up
    // sets the job time to start and the first tick also runs at start, so nothing is handed out
    // and the time stays as it was.
    for (const Kivvy::CityData* city : harness.Game().Cities()) {
        EXPECT_EQ(city->nextJobsUtc, start);
    }

    // Half a second leaves the tick count at one; the second half completes the second and brings
    // the next tick, now with the flag set.
    harness.Advance(0.5);
    EXPECT_EQ(initializedAtTick.size(), 1u) << "the tick waits a whole second of game time";
    harness.Advance(0.5);
    EXPECT_EQ(initializedAtTick, (std::vector<bool>{false, true}));
    const Engine::DateTime secondTick = start + Engine::TimeSpan::FromSeconds(1);
    const Engine::TimeSpan refresh = Engine::TimeSpan::FromSeconds(jobs.cargoRefreshInterval);
    int withJobs = 0;
    for (const Kivvy::CityData* city : harness.Game().Cities()) {
        SCOPED_TRACE(city->name);
        // The next job time counts from the tick that did the refresh, not from the time that was
        // due: start + 1 s + refresh rather than start + refresh.
        EXPECT_EQ(city->nextJobsUtc, secondTick + refresh) << "refreshed at the tick's own now";
        // A city may come out of a refresh with no cargo, so the test asks for at least one city
        // with jobs instead of jobs in all of them.
        withJobs += city->cargo.empty() ? 0 : 1;
    }
    EXPECT_GT(withJobs, 0);
    const int count = jobs.JobCount();
    EXPECT_GT(count, 0);

    // This tick runs at start + 2 s, before secondTick + refresh, so neither the job count nor the
    // first city's time may move.
    harness.Advance(1.0);
    EXPECT_EQ(jobs.JobCount(), count) << "each city waits for its next job time";
    EXPECT_EQ(harness.Game().Cities().front()->nextJobsUtc, secondTick + refresh);
}

// The rules have a priority: a running tutorial blocks the key, then an open dialog takes it, then
// the root screen asks about quitting, and what remains goes back one screen.
TEST(GameTest, BackKeyFollowsItsRules) {
    struct Case {
        const char* name;
        bool tutorialFinished;
        bool secondScreen;
        int dialogs;
        bool topIgnoresBack;
        // Counted after the key press and including the quit dialog, which is why the root row
        // begins with no dialogs and expects one.
        int expectedDialogs;
        std::size_t expectedStack;
        bool quitDialog;
    };
    const Case cases[] = {
        {"tutorial running: nothing", false, true, 0, false, 0, 2, false},
        {"a dialog is closed", true, true, 2, false, 1, 2, false},
        {"a dialog that ignores back stays", true, true, 1, true, 1, 2, false},
        {"on the root screen: the quit dialog", true, false, 0, false, 1, 1, true},
        {"otherwise the screen goes back", true, true, 0, false, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new harness for each row keeps dialogs and screens left by one case out of the next.
        GameSceneHarness harness({.tutorialFinished = c.tutorialFinished, .arrange = [](GameSceneHarness& h) {
                                      h.AddScreen<NumberedScreen<1>>("Root", TopPanelFlags::INFO, false, true);
                                      h.AddScreen<NumberedScreen<2>>("Detail", TopPanelFlags::DEFAULT, false);
                                  }});
        harness.Start();
        if (c.secondScreen) {
            harness.Game().ShowScreen<NumberedScreen<2>>();
        }
        for (int i = 0; i < c.dialogs; ++i) {
            DialogSystem::TextDialog("Notice " + std::to_string(i), "text");
        }
        // Has to follow the loop above, since it marks whichever dialog is on top at the time of
        // the call.
        if (c.topIgnoresBack) {
            DialogSystem::IgnoreBackOnTop();
        }
        // Entries written by start-up and by opening the second screen are dropped, so a "Back"
        // found below comes from the key press.
        harness.log.clear();
        harness.PressBack();

        const DialogSystem* dialogs = DialogSystem::Instance();
        ASSERT_NE(dialogs, nullptr);
        EXPECT_EQ(static_cast<int>(dialogs->WindowCount()), c.expectedDialogs);
        EXPECT_EQ(harness.Game().screenStack.size(), c.expectedStack);
        // The null check comes first because some rows end without a dialog, and there is then no
        // header to read.
        EXPECT_EQ(c.quitDialog,
                  DialogSystem::TopDialog() != nullptr && DialogSystem::TopDialog()->Header() == "Quit game");
        const bool navigated = !Filtered(harness.log, "Back").empty();
        // A stack of one is not proof of navigation, since the root row begins and ends with one
        // screen. Going back is expected where a second screen was open and the stack went from 2
        // to 1.
        EXPECT_EQ(navigated, c.expectedStack == 1 && c.secondScreen);
    }
}

TEST(GameTest, QuitDialogOffersNoThenYesAndYesSavesAndQuits) {
    GameSceneHarness harness;
    harness.Start();
    harness.Game().ShowQuitDialog();
    Kivvy::DialogWindow* window = DialogSystem::TopDialog();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Header(), "Quit game");
    // The cast gives null both when the node is missing and when it is not a text, so the
    // assertion below covers the two cases.
    const auto* text = dynamic_cast<const Engine::Text*>(window->ContentContainer().Find("TextContent"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "Are you sure want to quit the game?");
    // Asserted, not just expected, because the lines below use buttons 0 and 1.
    ASSERT_EQ(window->Buttons().size(), 2u);
    Kivvy::ButtonSettings* no = window->ButtonAt(0);
    Kivvy::ButtonSettings* yes = window->ButtonAt(1);
    EXPECT_EQ(no->Label(), "NO");
    EXPECT_EQ(no->Color(), Kivvy::ButtonColor::Gray);
    EXPECT_EQ(yes->Label(), "YES");
    EXPECT_EQ(yes->Color(), Kivvy::ButtonColor::Yellow);
    // The two indices have to agree with the button order: cancelling picks NO at 0, confirming
    // picks YES at 1.
    EXPECT_EQ(window->CancelationButtonIndex, 0);
    EXPECT_EQ(window->ConfirmationButtonIndex, 1);

    no->Click();
    EXPECT_FALSE(DialogSystem::IsDialogVisible());
    EXPECT_EQ(harness.quitRequests, 0);

    // NO closed the first dialog, so a new one is opened and its button fetched again instead of
    // using the earlier pointers.
    harness.Game().ShowQuitDialog();
    DialogSystem::TopDialog()->ButtonAt(1)->Click();
    EXPECT_EQ(harness.quitRequests, 1);
    EXPECT_FALSE(harness.store->GetString(Game::SAVE_DATA_KEY).empty()) << "saved before quitting";
    EXPECT_TRUE(DialogSystem::IsDialogVisible()) << "YES has no post action";
}

TEST(GameTest, PauseGoesBackThroughTheStackSavesAndRebuildsItInOrder) {
    GameSceneHarness harness({.arrange = [](GameSceneHarness& h) {
        h.AddScreen<NumberedScreen<1>>("Root", TopPanelFlags::INFO, false, true);
        h.AddScreen<NumberedScreen<2>>("Detail", TopPanelFlags::DEFAULT, false);
        h.AddScreen<NumberedScreen<3>>("Popup", TopPanelFlags::DEFAULT, true);
    }});
    harness.Start();
    Game& game = harness.Game();
    game.ShowScreen<NumberedScreen<2>>();
    game.ShowScreen<NumberedScreen<3>>();
    // Opening the screens has logged its own entries; clearing them leaves those of the pause.
    harness.log.clear();

    game.OnApplicationPause(true);

    // The stack is taken down from the top, so Popup is hidden before Detail. Root is the bottom
    // screen, stays in place and has no entry.
    EXPECT_EQ(Filtered(harness.log, "Hide(store)"),
              (std::vector<std::string>{"Popup Hide(store)", "Detail Hide(store)"}));
    EXPECT_FALSE(harness.store->GetString(Game::SAVE_DATA_KEY).empty());
    std::vector<std::string> names;
    // The stack is stored bottom first, so the rebuilt order reads Root, Detail, Popup, the
    // reverse of the hiding order.
    for (const auto& screen : game.screenStack) {
        names.push_back(screen->Name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Root", "Detail", "Popup"}));
    EXPECT_EQ(game.activeScreen->Name(), "Popup");
    // The rebuild shows and loads the lower screen first.
    const std::vector<std::string> loads = Filtered(harness.log, "Load");
    // Guards the iterator arithmetic below, which would step before the beginning with fewer than
    // two entries. The last two are compared because a screen uncovered on the way down may log a
    // load of its own before the rebuild.
    ASSERT_GE(loads.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(loads.end() - 2, loads.end()),
              (std::vector<std::string>{"Detail Load", "Popup Load"}));
    EXPECT_TRUE(game.popupTint->ActiveSelf());
    // The list must be empty again, so that no screen from this pause is left for a later one.
    EXPECT_TRUE(game.onApplicationPauseScreens.empty());
}

TEST(GameTest, PauseEndsWhenAScreenComesBackOnTheStack) {
    GameSceneHarness harness({.arrange = [](GameSceneHarness& h) {
        h.AddScreen<NumberedScreen<1>>("Root", TopPanelFlags::INFO, false, true);
        auto& sticky = h.AddScreen<NumberedScreen<2>>("Sticky", TopPanelFlags::DEFAULT, false);
        h.AddScreen<NumberedScreen<3>>("Popup", TopPanelFlags::DEFAULT, true);
        // Whenever it becomes the top again it reopens the popup.
        sticky.onLoad = [](TestScreen& self) { self.GetGame()->ShowScreen<NumberedScreen<3>>(); };
    }});
    harness.Start();
    harness.Game().ShowScreen<NumberedScreen<2>>();
    harness.Game().ShowScreen<NumberedScreen<3>>();
    // Going back from the popup uncovers Sticky, whose load opens the popup again, so the stack is
    // as tall as before. A loop that waited for the root alone would not end; the controller has
    // to notice the missing progress, log it once and still save.
    Engine::LogCapture capture;
    harness.Game().OnApplicationPause(true);
    EXPECT_EQ(capture.Count("[Game] The screen stack did not shrink while pausing"), 1);
    EXPECT_FALSE(harness.store->GetString(Game::SAVE_DATA_KEY).empty());
}

TEST(GameTest, NothingIsSavedBeforeTheForcedTutorialEnds) {
    GameSceneHarness harness({.tutorialFinished = false, .arrange = [](GameSceneHarness& h) {
                                  h.AddScreen<NumberedScreen<1>>("Root", TopPanelFlags::INFO, false, true);
                                  h.AddScreen<NumberedScreen<2>>("Detail", TopPanelFlags::DEFAULT, false);
                              }});
    harness.Start();
    harness.Game().ShowScreen<NumberedScreen<2>>();
    harness.Game().OnApplicationPause(true);
    EXPECT_EQ(harness.Game().screenStack.size(), 2u) << "the stack is left alone";
    // Calling the save directly makes no difference: the tutorial check holds for this path as
    // well as for the pause.
    harness.Game().SaveGame();
    EXPECT_FALSE(harness.store->HasKey(Game::SAVE_DATA_KEY));
    harness.Advance(1.0);
    EXPECT_GT(harness.Game().Jobs()->JobCount(), 0) << "the world still ticks";
    EXPECT_FALSE(Filtered(harness.log, "Detail Tick").empty());

    // The tutorial's end saves at once.
    harness.Game().saveData.tutorialFinished = true;
    // A single frame at 60 per second, far shorter than the one-second tick, so the save has to
    // come from the next update and not from a later tick.
    harness.Advance(1.0 / 60.0);
    EXPECT_TRUE(harness.store->HasKey(Game::SAVE_DATA_KEY));
    EXPECT_TRUE(harness.store->HasKey(Game::LAST_SAVED_TIME));
    EXPECT_TRUE(harness.store->HasKey(Game::HIGHEST_SEEN_TIME));
}

TEST(GameTest, SaveWritesTheRecordAndKeepsTheHighestTime) {
    GameSceneHarness harness;
    harness.Start();
    Game& game = harness.Game();
    game.saveData.username = "Saved Name";
    game.SaveGame();
    const std::string written = harness.store->GetString(Game::SAVE_DATA_KEY);
    // Searches for one field in the written text, so the test does not depend on the rest of the
    // record.
    EXPECT_NE(written.find("\"username\":\"Saved Name\""), std::string::npos);
    const std::string highest = harness.store->GetString(Game::HIGHEST_SEEN_TIME);
    // On a clock that has not gone back, the save time is also the highest time seen, so both keys
    // hold the same text.
    EXPECT_EQ(harness.store->GetString(Game::LAST_SAVED_TIME), highest);

    // A clock set back moves the last save time, not the highest one.
    harness.wall.Advance(Engine::TimeSpan::FromHours(-1));
    game.SaveGame();
    EXPECT_EQ(harness.store->GetString(Game::HIGHEST_SEEN_TIME), highest);
    EXPECT_NE(harness.store->GetString(Game::LAST_SAVED_TIME), highest);

    Game::localProgressDeleted = true;
    game.saveData.username = "Not Saved";
    game.SaveGame();
    // The flag is static and would stop saves in later tests if it stayed set.
    Game::localProgressDeleted = false;
    EXPECT_EQ(harness.store->GetString(Game::SAVE_DATA_KEY).find("Not Saved"), std::string::npos);
}

// The game logic's "now" is the clock the game is given, never the device's.
TEST(GameTest, TheControllerAndItsWorldReadTheClockOfTheirContext) {
    const Engine::DateTime start(2031, 7, 1, 9, 0, 0, Engine::DateTimeKind::Utc);
    // The context keeps a pointer to this clock and is built on the store below, so both are
    // declared before the game and destroyed after it.
    Engine::ManualWallClock wall(start);
    std::unique_ptr<Engine::PreferenceStore> store = Engine::PreferenceStore::InMemory();
    Kivvy::GameContext context(*store);
    context.clock = &wall;
    // The game is not started here: the clock has to be readable right after construction.
    Game game(std::move(context));
    EXPECT_EQ(game.UtcNow(), start);
    wall.Advance(Engine::TimeSpan::FromHours(5));
    // Five hours are 18000 seconds, so 09:00 becomes 14:00 without the controller being told of
    // the change.
    EXPECT_EQ(game.UtcNow(), start.AddSeconds(5 * 3600));
    EXPECT_EQ(game.World().UtcNow(), game.UtcNow());
    EXPECT_EQ(game.UtcNow().Kind(), Engine::DateTimeKind::Utc);
}

// Positions wrap over the length of three: back from &a is -1, which becomes 2 and gives &c; on
// from &c is 3, which becomes 0 and gives &a. A pointer that is not in the order counts as -1, so
// one step forward reaches 0 (&a), and one back reaches -2, which wraps to 1 (&b). A null current
// gives the first entry whatever the direction, even -7.
TEST(GameTest, NextInCycleWrapsAndHandlesTheEmptyOrder) {
    // All four hold the same value, so entries can be told apart by address alone.
    int a = 0, b = 0, c = 0, stranger = 0;
    const std::vector<int*> order = {&a, &b, &c};
    struct Case {
        const char* name;
        const int* current;
        int direction;
        const int* expected;
    };
    const Case cases[] = {
        {"none gives the first, forwards", nullptr, 1, &a},
        {"none gives the first, backwards", nullptr, -7, &a},
        {"back from the first gives the last", &a, -1, &c},
        {"on from the last gives the first", &c, 1, &a},
        {"one on", &b, 1, &c},
        {"a stranger stands at -1", &stranger, 1, &a},
        {"a stranger backwards", &stranger, -1, &b},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(Game::NextInCycle<int>(order, k.current, k.direction), k.expected);
    }
    EXPECT_EQ(Game::NextInCycle<int>(std::vector<int*>{}, &a, 1), nullptr) << "no division by an empty count";
}

} // namespace
