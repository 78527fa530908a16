#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"
#include "economy/DailyDealsMechanic.h"
#include "economy/SpecialOfferData.h"
#include "shell/GameContext.h"
#include "shell/IRewardable.h"
#include "shell/SaveData.h"
#include "shell/CloudSync.h"
#include "ui/ICanvasChangeListener.h"
#include "ui/SceneDialogPort.h"
#include "ui/Screen.h"
#include "world/CityGraph.h"
#include "world/CityGraphServices.h"
#include "world/ExtraRewardType.h"
#include "world/World.h"

namespace Engine {
class ScrollView;
struct Sprite;
} // namespace Engine

namespace Kivvy {

class CanvasPixelScaler;
class Cargo;
class CostumeSelector;
class ForcedTutorial;
class NotForcedTutorial;
class InGameNotificationSystem;
struct MapLine;
class JobSystem;
class LuckyWheelViewController;
class KivvyPassRewardData;
class PaidItems;
class RewardView;
class SpecialOffersPopupSystem;
class SpecialOffersSystem;
class TaskNotification;
class TopPanel;
class Truck;
class Vehicle;
class VehiclePart;
class VehiclePartBase;

// The controller of the game scene. It owns the save record (and through it the wallet and the experience
// counter), the world (cities' run state, jobs, trucks), the screen registry and stack; it runs the scene
// start-up in its fixed order, the one-second world tick, the back key, the quit dialog, pausing and resuming.
// Every screen and game system is given it when it is initialised.
//
// The methods are grouped by family; each family lives in the subsystem that owns its behaviour:
// shell/Game.cpp (core, start-up, tick, back key, quit, pause, queries), shell/GameSave.cpp (the device save),
// ui/GameScreens.cpp (screens), ui/GameAudio.cpp (sound settings), world/GameCities.cpp (cities and roads),
// world/GameJobs.cpp (jobs), fleet/GameTrucks.cpp (trucks), economy/GameRewards.cpp (arrival payout and level-up
// rewards), services/GameAnalytics.cpp (analytics), services/GameNotifications.cpp (OS notifications),
// progression/GameKivvyPass.cpp (season pass).
class Game final : public Engine::Node,
                   public ICanvasChangeListener,
                   public ICityWallet,
                   public ICityDialogs,
                   public IWorldSink {
public:
    // The device keys of the save, spelled once by the save sync that reads and writes them with the save.
    static constexpr std::string_view SAVE_DATA_KEY = Kivvy::CloudSync::SAVE_DATA_KEY;
    static constexpr std::string_view LAST_SAVED_TIME = Kivvy::CloudSync::LAST_SAVED_TIME;
    static constexpr std::string_view HIGHEST_SEEN_TIME = Kivvy::CloudSync::HIGHEST_SEEN_TIME;
    static constexpr std::string_view LAST_CLOUD_SYNC_TIME = Kivvy::CloudSync::LAST_CLOUD_SYNC_TIME;
    static constexpr std::string_view SAVE_CHOICE_KEY = Kivvy::CloudSync::SAVE_CHOICE_KEY;
    static constexpr std::string_view KEEP_CLOUD_KEY = Kivvy::CloudSync::KEEP_CLOUD_KEY;
    static constexpr std::string_view LINK_REWARD_KEY = Kivvy::CloudSync::LINK_REWARD_KEY;
    // An unreadable device save is kept under this key and a time stamp, never written over.
    static constexpr std::string_view UNREADABLE_SAVE_KEY_PREFIX = "saveData.unreadable-";

    // Process-wide state: it survives a scene reload.
    // Set at the very end of the scene start-up and cleared when the controller is destroyed; other code tests
    // it before acting on the scene.
    static inline bool Initialized = false;
    static inline bool AccountDeletionInProgress = false; // cleared at scene start
    static inline bool localProgressDeleted = false;      // once set, SaveGame does nothing; cleared at scene start
    static inline bool SaveConflictPending = false;       // a device/cloud save choice is open
    static inline Engine::Event<> onExtraRewardEarned;
    static inline Engine::Event<int> onCargoDeliveryCoinsEarned;
    static inline Engine::Event<> onTrailerPurchased;
    static inline Engine::Event<> onLuckyWheelSpin;

    // One row of the level-up table: every level up to the bound (and above the previous row's) pays these.
    struct LevelUpRewardEntry {
        int levelBound = 0;
        std::vector<std::shared_ptr<IRewardable>> rewards;
    };

    // One step of the scene start-up. The steps run in the order of StartUpOrder.
    struct StartUpStep {
        std::string_view name;
        void (Game::*run)();
    };
    static std::span<const StartUpStep> StartUpOrder();

    explicit Game(GameContext context, std::string name = "Game");
    ~Game() override;

    // Properties.
    ProgressionPoints* XP() const { return saveData.xp.get(); }
    CurrencyWallet& PlayerWallet() { return saveData.playerWallet; }
    const CurrencyWallet& PlayerWallet() const { return saveData.playerWallet; }
    ProgressionPoints* KivvyPassXP() const { return saveData.kivvyPassData.kivvyPassXp.get(); }
    Kivvy::KivvyPassTaskSystem* KivvyPassTaskSystem() const { return saveData.kivvyPassData.kivvyPassTaskSystem.get(); }
    ExtraRewardsData& ExtraRewards() { return saveData.extraRewards; }
    const std::vector<CityData*>& Cities() const { return world.Cities(); }
    const GameContext& Context() const { return context; }
    // Where the wallet's, the trucks' and the rewards' dialogs open: the context's port, or the scene's.
    IDialogPort& Dialogs() { return context.dialogs != nullptr ? *context.dialogs : sceneDialogs; }
    // The game clock's now (the context's clock), as UTC.
    Engine::DateTime UtcNow() const { return GameTime::UtcNow(context.Clock()); }
    Kivvy::World& World() { return world; }
    const Kivvy::World& World() const { return world; }

    // Queries.
    int UnlockedCities() const { return world.cityGraph.UnlockedCities(); }
    // True while the forced tutorial is not finished, or while the City screen finds an optional tutorial due.
    bool TutorialRunning() const;
    // World::NextInCycle, as the screens know it.
    template <class T> static T* NextInCycle(std::span<T* const> order, const T* current, int direction) {
        return Kivvy::World::NextInCycle<T>(order, current, direction);
    }

    // Waits, frame by frame, until the forced tutorial is finished, then saves and runs the action.
    Engine::Routine WaitForFinishingTutorial(std::function<void()> action);
    // The start city's screen, with the first truck granted when none is owned, under the forced tutorial.
    void StartTutorial();
    // "Quit game": NO, or YES, which saves and quits the application.
    void ShowQuitDialog();
    // The scaler goes to the top bar and then to every registered screen, in registry order.
    void OnCanvasChanged(CanvasPixelScaler& scaler) override;
    // What the device back key does; the controller calls it on the frame the key is pressed.
    void OnBackKey();
    // The application was paused (minimised, about to close) or resumed.
    void OnApplicationPause(bool paused);
    // On pause: cancels what is scheduled, then schedules the new season, unclaimed pass rewards, the daily tasks
    // and the last arrival (services/GameNotifications.cpp).
    void ScheduleNotifications();
    // At start and on resume; first shows what fell due while the game was closed, where the OS could not.
    void CancelAllNotifications();
    // One pass of the world tick at the given moment.
    void TickWorld(Engine::DateTime utcNow);

    // Local save.
    // The save entry point of every save trigger.
    void SaveGame();
    // Writes the record to the device; false (with the zero time) before the forced tutorial is finished or when
    // the store could not be written (the next save writes everything again).
    bool TrySaveLocally(Engine::DateTime& utcNow);
    // The load of the scene start-up: the record chosen between the device and the cloud copy, then the world
    // rebuilt from it.
    void LoadGame();
    // Reads the device save into the record. A text that cannot be read whole leaves the record untouched;
    // a text with any problem is kept under its own key first.
    void LoadFromLocal();
    // Every city's run-time lists emptied and the tasks unregistered, then the scene is loaded anew.
    void RestartScene();
    // The first load of the city assets records their authored state; every later one puts it back.
    void RestoreAuthoredCityState();
    // The optional tutorials take their step and finished flag from the record by name, or start over.
    void LoadTutorialStates();
    // The record's entry of each optional tutorial takes its step and finished flag; a new one is added.
    void WriteTutorialStates();
    // The cloud copy adopted by the load, once it has been written to the device.
    void PersistAdoptedCloudSave();
    // When the load kept the device save over an unchanged cloud: saves once.
    void UploadLocalSaveIfPending();
    bool CanUploadToCloud() const;
    // The device save kept in step with the linked account's cloud copy.
    Kivvy::CloudSync& CloudSync() { return *cloudSync; }
    void ForgetCloudSyncState();
    // The jobs an open screen holds instead of their city (the job selection screen while it is open); none
    // when no screen holds any.
    std::function<std::vector<const Cargo*>()> jobsHeldByOpenScreen;

    // Screens.
    template <class T> T* GetScreen() const;
    template <class T> T* ShowScreen();
    Screen* ShowScreen(Screen& screen);
    void NavigateBack(bool storeState);
    void ResetScreenStack();
    void FindScreens(Engine::Node& node);
    // Makes the screen the top of the stack, removing an earlier entry of it (a screen's Show).
    void MoveToTopOfStack(Screen& screen);

    // Cities and roads.
    bool UnlockCity(CityData& city, UnlockCityOptions options);
    void LockCity(CityData& city);
    void OnCityLock();
    Currency GetUnlockCityCost(int cityCount = -1) const;
    const CityUpgradeData* GetCityUpgradeDataByCityType(CityType type) const;

    // Jobs.
    // The city's job list is refreshed at the given moment.
    void SpawnNewJobs(CityData& city, Engine::DateTime utcNow);
    // The jobs of the world; none without authored job content.
    JobSystem* Jobs() const { return world.Jobs(); }

    // Trucks: the world's, as the screens ask the controller for them (see World).
    void LoadTrucks(); // the load's truck step over the save's truck records
    void InitializeAudioSettings();
    void WriteTrucksToRecords();
    void AddTruck(Truck& truck);
    Engine::Random& Random(); // the context's generator, or the engine's
    std::vector<Truck*> OwnedActiveTrucks() const;
    std::vector<VehiclePart*> LockedPartsPool() const;
    std::vector<VehiclePart*> UnlockedPartsPool() const;
    bool MaxDuplicatesReachedOnAllParts() const;
    Truck* NextTruck(const Truck* truck, int direction) const;
    Truck* FindTruck(std::string_view uid) const;
    bool NoVehiclesWithCargoType(CargoType type);
    bool HasActiveTruckIn(const CityData& city);
    bool ThisCityIsInRoute(const CityData& city);

    // Rewards.
    // A truck reached a city of its route, still standing on the road it leaves: the road pays its waiting
    // reward, then each job that ends here pays its reward and experience, in order.
    void OnTruckCityEnter(Truck& truck, CityData& city) override;
    // The road's waiting reward, granted with its dialog; nothing without one (or without a road).
    void GrantCityEdgeExtraReward(CityEdge* edge);
    // The reward a road of the kind pays now, scaled with the current level; none for a kind that pays nothing.
    std::unique_ptr<IRewardable> GetExtraReward(ExtraRewardType type);
    // What the road reward dialog calls the reward; "???" for none or an unknown kind.
    static std::string GetRewardableText(const IRewardable* reward);
    // At most every 30 minutes, puts a drawn kind of reward on a road with a reward slot.
    void GenerateCityEdgeRewardIfNeeded(Engine::DateTime utcNow);
    // The map line that draws the road; none without a map.
    MapLine* MapLineOf(const CityEdge& edge) const;
    // The level-up table, in ascending bounds; the rows share their reward objects between grants.
    static std::vector<LevelUpRewardEntry> BuildLevelUpRewards();
    // The rewards of the first row whose bound is at or above the level; none when no bound is that high.
    static const std::vector<std::shared_ptr<IRewardable>>*
    GetLevelUpRewards(int newLevel, std::span<const LevelUpRewardEntry> levelUpRewards);
    // Grants the level's row in order; returns the rewards that were granted.
    std::vector<IRewardable*> GrantLevelUpRewards(int newLevel, std::span<const LevelUpRewardEntry> levelUpRewards);
    // The reward dialog: one row per shown reward, in order, under the header; nothing when no reward is of a
    // kind the dialog shows.
    void ShowRewardDialogue(std::string dialogHeader, std::span<IRewardable* const> rewards);

    // Paid actions: each pays first and acts only once paid; a refused payment changes nothing.
    // Asks first, at the price of the moment, and charges the price of the moment of the confirmation.
    void RefillTruck(Truck* truck);
    bool InstantFinishRoute(Truck& truck, Engine::DateTime utcNow);
    void InstantFinishScraping(Truck& truck);
    // Asks first; a confirmed purchase adds the duplicates, runs onPurchase and closes every dialog.
    void PurchasePartDuplicates(VehiclePart& part, int amount, const Currency& cost, std::function<void()> onPurchase);
    bool BuyTruck(Truck& truck);
    // Pays the card's price in Zindo; once paid the costume is owned (not worn) and the card shows it owned.
    bool BuyCostume(CostumeSelector& selector);
    bool ReactivateTruck(Truck& truck);
    bool BuyTrailer(Truck& truck, Vehicle& trailer);
    // Exact, case-sensitive names.
    VehiclePart* GetPartForSpecificTruckByName(std::string_view name, std::string_view truckName) const;
    // The VIP pack: halves every truck's refill time; the other advantages read isVIP where they apply.
    void GrantVip();
    // The paid items' grants and the store; none without a store.
    PaidItems* Purchases() const { return paidItems.get(); }

    // Special offers: built at start-up after the load; none before.
    SpecialOffersSystem* SpecialOffers() const { return specialOffersSystem.get(); }
    SpecialOffersPopupSystem* SpecialOffersPopups() const { return specialOffersPopupSystem.get(); }
    std::vector<SpecialOfferData> specialOffersData; // authored, in order; set when the scene is built
    // Season pass (progression/GameKivvyPass.cpp).
    enum class KivvyPassClaim { Claimed, PremiumLocked, NotClaimable, GrantFailed };
    enum class KivvyPassPremiumPurchase { Requested, AlreadyOwned, SeasonOver, NotSold };
    // Sets a season up when it starts running and closes the pass screen when it stops; the menus follow.
    void RefreshKivvyPassSeason();
    void SetUpKivvyPassSeason();
    // The premium track and up to five levels at once; a second grant in the same season adds nothing.
    void UnlockPremiumPass();
    // Pays 99 Zindo for the next pass level; false, with nothing paid, at the top level or when not paid.
    bool KivvyPassInstantLevelUp();
    // The level reward of a track: granted first, marked claimed only once granted, then shown.
    KivvyPassClaim ClaimKivvyPassReward(int level, IRewardable& reward, bool premium);
    // Asks the store for the premium track while the season runs and it is not owned yet.
    KivvyPassPremiumPurchase BuyKivvyPassPremium();
    // Where granted pass parts are shown: the part reveal popup, else the reward dialog listing them.
    void ShowKivvyPassPartsReveal(VehiclePartBase& parts, std::string header);

    // The city operations' wallet and dialogs.
    bool Spend(const Currency& price, CityWalletReason sink, const std::string& contextId) override;
    void Add(const Currency& amount, CityWalletReason source, const std::string& contextId) override;
    void ShowNotice(const std::string& header, const std::string& text, NoticeButton button) override;
    void AskConfirmation(const std::string& header, const std::string& text, const std::string& confirmLabel,
                         ConfirmButtonColor color, std::function<void()> onConfirm) override;
    void CloseAllDialogs() override;
    std::string PriceText(const Currency& price) override;

    // Raised with each step's name just before the step runs; tests follow the start-up with it.
    Engine::Event<std::string_view> onStartUpStep;

    // Scene parts, set when the scene is built.
    Engine::Weak<CanvasPixelScaler> canvasPixelScaler;
    Engine::Weak<TopPanel> topPanel;
    Engine::Weak<Engine::Node> popupTint; // dims what lies below the top popup
    Engine::Weak<Engine::Node> popups;    // the parent of the popup screens
    Engine::Weak<ForcedTutorial> firstTutorial;
    std::vector<Engine::Weak<NotForcedTutorial>> notForcedTutorials; // saved and loaded by name
    Engine::Weak<LuckyWheelViewController> luckyWheelViewController;
    // The reward dialog's authored parts: the list it copies, a row template per kind of reward, the decoration.
    Engine::Weak<Engine::ScrollView> dialogRewardLayout;
    Engine::Weak<RewardView> coinsReward;
    Engine::Weak<RewardView> zindoReward;
    Engine::Weak<RewardView> scrapReward;
    Engine::Weak<RewardView> cityKeysReward;
    Engine::Weak<RewardView> vehiclePartReward;
    Engine::Weak<RewardView> profilePictureReward;
    Engine::Weak<RewardView> truckTextureReward;
    Engine::Weak<RewardView> xpReward;
    const Engine::Sprite* rewardDialogHeaderDecoration = nullptr; // the assets outlive the scene
    // The hidden home of the trucks' display objects, one per truck: a screen that shows a truck moves its view into
    // a slot of its own and gives it back here when it lets go.
    Engine::Weak<Engine::Node> truckViewContainer;
    Engine::Weak<TaskNotification> taskNotification; // the completion banner over every screen
    Engine::Weak<Screen> kivvyPassScreen;            // closed when the pass season ends

    Engine::Weak<Screen> activeScreen; // the screen on top
    SaveData saveData;
    std::vector<ProgressionLevelPointsPair> xpProgressionLevels; // the player experience table
    std::vector<LevelUpRewardEntry> levelUpRewards;              // built at scene start, never changed
    // The roads on which a generated reward waits, in generation order.
    std::vector<CityEdge*> generatedCityEdgesWithExtraReward;
    DailyDealsMechanic dailyDealsMechanic; // works on the save record's deals
    std::shared_ptr<const KivvyPassRewardData> kivvyPassRewardData; // the season's authored rewards; set with the scene
    bool kivvyPassSeasonRunning = false; // what the last season refresh saw; not saved
    Engine::Event<> onKivvyPassChanged;  // the premium grant or a level purchase changed the pass

    // The screen registry by exact type, in registration order, and the shown screens, top last.
    std::vector<std::pair<std::type_index, Engine::Weak<Screen>>> screens;
    std::vector<Engine::Weak<Screen>> screenStack;
    std::vector<Engine::Weak<Screen>> onApplicationPauseScreens; // scratch list of the pause handling

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // One display object per truck, kept hidden under the controller until a screen shows it.
    void CreateTruckViews();
    Engine::Routine GameTick();

    // Start-up steps, in their order.
    void ClearStaticFlags();
    void InitTopPanel();
    void BuildCities();
    void PrepareTrucks();
    void SetNextJobsUtc();
    void CreateProgression();
    void InitializeNotifications();
    void AttachCityUpgradeData();
    void CreateSpecialOffers();
    void RegisterScreens();
    void SubscribeToLevelUps();
    void PrepareTopPanel();
    void CalculateRoutes();
    void SetUpTasks();
    void ShowActiveScreen();
    void WaitForTutorial();
    void EvaluateNotifications();
    void StartGameTick();
    void SetInitialized();
    void SubscribeToCityLock();
    void StartRemoteConfigRefresh();
    // The wheel's steps (economy/GameLuckyWheel.cpp): its payload's shape, guarded, then the wheel itself.
    void InitializeLuckyWheelConfig();
    void InitializeLuckyWheel();
    void StartKivvyPass();
    // The load's analytics step: binds analytics to this controller, sets the user properties and reports the
    // player's state.
    void InitializeAnalytics();

    bool HasMap() const;
    // The device or cloud save text read into the record only when the whole text reads; false otherwise.
    bool ReadSaveText(const std::string& text, std::string_view source);
    void KeepUnreadableSave(const std::string& text);
    bool AdoptCloudCopy();
    void MakeCloudSync();
    std::unique_ptr<Kivvy::CloudSync> cloudSync;
    void LoadRoadRewards();

    GameContext context;
    SceneDialogPort sceneDialogs;
    Kivvy::World world; // after the save record, whose truck records its trucks are bound to, so it goes first
    std::unique_ptr<PaidItems> paidItems;
    std::unique_ptr<SpecialOffersSystem> specialOffersSystem; // after the paid items, whose grants it binds
    std::unique_ptr<SpecialOffersPopupSystem> specialOffersPopupSystem;
    std::unique_ptr<InGameNotificationSystem> notificationSystem; // the badge tree of this scene
    std::unordered_map<const CityEdge*, MapLine*> mapLines;       // each road's line, for its reward icon
};

template <class T> T* Game::GetScreen() const {
    for (const auto& [type, screen] : screens) {
        if (type == std::type_index(typeid(T))) {
            return dynamic_cast<T*>(screen.Get());
        }
    }
    return nullptr;
}

template <class T> T* Game::ShowScreen() {
    T* screen = GetScreen<T>();
    if (screen == nullptr) {
        return nullptr;
    }
    ShowScreen(static_cast<Screen&>(*screen));
    return screen;
}

} // namespace Kivvy
