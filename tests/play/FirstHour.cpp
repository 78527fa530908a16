/*
 * Plays a scripted session on the running app, mainly through synthetic mouse clicks, and checks
 * the game's state after each step. Play runs the steps in a fixed order, and later steps rely on
 * what earlier ones left behind, such as coins, keys, completed tasks and dialogs already seen. A
 * click goes from Press through SendMouse and Send to the app, while Frame moves the shared clock
 * and the app together. Require records a failure and ends the run by throwing Stop; Expect
 * records one and lets the run go on. A restart replaces the app and its scenes, so pointers and
 * references into the game must be fetched again after it.
 */
#include "play/FirstHour.h"

#include <algorithm>
#include <cstdlib>

#include "app/KivvyApp.h"
#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "fleet/Truck.h"
#include "fleet/TruckDetail.h"
#include "fleet/TruckState.h"
#include "progression/ForcedTutorial.h"
#include "progression/GameTask.h"
#include "progression/NotForcedTutorial.h"
#include "progression/TaskSystem.h"
#include "progression/TutorialStep.h"
#include "shell/CurrencyType.h"
#include "shell/Game.h"
#include "shell/ProgressionPoints.h"
#include "support/DataFolderVariable.h"
#include "ui/ButtonSettings.h"
#include "ui/DialogSystem.h"
#include "ui/DialogWindow.h"
#include "ui/TaskItem.h"
#include "ui/Tasks.h"
#include "world/Cargo.h"
#include "world/CargoSelector.h"
#include "world/CargoState.h"
#include "world/City.h"
#include "world/CityData.h"
#include "world/EnRoute.h"
#include "world/JobSelectionMap.h"
#include "world/Map.h"
#include "world/WorldMap.h"

