#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "economy/SpecialOffer.h"
#include "engine/core/DateTime.h"
#include "engine/core/Event.h"

namespace Kivvy {

class Game;
class SaveData;

// The live special offers, in authored order: each one's state machine, advanced by the controller's
// one-second tick, the event-driven spawns, the purchase grant and the save. The public interface other
// features use: the queries, SpawnSpecialOffer, PurchaseSpecialOffer, CanBePurchased and the two events.
class SpecialOffersSystem {
public:
    static inline const Engine::DateTime GLOBAL_LAUNCH_DATE{2023, 12, 18, 0, 0, 0, Engine::DateTimeKind::Utc};
    static constexpr const char* FREE_OFFER_ID = "special_offer_0";

    // Raised by the conditions the first time in a run that they see their test turn; created once per process.
    static inline Engine::Event<SpecialOffer&> onSomeCurrencyExceededMaxValue;
    static inline Engine::Event<SpecialOffer&> onPlayerPurchasedOtherOfferCondition;
    static inline Engine::Event<SpecialOffer&> onPlayerReachedLevelCondition;

    // Builds every offer of the controller's authored list and restores it from the save record.
    explicit SpecialOffersSystem(Game& game);
    ~SpecialOffersSystem();
    SpecialOffersSystem(const SpecialOffersSystem&) = delete;
    SpecialOffersSystem& operator=(const SpecialOffersSystem&) = delete;

    void Tick(Engine::DateTime utcNow);
    // Shows the offer whatever its conditions, or renews a visible one; a permanently bought one stays away.
    void SpawnSpecialOffer(SpecialOffer& offer);
    // The grant of a paid offer (and the free claim): pays the rewards and rests the offer, whatever its state.
    void PurchaseSpecialOffer(const std::string& offerId);
    void PurchaseSpecialOffer(SpecialOffer* offer, std::function<void()> okButtonAction);
    // False while the offer's truck is owned already: such an offer is not sold, so it is never paid for twice.
    bool CanBePurchased(const SpecialOffer& offer) const;
    void SaveSpecialOffers(SaveData& saveData) const;
    // Clears the static events and this system's events, so a reloaded scene starts clean.
    void RemoveAllListeners();

    SpecialOffer* GetSpecialOfferById(std::string_view id) const;
    bool OfferExists(std::string_view id) const { return GetSpecialOfferById(id) != nullptr; }
    Engine::TimeSpan OfferTimeLeft(std::string_view id) const;
    std::vector<SpecialOffer*> SpecialOffers() const;
    std::vector<SpecialOffer*> CurrentlyVisibleSpecialOffers() const;

    // An offer became visible, or its expiry was renewed.
    Engine::Event<SpecialOffer&> onSpecialOfferSpawned;
    // An offer moved to the given state: onCooldown by the tick, purchased by a grant.
    Engine::Event<SpecialOffer&, SpecialOfferState> onSpecialOfferRemoved;

private:
    void BuildConditionTable();
    std::unique_ptr<IOfferCondition> CooldownEndCondition(SpecialOffer& offer, SpecialOfferCooldownRule rule);
    void TickOffer(SpecialOffer& offer, Engine::DateTime utcNow);
    // False, and nothing changed, when the new expiry would not lie ahead: such an offer could not be seen.
    bool OnOfferSpawned(SpecialOffer& offer, Engine::DateTime utcNow);
    void OnOfferRemoved(SpecialOffer& offer, Engine::DateTime utcNow, SpecialOfferState state);
    void OnOneOfConditionsIsMet(SpecialOffer& offer);
    void OnSomeCurrencyExceededMaxValue(SpecialOffer& offer);
    void GrantRewards(SpecialOffer& offer);
    int PlayerLevel() const;
    Engine::DateTime Now() const;

    Game& game;
    std::vector<std::unique_ptr<SpecialOffer>> specialOffersDict; // in authored order
    std::vector<std::string> boundItems;                          // the paid items this system grants
    std::vector<Engine::ScopedConnection> links;
};

} // namespace Kivvy
