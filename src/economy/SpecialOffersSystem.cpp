/*
 * Runs the special offers from first check to rest and back. The constructor builds each offer
 * from its authored data, restores its saved state, attaches conditions chosen by id and binds the
 * paid ones to their store items. From then on Tick moves offers between states by time and
 * conditions, while condition events and purchases act on them directly. All these paths work on
 * the same SpecialOffer objects, whose offerDate and offerLevel change meaning with the state.
 * SaveSpecialOffers writes the state back, but conditions are rebuilt on each start.
 */
#include "economy/SpecialOffersSystem.h"

#include <algorithm>
#include <utility>

#include "economy/PaidItems.h"
#include "engine/core/Log.h"
#include "fleet/Truck.h"
#include "fleet/TruckData.h"
#include "services/Analytics.h"
#include "shell/Game.h"
#include "shell/GameTime.h"
#include "shell/ProgressionPoints.h"
#include "shell/SaveData.h"
#include "ui/DialogSystem.h"

namespace Kivvy {
namespace {

// The CityKeys limit handed to the currency condition of offers 4, 5 and 6.
constexpr float CITY_KEYS_CAP = 250;

const char* const OFFER_9_PRODUCTS[] = {"special_offer_6", "special_offer_7", "special_offer_8", "vip_pack",
                                        "zindo_offer_3",   "zindo_offer_4",   "zindo_offer_5"};

} // namespace

SpecialOffersSystem::SpecialOffersSystem(Game& game) : game(game) {
    const int level = PlayerLevel();
    for (const SpecialOfferData& data : game.specialOffersData) {
        // The first definition wins. A second one with the same id could never be reached, because
        // lookups by id stop at the first match.
        if (OfferExists(data.offerId)) {
            Engine::Log::Error("[SpecialOffersSystem] Special offer " + data.offerId + " is defined twice");
            continue;
        }
        std::unique_ptr<IDateRule> rule;
        // The rule supplies the base date to which a spawn adds expirationTime. The free offer's
        // rule is built on the fixed launch date, the others' on no date of their own.
        if (data.offerId == FREE_OFFER_ID) {
            rule = std::make_unique<SpecificDateRule>(GLOBAL_LAUNCH_DATE);
        } else {
            rule = std::make_unique<CurrentDateRule>();
        }
        auto offer = std::make_unique<SpecialOffer>(data, std::move(rule));
        const auto& saved = game.saveData.specialOffersSaveData;
        const auto found = std::find_if(saved.begin(), saved.end(), [&data](const SpecialOffersSaveData& record) {
            return record.specialOfferId.value_or("") == data.offerId;
        });
        if (found != saved.end()) {
            // The clamp serves only to detect a bad value: a saved 7 becomes 3, differs from the
            // record and sends the offer back to checkingConditions, not to purchased.
            const int state = std::clamp(found->specialOfferState, SpecialOffersSaveData::CHECKING_CONDITIONS,
                                         SpecialOffersSaveData::PURCHASED);
            if (state != found->specialOfferState) {
                Engine::Log::Warning("[SpecialOffersSystem] Special offer " + data.offerId +
                                     " has an unknown saved state; it checks its conditions again");
            }
            offer->OfferCurrentState = state != found->specialOfferState ? SpecialOfferState::checkingConditions
                                                                         : static_cast<SpecialOfferState>(state);
            // Brought to UTC because the tick compares this date with a UTC time.
            offer->offerDate = GameTime::ToUtc(found->specialOfferDate);
            // A negative count would grant extra showings: with a maximum of 2, a saved -3 would
            // leave room for five.
            offer->specialOfferTimesGenerated = std::max(found->specialOfferTimesGenerated, 0);
            offer->offerLevel = found->specialOfferLevel;
            // Level 0 on a cooldown means no target was stored, so one is set from the present
            // level: level 7 with cooldownLevels 3 gives 10.
            if (offer->OfferCurrentState == SpecialOfferState::onCooldown && offer->offerLevel == 0) {
                offer->offerLevel = level + offer->cooldownLevels;
            }
        }
        // Offers live on the heap so that their addresses stay put while the vector grows;
        // conditions and callers hold references and pointers to them.
        specialOffersDict.push_back(std::move(offer));
    }
    // Runs only when every offer is in the list, since conditions look up other offers by id
    // whatever their order.
    BuildConditionTable();
    // A spawn drops the gate on another offer, but that removal is not saved. The table has just
    // put the gate back, so it is removed again for offers that have already been shown.
    for (const auto& offer : specialOffersDict) {
        if (offer->specialOfferTimesGenerated > 0 && !offer->otherOfferForCooldownEndId.empty()) {
            offer->RemoveFirstOtherOfferGate();
        }
    }
    // The events are static and outlive this system, while the handlers capture this; the scoped
    // connections are kept in links so that they end with it.
    links.push_back(
        onSomeCurrencyExceededMaxValue.Add([this](SpecialOffer& offer) { OnSomeCurrencyExceededMaxValue(offer); }));
    links.push_back(
        onPlayerPurchasedOtherOfferCondition.Add([this](SpecialOffer& offer) { OnOneOfConditionsIsMet(offer); }));
    links.push_back(onPlayerReachedLevelCondition.Add([this](SpecialOffer& offer) { OnOneOfConditionsIsMet(offer); }));

    // Paid offers reach the game only through their grants; an offer's item has the offer's id.
    if (PaidItems* paid = game.Purchases()) {
        for (const auto& offer : specialOffersDict) {
            if (offer->offerId == FREE_OFFER_ID) {
                continue;
            }
            // The callbacks keep a copy of the id and look the offer up when they run, so they
            // hold no pointer into the list.
            const std::string id = offer->offerId;
            boundItems.push_back(id);
            paid->Bind(
                id,
                [this, id] {
                    PurchaseSpecialOffer(id);
                    return true;
                },
                [this, id] {
                    // Tells the store side whether the item may be sold now, which turns on the
                    // truck's ownership and not on the offer being visible.
                    const SpecialOffer* shown = GetSpecialOfferById(id);
                    return shown != nullptr && CanBePurchased(*shown);
                });
        }
    }
}

// The bound callbacks capture this, so they must be gone before the object is. Exactly the ids
// bound in the constructor are released.
SpecialOffersSystem::~SpecialOffersSystem() {
    if (PaidItems* paid = game.Purchases()) {
        for (const std::string& id : boundItems) {
            paid->Unbind(id);
        }
    }
}

// Gives 0 when the game has no progression object, so level targets are then just cooldownLevels.
int SpecialOffersSystem::PlayerLevel() const {
    const ProgressionPoints* xp = game.XP();
    return xp != nullptr ? xp->CurrentLevel() : 0;
}

Engine::DateTime SpecialOffersSystem::Now() const {
    return game.UtcNow();
}

// Gives each offer its spawn conditions and its two cooldown ends. The spawn conditions are
// written in code by offer id, not in the JSON, so a newly authored offer needs a branch here
// before it can show.
void SpecialOffersSystem::BuildConditionTable() {
    ProgressionPoints* xp = game.XP();
    const Engine::WallClock& clock = game.Context().Clock();
    const SaveData& save = game.saveData;
    const CurrencyWallet& wallet = game.PlayerWallet();
    using Conditions = std::vector<std::unique_ptr<IOfferCondition>>;
    auto level = [xp](int levelToReach, SpecialOffer& offer) {
        return std::make_unique<PlayerReachedLevelCondition>(levelToReach, xp, offer);
    };
    auto purchase = [&save](bool made) { return std::make_unique<PlayerPurchaseCondition>(save, made); };
    auto keys = [&wallet](SpecialOffer& offer) {
        return std::make_unique<SomeCurrencyIsNotMoreThanCondition>(CITY_KEYS_CAP, wallet, CurrencyType::CityKeys,
                                                                    offer);
    };
    // A condition on an offer that is not authored can never hold.
    auto onCooldown = [this](std::string_view other) -> std::unique_ptr<IOfferCondition> {
        if (const SpecialOffer* waited = GetSpecialOfferById(other)) {
            return std::make_unique<OtherOfferIsOnCooldownCondition>(*waited);
        }
        return std::make_unique<NeverCondition>();
    };

    for (const auto& owned : specialOffersDict) {
        SpecialOffer& offer = *owned;
        const std::string& id = offer.offerId;
        Conditions list;
        if (id == "special_offer_0") {
            // The window runs from 18 December 2023 for 30 days, to 17 January 2024.
            list.push_back(std::make_unique<TodayIsBetweenTwoDatesCondition>(GLOBAL_LAUNCH_DATE,
                                                                             GLOBAL_LAUNCH_DATE.AddDays(30), clock));
        } else if (id == "special_offer_1") {
            list.push_back(level(2, offer));
        } else if (id == "special_offer_2") {
            // Offers 2 and 3 share level 4 and differ in the purchase flag, which splits players
            // by whether they have made a purchase. Offers 4 and 5 repeat the split, and each
            // refers to the offer of its own side: 4 to 2, and 5 to 3.
            list.push_back(level(4, offer));
            list.push_back(purchase(false));
        } else if (id == "special_offer_3") {
            list.push_back(level(4, offer));
            list.push_back(purchase(true));
        } else if (id == "special_offer_4") {
            list.push_back(level(4, offer));
            list.push_back(onCooldown("special_offer_2"));
            list.push_back(keys(offer));
            list.push_back(purchase(false));
        } else if (id == "special_offer_5") {
            list.push_back(level(4, offer));
            list.push_back(onCooldown("special_offer_3"));
            list.push_back(keys(offer));
            list.push_back(purchase(true));
        } else if (id == "special_offer_6") {
            list.push_back(level(6, offer));
            list.push_back(keys(offer));
        } else if (id == "special_offer_7") {
            list.push_back(level(12, offer));
        } else if (id == "special_offer_8") {
            // Follows offer 7; if that one is not authored, this offer gets a condition that never
            // holds instead of an empty list.
            if (const SpecialOffer* other = GetSpecialOfferById("special_offer_7")) {
                list.push_back(std::make_unique<PlayerPurchasedOtherOfferCondition>(*other, offer));
            } else {
                list.push_back(std::make_unique<NeverCondition>());
            }
        } else if (id == "special_offer_9") {
            std::vector<std::string> products(std::begin(OFFER_9_PRODUCTS), std::end(OFFER_9_PRODUCTS));
            auto granted = std::make_unique<PurchaseOccuredCondition>(std::move(products), game.Purchases(), offer);
            auto factor = std::make_unique<LevelFactorReachedCondition>(10, 5, xp, offer);
            // Both events are connected before the moves below, after which the local pointers are
            // null; the condition objects themselves do not move. Either event spawns the offer at
            // once, without waiting for a tick. As links is declared after the offer list, it is
            // destroyed first, before the conditions it is connected to.
            links.push_back(granted->onConditionMet.Add([this](SpecialOffer& spawned) { SpawnSpecialOffer(spawned); }));
            links.push_back(factor->OnConditionMet.Add([this](SpecialOffer& spawned) { SpawnSpecialOffer(spawned); }));
            list.push_back(std::move(granted));
            list.push_back(std::move(factor));
        } else {
            Engine::Log::Error("[SpecialOffersSystem] Special offer " + id +
                               " has no conditions in SpecialOffersSystem; it will not show.");
            // A condition that never holds keeps the offer hidden without leaving its list empty.
            list.push_back(std::make_unique<NeverCondition>());
        }
        offer.offerConditions = std::move(list);
        // Both ends are built even if the offer is never bought, because the tick picks between
        // them by state. They may follow different rules but share the same other-offer id.
        offer.cooldownEndCondition = CooldownEndCondition(offer, offer.specialOfferCooldownRule);
        offer.afterPurchaseCooldownEndCondition = CooldownEndCondition(offer, offer.afterPurchaseCooldownRule);
    }
}

// Makes the condition that ends a rest. A wait for another offer ends when that offer goes on
// cooldown, the same condition type that gates offers 4 and 5. Any path without a usable target
// ends in NoCooldownCondition, so the result is never null.
std::unique_ptr<IOfferCondition> SpecialOffersSystem::CooldownEndCondition(SpecialOffer& offer,
                                                                           SpecialOfferCooldownRule rule) {
    switch (rule) {
    case SpecialOfferCooldownRule::timeRule:
        return std::make_unique<DateCooldownCondition>(offer, game.Context().Clock());
    case SpecialOfferCooldownRule::playerLevelRule:
        return std::make_unique<PlayerLevelCooldownCondition>(offer, game.XP());
    case SpecialOfferCooldownRule::waitingForOtherOfferToEnd:
        // The content loader keeps only waits for offers that exist.
        if (const SpecialOffer* other = GetSpecialOfferById(offer.otherOfferForCooldownEndId)) {
            return std::make_unique<OtherOfferIsOnCooldownCondition>(*other);
        }
        Engine::Log::Error("[SpecialOffersSystem] Special offer " + offer.offerId + " waits for an unknown offer");
        return std::make_unique<NoCooldownCondition>();
    case SpecialOfferCooldownRule::noCooldown:
        break;
    }
    return std::make_unique<NoCooldownCondition>();
}

// Goes through the offers in authored order, so a change made to an earlier offer is already
// visible to the conditions of a later one in the same pass.
void SpecialOffersSystem::Tick(Engine::DateTime utcNow) {
    for (const auto& offer : specialOffersDict) {
        TickOffer(*offer, utcNow);
    }
}

// Makes at most one state change per call; an offer whose display ends now cannot return before
// the next tick.
void SpecialOffersSystem::TickOffer(SpecialOffer& offer, Engine::DateTime utcNow) {
    // With a maximum of 2, counts 0 and 1 pass and 2 does not; -1 always passes. Only the two
    // resting states consult it.
    const bool belowMaximum =
        offer.maxTimesGenerated == -1 || offer.specialOfferTimesGenerated < offer.maxTimesGenerated;
    switch (offer.OfferCurrentState) {
    case SpecialOfferState::checkingConditions:
        if (offer.AreConditionsMet()) {
            (void)OnOfferSpawned(offer, utcNow);
        }
        return;
    case SpecialOfferState::visible:
        // The comparison is strict, so the offer is still visible at the exact moment of its
        // expiry. PersistConditionsNotMet lets it run its full time even if its conditions stop
        // holding.
        if (utcNow > offer.offerDate || (!offer.PersistConditionsNotMet && !offer.AreConditionsMet())) {
            OnOfferRemoved(offer, utcNow, SpecialOfferState::onCooldown);
        }
        return;
    case SpecialOfferState::onCooldown:
        // Here purchased also serves as a resting state for an offer nobody bought. It is set
        // directly, so no removal event is raised, and offerDate and offerLevel keep the values
        // the cooldown gave them.
        if (!belowMaximum || (!offer.PersistConditionsNotMet && !offer.AreConditionsMet())) {
            offer.OfferCurrentState = SpecialOfferState::purchased;
            return;
        }
        if (offer.cooldownEndCondition != nullptr && offer.cooldownEndCondition->ConditionIsMet()) {
            (void)OnOfferSpawned(offer, utcNow);
        }
        return;
    case SpecialOfferState::purchased:
        // The way back after a purchase. Unlike the cooldown branch, it needs the conditions to
        // hold whatever PersistConditionsNotMet says, and it uses the after-purchase end.
        if (!offer.removePermanently && belowMaximum && offer.AreConditionsMet() &&
            offer.afterPurchaseCooldownEndCondition != nullptr &&
            offer.afterPurchaseCooldownEndCondition->ConditionIsMet()) {
            (void)OnOfferSpawned(offer, utcNow);
        }
        return;
    }
}

bool SpecialOffersSystem::OnOfferSpawned(SpecialOffer& offer, Engine::DateTime utcNow) {
    // The expiry is the rule's base date plus the lifetime. With a base of 18 December and 720
    // hours it falls on 17 January, and a spawn attempted after that is refused; an expiry equal
    // to the present is refused too.
    const Engine::DateTime expiry = offer.expirationDateRule->GetDate(utcNow).AddHours(offer.expirationTime);
    if (!(expiry > utcNow)) {
        return false;
    }
    // State, date and count are all set before the event, so listeners see the offer as it will
    // stay.
    offer.OfferCurrentState = SpecialOfferState::visible;
    offer.offerDate = expiry;
    offer.specialOfferTimesGenerated += 1;
    // The gate on another offer matters only up to the first showing; from then on the cooldown
    // end decides the return.
    if (!offer.otherOfferForCooldownEndId.empty()) {
        offer.RemoveFirstOtherOfferGate();
    }
    onSpecialOfferSpawned.Raise(offer);
    return true;
}

// Ends a showing and starts the rest that belongs to the new state. Date and level are both set
// whatever the rule, so that either kind of end condition finds its target: at level 7 with 24
// hours and 3 levels, the rest aims at this time tomorrow and at level 10. The event comes last,
// with the targets already in place.
void SpecialOffersSystem::OnOfferRemoved(SpecialOffer& offer, Engine::DateTime utcNow, SpecialOfferState state) {
    offer.OfferCurrentState = state;
    if (state == SpecialOfferState::purchased) {
        offer.offerDate = utcNow.AddHours(offer.afterPurchaseCooldownTime);
        // A level rest counts from the level of the purchase, not from a level no cooldown has set yet.
        offer.offerLevel = PlayerLevel() + offer.cooldownLevels;
    } else if (state == SpecialOfferState::onCooldown) {
        offer.offerDate = utcNow.AddHours(offer.cooldownTime);
        offer.offerLevel = PlayerLevel() + offer.cooldownLevels;
    }
    onSpecialOfferRemoved.Raise(offer, state);
}

void SpecialOffersSystem::SpawnSpecialOffer(SpecialOffer& offer) {
    const Engine::DateTime now = Now();
    // A visible offer only gets a new expiry. The times-generated count stays as it is, since this
    // prolongs a showing and does not start one.
    if (offer.OfferCurrentState == SpecialOfferState::visible) {
        const Engine::DateTime expiry = offer.expirationDateRule->GetDate(now).AddHours(offer.expirationTime);
        if (expiry > now) {
            offer.offerDate = expiry;
            onSpecialOfferSpawned.Raise(offer);
        }
        return;
    }
    // Only a permanent removal blocks a forced spawn. Conditions, a running cooldown and the
    // maximum are not consulted, though the spawn still adds to the count.
    if (offer.OfferCurrentState == SpecialOfferState::purchased && offer.removePermanently) {
        return;
    }
    (void)OnOfferSpawned(offer, now);
}

// Prolongs a visible offer for which one condition is enough, as each newly met one gives a fresh
// reason to show it. An offer that needs all its conditions is left alone, and a hidden one is
// left to the tick.
void SpecialOffersSystem::OnOneOfConditionsIsMet(SpecialOffer& offer) {
    if (offer.OfferCurrentState != SpecialOfferState::visible || offer.allConditionsNeedToBeMet) {
        return;
    }
    const Engine::DateTime now = Now();
    const Engine::DateTime expiry = offer.expirationDateRule->GetDate(now).AddHours(offer.expirationTime);
    if (expiry > now) {
        offer.offerDate = expiry;
        onSpecialOfferSpawned.Raise(offer);
    }
}

// Undoes a wait between two offers once the currency gate has reported its limit passed: the other
// offer now rests by its own date and this one rests no longer. The swap lasts for this run only,
// because the conditions are rebuilt from the authored rules at the next start.
void SpecialOffersSystem::OnSomeCurrencyExceededMaxValue(SpecialOffer& offer) {
    if (offer.otherOfferForCooldownEndId.empty()) {
        return;
    }
    if (SpecialOffer* other = GetSpecialOfferById(offer.otherOfferForCooldownEndId)) {
        other->cooldownEndCondition = std::make_unique<DateCooldownCondition>(*other, game.Context().Clock());
    }
    offer.cooldownEndCondition = std::make_unique<NoCooldownCondition>();
}

bool SpecialOffersSystem::CanBePurchased(const SpecialOffer& offer) const {
    if (!offer.HasVehicleReward()) {
        return true;
    }
    for (const Truck* truck : game.World().allTrucks) {
        if (truck->vehicleName == offer.vehicleReward) {
            // The first truck of that name decides, and one without data counts as not owned.
            return truck->truckData == nullptr || !truck->truckData->owned;
        }
    }
    return true;
}

// The entry for store grants, with no extra action on the OK button. An unknown id becomes a null
// offer, which the other overload ignores.
void SpecialOffersSystem::PurchaseSpecialOffer(const std::string& offerId) {
    PurchaseSpecialOffer(GetSpecialOfferById(offerId), {});
}

void SpecialOffersSystem::PurchaseSpecialOffer(SpecialOffer* offer, std::function<void()> okButtonAction) {
    if (offer == nullptr) {
        return;
    }
    // Rewards are paid before the state changes, so listeners to the removal event find them
    // already granted. Nothing here checks whether the offer is visible, because a paid grant can
    // arrive after the display has ended.
    GrantRewards(*offer);
    OnOfferRemoved(*offer, Now(), SpecialOfferState::purchased);
    Analytics::LogOfferPurchase(*offer);
    ButtonData ok{false,
                  "OK",
                  ButtonColor::Gray,
                  std::move(okButtonAction),
                  {0, 0},
                  DialogButtonType::Confirm,
                  DialogButtonPostAction::Clear};
    DialogSystem::TextDialog("SPECIAL", "Your purchase was successful! Thanks for your support!", {std::move(ok)});
}

void SpecialOffersSystem::GrantRewards(SpecialOffer& offer) {
    for (const Currency& reward : offer.rewards) {
        game.PlayerWallet().AddCurrency(reward, Analytics::Source::Shop, offer.offerId);
    }
    // Currencies are already paid at this point; without a truck reward there is nothing left to
    // do, and the "none" marker must not be searched for as a name.
    if (!offer.HasVehicleReward()) {
        return;
    }
    for (Truck* truck : game.World().allTrucks) {
        if (truck->vehicleName != offer.vehicleReward) {
            continue;
        }
        if (!truck->GrantReward(game, Analytics::Source::Shop, truck->vehicleName)) {
            // Only a delivery that was already under way can get here: the offer is not sold while it is owned.
            Engine::Log::Error("[SpecialOffersSystem] The truck " + offer.vehicleReward + " of " + offer.offerId +
                               " could not be granted; it is owned already");
        }
        // One purchase grants at most one truck, so the search ends at the first match; the error
        // below is reached only if no name matched.
        return;
    }
    Engine::Log::Error("[SpecialOffersSystem] No truck named " + offer.vehicleReward);
}

// Updates the record of each live offer or adds one. Records whose id matches no live offer are
// left untouched, so an offer that leaves the content and returns later finds its old state.
void SpecialOffersSystem::SaveSpecialOffers(SaveData& saveData) const {
    for (const auto& offer : specialOffersDict) {
        auto& records = saveData.specialOffersSaveData;
        auto found = std::find_if(records.begin(), records.end(), [&offer](const SpecialOffersSaveData& record) {
            return record.specialOfferId.value_or("") == offer->offerId;
        });
        if (found == records.end()) {
            records.emplace_back();
            // Adding a record may move the whole vector and leave the old iterator invalid, so it
            // is taken anew from the end.
            found = records.end() - 1;
            found->specialOfferId = offer->offerId;
        }
        found->specialOfferState = static_cast<int>(offer->OfferCurrentState);
        found->specialOfferDate = offer->offerDate;
        found->specialOfferTimesGenerated = offer->specialOfferTimesGenerated;
        found->specialOfferLevel = offer->offerLevel;
    }
}

// The first three events are shared by the whole process, so this detaches every listener,
// including this system's own handlers. The events inside the offer 9 conditions are not touched.
void SpecialOffersSystem::RemoveAllListeners() {
    onSomeCurrencyExceededMaxValue.RemoveAll();
    onPlayerPurchasedOtherOfferCondition.RemoveAll();
    onPlayerReachedLevelCondition.RemoveAll();
    onSpecialOfferSpawned.RemoveAll();
    onSpecialOfferRemoved.RemoveAll();
}

// The pointer stays owned by this system and is valid for as long as it lives; null means that no
// such offer is authored.
SpecialOffer* SpecialOffersSystem::GetSpecialOfferById(std::string_view id) const {
    for (const auto& offer : specialOffersDict) {
        if (offer->offerId == id) {
            return offer.get();
        }
    }
    return nullptr;
}

// An unknown id gives zero, so a caller need not check first that the offer exists.
Engine::TimeSpan SpecialOffersSystem::OfferTimeLeft(std::string_view id) const {
    const SpecialOffer* offer = GetSpecialOfferById(id);
    return offer != nullptr ? offer->TimeLeft(Now()) : Engine::TimeSpan::Zero();
}

std::vector<SpecialOffer*> SpecialOffersSystem::SpecialOffers() const {
    std::vector<SpecialOffer*> all;
    for (const auto& offer : specialOffersDict) {
        all.push_back(offer.get());
    }
    return all;
}

// A snapshot in authored order: offers that change state later neither join nor leave the returned
// list, so callers should ask again after a spawn or removal event.
std::vector<SpecialOffer*> SpecialOffersSystem::CurrentlyVisibleSpecialOffers() const {
    std::vector<SpecialOffer*> visible;
    for (const auto& offer : specialOffersDict) {
        if (offer->OfferCurrentState == SpecialOfferState::visible) {
            visible.push_back(offer.get());
        }
    }
    return visible;
}

} // namespace Kivvy