namespace KivvyPlay {
// The clock starts at a fixed moment instead of the machine's time, so whatever is timed by it
// begins alike on each run. Nothing is launched before Play.
FirstHour::FirstHour(Options options)
    : options(std::move(options)), wall(Engine::DateTime(2026, 3, 2, 9, 0, 0, Engine::DateTimeKind::Utc)) {}

// Close has usually run by now. Calling it again does no harm, as resetting an empty unique_ptr
// does nothing.
FirstHour::~FirstHour() {
    Close();
}

bool FirstHour::Play() {
    // Kept as a named local so that it lives until Play returns, across the restarts inside the
    // steps and the final Close.
    const KivvyTest::DataFolderVariable data(options.dataFolder);
    // The shuffles of the game (jobs, daily tasks) draw from the global generator: the same hour every run.
    Engine::Random::Global().Seed(7);
    // The order matters: each campaign claim follows the deed that completes its task, and LevelUp
    // comes after the claims because it looks back at the dialogs they closed. Moving a step means
    // checking what the later ones expect to find.
    try {
        Launch();
        Boot(true);
        ForcedTutorial();
        WaitForArrival(FirstTruck(), "first_arrival");
        SecondJob();
        CampaignTask("tasks_campaign_delivery");
        UnlockCity();
        CampaignTask("tasks_campaign_unlock");
        EngineUpgrade();
        CampaignTask("tasks_campaign_engine");
        LevelUp();
        DailyTask();
        PauseAndComeBack();
        SpecialOfferPopup();
        ShopPurchase();
        AdLadder();
        SwitchOnWheelAndPass();
        LuckyWheel();
        SeasonPass();
        DailyDeal();
        AllTaskTabs();
        DriverCostume();
        PaintAndTexture();
        ProfileNameAndPicture();
        SettingsKeptOverRestart();
        NotificationsAtNextStart();
        CloudOnTwoCopies();
    } catch (const Stop&) {
    } catch (const std::exception& error) {
        // Stop needs no entry here, because Require adds the failure before it throws. Other
        // exceptions carry their message into the list so that the run still reports false.
        failures.push_back(std::string("stopped: ") + error.what());
    }
    // Reached after a full run and after a caught stop alike, also when a restart was cut short
    // with nothing running.
    Close();
    for (const std::string& failure : failures) {
        Engine::Log::Error("[FirstHour] " + failure);
    }
    // One entry is enough for false, including a failed Expect or a screenshot that could not be
    // written.
    return failures.empty();
}

// Starts a new app on the same wall clock, so time carries on over a restart. Close must come
// first when an app is running: assigning host destroys the old KivvyApp while the old
// application, built on it, would still exist.
void FirstHour::Launch(bool offline) {
    Engine::AppOptions appOptions;
    appOptions.offline = offline;
    appOptions.headless = !options.window;
    appOptions.width = options.width;
    appOptions.height = options.height;
    host = std::make_unique<Kivvy::KivvyApp>();
    application = std::make_unique<Engine::Application>(appOptions, *host, wall);
    const auto started = application->Initialize();
    // The error is read only when the start failed; a successful result has no message to show.
    Require(static_cast<bool>(started), started ? "the app starts" : "the app starts: " + started.Error().message);
    Frame();
}

// The application goes first because it was constructed with a reference to host. Afterwards
// Frame, Send and TheGame cannot be used until the next Launch, since they dereference these
// pointers.
void FirstHour::Close() {
    // The dialogs go with their scenes.
    application.reset();
    host.reset();
}

// --- the steps of the hour ---

void FirstHour::Boot(bool firstStart) {
    Say("boot");
    bool age = false, consent = false, notifications = false;
    // The limit of 3000 passes is about 50 seconds of game time at the default frame of 1/60
    // second, a little more with the presses. Running out is caught by the Require at the end.
    for (int frame = 0; frame < 3000 && !(host->ActiveGame() != nullptr && Kivvy::Game::Initialized); ++frame) {
        Kivvy::DialogWindow* top = TopDialog();
        if (top == nullptr) {
            Frame();
            continue;
        }
        const std::string header = top->Header();
        // Each flag lets its question be answered once. If the same dialog came up again, the loop
        // would only run frames until the limit, so a question that keeps returning ends as a
        // failed boot instead of repeated presses.
        if (header == "Age Confirmation" && !age) {
            Shot("boot_age.png");
            age = true;
            PressDialogButton("OK");
        } else if (header == "Your privacy" && !consent) {
            Shot("boot_consent.png");
            consent = true;
            PressDialogButton("ACCEPT");
        } else if (header == "ALLOW NOTIFICATIONS?" && !notifications) {
            Shot("boot_notifications.png");
            notifications = true;
            PressDialogButton("yes!");
        } else {
            Frame();
        }
    }
    if (firstStart) {
        Expect(age && consent && notifications, "the first boot asks the age, the consent and the notifications");
    } else {
        // The answers have to survive in the data folder: a single question on a later start
        // counts as a failure, though the run goes on.
        Expect(!age && !consent && !notifications, "a later boot asks nothing again");
    }
    Require(host->ActiveGame() != nullptr && Kivvy::Game::Initialized, "the boot ends in the game scene");
}

void FirstHour::ForcedTutorial() {
    Say("forced tutorial");
    Kivvy::Game& game = TheGame();
    Frame(1.5); // the start city's first jobs come one second in
    Require(game.firstTutorial.Get() != nullptr && !game.saveData.tutorialFinished, "a new game starts the tutorial");
    Kivvy::ForcedTutorial& tutorial = *game.firstTutorial.Get();
    Expect(game.activeScreen.Get() == game.GetScreen<Kivvy::City>(), "the game opens on the city screen");
    const int steps = static_cast<int>(tutorial.Content().tutorialSteps.size());
    // Steps count from 1 while the lists count from 0, so step 1 uses StepAt(0) and
    // tutorialSteps[0]. The loop also ends early once the save says that the tutorial is finished.
    for (int step = 1; step <= steps && !game.saveData.tutorialFinished; ++step) {
        // This also proves the previous press: if it did not advance the tutorial, the counter is
        // one behind and the run stops here.
        Require(tutorial.CurrentTutorialStep() == step, "the tutorial is at step " + std::to_string(step));
        Kivvy::TutorialStep* running = tutorial.StepAt(step - 1);
        Require(running != nullptr, "the tutorial has its step");
        Engine::Node* element = running->Transform();
        // A step of this type has its target in Current(), which can be null, so it replaces the
        // step's own node before the check below.
        if (auto* dynamic = dynamic_cast<Kivvy::ForcedTutorialDynamicButton*>(running)) {
            element = dynamic->Current();
        }
        Require(element != nullptr, "the tutorial points at something");
        Shot("tutorial_" + std::to_string(step) + "_" + tutorial.Content().tutorialSteps[step - 1].stepName + ".png");
        // Press is true only when the click hit this element or a node inside it, so something
        // covering the element fails the step.
        Require(Press(*element), "the tutorial's element takes the press");
        Frame(0.1);
    }
    Require(game.saveData.tutorialFinished, "the tutorial ends");
    Kivvy::Truck& truck = FirstTruck();
    Expect(HasFlag(truck.State(), Kivvy::TruckState::EnRoute), "the first truck is on the road");
    Expect(game.activeScreen.Get() == game.GetScreen<Kivvy::EnRoute>(), "the road screen follows the truck");
    Frame(0.5);
    Shot("first_trip_road.png");
}

// Lets the game run in one-second frames, at most 3600 of them, until the truck's state has the
// InCity flag. A truck that has already arrived skips the loop.
void FirstHour::WaitForArrival(Kivvy::Truck& truck, const std::string& shot) {
    Say("waiting for the truck");
    for (int second = 0; second < 3600 && !HasFlag(truck.State(), Kivvy::TruckState::InCity); ++second) {
        Frame(1.0);
    }
    Require(HasFlag(truck.State(), Kivvy::TruckState::InCity), "the truck arrives within the hour");
    Frame(0.5);
    Say("arrived in " + (truck.CurrentCity() != nullptr ? truck.CurrentCity()->name : std::string("nowhere")) + ": " +
        std::to_string(Coins()) + " coins, level " + std::to_string(TheGame().XP()->CurrentLevel()) + ", " +
        std::to_string(TheGame().XP()->Points()) + " xp");
    // Dialogs that come with the arrival are closed first, so that the screen check and the
    // screenshot below see the city screen without them.
    CloseDialogs(shot);
    Kivvy::Game& game = TheGame();
    Expect(game.activeScreen.Get() == game.GetScreen<Kivvy::City>(), "the arrival shows the city screen");
    Shot(shot + ".png");
}

// Must start on the city screen and ends with the truck on the road. The returned Trip holds what
// the caller needs to check the payout; its destination pointer belongs to the running scene and
// must not be used after a restart.
FirstHour::Trip FirstHour::SendOnJob(const std::string& prefix) {
    Kivvy::Game& game = TheGame();
    Kivvy::City& city = *game.GetScreen<Kivvy::City>();
    Require(game.activeScreen.Get() == &city, "the city screen is shown");
    Kivvy::Truck& truck = FirstTruck();
    ShowOnCityScreen(truck, prefix);
    Require(city.jobsButton.Get() != nullptr && Press(*city.jobsButton.Get()), "the city screen's jobs button");
    Frame(0.2);
    auto* jobs = game.GetScreen<Kivvy::JobSelectionMap>();
    Require(game.activeScreen.Get() == jobs, "the jobs open");
    Shot(prefix + "_jobs.png");
    // The first card the truck can load: the others show that it cannot carry them.
    const auto firstLoadable = [jobs] {
        // The selectors are asked anew at each call, since a refresh or new jobs change the cards.
        // Null means that no unselected card has a cargo.
        for (Kivvy::CargoSelector* each : jobs->ActiveSelectors()) {
            if (each->State() == Kivvy::CargoState::Unselected && each->GetCargo() != nullptr) {
                return each;
            }
        }
        return static_cast<Kivvy::CargoSelector*>(nullptr);
    };
    if (firstLoadable() == nullptr) {
        // Nothing this truck carries: new jobs for Zindo, or wait for the next ones.
        Say("no job to load: refresh");
        Shot(prefix + "_nothing_to_load.png");
        const std::int64_t zindo = game.PlayerWallet().AmountOf(Kivvy::CurrencyType::Zindo);
        // Refreshing is tried only when the wallet covers the cost. Otherwise, or when the
        // refreshed cards offer nothing either, the step falls through to waiting in the city.
        if (zindo >= Kivvy::JobSelectionMap::JOB_REFRESH_ZINDO_COST.Amount) {
            Require(Press(*jobs->refreshButton.Get()), "the refresh button takes the press");
            Frame(0.2);
            Shot(prefix + "_refresh_dialog.png");
            PressDialogButton("Refresh");
            Frame(0.2);
        }
        if (firstLoadable() == nullptr) {
            // Back on the city screen until its next jobs come, then the jobs again.
            Say("waiting for new jobs");
            Require(Press(Node("Canvas/Game/TopPanel/SafeArea/Left/Back")), "the top bar's back button");
            Frame(0.3);
            Require(game.activeScreen.Get() == &city, "back leads to the city screen");
            Kivvy::CityData* here = truck.CurrentCity();
            Require(here != nullptr, "the truck stands in a city");
            // The due time is copied before the wait, so the loop measures against one fixed
            // moment even if the city sets a later one meanwhile.
            const Engine::DateTime next = here->nextJobsUtc;
            // Ends with the first second past the due time, or after 700 seconds. If there are
            // still no jobs by then, the Require on loadable stops the run.
            for (int second = 0; second < 700 && wall.UtcNow() <= next; ++second) {
                Frame(1.0);
            }
            Frame(1.0);
            Require(Press(*city.jobsButton.Get()), "the city screen's jobs button");
            Frame(0.2);
            Require(game.activeScreen.Get() == jobs, "the jobs open");
        }
    }
    Kivvy::CargoSelector* const loadable = firstLoadable();
    Require(loadable != nullptr, "the city has a job the truck can load");
    Kivvy::CargoSelector& card = *loadable;
    // The trip is taken from the cargo before the card is pressed, because the card may have no
    // cargo left once the truck has driven off. The last field, before, stays 0 until the
    // departure.
    Trip trip{card.GetCargo()->EndCity(), "", card.GetCargo()->Reward().Type, card.GetCargo()->Reward().Amount, 0};
    trip.destinationName = trip.destination != nullptr ? trip.destination->name : "";
    Say("job to " + (trip.destination != nullptr ? trip.destination->name : std::string("nowhere")) + " for " +
        std::to_string(trip.reward) +
        (trip.rewardType == Kivvy::CurrencyType::Coins ? " coins" : " of another currency"));
    Require(Press(*card.button.Get()), "the job card takes the press");
    Frame(0.1);
    Kivvy::Map& map = *jobs->GetMap();
    Require(trip.destination != nullptr && map.DotOf(*trip.destination) != nullptr,
            "the job's destination is on the map");
    Engine::Node& dot = *map.DotNodeOf(*map.DotOf(*trip.destination));
    // The map shows only part of itself through its window, and a click on a dot outside that
    // window would not reach it.
    BringIntoView(dot, *jobs->mapRectWindow.Get());
    Require(Press(dot), "the destination's dot takes the press");
    Frame(0.1);
    Shot(prefix + "_route.png");
    Require(Press(*jobs->confirmButton.Get()), "drive off takes the press");
    Frame(0.5);
    // Dialogs opened by the departure are closed before the truck's state and the wallet are read.
    CloseDialogs(prefix + "_departure");
    Require(HasFlag(truck.State(), Kivvy::TruckState::EnRoute), "the truck drives off");
    // Both outcomes count as loaded: the card was emptied, or it still holds the cargo and is
    // marked selected.
    Expect(card.GetCargo() == nullptr || card.State() == Kivvy::CargoState::Selected, "the job is loaded");
    trip.before = Amount(trip.rewardType); // the trip's fuel is paid
    Shot(prefix + "_road.png");
    return trip;
}

void FirstHour::ShowOnCityScreen(Kivvy::Truck& truck, const std::string& prefix) {
    // With more than one truck the city screen may show another one: the player steps to this one with the arrows.
    Kivvy::Game& game = TheGame();
    // Presses the arrow at most once for each owned truck. With three trucks the shown one is
    // compared before each of three presses, and the check after the loop covers the result of the
    // last.
    for (std::size_t step = 0; step < game.OwnedActiveTrucks().size(); ++step) {
        Kivvy::City& city = *game.GetScreen<Kivvy::City>();
        if (city.ShownTruck() == &truck) {
            return;
        }
        Say("another truck is shown: the next one");
        Shot(prefix + "_other_truck_" + std::to_string(step) + ".png");
        Require(Press(Node("Canvas/Game/City/SafeArea/NextTruck")), "the city screen's next truck arrow");
        Frame(0.3);
        Require(game.activeScreen.Get() == &city, "the city screen stays");
    }
    Require(game.GetScreen<Kivvy::City>()->ShownTruck() == &truck, "the city screen shows the truck");
}

void FirstHour::SecondJob() {
    Say("second job");
    Kivvy::Truck& truck = FirstTruck();
    const Trip trip = SendOnJob("second_job");
    WaitForArrival(truck, "second_job_arrival");
    Expect(truck.CurrentCity() == trip.destination, "the truck stands in the job's destination");
    // Compares with at least, not equal, because rewards closed on arrival may pay the same
    // currency. With 100 left after the fuel and a reward of 50, the wallet must hold 150 or more.
    Expect(Amount(trip.rewardType) >= trip.before + trip.reward, "the job's payout is in the wallet");
}

// Does nothing in the game; it judges what the earlier steps caused. The dialog check reads
// dialogsSeen, which CloseDialogs fills, so a level-up dialog closed in some other way would not
// count.
void FirstHour::LevelUp() {
    Say("level-up: level " + std::to_string(TheGame().XP()->CurrentLevel()));
    // The first campaign steps' experience reaches the next level.
    Expect(TheGame().XP()->CurrentLevel() >= 2, "the player reaches level 2");
    // rfind with position 0 tests for a prefix, so the header may go on after these words, for
    // instance with a level number.
    Expect(std::any_of(dialogsSeen.begin(), dialogsSeen.end(),
                       [](const std::string& header) { return header.rfind("Level up!", 0) == 0; }),
           "the level-up shows its reward dialog");
}

// Starts where the city screen's menu bar is shown. The first press is judged by the screen it
// opens, and the tab is searched inside the tasks screen, so a node of that name elsewhere is not
// pressed.
void FirstHour::OpenTasks(const std::string& tab) {
    Kivvy::Game& game = TheGame();
    Press(Node("Canvas/Game/City/SafeArea/GameMenu/Bar/Tasks"));
    Frame(0.3);
    auto* tasks = game.GetScreen<Kivvy::Tasks>();
    Require(game.activeScreen.Get() == tasks, "the tasks screen opens");
    Require(Press(Descendant(*tasks, tab)), "the tasks screen's tab " + tab);
    Frame(0.3);
}

// Goes back one screen at a time, at most four times, and presses nothing when the city screen is
// already active.
void FirstHour::BackToCity() {
    Kivvy::Game& game = TheGame();
    for (int presses = 0; presses < 4 && game.activeScreen.Get() != game.GetScreen<Kivvy::City>(); ++presses) {
        Require(Press(Node("Canvas/Game/TopPanel/SafeArea/Left/Back")), "the top bar's back button");
        Frame(0.3);
    }
    Require(game.activeScreen.Get() == game.GetScreen<Kivvy::City>(), "back leads to the city screen");
}

bool FirstHour::ClaimTasks(std::vector<Engine::Weak<Kivvy::TaskItem>>& rows, const std::string& shot) {
    bool claimed = false;
    // The size and the row are read again on each pass because a claim may change the list; an
    // iterator kept over the claim could become invalid. Empty handles, unfinished tasks and
    // claimed ones are skipped.
    for (std::size_t index = 0; index < rows.size(); ++index) {
        Kivvy::TaskItem* row = rows[index].Get();
        Kivvy::GameTask* task = row != nullptr ? row->Task() : nullptr;
        if (task == nullptr || !task->Completed() || task->RewardClaimed()) {
            continue;
        }
        // Adds three currencies so that a reward in any of them shows. 100 coins, 5 Zindo and 1
        // key make 106, and a reward of one key makes 107. The sum has no other meaning.
        const auto purse = [this] {
            return Amount(Kivvy::CurrencyType::Coins) + Amount(Kivvy::CurrencyType::Zindo) +
                   Amount(Kivvy::CurrencyType::CityKeys);
        };
        const std::int64_t before = purse();
        Say("claiming " + task->Id());
        Require(row->claimButton.Get() != nullptr && row->claimButton->ActiveInHierarchy(),
                "a complete task shows its claim button");
        Require(Press(*row->claimButton.Get()), "the claim button takes the press");
        Frame(0.3);
        // Reward dialogs are closed before the purse is compared, so a payout made while they
        // close is counted too.
        CloseDialogs(shot);
        Expect(task->RewardClaimed(), "the claimed task is marked claimed");
        Say("purse " + std::to_string(before) + " -> " + std::to_string(purse()));
        Expect(purse() > before, "the claimed task pays its reward");
        claimed = true;
    }
    return claimed;
}

// Goes from the city screen to the campaign tab and back. At least one row must be ready to claim,
// so this belongs right after the deed that completes a campaign task.
void FirstHour::CampaignTask(const char* shot) {
    Say("campaign task");
    OpenTasks("CampaignTab");
    Shot(std::string(shot) + ".png");
    auto& tasks = *TheGame().GetScreen<Kivvy::Tasks>();
    Expect(ClaimTasks(tasks.campaignTaskItems, shot), "the campaign's done step is claimed");
    Shot(std::string(shot) + "_claimed.png");
    BackToCity();
}

void FirstHour::DailyTask() {
    Say("daily task");
    // The player drives on until one of the day's tasks is done.
    const auto oneDone = [this] {
        // Reads the saved task pool instead of the tasks screen, so the check works while the city
        // screen is shown.
        const Kivvy::TaskSystem* tasks = TheGame().saveData.taskSystem.get();
        for (const auto& task : tasks->DailyTaskPool()) {
            if (task != nullptr && task->Completed() && !task->RewardClaimed()) {
                return true;
            }
        }
        return false;
    };
    Kivvy::Truck& truck = FirstTruck();
    // Drives no job if the earlier steps already completed a daily task. After ten jobs without
    // one, ClaimTasks finds nothing and the Expect below records it.
    for (int job = 0; job < 10 && !oneDone(); ++job) {
        const Trip trip = SendOnJob("daily_job_" + std::to_string(job));
        WaitForArrival(truck, "daily_job_" + std::to_string(job) + "_arrival");
        Expect(Amount(trip.rewardType) >= trip.before + trip.reward, "the job's payout is in the wallet");
    }
    OpenTasks("DailyTab");
    Shot("tasks_daily.png");
    auto& tasks = *TheGame().GetScreen<Kivvy::Tasks>();
    for (const auto& row : tasks.dailyTaskItems) {
        if (row.Get() != nullptr && row->Task() != nullptr) {
            Say("daily " + row->Task()->Id() + " " + std::to_string(row->Task()->Progress()) + "/" +
                std::to_string(row->Task()->Target()));
        }
    }
    Expect(ClaimTasks(tasks.dailyTaskItems, "tasks_daily_claim"), "a daily task is done and claimed");
    Shot("tasks_daily_claimed.png");
    BackToCity();
}

void FirstHour::UnlockCity() {
    Say("unlock a city");
    Kivvy::Game& game = TheGame();
    Kivvy::NotForcedTutorial* tutorial = Tutorial("UnlockCityTutorial");
    Expect(tutorial != nullptr && tutorial->TutorialActive(), "the unlock tutorial is due on the city screen");
    Shot("unlock_city_menu.png");
    // Keys and city count are noted before the purchase. The checks afterwards ask for exactly one
    // more city and for fewer keys, without fixing the price.
    const std::int64_t keys = game.PlayerWallet().AmountOf(Kivvy::CurrencyType::CityKeys);
    const int unlocked = game.UnlockedCities();
    Require(Press(Node("Canvas/Game/City/SafeArea/GameMenu/Bar/Map")), "the menu's map button");
    Frame(0.5);
    Require(game.activeScreen.Get() == game.GetScreen<Kivvy::WorldMap>(), "the world map opens");
    Shot("unlock_city_map.png");
    Require(Press(Node("MapWorld/Map/Dots/Bakersfield")), "the pointed-at city's dot");
    Frame(0.3);
    Shot("unlock_city_dialog.png");
    PressDialogButton("yes");
    Frame(0.5);
    CloseDialogs("unlock_city_after");
    Expect(Named("Bakersfield").unlocked, "the city is unlocked");
    Expect(game.UnlockedCities() == unlocked + 1, "one more city is unlocked");
    Expect(game.PlayerWallet().AmountOf(Kivvy::CurrencyType::CityKeys) < keys, "the unlock is paid in keys");
    // A missing tutorial was already recorded at the start of the step, so null passes here to
    // avoid a second entry for the same cause.
    Expect(tutorial == nullptr || tutorial->TutorialFinished, "the unlock tutorial ends");
    Shot("unlock_city_done.png");
    BackToCity();
}

void FirstHour::EngineUpgrade() {
    Say("engine upgrade");
    Kivvy::Game& game = TheGame();
    Kivvy::Truck& truck = FirstTruck();
    Kivvy::NotForcedTutorial* tutorial = Tutorial("EngineUpgradeTutorial");
    Expect(tutorial != nullptr && tutorial->TutorialActive(), "the engine tutorial is due on the city screen");
    Shot("engine_city.png");
    // Copied as a number, since truckData changes with the upgrade and the check needs the old
    // level.
    const int level = truck.truckData->engineLevel;
    Kivvy::City& city = *game.GetScreen<Kivvy::City>();
    Require(Press(*city.truckDetailsButton.Get()), "the city screen's truck button");
    Frame(0.3);
    Require(game.activeScreen.Get() == game.GetScreen<Kivvy::TruckDetail>(), "the truck screen opens");
    Shot("engine_truck.png");
    Require(Press(Node("Canvas/Game/TruckDetail/Engine/Upgrade")), "the engine's upgrade button");
    Frame(0.3);
    Shot("engine_dialog.png");
    PressDialogButton("yes");
    Frame(0.5);
    CloseDialogs("engine_after");
    Expect(truck.truckData->engineLevel == level + 1, "the engine is a level up");
    Shot("engine_done.png");
    BackToCity();
    // Looked at after the return to the city screen, whereas UnlockCity checks its tutorial before
    // going back.
    Expect(tutorial == nullptr || tutorial->TutorialFinished, "the engine tutorial ends");
}

void FirstHour::PauseAndComeBack() {
    Say("pause and come back");
    Kivvy::Truck& truck = FirstTruck();
    // The restart destroys this truck, so the uid is copied to find its successor in the new game.
    // For the same reason the destination is compared by name below and not by pointer.
    const std::string uid = truck.uid;
    const Trip trip = SendOnJob("away_job");
    Expect(HasFlag(truck.State(), Kivvy::TruckState::EnRoute), "the truck is on the road when the game closes");
    // With an empty shot name the dialogs of the new start stay open, so that this step can
    // picture them before closing them.
    LeaveAndStartAgain(Engine::TimeSpan::FromHours(6), "");
    Kivvy::Game& game = TheGame();
    Kivvy::Truck* back = game.FindTruck(uid);
    Require(back != nullptr && back->Owned(), "the truck is still the player's");
    Frame(0.5);
    Shot("come_back.png");
    CloseDialogs("come_back");
    Expect(HasFlag(back->State(), Kivvy::TruckState::InCity), "the truck drove on while away and arrived");
    Expect(back->CurrentCity() != nullptr && back->CurrentCity()->name == trip.destinationName,
           "the truck stands in the job's destination");
    // trip.before dates from the session that was closed, so this holds only if the saved wallet
    // and the payout earned while away both reach the new one.
    Expect(Amount(trip.rewardType) >= trip.before + trip.reward, "the arrival while away is paid");
    Shot("come_back_city.png");
}

void FirstHour::LeaveAndStartAgain(Engine::TimeSpan away, const std::string& shot) {
    QuitTheGame();

    // The clock is moved directly because no application exists between quitting and Launch. The
    // new game therefore finds the whole absence already passed when it starts.
    wall.Advance(away);
    Launch();
    Boot(false);
    Frame(1.0);
    if (!shot.empty()) {
        Frame(0.5);
        Shot(shot + ".png");
        CloseDialogs(shot);
    }
}

void FirstHour::QuitTheGame() {
    // In a window the quit event goes through SDL's queue and needs a frame to be handled.
    // Headless, the pause and the quit request are made by hand, the pause first because it saves.
    if (options.window) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        Send(quit);
        Frame();
    } else {
        host->Pause(*application, true);
        application->RequestQuit();
    }
    // Has to be asked before Close, which destroys the application.
    Require(application->QuitRequested(), "closing the game quits");
    Close();
}

