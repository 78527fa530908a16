#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/DateTime.h"
#include "shell/CurrencyType.h"
#include "shell/UtcWindow.h"

// The records of the remote "lucky_wheel_config" value. Keys match without regard to case, unknown keys are
// ignored and absent keys keep the defaults below; entries are optional so that a null entry can be refused
// with its own message rather than silently dropped.
namespace Crestavel::LiveOps::LuckyWheel {

// A currency the wheel may pay, with the icon key of its sprite.
struct RewardType {
    static constexpr bool JSON_KEYS_IGNORE_CASE = true;

    RewardType() = default;
    RewardType(std::string name, std::string icon) : Name(std::move(name)), Icon(std::move(icon)) {}

    std::string Name;
    std::string Icon;

    template <class A> void Members(A& a) {
        a("Name", Name);
        a("Icon", Icon);
    }
};

} // namespace Crestavel::LiveOps::LuckyWheel

namespace Kivvy {

using Crestavel::LiveOps::LuckyWheel::RewardType;

// The bonus of a tier.
struct TierReward {
    static constexpr bool JSON_KEYS_IGNORE_CASE = true;

    TierReward() = default;
    TierReward(std::string type, int amount) : Type(std::move(type)), Amount(amount) {}

    std::string Type;
    int Amount = 0;

    template <class A> void Members(A& a) {
        a("Type", Type);
        a("Amount", Amount);
    }
};

// One segment of the wheel.
struct Reward {
    static constexpr bool JSON_KEYS_IGNORE_CASE = true;

    std::string Name;
    int Amount = 0;
    double Probability = 0; // weight in percent, resolved to hundredths

    // "Reward { Name: Coins, Amount: 50, Probability: 12.5 }".
    std::string ToString() const;

    template <class A> void Members(A& a) {
        a("Name", Name);
        a("Amount", Amount);
        a("Probability", Probability);
    }
};

struct Tier {
    static constexpr bool JSON_KEYS_IGNORE_CASE = true;

    Tier() = default;
    Tier(int requiredSpins, std::optional<TierReward> reward, std::vector<std::optional<Kivvy::Reward>> rewards)
        : RequiredSpins(requiredSpins), Reward(std::move(reward)), Wheel(std::move(rewards)) {}

    int RequiredSpins = 0;
    std::optional<TierReward> Reward;
    // The segments in order: those given under "rewards" first, then those under "Wheel".
    std::vector<std::optional<Kivvy::Reward>> Wheel;

    template <class A> void Members(A& a) {
        a("RequiredSpins", RequiredSpins);
        a("Reward", Reward);
        a("rewards", listedAsRewards);
        a("Wheel", Wheel);
    }
    // Puts the "rewards" entries in front, whichever key the text gave first.
    void OnDeserialized();

private:
    std::vector<std::optional<Kivvy::Reward>> listedAsRewards; // read only, empty once merged
};

// A ticket pack shown on the wheel.
struct TicketOffer {
    static constexpr bool JSON_KEYS_IGNORE_CASE = true;

    TicketOffer() = default;
    TicketOffer(std::string productId, int amount, std::string icon)
        : ProductId(std::move(productId)), Amount(amount), Icon(std::move(icon)) {}

    std::string ProductId; // also the id under which the pack is granted
    int Amount = 0;
    std::string Icon;

    template <class A> void Members(A& a) {
        a("ProductId", ProductId);
        a("Amount", Amount);
        a("Icon", Icon);
    }
};

// One wheel campaign as published. Never changed once accepted; a new fetch makes a new object.
class LuckyWheelPayload {
public:
    static constexpr bool JSON_KEYS_IGNORE_CASE = true;

    static constexpr int MaxRequiredSpins = 100;
    static constexpr double MaxProbability = 100.0;
    static constexpr int MaxRotationCount = 50;
    static constexpr double MaxSpinDuration = 30.0;
    // The wheel view's own turn counts, which a payload that gives only one end of the range must not cross.
    static constexpr int DefaultMinRotations = 2;
    static constexpr int DefaultMaxRotations = 6;

    int WheelId = 0;
    bool IsActive = false;
    std::string StartUtc;
    std::string EndUtc;
    int FirstRunTickets = 5;
    std::optional<int> MinRotations;
    std::optional<int> MaxRotations;
    std::optional<double> SpinDuration;
    std::vector<std::optional<RewardType>> RewardTypes;
    std::vector<std::optional<Kivvy::Tier>> Tiers;
    std::vector<std::optional<Kivvy::TicketOffer>> TicketOffers;

    // The acceptance rules, in order; the first that fails gives the one-line reason. Sets the window as soon as
    // the dates parse, even when a later rule fails.
    bool Validate(int wheelSlots, const std::vector<std::string>& iconKeys, std::string& error);
    // Active and inside the window (start inclusive, end exclusive).
    bool IsRunningAt(Engine::DateTime utcNow) const;

    const UtcWindow& Window() const { return window; }
    Engine::DateTime Start() const { return window.Start(); }
    Engine::DateTime End() const { return window.End(); }

    // The turn range a spin draws from, the payload's values over the view's.
    int MinRotationsOr(int viewValue) const { return MinRotations.value_or(viewValue); }
    int MaxRotationsOr(int viewValue) const { return MaxRotations.value_or(viewValue); }

    // The first offer with that id, or none.
    const Kivvy::TicketOffer* FindTicketOffer(std::string_view productId) const;

    template <class A> void Members(A& a) {
        a("WheelId", WheelId);
        a("IsActive", IsActive);
        a("StartUtc", StartUtc);
        a("EndUtc", EndUtc);
        a("FirstRunTickets", FirstRunTickets);
        a("MinRotations", MinRotations);
        a("MaxRotations", MaxRotations);
        a("SpinDuration", SpinDuration);
        a("RewardTypes", RewardTypes);
        a("Tiers", Tiers);
        a("TicketOffers", TicketOffers);
    }

private:
    UtcWindow window; // never read from the text: validation fills it
};

// The CurrencyType whose name the text is exactly (case-sensitive); none otherwise.
std::optional<CurrencyType> ParseCurrencyTypeName(std::string_view name);
inline bool IsCurrencyTypeName(std::string_view name) {
    return ParseCurrencyTypeName(name).has_value();
}

} // namespace Kivvy
