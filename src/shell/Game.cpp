/*
 * Drives the game scene from construction to destruction: it builds the save record and world,
 * runs the start-up steps, then keeps play moving with a repeating tick, the back key and the
 * pause handling. Start runs the table of StartUpOrder from top to bottom, and later steps lean on
 * what earlier ones made, such as the task system that LoadGame fills and SetUpTasks dereferences.
 * From StartGameTick on, GameTick calls TickWorld about once a second, while Update serves cloud
 * sync and the back key every frame. The screen stack and saveData.tutorialFinished are the shared
 * state that decides what the back key and a pause do.
 */
#include "shell/Game.h"

#include <set>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "economy/LuckyWheelViewController.h"
#include "economy/PaidItems.h"
#include "economy/SpecialOffersSystem.h"
#include "fleet/Truck.h"
#include "fleet/TruckData.h"
#include "progression/ForcedTutorial.h"
#include "progression/ForcedTutorialView.h"
#include "progression/GameTaskPort.h"
#include "progression/KivvyPassRewardData.h"
#include "progression/KivvyPassSeasonConfig.h"
#include "services/Analytics.h"
#include "services/RemoteConfig.h"
#include "shell/CloudSync.h"
#include "shell/ExtensionMethods.h"
#include "shell/GameTime.h"
#include "ui/CanvasPixelScaler.h"
#include "ui/DialogSystem.h"
#include "ui/InGameNotificationSystem.h"
#include "ui/SpecialOffersPopupSystem.h"
#include "ui/TaskNotification.h"
#include "ui/Tasks.h"
#include "ui/TopPanel.h"
#include "ui/WatchAds.h"
#include "world/CargoContent.h"
#include "world/City.h"
#include "world/EnRoute.h"
#include "world/EnRouteBackgroundData.h"
#include "world/JobSystem.h"
#include "world/WorldContent.h"

