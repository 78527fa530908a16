/*
 * Leads a new player through the forced tutorial in a real scene by pressing the element each step
 * highlights, up to the first trip and the first save. Further tests cover a city without jobs,
 * step data the tutorial must refuse and the placement of the pointing hand. The fixture rebuilds
 * the whole game for each test, and the restart part feeds the saved text into a new harness.
 * Steps are numbered from 1, and 0 means the tutorial has not started.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "fleet/Truck.h"
#include "progression/ForcedTutorial.h"
#include "progression/ForcedTutorialView.h"
#include "shell/Game.h"
#include "support/GameSceneHarness.h"
#include "ui/DialogSystem.h"
#include "world/Cargo.h"
#include "world/City.h"
#include "world/CityData.h"
#include "world/JobSelectionMap.h"
#include "world/JobSystem.h"

using namespace Kivvy;
using KivvyTest::GameSceneHarness;

namespace {

// Sets the tutorial as not finished, which is what makes it run when the game starts. The fixture,
// the restart and the refusal cases all begin from these options.
GameSceneHarness::Options NewPlayer() {
    GameSceneHarness::Options options;
    options.gameScreens = true;
    options.tutorialFinished = false;
    options.screen = {1280, 720};
    return options;
}

class ForcedTutorialTest : public ::testing::Test {
protected:
    ForcedTutorialTest() { Restart(); }
    // The dialog stack is static and outlives the game, so it is emptied while the game's objects
    // still exist.
    ~ForcedTutorialTest() override {
        DialogSystem::ClearStack();
        harness.reset();
    }
    void Restart() {
        DialogSystem::ClearStack();
        // Destroys the old game before the new one is built. The assignment below alone would
        // construct the second harness while the first was still alive.
        harness.reset();
        harness = std::make_unique<GameSceneHarness>(NewPlayer());
        harness->Start();
        harness->Advance(1.5); // the start city's first jobs come one second in
    }
    Game& TheGame() { return harness->Game(); }
    ForcedTutorial& Tutorial() { return *TheGame().firstTutorial.Get(); }
    ForcedTutorialView& View() { return *Tutorial().tutorialView.Get(); }
    // Finds a node by its slash-separated path. A wrong path is reported by name and then thrown,
    // because the function has no valid reference to return.
    Engine::Node& Node(const std::string& path) {
        Engine::Node* node = harness->Scene().Find(path);
        if (node == nullptr) {
            ADD_FAILURE() << "no node " << path;
            throw std::logic_error(path);
        }
        return *node;
    }
    // The element of the running step, as the player sees it highlighted.
    Engine::Node& Highlighted() {
        // The current step counts from 1 while StepAt counts from 0, so step 1 is read with
        // StepAt(0). The tutorial must be running when this is called.
        TutorialStep* step = Tutorial().StepAt(Tutorial().CurrentTutorialStep() - 1);
        EXPECT_NE(step, nullptr);
        // A dynamic step has no fixed element; its button is known only while the step runs and
        // can be null. Other steps are themselves placed on the element to press.
        if (auto* dynamic = dynamic_cast<ForcedTutorialDynamicButton*>(step)) {
            if (dynamic->Current() == nullptr) {
                ADD_FAILURE() << "no button to point at";
                throw std::logic_error("no dynamic button");
            }
            return *dynamic->Current();
        }
        return *step->Transform();
    }
    void KeepScreenshot(const char* file) {
        if (const char* folder = std::getenv("KIVVY_SCREENSHOTS")) {
            (void)harness->Headless().SaveScreenshot(std::filesystem::path(folder) / file);
        }
    }

    std::unique_ptr<GameSceneHarness> harness;
};

TEST_F(ForcedTutorialTest, ANewPlayerIsLedFromTheFirstTruckToTheFirstTripAndTheGameSavesOnce) {
    ASSERT_NE(TheGame().firstTutorial.Get(), nullptr);
    // The first truck is given in the start city, which the game opens on.
    ASSERT_EQ(TheGame().OwnedActiveTrucks().size(), 1u);
    Truck& truck = *TheGame().OwnedActiveTrucks().front();
    ASSERT_NE(truck.CurrentCity(), nullptr);
    EXPECT_EQ(truck.CurrentCity()->name, "San Diego");
    auto* city = TheGame().GetScreen<City>();
    ASSERT_EQ(TheGame().activeScreen.Get(), city);
    EXPECT_EQ(city->ShownTruck(), &truck);
    EXPECT_TRUE(View().tutorialTint.Get()->ActiveInHierarchy());
    EXPECT_FALSE(harness->store->HasKey(Game::SAVE_DATA_KEY)) << "nothing is saved before the end";

    // The back key pages the message box.
    const std::string first = View().tutorialMessage.Get()->Shown();
    harness->PressBack();
    EXPECT_NE(View().tutorialMessage.Get()->Shown(), first);
    KeepScreenshot("tutorial_open_jobs.png");

    // A press outside the highlighted element lands on the tint and changes nothing.
    EXPECT_FALSE(harness->Press(Node("Canvas/Game/City/SafeArea/Refill")));
    // The refused press must not move the tutorial on, so it still stands at its first step.
    EXPECT_EQ(Tutorial().CurrentTutorialStep(), 1);

    const int steps = static_cast<int>(Tutorial().Content().tutorialSteps.size());
    for (int step = 1; step <= steps; ++step) {
        SCOPED_TRACE(Tutorial().Content().tutorialSteps[step - 1].stepName);
        ASSERT_EQ(Tutorial().CurrentTutorialStep(), step);
        // Looked up anew on each pass, since every step has its own element and a dynamic one may
        // not exist before its step is reached.
        Engine::Node& element = Highlighted();
        if (step == 2) {
            KeepScreenshot("tutorial_load_job.png");
        }
        if (step == 3) {
            KeepScreenshot("tutorial_map_dot.png");
        }
        // The press must be accepted and has to complete the step. The short advance then lets the
        // next one open before the loop checks its number.
        ASSERT_TRUE(harness->Press(element));
        harness->Advance(0.1);
    }
    EXPECT_TRUE(TheGame().saveData.tutorialFinished);
    EXPECT_FALSE(View().tutorialTint.Get()->ActiveInHierarchy());
    EXPECT_TRUE(harness->store->HasKey(Game::SAVE_DATA_KEY)) << "the first save";
    EXPECT_TRUE(HasFlag(truck.State(), TruckState::EnRoute));
    // The end of the route is the city chosen on the map during the tutorial.
    ASSERT_FALSE(truck.CurrentRoute().empty());
    EXPECT_EQ(truck.CurrentRoute().back()->name, "Los Angeles");
    // Raised elements are back in their layers.
    EXPECT_FALSE(Node("Canvas/Game/City/SafeArea/Jobs").DrawLayerOverride().has_value());

    // The save a restart reads holds the finished tutorial, and the new scene shows none.
    const std::string saved = harness->store->GetString(Game::SAVE_DATA_KEY);
    EXPECT_NE(saved.find("\"tutorialFinished\":true"), std::string::npos);
    DialogSystem::ClearStack();
    // The store goes away with its harness, which is why the saved text was copied into a local
    // string first.
    harness.reset();
    GameSceneHarness::Options again = NewPlayer();
    // Puts the saved text into the new store before Start. The options still say the tutorial is
    // not finished, so the finished flag checked below can only come from the save.
    again.arrange = [saved](GameSceneHarness& h) { h.store->SetString(Game::SAVE_DATA_KEY, saved); };
    harness = std::make_unique<GameSceneHarness>(again);
    harness->Start();
    harness->Advance(0.1);
    EXPECT_TRUE(TheGame().saveData.tutorialFinished);
    EXPECT_FALSE(View().tutorialTint.Get()->ActiveInHierarchy());
    EXPECT_EQ(Tutorial().CurrentTutorialStep(), 0) << "never started";
}

} // namespace

namespace {

// Pressed in the game's first second, the jobs button opens a city that has no jobs yet; the tutorial's job step
// still finds a card to point at.
TEST_F(ForcedTutorialTest, TheJobStepFindsACardWhenTheCityHasNoJobsYet) {
    // Removes the jobs that came during the fixture's 1.5 seconds, which recreates the state of
    // the game's first second.
    CityData& start = *TheGame().OwnedActiveTrucks().front()->CurrentCity();
    for (const CargoHandle& job : start.cargo) {
        (void)TheGame().Jobs()->CleanUpCargo(job);
    }
    start.cargo.clear();
    // Step 1 points at the jobs button, so this press opens the job screen and brings the tutorial
    // to step 2. The last press succeeds only if that step has found a card to point at.
    ASSERT_TRUE(harness->Press(Highlighted()));
    harness->Advance(0.1);
    ASSERT_EQ(Tutorial().CurrentTutorialStep(), 2);
    EXPECT_TRUE(harness->Press(Highlighted()));
}

TEST(ForcedTutorialRefusalTest, BadStepDataIsRefusedWithALogLineAndLeavesTheScreenUncovered) {
    // Each case gives a JSON array of steps and the part of the log line that names the reason for
    // refusing it.
    struct Case {
        const char* name;
        const char* steps;
        const char* logged;
    };
    const Case cases[] = {
        {"missing node", R"([{"stepName":"a","kind":"button","target":"Canvas/Nowhere"}])",
         "names the missing node \"Canvas/Nowhere\""},
        {"no steps", "[]", "it has no steps"},
        {"same element twice",
         R"([{"stepName":"a","kind":"button","target":"Canvas/Game/City/SafeArea/Jobs"},
             {"stepName":"b","kind":"button","target":"Canvas/Game/City/SafeArea/Jobs"}])",
         "repeats the previous step's element"},
        {"wrong kind", R"([{"stepName":"a","kind":"button","target":"Canvas/Game/City"}])",
         "not an element of its kind"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogSystem::ClearStack();
        // The sink below writes into this local list, so it must be removed before the list goes
        // out of scope at the end of the pass.
        std::vector<std::string> lines;
        const auto sink =
            Engine::Log::AddSink([&lines](Engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
        GameSceneHarness::Options options = NewPlayer();
        // Swaps the game's tutorial for one built from the case's steps. The array is wrapped into
        // a whole document, so "[]" becomes {"tutorialName":"t","steps":[]}. All cases are valid
        // for the parser; the refusal comes later, during Start.
        options.arrange = [&c](GameSceneHarness& h) {
            auto content = ForcedTutorialContent::Parse(std::string(R"({"tutorialName":"t","steps":)") + c.steps + "}");
            ASSERT_TRUE(static_cast<bool>(content));
            auto& tutorial = h.Game().AddChild<ForcedTutorial>(std::move(*content), "Replaced");
            // The view is taken over from the original tutorial, so this has to happen before
            // firstTutorial is pointed at the replacement.
            tutorial.tutorialView = h.Game().firstTutorial.Get()->tutorialView;
            h.Game().firstTutorial = Engine::Weak<ForcedTutorial>(&tutorial);
        };
        GameSceneHarness harness(options);
        harness.Start();
        Engine::Log::RemoveSink(sink);
        // The line must begin with the refusal prefix, since rfind from position 0 matches only at
        // the start, and must also hold the case's reason.
        const bool logged = std::any_of(lines.begin(), lines.end(), [&c](const std::string& line) {
            return line.rfind("[ForcedTutorial] Tutorial \"t\" refused: ", 0) == 0 &&
                   line.find(c.logged) != std::string::npos;
        });
        EXPECT_TRUE(logged);
        // An accepted press on the jobs button shows that the tint does not cover it. The game
        // node is used if the button is missing, which avoids dereferencing null.
        EXPECT_TRUE(harness.Press(harness.Scene().Find("Canvas/Game/City/SafeArea/Jobs") != nullptr
                                      ? *harness.Scene().Find("Canvas/Game/City/SafeArea/Jobs")
                                      : harness.Game()))
            << "nothing covers the screen";
        EXPECT_FALSE(harness.Game().firstTutorial.Get()->tutorialView.Get()->tutorialTint.Get()->ActiveInHierarchy());
        // Empties the static stack before this pass's harness is destroyed at the closing brace.
        DialogSystem::ClearStack();
    }
}

TEST(HandPlacementTest, EachDirectionTurnsTheHandAndPushesItOffTheCentre) {
    struct Case {
        Direction direction;
        float degrees;
        Engine::Vector2 offset;
    };
    // The offset is opposite to the direction: Right turns the hand by 270 degrees and moves it by
    // -1 in x. The value 7 is none of the four directions and must give the same placement as Up,
    // 0 degrees and (0, -1).
    const Case cases[] = {{Direction::Up, 0, {0, -1}},
                          {Direction::Down, 180, {0, 1}},
                          {Direction::Left, 90, {1, 0}},
                          {Direction::Right, 270, {-1, 0}},
                          {static_cast<Direction>(7), 0, {0, -1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.direction));
        const HandPlacement placement = HandPlacementFor(c.direction);
        // Exact comparison of floats works here because the expected values are small whole
        // numbers, which a float holds exactly.
        EXPECT_EQ(placement.rotationDegrees, c.degrees);
        EXPECT_EQ(placement.offset.x, c.offset.x);
        EXPECT_EQ(placement.offset.y, c.offset.y);
    }
}

} // namespace
