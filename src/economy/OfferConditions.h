#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Event.h"
#include "shell/CurrencyType.h"

namespace Engine {
class WallClock;
}

namespace Kivvy {

class CurrencyWallet;
class PaidItems;
class ProgressionPoints;
class SaveData;
class SpecialOffer;

// Whether a special offer qualifies, or whether its rest has ended.
class IOfferCondition {
public:
    virtual ~IOfferCondition() = default;
    virtual bool ConditionIsMet() = 0;
};

// The base of an offer's expiry.
class IDateRule {
public:
    virtual ~IDateRule() = default;
    virtual Engine::DateTime GetDate(Engine::DateTime utcNow) const = 0;
};

class CurrentDateRule final : public IDateRule {
public:
    Engine::DateTime GetDate(Engine::DateTime utcNow) const override { return utcNow; }
};

class SpecificDateRule final : public IDateRule {
public:
    explicit SpecificDateRule(Engine::DateTime specificDate) : specificDate(specificDate) {}
    Engine::DateTime GetDate(Engine::DateTime) const override { return specificDate; }
    Engine::DateTime specificDate;
};

// Both UTC dates included.
class TodayIsBetweenTwoDatesCondition final : public IOfferCondition {
public:
    TodayIsBetweenTwoDatesCondition(Engine::DateTime startingDate, Engine::DateTime endingDate,
                                    const Engine::WallClock& clock)
        : startingDate(startingDate), endingDate(endingDate), clock(clock) {}
    bool ConditionIsMet() override;
    Engine::DateTime startingDate;
    Engine::DateTime endingDate;

private:
    const Engine::WallClock& clock;
};

// The first time it is found met in a run it tells the offer system (an any-mode offer renews its expiry).
class PlayerReachedLevelCondition final : public IOfferCondition {
public:
    PlayerReachedLevelCondition(int levelToReach, const ProgressionPoints* progressionPoints,
                                SpecialOffer& specialOffer)
        : levelToReach(levelToReach), progressionPoints(progressionPoints), specialOffer(specialOffer) {}
    bool ConditionIsMet() override;
    int levelToReach;

private:
    const ProgressionPoints* progressionPoints;
    SpecialOffer& specialOffer;
    bool conditionWasTrue = false; // once per run, not saved
};

class PlayerPurchaseCondition final : public IOfferCondition {
public:
    PlayerPurchaseCondition(const SaveData& saveData, bool madePurchase)
        : saveData(saveData), madePurchase(madePurchase) {}
    bool ConditionIsMet() override;

private:
    const SaveData& saveData;
    bool madePurchase;
};

// Also the cooldown end of an offer that waits for another one.
class OtherOfferIsOnCooldownCondition final : public IOfferCondition {
public:
    explicit OtherOfferIsOnCooldownCondition(const SpecialOffer& specialOffer) : specialOffer(specialOffer) {}
    bool ConditionIsMet() override;

private:
    const SpecialOffer& specialOffer;
};

// Reads the wallet's live amount. The first time it is found exceeded in a run it tells the offer system.
class SomeCurrencyIsNotMoreThanCondition final : public IOfferCondition {
public:
    SomeCurrencyIsNotMoreThanCondition(float maxAmount, const CurrencyWallet& wallet, CurrencyType currency,
                                       SpecialOffer& specialOffer)
        : maxAmount(maxAmount), wallet(wallet), currency(currency), specialOffer(specialOffer) {}
    bool ConditionIsMet() override;
    float maxAmount;

private:
    const CurrencyWallet& wallet;
    CurrencyType currency;
    SpecialOffer& specialOffer;
    bool currencyIsExceeded = false; // once per run, not saved
};

class PlayerPurchasedOtherOfferCondition final : public IOfferCondition {
public:
    PlayerPurchasedOtherOfferCondition(const SpecialOffer& otherSpecialOffer, SpecialOffer& specialOffer)
        : otherSpecialOffer(otherSpecialOffer), specialOffer(specialOffer) {}
    bool ConditionIsMet() override;

private:
    const SpecialOffer& otherSpecialOffer;
    SpecialOffer& specialOffer;
    bool conditionWasTrue = false; // once per run, not saved
};

// Met on every level from the minimum that is a multiple of the factor; after each level-up that lands on one
// it raises OnConditionMet. Each level-up reads the level reached by the whole gain.
class LevelFactorReachedCondition final : public IOfferCondition {
public:
    LevelFactorReachedCondition(int minimumLevel, int levelFactor, ProgressionPoints* xpProgresion,
                                SpecialOffer& offerToSpawn);
    bool ConditionIsMet() override;
    Engine::Event<SpecialOffer&> OnConditionMet;

private:
    int minimumLevel;
    int levelFactor;
    const ProgressionPoints* xpProgresion;
    SpecialOffer& offerToSpawn;
    Engine::ScopedConnection levelUpLink;
};

// Never met; raises onConditionMet when one of its paid items is granted.
class PurchaseOccuredCondition final : public IOfferCondition {
public:
    PurchaseOccuredCondition(std::vector<std::string> products, PaidItems* paidItems, SpecialOffer& offerToSpawn);
    bool ConditionIsMet() override { return false; }
    Engine::Event<SpecialOffer&> onConditionMet;
    std::vector<std::string> products;

private:
    SpecialOffer& offerToSpawn;
    Engine::ScopedConnection grantLink;
};

class NeverCondition final : public IOfferCondition {
public:
    bool ConditionIsMet() override { return false; }
};

// Strictly after the offer's date.
class DateCooldownCondition final : public IOfferCondition {
public:
    DateCooldownCondition(const SpecialOffer& specialOffer, const Engine::WallClock& clock)
        : specialOffer(specialOffer), clock(clock) {}
    bool ConditionIsMet() override;

private:
    const SpecialOffer& specialOffer;
    const Engine::WallClock& clock;
};

class PlayerLevelCooldownCondition final : public IOfferCondition {
public:
    PlayerLevelCooldownCondition(const SpecialOffer& specialOffer, const ProgressionPoints* progressionPoints)
        : specialOffer(specialOffer), progressionPoints(progressionPoints) {}
    bool ConditionIsMet() override;

private:
    const SpecialOffer& specialOffer;
    const ProgressionPoints* progressionPoints;
};

class NoCooldownCondition final : public IOfferCondition {
public:
    bool ConditionIsMet() override { return false; }
};

} // namespace Kivvy
