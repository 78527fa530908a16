/*
 * Does the arithmetic on an amount of one currency and builds its display texts through
 * ExtensionMethods. Adding checks the type and may refuse; taking checks the amounts alone.
 */
#include "shell/Currency.h"

#include <limits>

#include "engine/core/Checked.h"
#include "engine/core/Log.h"
#include "shell/ExtensionMethods.h"

namespace Kivvy {
MaybeRefusal Currency::AddCurrency(const Currency& other) {
    if (other.Type == Type) {
        // Near the 64-bit limit the sum stops at the limit instead of wrapping round.
        Amount = Engine::SaturatingAdd(Amount, other.Amount);
        return std::nullopt;
    }
    return Refusal{"Unsupported currency!", "Can't add " + GetTypeName() + " to " + other.GetTypeName()};
}

bool Currency::SubstractCurrency(const Currency& other) {
    if (!CanSubstractCurrency(other)) {
        return false;
    }
    Amount -= other.Amount;
    return true;
}

bool Currency::CanSubstractCurrency(const Currency& other) const {
    // Taking -5 from 10 would otherwise leave 15. Taking 10 from 10 passes and leaves 0.
    return other.Amount >= 0 && Amount >= other.Amount;
}

std::string Currency::GetTextIcon() const { return ExtensionMethods::GetCurrencyIcon(Type); }

std::string Currency::GetTypeName() const { return ExtensionMethods::GetCurrencyTypeName(Type); }

std::string Currency::GetTypeNameAsId() const { return ExtensionMethods::GetCurrencyTypeNameAsId(Type); }

std::string Currency::ToString() const {
    return GetTextIcon() + " " + ExtensionMethods::AbbreviateNumber(Amount);
}

} // namespace Kivvy