// --- input and frames ---

void FirstHour::Frame(double seconds) {
    // The clock moves first, so code that reads it during the frame already sees the new time.
    wall.Advance(Engine::TimeSpan::FromSeconds(seconds));
    application->StepFrame(seconds);
}

void FirstHour::Send(const SDL_Event& event) {
    if (options.window) {
        // SDL_PushEvent wants a non-const pointer, hence the copy. It returns 1 on success, 0 when
        // a filter dropped the event and a negative value on error. The event then waits for a
        // frame, while the headless branch handles it at once.
        SDL_Event queued = event;
        Require(SDL_PushEvent(&queued) == 1, "SDL takes the event");
    } else {
        host->HandleEvent(*application, event);
    }
}

Engine::Vector2 FirstHour::ScreenPointOf(const Engine::Node& node) {
    Engine::Scene* scene = node.GetScene();
    Require(scene != nullptr, "the node is in a scene");
    // Positions may be out of date after a change on the screen, so the layout is brought up to
    // date before the centre is converted.
    scene->UpdateLayout();
    return scene->WorldToScreen(node, node.WorldCenter());
}

void FirstHour::SendMouse(std::uint32_t type, Engine::Vector2 at) {
    // The event carries window coordinates; the window may be smaller than its drawable (a high-density screen).
    float x = at.x, y = at.y;
    SDL_Window* window = application->Window();
    if (window != nullptr) {
        int width = 0, height = 0;
        SDL_GetWindowSize(window, &width, &height);
        // Scales from drawn pixels to window units: with 2560 pixels drawn in a window 1280 wide,
        // x 1000 becomes 500. Without a window the point is sent unchanged.
        x = at.x * static_cast<float>(width) / static_cast<float>(application->OutputWidth());
        y = at.y * static_cast<float>(height) / static_cast<float>(application->OutputHeight());
    }
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = static_cast<Sint32>(x);
        event.motion.y = static_cast<Sint32>(y);
        // The held left button is part of the motion event, marking the movement as a drag and not
        // as a plain hover.
        event.motion.state = SDL_BUTTON_LMASK;
        event.motion.windowID = window != nullptr ? SDL_GetWindowID(window) : 0;
    } else {
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = static_cast<Sint32>(x);
        event.button.y = static_cast<Sint32>(y);
        event.button.windowID = window != nullptr ? SDL_GetWindowID(window) : 0;
    }
    Send(event);
    // A frame after each event gives the app time to react before the next; a press and its
    // release in one frame would be a different input.
    Frame();
}

