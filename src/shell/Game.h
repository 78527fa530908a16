#pragma once

#include <cstdint>
#include <functional>
#include <memory>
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
#include "fleet/ITruckOwner.h"
#include "fleet/TruckByCurrentCityNameComparer.h"
#include "fleet/TruckRoster.h"
#include "shell/GameContext.h"
#include "shell/IRewardable.h"
#include "shell/SaveData.h"
#include "ui/ICanvasChangeListener.h"
#include "ui/Screen.h"
#include "world/CityGraph.h"
#include "world/CityGraphServices.h"
#include "world/ExtraRewardType.h"
#include "world/JobServices.h"

namespace Engine {
class ScrollView;
struct Sprite;
} // namespace Engine

namespace Kivvy {

class CanvasPixelScaler;
class CostumeSelector;
class InGameNotificationSystem;
struct MapLine;
class JobSystem;
class RewardView;
class TopPanel;
class Truck;
class Vehicle;
class VehiclePart;

// The controller of the game scene. It owns the save record (and through it the wallet and the experience
// counter), the road graph over the authored cities, the screen registry and stack; it runs the scene start-up
// in its fixed order, the one-second world tick, the back key, the quit dialog, pausing and resuming. Every
// screen and game system is given it when it is initialised.
//
// The methods are grouped by family; each family lives in the subsystem that owns its behaviour:
// shell/Game.cpp (core, start-up, tick, back key, quit, pause, queries), shell/GameSave.cpp (the device save),
// ui/GameScreens.cpp (screens), ui/GameAudio.cpp (sound settings), world/GameCities.cpp (cities and roads),
// world/GameJobs.cpp (jobs), fleet/GameTrucks.cpp (trucks), economy/GameRewards.cpp (arrival payout and level-up
// rewards), services/GameAnalytics.cpp (analytics).
class Game final : public Engine::Node,
                   public ICanvasChangeListener,
                   public ICityWallet,
                   public ICityDialogs,
                   public ICityTrucks,
                   public IJobTrucks,
                   public ITruckOwner {
public:
    static constexpr float TIME_SPEEDUP = 200.0f; // trips run this many times faster than the nominal speeds
    static constexpr std::string_view SAVE_DATA_KEY = "saveData";
    static constexpr std::string_view LAST_SAVED_TIME = "lastSavedTime";
    static constexpr std::string_view LAST_CLOUD_SYNC_TIME = "lastCloudSyncTime";
    static constexpr std::string_view HIGHEST_SEEN_TIME = "highestSeenUtc";
    static constexpr std::string_view VIP_PRODUCT_ID = "vip_pack";
    static constexpr std::string_view LAST_UPLOAD_SENT_TIME = "lastUploadSentTime";
    static constexpr std::string_view SAVE_CHOICE_KEY = "saveChoicePending";
    static constexpr std::string_view KEEP_CLOUD_KEY = "keepCloudPending";
    static constexpr std::int32_t LINK_REWARD_ZINDO = 200;
    static constexpr float CLOUD_REREAD_TIMEOUT_SECONDS = 30.0f;

    // Process-wide state: it survives a scene reload.
    static inline const Engine::TimeSpan ClockTolerance = Engine::TimeSpan::FromMinutes(5);
    static inline const Engine::TimeSpan SameSaveTolerance = Engine::TimeSpan::FromSeconds(1);
    // Set at the very end of the scene start-up and cleared when the controller is destroyed; other code tests
    // it before acting on the scene.
    static inline bool Initialized = false;
    static inline bool SaveConflictPending = false;       // a device/cloud save choice is open
    static inline bool AccountDeletionInProgress = false; // cleared at scene start
    static inline bool localProgressDeleted = false;      // once set, SaveGame does nothing; cleared at scene start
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
    ExtraRewardsData& ExtraRewards() { return saveData.extraRewards; }
    const std::vector<CityData*>& Cities() const override { return cityGraph.cities; }
    const GameContext& Context() const { return context; }

    // Queries.
    int UnlockedCities() const { return cityGraph.UnlockedCities(); }
    // True while the forced tutorial is not finished.
    bool TutorialRunning() const;
    // The entry `direction` steps away from `current` in `order`, wrapping around; a current entry that is not in
    // the order counts as standing at -1. None for an empty order.
    template <class T> static T* NextInCycle(std::span<T* const> order, const T* current, int direction);

    // Waits, frame by frame, until the forced tutorial is finished, then saves and runs the action.
    Engine::Routine WaitForFinishingTutorial(std::function<void()> action);
    // "Quit game": NO, or YES, which saves and quits the application.
    void ShowQuitDialog();
    // The scaler goes to the top bar and then to every registered screen, in registry order.
    void OnCanvasChanged(CanvasPixelScaler& scaler) override;
    // What the device back key does; the controller calls it on the frame the key is pressed.
    void OnBackKey();
    // The application was paused (minimised, about to close) or resumed.
    void OnApplicationPause(bool paused);
    // One pass of the world tick at the given moment.
    void TickWorld(Engine::DateTime utcNow);

    // Local save.
    // The save entry point of every save trigger.
    void SaveGame();
    // Writes the record to the device; false (with the zero time) before the forced tutorial is finished or when
    // the store could not be written.
    bool TrySaveLocally(Engine::DateTime& utcNow);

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
    JobSystem* Jobs() const { return jobSystem.get(); }

    // Trucks.
    // The load's truck step: every truck, in order, gets its record (an old uid's record is taken over when no
    // record has the uid yet; a truck without one gets a new record), binds it and the VIP factor, joins the
    // truck list of the city it stands in, which is unlocked, and is added to the owned trucks unless it is
    // locked.
    void LoadTrucks();
    void InitializeAudioSettings();
    // The save's truck step: every truck's part states into its record.
    void WriteTrucksToRecords();
    // Appends the truck to the owned trucks and its parts to the parts pool, without a duplicate check: once per
    // owned truck.
    void AddTruck(Truck& truck) override;
    // The jobs' and trucks' draws: the context's generator, or the engine's.
    Engine::Random& Random() override;
    // The owned trucks that are not deactivated, in ownership order.
    std::vector<Truck*> OwnedActiveTrucks() const;
    std::vector<VehiclePart*> LockedPartsPool() const;
    std::vector<VehiclePart*> UnlockedPartsPool() const;
    // Every unlocked part holds the most duplicates allowed; true without unlocked parts.
    bool MaxDuplicatesReachedOnAllParts() const;
    // With no truck, the first owned active truck. Otherwise the truck `direction` steps away among the owned
    // active trucks ordered by truckComparer (those on the road first), wrapping around.
    Truck* NextTruck(const Truck* truck, int direction) const;
    Truck* FindTruck(std::string_view uid) const;
    // True when no owned active truck has a slot of the kind, also when there is none.
    bool NoVehiclesWithCargoType(CargoType type) override;
    void CollectCargoAboardTrucksIn(const CityData& city, std::vector<const Cargo*>& jobs) override;
    bool HasActiveTruckIn(const CityData& city) override;
    // Some owned active truck on the road has the city on its route.
    bool ThisCityIsInRoute(const CityData& city) override;

    // Rewards.
    // A truck reached a city of its route, still standing on the road it leaves: the road pays its waiting
    // reward, then each job that ends here pays its reward and experience, in order.
    void OnTruckCityEnter(Truck& truck, CityData& city);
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

    Engine::Weak<Screen> activeScreen;      // the screen on top
    CityGraph cityGraph;                    // the cities in map-dot order and their roads
    std::vector<Truck*> allTrucks;          // every truck object of the scene, owned or not
    std::vector<Truck*> ownedTrucks;        // the player's trucks, in order of acquisition
    std::vector<VehiclePart*> allPartsPool; // the parts of all owned trucks
    TruckByCurrentCityNameComparer truckComparer;
    Truck* campaign4TruckReward = nullptr; // the campaign's truck rewards, from the catalogue
    Truck* campaign24TruckReward = nullptr;
    SaveData saveData;
    std::vector<ProgressionLevelPointsPair> xpProgressionLevels; // the player experience table
    std::vector<LevelUpRewardEntry> levelUpRewards;              // built at scene start, never changed
    // The roads on which a generated reward waits, in generation order.
    std::vector<CityEdge*> generatedCityEdgesWithExtraReward;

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
    Engine::Routine GameTick();

    // The scene's truck objects, made from the authored catalogue when the controller wakes.
    void CreateTrucks();

    // Start-up steps, in their order.
    void ClearStaticFlags();
    void InitTopPanel();
    void BuildCities();
    void PrepareTrucks();
    void SetNextJobsUtc();
    void CreateProgression();
    void InitializeNotifications();
    void AttachCityUpgradeData();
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
    // The load's analytics step: binds analytics to this controller, sets the user properties and reports the
    // player's state.
    void InitializeAnalytics();

    bool HasMap() const;

    GameContext context;
    std::unique_ptr<JobSystem> jobSystem; // after the graph, whose city list it walks, so it goes first
    std::unique_ptr<InGameNotificationSystem> notificationSystem; // the badge tree of this scene
    Engine::ScopedConnection levelUpRewardLink;                   // the experience counter's level-ups: rewards
    Engine::ScopedConnection levelUpTaskLink;                     // the experience counter's level-ups: tasks
    std::vector<Engine::ScopedConnection> cityEnterLinks;         // every truck's arrivals
    Engine::ScopedConnection canvasLink;                          // the scaler's changes
    std::unordered_map<const CityEdge*, MapLine*> mapLines;       // each road's line, for its reward icon
    TruckRoster truckRoster; // owns allTrucks; last, so its trucks leave the cities first
};

template <class T> T* Game::NextInCycle(std::span<T* const> order, const T* current, int direction) {
    const int count = static_cast<int>(order.size());
    if (count == 0) {
        return nullptr;
    }
    if (current == nullptr) {
        return order.front();
    }
    int index = -1;
    for (int i = 0; i < count; ++i) {
        if (order[static_cast<std::size_t>(i)] == current) {
            index = i;
            break;
        }
    }
    int next = (index + direction) % count;
    if (next < 0) {
        next += count;
    }
    return order[static_cast<std::size_t>(next)];
}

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
