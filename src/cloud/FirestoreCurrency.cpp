/*
 * Converts a currency to and from a type name and an amount.
 */
#include "cloud/FirestoreCurrency.h"

#include "engine/json/JsonTraits.h"
#include "shell/CurrencyTypeJson.h"

namespace Kivvy {

void FirestoreCurrency::InitializeData(Currency& source) {
    Type = std::string(Engine::Json::EnumName(source.Type));
    Amount = source.Amount;
}

void FirestoreCurrency::PopulateData(Currency& target) {
    // The amount is applied only together with a known type, so the target is never left half
    // changed.
    if (const std::optional<CurrencyType> type = ParsedType()) {
        target = Currency(*type, Amount);
    }
}

std::optional<CurrencyType> FirestoreCurrency::ParsedType() const {
    return Engine::Json::EnumFromName<CurrencyType>(Type);
}

} // namespace Kivvy
