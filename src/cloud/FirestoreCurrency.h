#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cloud/FirestoreData.h"
#include "shell/Currency.h"

namespace Kivvy {

// A currency in the document: its type by name, not by number.
class FirestoreCurrency final : public FirestoreData<Currency> {
public:
    void InitializeData(Currency& source) override;
    // Leaves the target as it is when Type names no currency; ask ParsedType first.
    void PopulateData(Currency& target) override;
    // The type that Type names, case as written; none for anything else.
    std::optional<CurrencyType> ParsedType() const;

    std::string Type;
    std::int64_t Amount = 0;

    template <class A> void DocumentMembers(A& a) {
        a("Type", Type);
        a("Amount", Amount);
    }
};

} // namespace Kivvy
