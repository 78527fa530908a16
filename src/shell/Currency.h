#pragma once

#include <cstdint>
#include <string>

#include "shell/CurrencyType.h"
#include "shell/Refusal.h"

namespace Kivvy {

// An amount of one currency: every price and every currency reward.
class Currency {
public:
    static const Currency ReactivateFlatCost; // The price of reactivating a truck.

    Currency() = default;
    Currency(CurrencyType type, std::int64_t amount) : Type(type), Amount(amount) {}

    // Adds an amount of the same type (no sign check); another type adds nothing and is refused, for the caller
    // to tell the player.
    [[nodiscard]] MaybeRefusal AddCurrency(const Currency& other);
    // False, and nothing taken, when the other amount is negative or above this one. Types are not compared.
    bool SubstractCurrency(const Currency& other);
    bool CanSubstractCurrency(const Currency& other) const;

    std::string GetTextIcon() const;
    std::string GetTypeName() const;
    std::string GetTypeNameAsId() const;
    // The icon tag, a space and the abbreviated amount.
    std::string ToString() const;

    bool operator==(const Currency&) const = default;

    CurrencyType Type = CurrencyType::Coins;
    std::int64_t Amount = 0;

    template <class A> void Members(A& a) {
        a("Type", Type);
        a("Amount", Amount);
    }
};

inline const Currency Currency::ReactivateFlatCost{CurrencyType::Coins, 500};

// A wallet entry read from a save must hold the currency its key names.
inline bool SaveEntryFitsKey(CurrencyType key, const Currency& value) {
    return value.Type == key;
}

} // namespace Kivvy