namespace Kivvy {
namespace {

// Falls back to the engine's global generator when the context brings none, so the world can be
// given a reference in the constructor's initialiser list.
Engine::Random& RandomOf(const GameContext& context) {
    return context.random != nullptr ? *context.random : Engine::Random::Global();
}

} // namespace

// Members are initialised in the order the header declares them, not in the order written here.
// The save record and the daily deals come before context, so they read the parameter gameContext
// while it is still whole; the world comes after context and the scene's dialog port, so it can
// use the moved-in context and call Dialogs(). Moving the declarations around in the header could
// make one of these read a moved-from or unbuilt object.
Game::Game(GameContext gameContext, std::string name)
    : Node(std::move(name)), saveData(GameTime::UtcNow(gameContext.Clock())),
      xpProgressionLevels(gameContext.xpProgressionLevels), dailyDealsMechanic(gameContext.random, &gameContext.Clock()),
      context(std::move(gameContext)),
      world(context.Clock(), RandomOf(context), {context.world, context.cargo, context.trucks},
            {this, this, this, &Dialogs()}) {
    Rect().Stretch();
    saveData.playerWallet.SetDialogs(&Dialogs());
    dailyDealsMechanic.Load(&saveData.vehiclePartDailyDealData);
    // Without a store paidItems stays null, which is what Purchases() then returns.
    if (context.store != nullptr) {
        paidItems = std::make_unique<PaidItems>(*context.store, saveData.purchaseOccured);
    }
    MakeCloudSync();
}

// Defined here rather than in the header because the header only forward-declares types held by
// unique_ptr, such as PaidItems; their destructors need the complete types included above.
Game::~Game() = default;

// The position in the table is the contract. CreateProgression must precede LoadGame, which fills
// its objects, and CreateSpecialOffers must precede WaitForTutorial, which uses the popup system.
// SetInitialized follows StartGameTick, so the first world tick still sees Initialized as false.
// The text is what onStartUpStep reports and need not match the method: "RefreshKivvyPassSeason"
// runs StartKivvyPass.
std::span<const Game::StartUpStep> Game::StartUpOrder() {
    // Later features insert their steps at their place in this list.
    static constexpr StartUpStep steps[] = {
        {"ClearStaticFlags", &Game::ClearStaticFlags},
        {"PrepareTrucks", &Game::PrepareTrucks},
        {"InitTopPanel", &Game::InitTopPanel},
        {"BuildCities", &Game::BuildCities},
        {"SetNextJobsUtc", &Game::SetNextJobsUtc},
        {"CreateProgression", &Game::CreateProgression},
        {"LoadGame", &Game::LoadGame},
        {"InitializeAudioSettings", &Game::InitializeAudioSettings},
        {"InitializeAnalytics", &Game::InitializeAnalytics},
        {"InitializeNotifications", &Game::InitializeNotifications},
        {"AttachCityUpgradeData", &Game::AttachCityUpgradeData},
        {"CreateSpecialOffers", &Game::CreateSpecialOffers},
        {"RegisterScreens", &Game::RegisterScreens},
        {"SubscribeToLevelUps", &Game::SubscribeToLevelUps},
        {"PrepareTopPanel", &Game::PrepareTopPanel},
        {"CalculateRoutes", &Game::CalculateRoutes},
        {"InitializeLuckyWheelConfig", &Game::InitializeLuckyWheelConfig},
        {"SetUpTasks", &Game::SetUpTasks},
        {"RefreshKivvyPassSeason", &Game::StartKivvyPass},
        {"ShowActiveScreen", &Game::ShowActiveScreen},
        {"WaitForTutorial", &Game::WaitForTutorial},
        {"EvaluateNotifications", &Game::EvaluateNotifications},
        {"CancelAllNotifications", &Game::CancelAllNotifications},
        {"StartGameTick", &Game::StartGameTick},
        {"SetInitialized", &Game::SetInitialized},
        {"SubscribeToCityLock", &Game::SubscribeToCityLock},
        {"StartRemoteConfigRefresh", &Game::StartRemoteConfigRefresh},
        {"InitializeLuckyWheel", &Game::InitializeLuckyWheel},
        {"PersistAdoptedCloudSave", &Game::PersistAdoptedCloudSave},
        {"UploadLocalSaveIfPending", &Game::UploadLocalSaveIfPending},
    };
    return steps;
}

void Game::Awake() {
    // The badge tree exists before any start-up step of any scene object.
    notificationSystem = std::make_unique<InGameNotificationSystem>();
    if (EnRouteBackgroundData* backdrops = context.enRouteBackgroundData) {
        backdrops->Initialize();
    }
    CreateTruckViews();
    if (CanvasPixelScaler* scaler = canvasPixelScaler.Get()) {
        Listen(scaler->onCanvasChanged, [this](CanvasPixelScaler& changed) { OnCanvasChanged(changed); });
    }
}

// Runs every step within this one call, with no waiting in between. The event is raised before the
// step, so a listener sees the state the previous step left.
void Game::Start() {
    for (const StartUpStep& step : StartUpOrder()) {
        onStartUpStep.Raise(step.name);
        (this->*step.run)();
    }
}

void Game::Update() {
    cloudSync->Update();
    if (context.backKey != nullptr && context.backKey->PressedThisFrame()) {
        OnBackKey();
    }
}

// Initialized drops first, so code that tests it stops acting on the scene before the
// subscriptions are taken down. The null checks on the panel and the offers cover a controller
// destroyed before they existed.
void Game::OnDestroy() {
    Initialized = false;
    if (TopPanel* panel = topPanel.Get()) {
        panel->UnsubscribeFromEvents();
    }
    world.cityGraph.UnsubscribeFromCityLock();
    if (specialOffersSystem) {
        specialOffersSystem->RemoveAllListeners();
    }
}

bool Game::HasMap() const {
    return world.HasMap();
}

// Start-up steps.

void Game::ClearStaticFlags() {
    // These flags are static and outlive a scene reload. Left set, localProgressDeleted would keep
    // SaveGame from doing anything in the new scene, so this step stands before any that might
    // save.
    AccountDeletionInProgress = false;
    localProgressDeleted = false;
}

void Game::InitTopPanel() {
    if (TopPanel* panel = topPanel.Get()) {
        panel->Init(*this);
    }
}

// A missing map is logged and the start-up goes on without cities; CalculateRoutes checks HasMap
// for that reason.
void Game::BuildCities() {
    if (!world.BuildCities()) {
        ExtensionMethods::ThisObjectLogError(*this, "Failed to find map - cannot load cities");
        return;
    }
    // The lines are keyed by the address of the edge stored inside each MapLine, so a lookup needs
    // that same edge object, not a copy, and the entries hold only while the map keeps its lines.
    mapLines.clear();
    for (const std::unique_ptr<MapLine>& line : context.world->map.mapLines) {
        mapLines[&line->edge] = line.get();
    }
}

void Game::SetNextJobsUtc() {
    // Every city gets new jobs at the first tick.
    world.cityGraph.SetNextJobsUtc(UtcNow());
}

// The player's task system and the season pass's each get a port of their own. Without authored
// pass rewards the pass counter is built from an empty level table and the season is set up as -1.
void Game::CreateProgression() {
    // These exist before the load, which fills them in place.
    saveData.xp = std::make_unique<ProgressionPoints>(std::span<const ProgressionLevelPointsPair>(xpProgressionLevels));
    saveData.taskSystem =
        std::make_unique<TaskSystem>(std::make_unique<GameTaskPort>(*this), context.Clock(), Random());
    std::vector<ProgressionLevelPointsPair> passLevels;
    if (kivvyPassRewardData != nullptr) {
        passLevels = kivvyPassRewardData->ProgressionLevels();
    }
    saveData.kivvyPassData.kivvyPassXp = std::make_unique<ProgressionPoints>(std::span(passLevels));
    KivvyPassSeasonConfig::Initialize(kivvyPassRewardData != nullptr ? kivvyPassRewardData->SeasonID : -1);
    saveData.kivvyPassData.kivvyPassTaskSystem =
        std::make_unique<Kivvy::KivvyPassTaskSystem>(std::make_unique<GameTaskPort>(*this), context.Clock(), Random());
}

// Has to follow LoadGame, since the badges to restore come from the loaded record. Going through a
// set drops any duplicates in the saved list.
void Game::InitializeNotifications() {
    const std::set<NotifiableNodeType> persistent(saveData.activePersistentNotifications.begin(),
                                                  saveData.activePersistentNotifications.end());
    InGameNotificationSystem::Initialize(persistent);
}

void Game::AttachCityUpgradeData() {
    world.cityGraph.AttachUpgradeData();
}

void Game::CreateSpecialOffers() {
    specialOffersSystem = std::make_unique<SpecialOffersSystem>(*this);
    specialOffersPopupSystem = std::make_unique<SpecialOffersPopupSystem>(*this);
}

// The active screen is forgotten before the search, so a reference from before this step cannot
// survive it. The controller's own tree is searched first, then the popup parent when there is
// one.
void Game::RegisterScreens() {
    activeScreen.Reset();
    FindScreens(*this);
    if (Engine::Node* popupParent = popups.Get()) {
        FindScreens(*popupParent);
    }
}

void Game::SubscribeToLevelUps() {
    // Rewards are granted before the task systems count the level.
    levelUpRewards = BuildLevelUpRewards();
    if (ProgressionPoints* xp = XP()) {
        Listen(xp->onLevelUp, [this](int newLevel) { GrantLevelUpRewards(newLevel, levelUpRewards); });
        Listen(xp->onLevelUp, [](int) { ProgressionPoints::onLevelUpTask.Raise(); });
    }
}

// Pushes the loaded level, progress and name once by hand, because the subscription only brings
// later changes. Without a panel or an experience counter nothing is subscribed either.
void Game::PrepareTopPanel() {
    TopPanel* panel = topPanel.Get();
    ProgressionPoints* xp = XP();
    if (panel == nullptr || xp == nullptr) {
        return;
    }
    panel->SubscribeToEvents();
    panel->SetLevelLabel(xp->CurrentLevel());
    panel->SetProgression(xp->ProgressToNextLevel());
    panel->SetUsername(saveData.username);
}

void Game::CalculateRoutes() {
    if (HasMap()) {
        world.cityGraph.CalculateRoutesAndUnlockCities();
    }
}

// Dereferences the task system without a check, so CreateProgression must have run. The handlers
// look up their screen or banner at the moment of the event and do nothing when it is gone.
void Game::SetUpTasks() {
    TaskSystem& tasks = *saveData.taskSystem;
    tasks.StartUp();
    // The banner announces every completion; the end of a weekly set and each new campaign step reopen the list.
    Listen(tasks.onAnyTaskComplete, [this](TaskSystem::TaskCategory category) {
        if (TaskNotification* banner = taskNotification.Get()) {
            banner->ShowCompletionNotification(category);
        }
    });
    const auto reopenTasks = [this] {
        if (Tasks* screen = ShowScreen<Tasks>()) {
            screen->Load();
        }
    };
    Listen(tasks.onAllWeeklyTasksRewardClaim, reopenTasks);
    Listen(tasks.onCampaignTaskRewardClaim, reopenTasks);
    // A closed city brings a city-counting campaign step down to the count.
    Listen(world.cityGraph.onCityRelatedProgress, [this](int unlockedCities) {
        if (TaskSystem* system = saveData.taskSystem.get()) {
            system->OverrideCityRelatedProgress(unlockedCities);
        }
    });
}

void Game::ShowActiveScreen() {
    Screen* screen = activeScreen.Get();
    if (screen == nullptr) {
        return;
    }
    screen->Show();
    if (TopPanel* panel = topPanel.Get()) {
        panel->Load(*screen);
    }
}

// Chooses how play opens. With the tutorial unfinished it starts that, leaves a routine waiting to
// save at its end, and returns, so neither the road nor the session popup is shown in this
// start-up. Otherwise it opens the road and then the popup.
void Game::WaitForTutorial() {
    // With no offer to show at the start of play, the ad ladder may open instead.
    if (WatchAds* ads = GetScreen<WatchAds>(); ads != nullptr && specialOffersPopupSystem != nullptr) {
        // Registered ahead of ShowSessionPopupOnce below, so an end of offers reported during that
        // call is not missed.
        ads->ListenToOffersEnd(*specialOffersPopupSystem);
    }
    if (!saveData.tutorialFinished) {
        StartTutorial();
        StartRoutine(WaitForFinishingTutorial({}));
        return;
    }
    // Play opens on the road with one of the player's trucks.
    if (Truck* truck = ExtensionMethods::RandomValue(OwnedActiveTrucks())) {
        if (EnRoute* road = ShowScreen<EnRoute>()) {
            road->Load(*truck);
        }
    }
    specialOffersPopupSystem->ShowSessionPopupOnce();
}

void Game::EvaluateNotifications() {
    InGameNotificationSystem::EvaluateNotifications({saveData.taskSystem.get()});
}

void Game::StartGameTick() {
    // Its first pass runs now, inside this step.
    StartRoutine(GameTick());
}

void Game::SetInitialized() {
    Initialized = true;
}

void Game::SubscribeToCityLock() {
    world.cityGraph.SubscribeToCityLock();
}

void Game::StartRemoteConfigRefresh() {
    // Owned by the controller, so it ends with the scene; the next scene starts its own.
    StartRoutine(RemoteConfig::RefreshPeriodically());
}

// The world tick.

Engine::Routine Game::GameTick() {
    const Engine::WaitForSeconds oneSecond(1); // scaled game time
    for (;;) {
        TickWorld(UtcNow());
        co_await oneSecond;
    }
}

// One pass, also callable with a chosen moment. The hold on trips is set before the world ticks so
// that it already applies in this pass; the screen and the top bar follow the world, so they see
// its new state.
void Game::TickWorld(Engine::DateTime utcNow) {
    // Trucks wait for the end of the forced tutorial.
    world.HoldTrips(!saveData.tutorialFinished);
    world.Tick(utcNow);
    cloudSync->TryReconnectingServices(utcNow);
    // The comparison is strict: with a reset at 00:00:00, a tick at exactly 00:00:00 leaves the
    // old deals and the next one, say at 00:00:01, draws new ones from the trucks owned and active
    // by then.
    if (utcNow > dailyDealsMechanic.NextReset()) {
        dailyDealsMechanic.GenerateDailyDeals(OwnedActiveTrucks());
        InGameNotificationSystem::SetNotification(NotifiableNodeType::DailyDeals, true, true);
    }
    if (Screen* screen = activeScreen.Get()) {
        screen->Tick(utcNow);
    }
    // The screen's tick may have shown another one.
    if (Screen* screen = activeScreen.Get(); screen != nullptr && screen->TopPanel() != TopPanelFlags::NONE) {
        if (TopPanel* panel = topPanel.Get()) {
            panel->Tick();
        }
    }
    if (TaskSystem* tasks = saveData.taskSystem.get()) {
        tasks->Tick();
    }
    if (specialOffersSystem) {
        specialOffersSystem->Tick(utcNow);
    }
    if (Kivvy::KivvyPassTaskSystem* passTasks = KivvyPassTaskSystem()) {
        passTasks->Tick();
    }
    RefreshKivvyPassSeason();
    GenerateCityEdgeRewardIfNeeded(utcNow);
}

// Queries and dialogs.

void Game::StartTutorial() {
    // Opens the city screen with the best truck and city at hand: the authored start city is only
    // the fallback, and the city where the first truck stands takes its place. Both may end up
    // null; without a city nothing is loaded.
    ForcedTutorial* tutorial = firstTutorial.Get();
    CityData* start = context.world != nullptr ? context.world->tutorialStartCity : nullptr;
    Truck* first = nullptr;
    if (tutorial != nullptr && OwnedActiveTrucks().empty()) {
        // A new player's first truck: the authored one, placed in its own starting city.
        for (Truck* truck : world.allTrucks) {
            // The grant is tried only on the truck whose uid matches, and only a successful grant
            // ends the search. As this branch needs an empty list of owned active trucks,
            // restarting in mid-tutorial with the truck already active does not grant it again.
            if (truck->uid == tutorial->Content().startingTruck && truck->GrantReward(*this, Analytics::Source::GameTask,
                                                                                      tutorial->Content().tutorialName)) {
                first = truck;
                break;
            }
        }
    } else if (!OwnedActiveTrucks().empty()) {
        first = OwnedActiveTrucks().front();
    }
    if (first != nullptr && first->CurrentCity() != nullptr) {
        start = first->CurrentCity();
    }
    if (City* city = ShowScreen<City>(); city != nullptr && start != nullptr) {
        city->Load(start, first);
    }
    // A refused tutorial shows no overlay, so no screen is ever locked by it.
    if (tutorial != nullptr) {
        (void)tutorial->StartTutorial(saveData);
    }
}

// The action is taken by value so that it lives in the routine across the wait. The save comes
// before it because TrySaveLocally writes nothing until the tutorial is finished, and the action
// may lead anywhere; an empty action means just the save.
Engine::Routine Game::WaitForFinishingTutorial(std::function<void()> action) {
    co_await Engine::WaitUntil([this] { return saveData.tutorialFinished; });
    SaveGame();
    if (action) {
        action();
    }
}

void Game::ShowQuitDialog() {
    // The dialog may outlive this controller, so the button holds a weak reference and does
    // nothing once the game is gone. It saves before quitting; with no quit function in the
    // context, YES only saves.
    const Engine::Weak<Game> self(this);
    ButtonData yes{false,
                   "YES",
                   ButtonColor::Yellow,
                   [self] {
                       Game* game = self.Get();
                       if (game == nullptr) {
                           return;
                       }
                       game->SaveGame();
                       if (game->context.quitApplication) {
                           game->context.quitApplication();
                       }
                   },
                   {0, 0},
                   DialogButtonType::Confirm,
                   DialogButtonPostAction::None};
    DialogSystem::TextDialog("Quit game", "Are you sure want to quit the game?",
                             {DialogSystem::NO_BUTTON, std::move(yes)});
}

void Game::OnCanvasChanged(CanvasPixelScaler& scaler) {
    if (TopPanel* panel = topPanel.Get()) {
        panel->OnCanvasChanged(scaler);
    }
    for (const auto& entry : screens) {
        if (Screen* screen = entry.second.Get()) {
            screen->OnCanvasChanged(scaler);
        }
    }
}

// The first layer that applies takes the key: tutorial, dialog, lucky wheel, then the screens.
// Each branch returns, so one press never closes two layers.
void Game::OnBackKey() {
    // Until the forced tutorial is finished the back key belongs to it.
    if (!saveData.tutorialFinished) {
        if (ForcedTutorial* tutorial = firstTutorial.Get()) {
            if (ForcedTutorialView* view = tutorial->tutorialView.Get(); view != nullptr && view->tutorialMessage) {
                view->tutorialMessage.Get()->HideMessage();
            }
        }
        return;
    }
    if (DialogSystem::IsDialogVisible()) {
        // A dialog that ignores the back key still uses it up; otherwise the press would reach the
        // screen hidden beneath the dialog.
        if (!DialogSystem::TopDialogIgnoresBack()) {
            DialogSystem::RemoveFromTop();
        }
        return;
    }
    if (LuckyWheelViewController* wheel = luckyWheelViewController.Get(); wheel != nullptr && wheel->IsOpen()) {
        wheel->CloseLuckyWheelView(); // a spin keeps the wheel open
        return;
    }
    // With one screen or none there is nothing to go back to, so the press asks about quitting.
    // With two, the active screen decides through its own back handler.
    if (screenStack.size() < 2) {
        ShowQuitDialog();
        return;
    }
    if (Screen* screen = activeScreen.Get()) {
        screen->OnBackButtonClick();
    } else {
        NavigateBack(false);
    }
}

// A resume, or a pause during the unfinished tutorial, takes the short path: such a pause neither
// saves nor schedules notifications. A full pause unwinds the screens to the bottom one, saves,
// and puts them back.
void Game::OnApplicationPause(bool paused) {
    if (!paused || !saveData.tutorialFinished) {
        // Time in the background is never counted as play.
        Analytics::ResetTimeInGameRequest();
        if (!paused) {
            CancelAllNotifications();
            cloudSync->RecheckCloudAfterBackground(Initialized);
        }
        return;
    }
    onApplicationPauseScreens.clear();
    while (screenStack.size() >= 2) {
        const std::size_t before = screenStack.size();
        // Noted before NavigateBack, which takes the entry off the stack. A stack of A, B, C is
        // noted as C, B and leaves A for the save; the reverse walk below shows B, then C, giving
        // A, B, C again.
        onApplicationPauseScreens.push_back(screenStack.back());
        NavigateBack(true);
        // A screen that stays on the stack (or no active screen to go back from) would keep this loop going.
        if (screenStack.size() >= before) {
            ExtensionMethods::ThisObjectLogWarning(*this, "The screen stack did not shrink while pausing");
            break;
        }
    }
    SaveGame();
    // From the lowest to the highest former position, so the stack is rebuilt in its order.
    for (auto it = onApplicationPauseScreens.rbegin(); it != onApplicationPauseScreens.rend(); ++it) {
        // A screen destroyed in the meantime is skipped, and the rest of the stack is still
        // rebuilt.
        if (Screen* screen = it->Get()) {
            ShowScreen(*screen);
            screen->Load();
        }
    }
    onApplicationPauseScreens.clear();
    ScheduleNotifications();
    Analytics::UpdateTimeInGame();
}

} // namespace Kivvy