bool FirstHour::Press(const Engine::Node& node) {
    // Two frames run before the result is read, and the click may destroy the node. The weak
    // handle then gives null and Press returns false. Weak takes a non-const node, hence the cast.
    const Engine::Weak<Engine::Node> pressed(const_cast<Engine::Node&>(node));
    const Engine::Vector2 at = ScreenPointOf(node);
    SendMouse(SDL_MOUSEBUTTONDOWN, at);
    SendMouse(SDL_MOUSEBUTTONUP, at);
    const Engine::Node* hit = host->Input().LastPressHit();
    const Engine::Node* target = pressed.Get();
    return hit != nullptr && target != nullptr && (hit == target || target->IsAncestorOf(*hit));
}

void FirstHour::Drag(Engine::Vector2 from, Engine::Vector2 to) {
    constexpr int STEPS = 8;
    SendMouse(SDL_MOUSEBUTTONDOWN, from);
    for (int step = 1; step <= STEPS; ++step) {
        // Moves in eighths of the way, the last step landing on the end point before the release.
        // The cast to float is needed: integer division would give 0 for steps 1 to 7.
        SendMouse(SDL_MOUSEMOTION, Engine::Vector2::Lerp(from, to, static_cast<float>(step) / STEPS));
    }
    SendMouse(SDL_MOUSEBUTTONUP, to);
}

