#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {
class WallClock;
}

namespace Platform {
class AnalyticsService;
class AttributionService;
} // namespace Platform

namespace Kivvy {

class CityData;
class Currency;
class FirebaseParameterBuilder;
class Game;
class IPurchasableOffer;
class Truck;

// The one place the game reports play to the analytics service: named events with typed parameters and three
// user properties. Every event starts with the same base parameters (time in game, session length, level and
// balances). It also keeps the saved time-in-game counter. Reporting never disturbs play: a failure is a
// warning line, and nothing here throws.
//
// Process-wide state: it survives a scene reload. The controller binds itself by Initialize on every load;
// until then (and once it is destroyed) events still go out, with only the time parameters.
class Analytics {
public:
    // Where currency comes from; every wallet gain names one.
    enum class Source : int {
        CurrencyConversion = 0,
        KivvyPass = 1,
        GameTask = 2,
        LevelUp = 3,
        CityEdgeExtraReward = 4,
        Shop = 5,
        Advertisement = 6,
        Scrap = 7,
        DeliverCargo = 8,
        BuyTruck = 9,
        InstantFinishScrap = 10,
        CostumeSelection = 11,
        CityClosing = 12,
        LinkingAccount = 13,
        LuckyWheel = 14,
    };

    // Where currency goes; every wallet spend names one.
    enum class Sink : int {
        Job = 0,
        CurrencyConversion = 1,
        CityUnlock = 2,
        Shop = 3,
        BuyTruck = 4,
        RefillTruck = 5,
        FinishRoute = 6,
        UpgradeVehiclePart = 7,
        UpgradeVehicleEngine = 8,
        UpgradeVehicleTank = 9,
        InstantFinishScrap = 10,
        BuyCostume = 11,
        PurchasePartDuplicates = 12,
        KivvyPass = 13,
        BuyTrailer = 14,
        UpgradeCity = 15,
        ReactivateTruck = 16,
    };

    // How a trip ended, as "job_finished" reports it.
    enum class JobEnd { Finished, Rushed };

    Analytics() = delete;

    // The services events go to while no controller with its own is bound (the app's, for the whole process);
    // none drops them. Each must outlive its installation.
    static void SetService(Platform::AnalyticsService* service, Platform::AttributionService* attribution = nullptr);
    // Installs services for its own lifetime and restores the previous ones; tests use it.
    class ScopedService {
    public:
        explicit ScopedService(Platform::AnalyticsService& service,
                               Platform::AttributionService* attribution = nullptr);
        ~ScopedService();
        ScopedService(const ScopedService&) = delete;
        ScopedService& operator=(const ScopedService&) = delete;

    private:
        Platform::AnalyticsService* previous = nullptr;
        Platform::AttributionService* previousAttribution = nullptr;
    };

    // The clock of the session and time-in-game counts while no controller is bound (a bound controller's
    // context clock counts while it is); none: the device's. It must outlive its installation.
    static void SetClock(const Engine::WallClock* clock);
    class ScopedClock {
    public:
        explicit ScopedClock(const Engine::WallClock& clock);
        ~ScopedClock();
        ScopedClock(const ScopedClock&) = delete;
        ScopedClock& operator=(const ScopedClock&) = delete;

    private:
        const Engine::WallClock* previous = nullptr;
    };

    // Set-up and bookkeeping.
    // Binds the controller and its save record (the controller's service, when it has one, takes over), restarts
    // the session clock and the time-in-game count, and rebuilds the reported names of sources and sinks.
    static void Initialize(Game& game);
    // A controller is bound and alive.
    static bool Ready();
    // "playerid", "environment" and "vip_package"; only when Ready.
    static void SetUserProperties();
    // Adds the whole seconds played since the last count to the save's counter; only when Ready.
    static void UpdateTimeInGame();
    // Counting starts again from now: time away from the game is never counted.
    static void ResetTimeInGameRequest();
    // Brings the counter up to date first; 0 when not Ready.
    static std::int64_t GetTimeInGame();
    // Whole seconds since the session started.
    static std::int64_t GetSessionDuration();
    // "CityEdgeExtraReward" -> "city_edge_extra_reward", "XP" -> "x_p".
    static std::string FormatEnumName(std::string_view name);
    // The reported name; a value with none is reported under its plain name (its number when it has none).
    static std::string GetSourceName(Source source);
    static std::string GetSinkName(Sink sink);
    // The plain value names ("CityEdgeExtraReward"); empty for a value without one.
    static std::string_view EnumName(Source source);
    static std::string_view EnumName(Sink sink);
    static FirebaseParameterBuilder GetBaseParams();
    // Sends one event; a failure is a warning.
    static void Log(std::string_view name, const FirebaseParameterBuilder& parameters);

    // The catalogue. Each call sends one event: the base parameters, then its own.
    // After every load; only when Ready.
    static void LogUserStateInit();
    // Every wallet gain, also of a zero amount.
    static void LogCurrencyReceived(const Currency& currency, Source source, std::string_view sourceId);
    // Every successful wallet spend.
    static void LogCurrencyUsed(const Currency& currency, Sink sink, std::string_view sinkId);
    static void LogAdStarted(std::string_view adType, std::string_view placement);
    // Also sends the attribution service's ad-view event.
    static void LogAdViewed(std::string_view adType, std::string_view placement);
    static void LogWheelOpened(std::int64_t wheelId, std::int64_t tickets, std::int64_t tier);
    // The reward's plain enumeration name; it is reported formatted.
    static void LogWheelSpin(std::int64_t wheelId, std::string_view rewardName, std::int64_t amount, std::int64_t tier,
                             std::int64_t tierSpins);
    static void LogWheelTierReward(std::int64_t wheelId, std::int64_t tier, std::string_view rewardName,
                                   std::int64_t amount);
    static void LogTutorialStepEnter(std::string_view tutorialName, std::string_view stepName);
    static void LogTutorialStepExit(std::string_view tutorialName, std::string_view stepName);
    // The button's index and its reward at base amount.
    static void LogAdMenuCreated(std::int64_t adTier, const Currency& reward);
    // The claimed index (-1 for the free reward) and the amount granted.
    static void LogAdMenuClaimed(std::int64_t adTier, const Currency& reward);
    static void LogFlyingAdClaimed(bool isAd, const Currency& reward);
    static void LogPlayerEngagementChange(std::string_view changeType);
    static void LogCosmeticItemUnlocked(std::string_view cosmeticId, std::string_view cosmeticType, Source source);
    static void LogCosmeticItemUsed(std::string_view cosmeticId, std::string_view cosmeticType, Source source);
    // The quote of the trip the truck drives off on: miles, seconds, cost and profit. The truck's cargo slots are
    // counted per kind.
    static void LogJobStarted(const Truck& truck, const CityData& startCity, double distanceMiles,
                              double durationSeconds, const Currency& tripCost, const Currency& tripProfit);
    // The trip's totals: miles and seconds travelled.
    static void LogJobFinished(const Truck& truck, const CityData& endCity, double distanceMiles,
                               double durationSeconds, JobEnd end);
    static void LogCloudSyncFailed(std::string_view operation, std::string_view reason);
    static void LogSaveConflictResolved(std::string_view keptSide, std::string_view reason);
    static void LogMissionStarted(std::string_view missionId);
    static void LogMissionFinished(std::string_view missionId);
    static void LogShopEntered(std::string_view source);
    static void LogOfferImpression(const IPurchasableOffer& offer);
    static void LogOfferPurchase(const IPurchasableOffer& offer);
};

} // namespace Kivvy
