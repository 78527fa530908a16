/*
 * Turns game happenings into named analytics events and keeps the play-time and session counters
 * that go with them. The Log methods of the catalogue start from GetBaseParams, add their own
 * attributes and end in Analytics::Log, where Report turns any failure into a warning. A weakly
 * held Game, bound by Initialize, supplies clock, services and player figures; until then the
 * process-wide clock and services stand in and the player figures are left out. Building the base
 * parameters also brings the saved play time up to date, so sending an event changes the save
 * record.
 */
#include "services/Analytics.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <exception>
#include <map>
#include <utility>
#include <vector>

#include "economy/IPurchasableOffer.h"
#include "engine/core/Checked.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/scene/Weak.h"
#include "fleet/Truck.h"
#include "platform/AnalyticsService.h"
#include "platform/AttributionService.h"
#include "services/FirebaseParameterBuilder.h"
#include "services/VLAFInAppEvents.h"
#include "shell/Currency.h"
#include "shell/ExtensionMethods.h"
#include "shell/Game.h"
#include "shell/GameTime.h"
#include "world/CityData.h"

namespace Kivvy {
namespace {

using Engine::DateTime;
using Engine::TimeSpan;

// Counts up to the last enumerator named here. A source added after LuckyWheel gets no entry in
// the name table until this line names it, and GetSourceName then falls back to the unformatted
// name.
constexpr int SOURCE_COUNT = static_cast<int>(Analytics::Source::LuckyWheel) + 1;
// Bound to ReactivateTruck being the last sink, in the same way.
constexpr int SINK_COUNT = static_cast<int>(Analytics::Sink::ReactivateTruck) + 1;

// 2.9 seconds give 2 and -0.5 seconds give 0, so a step back of less than a second does not show
// up as negative.
std::int64_t WholeSeconds(TimeSpan span) {
    return span.Ticks() / TimeSpan::TICKS_PER_SECOND; // truncated towards zero
}

// Runs once from the state's constructor and again from Initialize. The maps are emptied first
// because emplace does not overwrite an entry that is already there.
void FillNames(std::map<Analytics::Source, std::string>& sources, std::map<Analytics::Sink, std::string>& sinks) {
    sources.clear();
    sinks.clear();
    for (int value = 0; value < SOURCE_COUNT; ++value) {
        const auto source = static_cast<Analytics::Source>(value);
        sources.emplace(source, Analytics::FormatEnumName(Analytics::EnumName(source)));
    }
    for (int value = 0; value < SINK_COUNT; ++value) {
        const auto sink = static_cast<Analytics::Sink>(value);
        sinks.emplace(sink, Analytics::FormatEnumName(Analytics::EnumName(sink)));
    }
}

// Kept outside AnalyticsState, whose constructor reads it: going through State() at that point
// would enter its initialisation a second time.
const Engine::WallClock* processClock = nullptr;

DateTime ProcessNow() {
    return GameTime::UtcNow(processClock);
}

// Made on the first use of the class; lives for the process.
struct AnalyticsState {
    AnalyticsState() : sessionStart(ProcessNow()), timeInGameRequest(sessionStart) {
        // Filled now as well as by Initialize, so events sent before the first load name their sources and
        // sinks the same way as later ones.
        FillNames(sourceNames, sinkNames);
    }