// Tries at most four drags and returns quietly even if the dot is still outside; the caller's
// press then decides whether the step fails.
void FirstHour::BringIntoView(const Engine::Node& dot, const Engine::Node& window) {
    Engine::Scene* scene = window.GetScene();
    Require(scene != nullptr, "the map window is in a scene");
    for (int drags = 0; drags < 4; ++drags) {
        scene->UpdateLayout();
        const auto corners = window.WorldCorners();
        // Builds the window's bounds on the screen from the smallest and largest corner values, so
        // neither the order of the corners nor the direction of an axis matters.
        Engine::Vector2 low = scene->WorldToScreen(window, corners[0]), high = low;
        for (const Engine::Vector2& corner : corners) {
            const Engine::Vector2 at = scene->WorldToScreen(window, corner);
            low = {std::min(low.x, at.x), std::min(low.y, at.y)};
            high = {std::max(high.x, at.x), std::max(high.y, at.y)};
        }
        const Engine::Vector2 point = ScreenPointOf(dot);
        const float margin = 40;
        // With a window from 100 to 500 and the margin of 40, x must lie between 140 and 460. This
        // keeps the dot off the edges, where part of it may be cut.
        if (point.x > low.x + margin && point.x < high.x - margin && point.y > low.y + margin &&
            point.y < high.y - margin) {
            return;
        }
        const Engine::Vector2 centre{(low.x + high.x) / 2, (low.y + high.y) / 2};
        Say("dragging the map");
        // Moves the map by the distance from the dot to the centre. With the centre at 300 and the
        // dot at 700, the drag runs from 300 to -100, which carries the dot 400 to the left if the
        // map follows fully.
        Drag(centre, centre + (centre - point));
        Frame(0.3);
    }
}

