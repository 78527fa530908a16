/*
 * Plays the optional tutorials through a whole game scene and checks where the hand points, which
 * step is current, and what reaches the save, the analytics and the log. A test starts a player,
 * finds a tutorial by name, presses real scene nodes by path, and advances the harness so the
 * press can take effect before it looks. The fixture holds the running harness and a pointer to
 * the player's truck, and both are replaced whenever a player is started again. Two of the tests
 * feed a saved text back into a new scene, and the last one hands bad step data straight to a
 * tutorial and reads the refusal from the log.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "fleet/Truck.h"
#include "fleet/TruckDetail.h"
#include "progression/ForcedTutorialView.h"
#include "progression/IDynamicTutorialStep.h"
#include "progression/NotForcedTutorial.h"
#include "progression/TaskSystem.h"
#include "progression/TutorialStep.h"
#include "progression/TutorialView.h"
#include "services/Analytics.h"
#include "shell/Game.h"
#include "support/GameSceneHarness.h"
#include "ui/ButtonSettings.h"
#include "ui/DialogSystem.h"
#include "ui/DialogWindow.h"
#include "world/City.h"
#include "world/CityData.h"
#include "world/JobSelectionMap.h"
#include "world/Map.h"
#include "world/MapDotButton.h"
#include "world/WorldMap.h"

using namespace Kivvy;
using KivvyTest::GameSceneHarness;

namespace {

// The options for every scene started here. The callback is moved into them and may be empty; the
// tests that pass one use it to put a saved text in the store for the game to read.
GameSceneHarness::Options Player(std::function<void(GameSceneHarness&)> arrange = {}) {
    GameSceneHarness::Options options;
    options.gameScreens = true;
    options.screen = {1280, 720};
    options.arrange = std::move(arrange);
    return options;
}

// A player past the first tutorial with one truck in San Diego, whose campaign has reached the given step.
class NotForcedTutorialTest : public ::testing::Test {
protected:
    // The dialog stack is reached through static calls and is not part of the harness, so it is
    // emptied while the scene behind its windows still exists.
    ~NotForcedTutorialTest() override {
        DialogSystem::ClearStack();
        harness.reset();
    }
    // May be called several times in one test. Each call drops the previous scene, so references
    // to nodes, tutorials or cities taken before it are dead and must be looked up again; the
    // truck pointer is renewed here.
    void StartPlayer(const std::string& campaignStep, std::function<void(GameSceneHarness&)> arrange = {}) {
        DialogSystem::ClearStack();
        harness.reset();
        harness = std::make_unique<GameSceneHarness>(Player(std::move(arrange)));
        harness->Start();
        truck = TheGame().FindTruck("rattler");
        // A game read from a save may own the truck already, so it is granted just when it is
        // missing.
        if (!truck->Owned()) {
            EXPECT_TRUE(truck->GrantReward(TheGame(), Analytics::Source::GameTask, "test"));
        }
        TaskSystem& tasks = *TheGame().saveData.taskSystem;
        // A fresh record replaces the active campaign task, so nothing but the id differs from a
        // default one. This comes after Start, so it overrides whatever campaign step the game
        // began with.
        tasks.activeCampaignTaskData = GameTaskData{};
        tasks.activeCampaignTaskData->id = campaignStep;
        TheGame().PlayerWallet().AddCurrency(Currency(CurrencyType::CityKeys, 50), Analytics::Source::GameTask, "test");
        TheGame().PlayerWallet().AddCurrency(Currency(CurrencyType::Coins, 100000), Analytics::Source::GameTask, "test");
        harness->Advance(0.1);
    }
    Game& TheGame() { return harness->Game(); }
    City& CityScreen() { return *TheGame().GetScreen<City>(); }
    // Throws when no city has the name, so callers can use the reference without a check and a
    // misspelt name ends the test there.
    CityData& Named(const std::string& name) {
        for (CityData* city : TheGame().Cities()) {
            if (city->name == name) {
                return *city;
            }
        }
        throw std::logic_error("no city " + name);
    }
    // Handles can be empty, so each is tested before its name is read. ADD_FAILURE does not leave
    // the function, and there is no reference to return, hence the throw after it.
    NotForcedTutorial& Tutorial(const std::string& name) {
        for (const auto& handle : TheGame().notForcedTutorials) {
            if (handle.Get() != nullptr && handle->TutorialName() == name) {
                return *handle.Get();
            }
        }
        ADD_FAILURE() << "no tutorial " << name;
        throw std::logic_error(name);
    }
    Engine::Node& Node(const std::string& path) {
        Engine::Node* node = harness->Scene().Find(path);
        if (node == nullptr) {
            ADD_FAILURE() << "no node " << path;
            throw std::logic_error(path);
        }
        return *node;
    }
    // Where the tutorial's hand points now: the element it sits on, or none when it is hidden.
    const Engine::Node* PointedAt(NotForcedTutorial& tutorial) {
        // The hand is moved by giving its holder a new parent, so the parent is the answer and
        // tests compare it by address.
        TutorialView& view = *tutorial.tutorialView.Get();
        if (!view.HandShown()) {
            return nullptr;
        }
        return view.handHolder.Get()->Parent();
    }
    // Labels are compared exactly, which is why the tests write "yes" and "NO" as they stand. The
    // reference belongs to the dialog now on top; ask again after another one opens.
    ButtonSettings& TopButton(const std::string& label) {
        DialogWindow* top = DialogSystem::TopDialog();
        EXPECT_NE(top, nullptr);
        for (const auto& button : top->Buttons()) {
            if (button.Get() != nullptr && button->Label() == label) {
                return *button.Get();
            }
        }
        ADD_FAILURE() << "no button " << label;
        throw std::logic_error(label);
    }
    // Counts over everything the current harness has recorded, not since the last call. get_if
    // gives null for a parameter that holds no string, so numeric ones are passed over instead of
    // throwing.
    int StepEnters(const std::string& stepName) const {
        int count = 0;
        for (const auto& event : harness->analytics.events) {
            if (event.name != "tutorial_step_enter") {
                continue;
            }
            for (const auto& parameter : event.parameters) {
                const auto* text = std::get_if<std::string>(&parameter.value);
                count += parameter.name == "step_name" && text != nullptr && *text == stepName ? 1 : 0;
            }
        }
        return count;
    }
    // A dialog button is pressed on its face; the press closes the dialog, so only its effects tell.
    void PressTop(const std::string& label) {
        // The child "Face" takes the press when there is one; otherwise the button node itself
        // does.
        ButtonSettings& button = TopButton(label);
        Engine::Node* face = button.FindChild("Face");
        (void)harness->Press(face != nullptr ? *face : static_cast<Engine::Node&>(button));
    }
    void KeepScreenshot(const char* file) {
        // Time advances whether or not a folder is set, so a test runs through the same moments
        // with and without screenshots.
        harness->Advance(0.05);
        if (const char* folder = std::getenv("KIVVY_SCREENSHOTS")) {
            (void)harness->Headless().SaveScreenshot(std::filesystem::path(folder) / file);
        }
    }

    // Owns the scene and the game; empty until StartPlayer.
    std::unique_ptr<GameSceneHarness> harness;
    // Not owned: it points into the current harness's game and is good until the next StartPlayer.
    Truck* truck = nullptr;
};

// The steps by index: 0 is the Map button, 1 the Bakersfield dot, 2 the dialog's yes. NO leads
// from 2 back to 1, and yes finishes the tutorial with the index still at 2.
TEST_F(NotForcedTutorialTest, UnlockCityLeadsFromTheMenuToTheDotAndTheDialogStepsBackOnNoAndEndsOnYes) {
    StartPlayer("campaign_1");
    NotForcedTutorial& tutorial = Tutorial("UnlockCityTutorial");
    CityScreen().Load(&Named("San Diego"), truck);
    harness->Advance(0.1);
    ASSERT_TRUE(tutorial.TutorialActive());
    EXPECT_TRUE(TheGame().TutorialRunning()) << "a due tutorial counts as running";
    Engine::Node& mapButton = Node("Canvas/Game/City/SafeArea/GameMenu/Bar/Map");
    EXPECT_EQ(PointedAt(tutorial), &mapButton);
    EXPECT_FALSE(mapButton.DrawLayerOverride().has_value()) << "optional tutorials raise nothing";
    KeepScreenshot("unlock_city_menu.png");

    // The rest of the screen stays usable; only the pointed-at button moves the tutorial on.
    ASSERT_TRUE(harness->Press(mapButton));
    harness->Advance(0.1);
    auto* worldMap = TheGame().GetScreen<WorldMap>();
    ASSERT_EQ(TheGame().activeScreen.Get(), worldMap);
    EXPECT_EQ(tutorial.CurrentTutorialStep, 1);
    NotForcedTutorialMapDot* pointer = tutorial.MapDotOf(1);
    ASSERT_NE(pointer, nullptr);
    Engine::Node& dot = Node("MapWorld/Map/Dots/Bakersfield");
    Engine::Node& dotHand = *dot.FindChild("TutorialHand");
    EXPECT_TRUE(dotHand.ActiveInHierarchy());
    EXPECT_EQ(PointedAt(tutorial), nullptr) << "the map dot has its own hand";
    KeepScreenshot("unlock_city_dot.png");

    // The job map shares the map: there the dot is only a route stop, with no hand, and its press counts not.
    auto* jobs = TheGame().ShowScreen<JobSelectionMap>();
    jobs->Load(&Named("San Diego"), truck);
    EXPECT_FALSE(pointer->CanBeInvoked());
    EXPECT_FALSE(dotHand.ActiveInHierarchy());
    // The click event is raised directly on the shared map, so the tutorial's handling of it is
    // tested while the job map is the active screen. The step has to stay at 1.
    worldMap->GetMap()->onCityClick.Raise(*worldMap->GetMap()->DotOf(Named("Bakersfield")));
    EXPECT_EQ(tutorial.CurrentTutorialStep, 1);
    // Clears any dialog the click may have opened, so that Back is pressed on a bare screen.
    DialogSystem::ClearStack();
    ASSERT_TRUE(harness->Press(Node("Canvas/Game/TopPanel/SafeArea/Left/Back")));
    harness->Advance(0.1);
    ASSERT_EQ(TheGame().activeScreen.Get(), worldMap);
    EXPECT_TRUE(pointer->CanBeInvoked());
    EXPECT_TRUE(dotHand.ActiveInHierarchy());

    // Used once before NO and once before yes. A failed ASSERT inside returns from the lambda, not
    // from the test.
    const auto pressDot = [&] {
        ASSERT_TRUE(harness->Press(dot));
        harness->Advance(0.1);
        ASSERT_NE(DialogSystem::TopDialog(), nullptr);
    };
    pressDot();
    EXPECT_EQ(tutorial.CurrentTutorialStep, 2);
    EXPECT_FALSE(dotHand.ActiveInHierarchy());
    // Valid while this dialog is open; after NO the next dialog's button is looked up afresh.
    ButtonSettings& yes = TopButton("yes");
    EXPECT_EQ(PointedAt(tutorial), &yes);
    EXPECT_TRUE(TopButton("NO").Interactable()) << "an optional tutorial leaves the dialog's no";
    KeepScreenshot("unlock_city_dialog.png");

    // Presented again (a screen reload), the step adds no second listener to either button and logs no second
    // enter.
    const std::size_t yesListeners = yes.onClick.Count();
    const std::size_t noListeners = TopButton("NO").onClick.Count();
    tutorial.RunSpecificTutorialStep(2);
    EXPECT_EQ(yes.onClick.Count(), yesListeners);
    EXPECT_EQ(TopButton("NO").onClick.Count(), noListeners);
    EXPECT_EQ(StepEnters("confirm_unlock"), 1);

    // NO takes the tutorial back to the dot.
    PressTop("NO");
    harness->Advance(0.1);
    EXPECT_EQ(DialogSystem::TopDialog(), nullptr);
    EXPECT_EQ(tutorial.CurrentTutorialStep, 1);
    EXPECT_TRUE(dotHand.ActiveInHierarchy());
    EXPECT_FALSE(Named("Bakersfield").unlocked);

    pressDot();
    PressTop("yes");
    harness->Advance(0.1);
    EXPECT_TRUE(Named("Bakersfield").unlocked);
    EXPECT_TRUE(tutorial.TutorialFinished);
    EXPECT_FALSE(dotHand.ActiveInHierarchy());
    EXPECT_EQ(PointedAt(tutorial), nullptr);
    ASSERT_NE(tutorial.tutorialView.Get()->handHolder.Get(), nullptr) << "the hand outlives the dialog it sat on";
    EXPECT_FALSE(TheGame().TutorialRunning());

    // Saved by name, and read back by a new scene: the tutorial is not shown again.
    TheGame().SaveGame();
    const std::string saved = harness->store->GetString(Game::SAVE_DATA_KEY);
    // The match is on raw text, so the order of the three fields and the lack of spaces count too.
    // The index saved is that of the last step, 2, not the step count of 3.
    EXPECT_NE(saved.find(R"("tutorialName":"UnlockCityTutorial","tutorialIndex":2,"tutorialCompleted":true)"),
              std::string::npos);
    // The text is captured by value because StartPlayer destroys the store it was read from.
    StartPlayer("campaign_1", [saved](GameSceneHarness& h) { h.store->SetString(Game::SAVE_DATA_KEY, saved); });
    EXPECT_TRUE(Tutorial("UnlockCityTutorial").TutorialFinished);
    CityScreen().Load(&Named("San Diego"), truck);
    EXPECT_EQ(PointedAt(Tutorial("UnlockCityTutorial")), nullptr);
}

// The tutorial waits at step 1 for the Bakersfield dot, while San Diego, locked first for this
// purpose, is unlocked through the same kind of dialog. The unlock itself must work and the step
// must stay.
TEST_F(NotForcedTutorialTest, UnlockingTheTutorialsOwnCityDoesNotAdvanceIt) {
    StartPlayer("campaign_1");
    NotForcedTutorial& tutorial = Tutorial("UnlockCityTutorial");
    TheGame().LockCity(Named("San Diego"));
    CityScreen().Load(&Named("Los Angeles"), nullptr);
    ASSERT_TRUE(harness->Press(Node("Canvas/Game/City/SafeArea/GameMenu/Bar/Map")));
    harness->Advance(0.1);
    ASSERT_EQ(tutorial.CurrentTutorialStep, 1);
    auto& worldMap = *TheGame().GetScreen<WorldMap>();
    Map& map = *worldMap.GetMap();
    // Opened by a direct call instead of a press on the dot, so no dot press takes part in what
    // follows.
    worldMap.ShowUnlockCityDialog(*map.DotOf(Named("San Diego")));
    PressTop("yes");
    harness->Advance(0.1);
    EXPECT_TRUE(Named("San Diego").unlocked);
    EXPECT_EQ(tutorial.CurrentTutorialStep, 1);
    EXPECT_FALSE(tutorial.TutorialFinished);
}

// The steps by index: 0 is the truck panel, 1 the upgrade button, 2 the dialog's yes, 3 the top
// bar's Back. NO leads from 2 back to 1.
TEST_F(NotForcedTutorialTest, EngineUpgradeLeadsToTheUpgradeStepsBackOnNoAndEndsOnTheTopBarsBack) {
    StartPlayer("campaign_2");
    NotForcedTutorial& tutorial = Tutorial("EngineUpgradeTutorial");
    CityScreen().Load(&Named("San Diego"), truck);
    harness->Advance(0.1);
    ASSERT_TRUE(tutorial.TutorialActive());
    ASSERT_EQ(tutorial.StepCount(), 4);
    Engine::Node& truckButton = Node("Canvas/Game/City/SafeArea/TruckDetails");
    EXPECT_EQ(PointedAt(tutorial), &truckButton);
    KeepScreenshot("engine_upgrade_truck.png");

    ASSERT_TRUE(harness->Press(truckButton));
    harness->Advance(0.1);
    ASSERT_EQ(TheGame().activeScreen.Get(), TheGame().GetScreen<TruckDetail>());
    Engine::Node& upgrade = Node("Canvas/Game/TruckDetail/Engine/Upgrade");
    EXPECT_EQ(PointedAt(tutorial), &upgrade);
    KeepScreenshot("engine_upgrade_button.png");

    ASSERT_TRUE(harness->Press(upgrade));
    harness->Advance(0.1);
    EXPECT_EQ(tutorial.CurrentTutorialStep, 2);
    EXPECT_EQ(PointedAt(tutorial), &TopButton("yes"));
    KeepScreenshot("engine_upgrade_dialog.png");
    PressTop("NO");
    harness->Advance(0.1);
    EXPECT_EQ(tutorial.CurrentTutorialStep, 1);
    EXPECT_EQ(PointedAt(tutorial), &upgrade) << "back on the upgrade button";

    ASSERT_TRUE(harness->Press(upgrade));
    harness->Advance(0.1);
    PressTop("yes");
    harness->Advance(0.1);
    // Shows that yes bought the upgrade as well as moving the tutorial on.
    EXPECT_EQ(truck->vehicleEngine.Level(), 2);
    EXPECT_EQ(tutorial.CurrentTutorialStep, 3);
    Engine::Node& back = Node("Canvas/Game/TopPanel/SafeArea/Left/Back");
    EXPECT_EQ(PointedAt(tutorial), &back);
    KeepScreenshot("engine_upgrade_back.png");

    // One press does two things: it returns to the city screen and, being the last step, finishes
    // the tutorial.
    ASSERT_TRUE(harness->Press(back));
    harness->Advance(0.1);
    EXPECT_EQ(TheGame().activeScreen.Get(), &CityScreen());
    EXPECT_TRUE(tutorial.TutorialFinished);
    EXPECT_EQ(PointedAt(tutorial), nullptr);
}

// With four steps the valid indexes are 0 to 3, so a saved 9 falls back to 0, the same as having
// no record.
TEST_F(NotForcedTutorialTest, ASavedStepIsRestoredByNameAndAnUnknownOneStartsOver) {
    struct Case {
        const char* name;
        const char* tutorialsData;
        int step;
        bool finished;
    };
    const Case cases[] = {
        {"saved", R"([{"tutorialName":"EngineUpgradeTutorial","tutorialIndex":1,"tutorialCompleted":false}])", 1, false},
        {"finished", R"([{"tutorialName":"EngineUpgradeTutorial","tutorialIndex":3,"tutorialCompleted":true}])", 3,
         true},
        {"no record", "[]", 0, false},
        {"step it does not have", R"([{"tutorialName":"EngineUpgradeTutorial","tutorialIndex":9}])", 0, false},
    };
    StartPlayer("campaign_0");
    TheGame().SaveGame();
    // The save of a plain player, from which each case makes its own copy with another tutorial
    // list.
    const std::string base = harness->store->GetString(Game::SAVE_DATA_KEY);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = base;
        const std::string key = "\"tutorialsData\":";
        const auto at = text.find(key);
        ASSERT_NE(at, std::string::npos);
        const auto end = text.find(']', at);
        // Swaps the list after the key, brackets included. The key has 16 characters, so if it is
        // found at 100 and the value is "[]", the value starts at 116, its bracket closes at 117,
        // and 118 - 116 = 2 characters are replaced. The search stops at the first closing
        // bracket, so the list in the base save must not contain one inside a record.
        text.replace(at + key.size(), end + 1 - (at + key.size()), c.tutorialsData);
        StartPlayer("campaign_0", [text](GameSceneHarness& h) { h.store->SetString(Game::SAVE_DATA_KEY, text); });
        EXPECT_EQ(Tutorial("EngineUpgradeTutorial").CurrentTutorialStep, c.step);
        EXPECT_EQ(Tutorial("EngineUpgradeTutorial").TutorialFinished, c.finished);
    }
}

// Each of these parses, as the ASSERT on the content demands; the refusal comes later, when
// ResolveSteps matches the steps with the scene. A refused tutorial is left with no steps.
TEST_F(NotForcedTutorialTest, BadStepDataIsRefusedWithALogLine) {
    struct Case {
        const char* name;
        const char* steps;
        const char* logged;
    };
    const Case cases[] = {
        {"missing node", R"([{"stepName":"a","elements":[{"kind":"button","target":"Canvas/Nowhere"}]}])",
         "names the missing node \"Canvas/Nowhere\""},
        {"no steps", "[]", "it has no steps"},
        {"no elements", R"([{"stepName":"a","elements":[]}])", "has no elements"},
        {"same element twice",
         R"([{"stepName":"a","elements":[{"kind":"button","target":"Canvas/Game/City/SafeArea/Jobs"}]},
             {"stepName":"b","elements":[{"kind":"button","target":"Canvas/Game/City/SafeArea/Jobs"}]}])",
         "repeats the previous step's element"},
    };
    StartPlayer("campaign_0");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto content = NotForcedTutorialContent::Parse(
            nlohmann::ordered_json::parse(std::string(R"({"tutorialName":"t","steps":)") + c.steps + "}"));
        ASSERT_TRUE(static_cast<bool>(content));
        std::vector<std::string> lines;
        // The sink writes into a vector local to this pass of the loop, so it has to be removed
        // before the pass ends. It is in place before the tutorial is added, so a line logged
        // while adding it would count against the single one expected.
        const auto sink =
            Engine::Log::AddSink([&lines](Engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
        auto& tutorial = TheGame().AddChild<NotForcedTutorial>(std::move(*content), "Bad");
        // Kept in a variable so that the sink is gone before any check runs.
        const bool resolved = tutorial.ResolveSteps();
        Engine::Log::RemoveSink(sink);
        EXPECT_FALSE(resolved);
        EXPECT_EQ(tutorial.StepCount(), 0);
        ASSERT_EQ(lines.size(), 1u);
        // rfind with position 0 can match at the very start alone, so this tests for a prefix.
        EXPECT_EQ(lines[0].rfind("[NotForcedTutorial] Tutorial \"t\" refused: ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
        // The scene is shared by the cases, so each refused tutorial is taken out before the next
        // one of the same name is added.
        tutorial.Destroy();
    }
}

} // namespace