    // Weak, so once the game is destroyed the process-wide services and clock take over again.
    Engine::Weak<Game> game; // its save record is the one counted and reported
    // Has to stay declared above timeInGameRequest, which the constructor initialises from it.
    DateTime sessionStart;
    DateTime timeInGameRequest; // play time is counted up to here
    std::map<Analytics::Source, std::string> sourceNames;
    std::map<Analytics::Sink, std::string> sinkNames;
};

AnalyticsState& State() {
    static AnalyticsState state;
    return state;
}

// Fallbacks for the time when no game is bound or its context has no such service. Neither is
// owned here.
Platform::AnalyticsService* processService = nullptr;
Platform::AttributionService* processAttribution = nullptr;

// Looked up anew for each event, so a game that is bound or destroyed in between takes effect at
// once.
Platform::AnalyticsService* CurrentService() {
    if (Game* game = State().game.Get(); game != nullptr && game->Context().analytics != nullptr) {
        return game->Context().analytics;
    }
    return processService;
}

// Resolved apart from the analytics service: a game may bring its own one and still use the
// process-wide other.
Platform::AttributionService* CurrentAttribution() {
    if (Game* game = State().game.Get(); game != nullptr && game->Context().attribution != nullptr) {
        return game->Context().attribution;
    }
    return processAttribution;
}

// Runs one call to a service; whatever goes wrong there becomes the reporting warning.
template <class Call> void Report(std::string_view name, Call call) {
    std::string failure;
    try {
        const Engine::Result<void> sent = call();
        if (sent) {
            return;
        }
        failure = sent.Error().message;
    } catch (const std::exception& error) {
        failure = error.what();
    } catch (...) {
        failure = "unknown failure";
    }
    Engine::Log::Warning("[Analytics] Could not report '" + std::string(name) + "': " + failure);
}

Game* BoundGame() {
    return State().game.Get();
}

// The game's clock and the process clock may disagree, which is why Initialize takes its starting
// times anew after binding a game.
DateTime Now() {
    const Game* game = BoundGame();
    return game != nullptr ? game->UtcNow() : ProcessNow();
}

// Shared by the events that carry exactly two texts besides the base parameters.
void LogTwoTexts(std::string_view event, std::string_view firstName, std::string_view first,
                 std::string_view secondName, std::string_view second) {
    FirebaseParameterBuilder parameters = Analytics::GetBaseParams();
    parameters.AddAttribute(std::string(firstName), first).AddAttribute(std::string(secondName), second);
    Analytics::Log(event, parameters);
}

void LogOffer(std::string_view event, const IPurchasableOffer& offer) {
    const DateTime enabled = offer.DateTimeEnabled();
    std::array<char, 16> date{};
    // Writes the date as eight digits, so 7 March 2024 becomes 20240307. Zero padding keeps such
    // texts in date order when sorted, and the 16 characters leave room for the terminator.
    std::snprintf(date.data(), date.size(), "%04d%02d%02d", enabled.Year(), enabled.Month(), enabled.Day());
    FirebaseParameterBuilder parameters = Analytics::GetBaseParams();
    parameters.AddAttribute("iap_id", offer.IAPId())
        .AddAttribute("offer_id", offer.OfferId())
        .AddAttribute("date_enabled", std::string_view(date.data()));
    Analytics::Log(event, parameters);
}

// Unlocking and using an item send the same attributes and differ only in the event name.
void LogCosmetic(std::string_view event, std::string_view cosmeticId, std::string_view cosmeticType,
                 Analytics::Source source) {
    FirebaseParameterBuilder parameters = Analytics::GetBaseParams();
    parameters.AddAttribute("cosmetic_id", cosmeticId)
        .AddAttribute("cosmetic_type", cosmeticType)
        .AddAttribute("source", Analytics::GetSourceName(source));
    Analytics::Log(event, parameters);
}

// The reward is split into its type id and its amount, since an attribute holds a single value.
void LogAdMenu(std::string_view event, std::int64_t adTier, const Currency& reward) {
    FirebaseParameterBuilder parameters = Analytics::GetBaseParams();
    parameters.AddAttribute("ad_tier", adTier)
        .AddAttribute("reward_type", reward.GetTypeNameAsId())
        .AddAttribute("reward_amount", reward.Amount);
    Analytics::Log(event, parameters);
}

} // namespace

// Set-up and bookkeeping.

void Analytics::SetService(Platform::AnalyticsService* service, Platform::AttributionService* attribution) {
    // Replaces both pointers; passing null for one takes it out of use. Services found in a bound
    // game's context still come first.
    processService = service;
    processAttribution = attribution;
}

// The old pointers are saved in the initialiser list, before the body overwrites them. A null
// attribution also hides the earlier one for the length of the scope.
Analytics::ScopedService::ScopedService(Platform::AnalyticsService& service, Platform::AttributionService* attribution)
    : previous(processService), previousAttribution(processAttribution) {
    SetService(&service, attribution);
}

// Puts back what was there before, so nested scopes unwind correctly as long as they end in
// reverse order.
Analytics::ScopedService::~ScopedService() {
    SetService(previous, previousAttribution);
}

// Affects times read without a bound game; with one, Now() asks the game instead.
void Analytics::SetClock(const Engine::WallClock* clock) {
    processClock = clock;
}

Analytics::ScopedClock::ScopedClock(const Engine::WallClock& clock) : previous(processClock) {
    SetClock(&clock);
}

Analytics::ScopedClock::~ScopedClock() {
    SetClock(previous);
}

void Analytics::Initialize(Game& game) {
    AnalyticsState& state = State();
    // Bound before the times below are read, because Now() uses the clock of the bound game.
    state.game = &game;
    state.sessionStart = Now();
    // Starts counting from here, so time that passed before the game was bound is not credited to
    // its save.
    ResetTimeInGameRequest();
    FillNames(state.sourceNames, state.sinkNames);
}

bool Analytics::Ready() {
    return BoundGame() != nullptr;
}

// Needs both a bound game and a service, and does nothing if either is absent.
void Analytics::SetUserProperties() {
    Game* game = BoundGame();
    Platform::AnalyticsService* service = CurrentService();
    if (game == nullptr || service == nullptr) {
        return;
    }
    std::string failure;
    try {
        const auto& accountId = game->Context().signedInAccountId;
        // Built inside the try block because the account callback may throw. Without a callback
        // the player id is empty.
        const std::pair<std::string_view, std::string> properties[] = {
            {"playerid", accountId ? accountId() : std::string()},
            {"environment", "kivvy"},
            {"vip_package", game->saveData.isVIP ? "1" : "0"},
        };
        for (const auto& [name, value] : properties) {
            // The first refusal ends the loop, so the properties after it are not sent and a
            // single warning covers the attempt.
            if (auto set = service->SetUserProperty(name, value); !set) {
                failure = set.Error().message;
                break;
            }
        }
    } catch (const std::exception& error) {
        failure = error.what();
    } catch (...) {
        failure = "unknown failure";
    }
    if (!failure.empty()) {
        Engine::Log::Warning("[Analytics] Could not set the user properties: " + failure);
    }
}

void Analytics::UpdateTimeInGame() {
    Game* game = BoundGame();
    if (game == nullptr) {
        return;
    }
    AnalyticsState& state = State();
    const DateTime now = Now();
    const std::int64_t seconds = WholeSeconds(now - state.timeInGameRequest);
    if (seconds < 0) {
        // The clock went back: nothing is added or taken, counting goes on from the new now.
        state.timeInGameRequest = now;
        return;
    }
    // The sum stops at the limit of the type and does not wrap round.
    game->saveData.timeInGame = Engine::SaturatingAdd(game->saveData.timeInGame, seconds);
    // Only whole seconds are taken, so the fraction counts towards the next update.
    state.timeInGameRequest += TimeSpan::FromTicks(seconds * TimeSpan::TICKS_PER_SECOND);
}

// Moves the mark without crediting the time since the last update.
void Analytics::ResetTimeInGameRequest() {
    State().timeInGameRequest = Now();
}

// More than a getter: it updates the save record first. Without a bound game the answer is 0.
std::int64_t Analytics::GetTimeInGame() {
    UpdateTimeInGame();
    const Game* game = BoundGame();
    return game != nullptr ? game->saveData.timeInGame : 0;
}

// Measured from the last Initialize, or from the first use of the state if there was none. Nothing
// of it is saved.
std::int64_t Analytics::GetSessionDuration() {
    // A clock set back before the session started reads as a session just begun, never a negative length.
    const std::int64_t seconds = WholeSeconds(Now() - State().sessionStart);
    return seconds > 0 ? seconds : 0;
}

// Puts an underscore before each capital except a leading one and lowers it: "LuckyWheel" becomes
// "lucky_wheel", but "VIPPass" becomes "v_i_p_pass". Only A to Z are changed, whatever the locale.
std::string Analytics::FormatEnumName(std::string_view name) {
    std::string formatted;
    // Each character yields at most two, so the text never has to grow while it is built.
    formatted.reserve(name.size() * 2);
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool upper = c >= 'A' && c <= 'Z';
        if (upper && i > 0) {
            formatted.push_back('_');
        }
        formatted.push_back(upper ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return formatted;
}

// Tries the formatted table, then the plain enumerator name, then the number, so the result is
// never empty for a value outside the enumeration.
std::string Analytics::GetSourceName(Source source) {
    const auto& names = State().sourceNames;
    if (const auto found = names.find(source); found != names.end()) {
        return found->second;
    }
    const std::string_view plain = EnumName(source);
    return plain.empty() ? std::to_string(static_cast<int>(source)) : std::string(plain);
}

// Follows the same three steps as GetSourceName, on the table of sinks.
std::string Analytics::GetSinkName(Sink sink) {
    const auto& names = State().sinkNames;
    if (const auto found = names.find(sink); found != names.end()) {
        return found->second;
    }
    const std::string_view plain = EnumName(sink);
    return plain.empty() ? std::to_string(static_cast<int>(sink)) : std::string(plain);
}

// These texts, once formatted, are what the events report, so changing one changes the reported
// value. Having no default label lets a compiler warn about an enumerator without a case.
std::string_view Analytics::EnumName(Source source) {
    switch (source) {
    case Source::CurrencyConversion:
        return "CurrencyConversion";
    case Source::KivvyPass:
        return "KivvyPass";
    case Source::GameTask:
        return "GameTask";
    case Source::LevelUp:
        return "LevelUp";
    case Source::CityEdgeExtraReward:
        return "CityEdgeExtraReward";
    case Source::Shop:
        return "Shop";
    case Source::Advertisement:
        return "Advertisement";
    case Source::Scrap:
        return "Scrap";
    case Source::DeliverCargo:
        return "DeliverCargo";
    case Source::BuyTruck:
        return "BuyTruck";
    case Source::InstantFinishScrap:
        return "InstantFinishScrap";
    case Source::CostumeSelection:
        return "CostumeSelection";
    case Source::CityClosing:
        return "CityClosing";
    case Source::LinkingAccount:
        return "LinkingAccount";
    case Source::LuckyWheel:
        return "LuckyWheel";
    }
    // Reached by a number cast to the type that matches no case; GetSourceName takes the empty
    // text as having no name.
    return {};
}

// Some names, such as "Shop" and "BuyTruck", exist as sources too. The attribute key,
// resource_source or resource_sink, tells them apart in the events.
std::string_view Analytics::EnumName(Sink sink) {
    switch (sink) {
    case Sink::Job:
        return "Job";
    case Sink::CurrencyConversion:
        return "CurrencyConversion";
    case Sink::CityUnlock:
        return "CityUnlock";
    case Sink::Shop:
        return "Shop";
    case Sink::BuyTruck:
        return "BuyTruck";
    case Sink::RefillTruck:
        return "RefillTruck";
    case Sink::FinishRoute:
        return "FinishRoute";
    case Sink::UpgradeVehiclePart:
        return "UpgradeVehiclePart";
    case Sink::UpgradeVehicleEngine:
        return "UpgradeVehicleEngine";
    case Sink::UpgradeVehicleTank:
        return "UpgradeVehicleTank";
    case Sink::InstantFinishScrap:
        return "InstantFinishScrap";
    case Sink::BuyCostume:
        return "BuyCostume";
    case Sink::PurchasePartDuplicates:
        return "PurchasePartDuplicates";
    case Sink::KivvyPass:
        return "KivvyPass";
    case Sink::BuyTrailer:
        return "BuyTrailer";
    case Sink::UpgradeCity:
        return "UpgradeCity";
    case Sink::ReactivateTruck:
        return "ReactivateTruck";
    }
    return {};
}

// The common start of every event. The two durations are there in any case; level and balances
// follow only with a bound game.
FirebaseParameterBuilder Analytics::GetBaseParams() {
    FirebaseParameterBuilder parameters;
    // GetTimeInGame credits the play time so far, so the event carries the figure as of now.
    parameters.AddAttribute("time_in_game", GetTimeInGame()).AddAttribute("session_duration", GetSessionDuration());
    const Game* game = BoundGame();
    if (game == nullptr) {
        return parameters;
    }
    const ProgressionPoints* xp = game->XP();
    // A game without progression points reports level 0.
    parameters.AddAttribute("level_achieved", xp != nullptr ? xp->CurrentLevel() : 0);
    // One attribute per currency in the wallet: an id of "gold" gives "gold_balance".
    for (const auto& [type, balance] : game->PlayerWallet().currencies) {
        parameters.AddAttribute(ExtensionMethods::GetCurrencyTypeNameAsId(type) + "_balance", balance.Amount);
    }
    return parameters;
}

// Without a service the event is dropped, not kept for later.
void Analytics::Log(std::string_view name, const FirebaseParameterBuilder& parameters) {
    Platform::AnalyticsService* service = CurrentService();
    if (service == nullptr) {
        return;
    }
    // The lambda may capture by reference because Report runs it before returning.
    Report(name, [&] { return service->LogEvent(name, parameters.Parameters()); });
}

// The catalogue.

void Analytics::LogUserStateInit() {
    // A snapshot of the player's cities and fleet; without a bound game there is nothing to
    // describe and no event is sent.
    const Game* game = BoundGame();
    if (game == nullptr) {
        return;
    }
    std::int64_t maxed = 0;
    // Indexed by the number of the truck's rarity, so the order of these four has to match the
    // enumeration.
    std::array<std::int64_t, 4> byRarity{}; // Common, Rare, Epic, Legendary
    for (const Truck* truck : game->World().ownedTrucks) {
        if (truck->IsMaxed()) {
            ++maxed;
        }
        // As an unsigned number a negative rarity becomes huge, so the single comparison below
        // covers both ends. A truck outside the four still counts in fleet_total.
        const auto rarity = static_cast<std::size_t>(truck->rarity);
        if (rarity < byRarity.size()) {
            ++byRarity[rarity];
        }
    }
    FirebaseParameterBuilder parameters = GetBaseParams();
    parameters.AddAttribute("cities_current", game->UnlockedCities())
        .AddAttribute("fleet_total", game->World().ownedTrucks.size())
        .AddAttribute("max_upgraded_fleet", maxed)
        .AddAttribute("fleet_common", byRarity[0])
        .AddAttribute("fleet_rare", byRarity[1])
        .AddAttribute("fleet_epic", byRarity[2])
        .AddAttribute("fleet_legendary", byRarity[3]);
    Log("user_state_init", parameters);
}

// The currency is part of the event name, so an id of "gold" is sent as "gold_received" and each
// currency has an event of its own.
void Analytics::LogCurrencyReceived(const Currency& currency, Source source, std::string_view sourceId) {
    FirebaseParameterBuilder parameters = GetBaseParams();
    parameters.AddAttribute("resource_source", GetSourceName(source))
        .AddAttribute("amount", currency.Amount)
        .AddAttribute("resource_source_id", sourceId);
    Log(currency.GetTypeNameAsId() + "_received", parameters);
}

// The counterpart for spending: the name ends in "_used" and the sink takes the place of the
// source.
void Analytics::LogCurrencyUsed(const Currency& currency, Sink sink, std::string_view sinkId) {
    FirebaseParameterBuilder parameters = GetBaseParams();
    parameters.AddAttribute("resource_sink", GetSinkName(sink))
        .AddAttribute("amount", currency.Amount)
        .AddAttribute("resource_sink_id", sinkId);
    Log(currency.GetTypeNameAsId() + "_used", parameters);
}

// The placement travels under the key "source", as in LogAdViewed, so the two events can be
// compared. This one goes to the analytics service alone.
void Analytics::LogAdStarted(std::string_view adType, std::string_view placement) {
    LogTwoTexts("ad_started", "ad_type", adType, "source", placement);
}

// Goes to two services: first the analytics event, then the attribution event if such a service is
// there.
void Analytics::LogAdViewed(std::string_view adType, std::string_view placement) {
    LogTwoTexts("ad_viewed", "ad_type", adType, "source", placement);
    Platform::AttributionService* attribution = CurrentAttribution();
    if (attribution == nullptr) {
        return;
    }
    const std::vector<std::pair<std::string, std::string>> values = {
        {std::string(VLAFInAppEvents::ADREV_AD_TYPE), std::string(adType)},
        {std::string(VLAFInAppEvents::AD_PLACE), std::string(placement)},
    };
    // Reported by a call of its own, so a failure of the analytics event does not hold this one
    // back.
    Report(VLAFInAppEvents::AD_VIEW, [&] { return attribution->LogEvent(VLAFInAppEvents::AD_VIEW, values); });
}

// Opening only describes the state of the wheel; no reward is part of it.
void Analytics::LogWheelOpened(std::int64_t wheelId, std::int64_t tickets, std::int64_t tier) {
    FirebaseParameterBuilder parameters = GetBaseParams();
    parameters.AddAttribute("wheel_id", wheelId).AddAttribute("tickets", tickets).AddAttribute("tier", tier);
    Log("lucky_wheel_opened", parameters);
}

// The reward name is formatted like an enumerator, so "BigPrize" is sent as "big_prize".
void Analytics::LogWheelSpin(std::int64_t wheelId, std::string_view rewardName, std::int64_t amount, std::int64_t tier,
                             std::int64_t tierSpins) {
    FirebaseParameterBuilder parameters = GetBaseParams();
    parameters.AddAttribute("wheel_id", wheelId)
        .AddAttribute("reward", FormatEnumName(rewardName))
        .AddAttribute("amount", amount)
        .AddAttribute("tier", tier)
        .AddAttribute("tier_spins", tierSpins);
    Log("lucky_wheel_spin", parameters);
}

// Carries no spin count, unlike LogWheelSpin, but formats the reward name in the same way.
void Analytics::LogWheelTierReward(std::int64_t wheelId, std::int64_t tier, std::string_view rewardName,
                                   std::int64_t amount) {
    FirebaseParameterBuilder parameters = GetBaseParams();
    parameters.AddAttribute("wheel_id", wheelId)
        .AddAttribute("tier", tier)
        .AddAttribute("reward", FormatEnumName(rewardName))
        .AddAttribute("amount", amount);
    Log("lucky_wheel_tier_reward", parameters);
}

// Enter and exit send the same two keys, so both ends of a step can be matched by tutorial and
// step name.
void Analytics::LogTutorialStepEnter(std::string_view tutorialName, std::string_view stepName) {
    LogTwoTexts("tutorial_step_enter", "tutorial_name", tutorialName, "step_name", stepName);
}

void Analytics::LogTutorialStepExit(std::string_view tutorialName, std::string_view stepName) {
    LogTwoTexts("tutorial_step_exit", "tutorial_name", tutorialName, "step_name", stepName);
}

void Analytics::LogAdMenuCreated(std::int64_t adTier, const Currency& reward) {
    LogAdMenu("ad_menu_created", adTier, reward);
}

void Analytics::LogAdMenuClaimed(std::int64_t adTier, const Currency& reward) {
    LogAdMenu("ad_menu_claimed", adTier, reward);
}

// The flag is sent as the number 1 or 0.
void Analytics::LogFlyingAdClaimed(bool isAd, const Currency& reward) {
    FirebaseParameterBuilder parameters = GetBaseParams();
    parameters.AddAttribute("is_ad", isAd ? 1 : 0)
        .AddAttribute("reward_type", reward.GetTypeNameAsId())
        .AddAttribute("reward_amount", reward.Amount);
    Log("ad_flying_claimed", parameters);
}

void Analytics::LogPlayerEngagementChange(std::string_view changeType) {
    FirebaseParameterBuilder parameters = GetBaseParams();
    parameters.AddAttribute("change_type", changeType);
    Log("player_engagement_change", parameters);
}

void Analytics::LogCosmeticItemUnlocked(std::string_view cosmeticId, std::string_view cosmeticType, Source source) {
    LogCosmetic("cosmetic_item_unlocked", cosmeticId, cosmeticType, source);
}

void Analytics::LogCosmeticItemUsed(std::string_view cosmeticId, std::string_view cosmeticType, Source source) {
    LogCosmetic("cosmetic_item_used", cosmeticId, cosmeticType, source);
}

// Besides the figures of the trip it sends one attribute for each kind of cargo the truck has
// slots for, so the number of attributes varies with the truck.
void Analytics::LogJobStarted(const Truck& truck, const CityData& startCity, double distanceMiles,
                              double durationSeconds, const Currency& tripCost, const Currency& tripProfit) {
    FirebaseParameterBuilder parameters = GetBaseParams();
    parameters.AddAttribute("truck", truck.vehicleName)
        .AddAttribute("start_city", startCity.name)
        .AddAttribute("distance", distanceMiles)
        .AddAttribute("duration", durationSeconds)
        .AddAttribute("trip_cost_type", tripCost.GetTypeNameAsId())
        .AddAttribute("trip_cost_amount", tripCost.Amount)
        .AddAttribute("trip_profit_type", tripProfit.GetTypeNameAsId())
        .AddAttribute("trip_profit_amount", tripProfit.Amount);
    // Per cargo kind, in order of its first slot: loaded slots / slots.
    struct KindCount {
        CargoType type;
        int loaded = 0;
        int slots = 0;
    };
    // A plain list searched from the front keeps the kinds in the order of their first slot, which
    // a sorted map would not.
    std::vector<KindCount> kinds;
    for (const CargoHolder& holder : truck.AllCargoHolders()) {
        auto kind = kinds.begin();
        while (kind != kinds.end() && kind->type != holder.cargoType) {
            ++kind;
        }
        if (kind == kinds.end()) {
            // The counters of the new entry start at 0. The iterator is taken again afterwards
            // because push_back may move the elements.
            kinds.push_back({holder.cargoType});
            kind = kinds.end() - 1;
        }
        // Empty holders count as slots too, so a kind with nothing loaded still appears.
        ++kind->slots;
        if (!holder.Empty()) {
            ++kind->loaded;
        }
    }
    // The value is a text: three slots of a kind with two of them loaded give "2/3".
    for (const KindCount& kind : kinds) {
        parameters.AddAttribute(ExtensionMethods::GetCargoTypeName(kind.type) + "_amount",
                                std::to_string(kind.loaded) + "/" + std::to_string(kind.slots));
    }
    Log("job_started", parameters);
}

// Any ending other than Rushed is reported as "finished".
void Analytics::LogJobFinished(const Truck& truck, const CityData& endCity, double distanceMiles,
                               double durationSeconds, JobEnd end) {
    FirebaseParameterBuilder parameters = GetBaseParams();
    parameters.AddAttribute("truck", truck.vehicleName)
        .AddAttribute("end_city", endCity.name)
        .AddAttribute("distance", distanceMiles)
        .AddAttribute("duration", durationSeconds)
        .AddAttribute("status", end == JobEnd::Rushed ? "rushed" : "finished");
    Log("job_finished", parameters);
}

void Analytics::LogCloudSyncFailed(std::string_view operation, std::string_view reason) {
    LogTwoTexts("cloud_sync_failed", "operation", operation, "reason", reason);
}

void Analytics::LogSaveConflictResolved(std::string_view keptSide, std::string_view reason) {
    LogTwoTexts("save_conflict_resolved", "kept_side", keptSide, "reason", reason);
}

void Analytics::LogMissionStarted(std::string_view missionId) {
    FirebaseParameterBuilder parameters = GetBaseParams();
    parameters.AddAttribute("mission_id", missionId);
    Log("mission_started", parameters);
}

void Analytics::LogMissionFinished(std::string_view missionId) {
    // The status is a fixed text; this method has no other outcome to report.
    LogTwoTexts("mission_finished", "status", "finished", "mission_id", missionId);
}

void Analytics::LogShopEntered(std::string_view source) {
    FirebaseParameterBuilder parameters = GetBaseParams();
    parameters.AddAttribute("source", source);
    Log("shop_entered", parameters);
}

// An offer seen and an offer bought go through LogOffer with the same attributes, so the two can
// be set against each other by offer id.
void Analytics::LogOfferImpression(const IPurchasableOffer& offer) {
    LogOffer("offer_impression", offer);
}

void Analytics::LogOfferPurchase(const IPurchasableOffer& offer) {
    LogOffer("offer_purchase", offer);
}

} // namespace Kivvy