// For conditions the rest of the step depends on, such as a pointer about to be used. Stop is
// caught in Play, so the steps have to run under it.
void FirstHour::Require(bool held, std::string_view what) {
    if (!held) {
        failures.push_back("failed: " + std::string(what));
        throw Stop{};
    }
}

// For results worth recording that do not keep the script from going on; one run can collect
// several of these.
void FirstHour::Expect(bool held, std::string_view what) {
    if (!held) {
        failures.push_back("failed: " + std::string(what));
    }
}

void FirstHour::Shot(const std::string& file) {
    // Windowed runs take no pictures. A picture costs one frame, so the clock runs slightly ahead
    // of a run without screenshots.
    if (options.screenshots.empty() || options.window || quietShots) {
        return;
    }
    // Drawn now, whatever changed.
    Frame();
    if (const auto saved = application->SaveScreenshot(options.screenshots / file); !saved) {
        failures.push_back("screenshot " + file + ": " + saved.Error().message);
        return;
    }
    shots.push_back(file);
}

void FirstHour::Say(const std::string& line) {
    journal.push_back(line);
    Engine::Log::Info("[FirstHour] " + line);
}

// --- what the player sees ---

Kivvy::Game& FirstHour::TheGame() {
    // Fetched on each call and not stored, because a restart creates another game.
    Kivvy::Game* game = host->ActiveGame();
    Require(game != nullptr, "the game scene is running");
    return *game;
}

// Searches depth first, starting with root itself. Children are pushed in order and popped from
// the back, so with several nodes of the same name the one under the last child is found first.
Engine::Node& FirstHour::Descendant(Engine::Node& root, std::string_view name) {
    std::vector<Engine::Node*> open{&root};
    while (!open.empty()) {
        Engine::Node* node = open.back();
        open.pop_back();
        if (node->Name() == name) {
            return *node;
        }
        for (std::size_t index = 0; index < node->ChildCount(); ++index) {
            open.push_back(&node->Child(index));
        }
    }
    Require(false, "the screen has " + std::string(name));
    // Not reached, as Require throws on false; it spares the function a return value it does not
    // have.
    throw Stop{};
}

// Returns null when no live tutorial has the name. Callers record that with Expect and must test
// the pointer before using it.
Kivvy::NotForcedTutorial* FirstHour::Tutorial(std::string_view name) {
    for (const auto& handle : TheGame().notForcedTutorials) {
        if (handle.Get() != nullptr && handle->TutorialName() == name) {
            return handle.Get();
        }
    }
    return nullptr;
}

Engine::Node& FirstHour::Node(std::string_view path) {
    // Looks only in the active scene, by full path, so a renamed or moved node stops the run with
    // the path in the message.
    Engine::Scene* scene = host->Scenes()->ActiveScene();
    Engine::Node* node = scene != nullptr ? scene->Find(path) : nullptr;
    Require(node != nullptr, "the screen has " + std::string(path));
    return *node;
}

Kivvy::CityData& FirstHour::Named(std::string_view name) {
    for (Kivvy::CityData* city : TheGame().Cities()) {
        if (city->name == name) {
            return *city;
        }
    }
    Require(false, "the map has " + std::string(name));
    throw Stop{};
}

Kivvy::Truck& FirstHour::FirstTruck() {
    // Takes the first of the owned active trucks. The reference is good until the next restart,
    // after which the truck must be looked up again.
    const auto trucks = TheGame().OwnedActiveTrucks();
    Require(!trucks.empty(), "the player owns a truck");
    return *trucks.front();
}

Kivvy::DialogWindow* FirstHour::TopDialog() {
    return Kivvy::DialogSystem::TopDialog();
}

void FirstHour::PressDialogButton(std::string_view label) {
    Kivvy::DialogWindow* top = TopDialog();
    Require(top != nullptr, "a dialog is open for " + std::string(label));
    for (const auto& button : top->Buttons()) {
        // The label must match exactly, including case and punctuation: "yes" does not find a
        // button labelled "yes!".
        if (button.Get() != nullptr && button->Label() == label) {
            Engine::Node* face = button->FindChild("Face");
            // The press closes the dialog, so only its effects tell whether it landed.
            (void)Press(face != nullptr ? *face : static_cast<Engine::Node&>(*button.Get()));
            Frame(0.1);
            // Leaves the loop at once, because the press may have destroyed the dialog whose
            // buttons are being walked.
            return;
        }
    }
    Require(false, "the dialog \"" + top->Header() + "\" has a button " + std::string(label));
}

void FirstHour::CloseDialogs(const std::string& shot) {
    for (int dialogs = 0; dialogs < 8; ++dialogs) {
        // The top dialog is asked for on each pass, as closing one can uncover or open another.
        Kivvy::DialogWindow* top = TopDialog();
        if (top == nullptr) {
            return;
        }
        Say("dialog \"" + top->Header() + "\"");
        // Noted before the press, while the dialog still exists. Dialogs answered directly through
        // PressDialogButton are not listed.
        dialogsSeen.push_back(top->Header());
        Shot(shot + "_dialog_" + std::to_string(dialogs) + ".png");
        Require(!top->Buttons().empty() && top->Buttons().front().Get() != nullptr,
                "the dialog \"" + top->Header() + "\" has a button");
        PressDialogButton(top->Buttons().front()->Label());
        Frame(0.3);
    }
    // Eight dialogs are the limit, so a dialog that will not close or keeps returning stops the
    // run instead of looping forever.
    Require(TopDialog() == nullptr, "the dialogs can be closed");
}

std::int64_t FirstHour::Coins() {
    return Amount(Kivvy::CurrencyType::Coins);
}

std::int64_t FirstHour::Amount(Kivvy::CurrencyType type) {
    return TheGame().PlayerWallet().AmountOf(type);
}

} // namespace KivvyPlay
