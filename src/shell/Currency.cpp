#include "shell/Currency.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/Log.h"
#include "shell/IWalletDialogs.h"

namespace Kivvy {
namespace {

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    return sum;
}

// Digits with a comma between every three, after an optional minus sign.
std::string GroupThousands(const std::string& digits) {
    const std::size_t sign = !digits.empty() && digits[0] == '-' ? 1 : 0;
    const std::size_t dot = digits.find('.');
    const std::size_t whole = (dot == std::string::npos ? digits.size() : dot) - sign;
    std::string grouped = digits.substr(0, sign);
    for (std::size_t i = 0; i < whole; ++i) {
        if (i > 0 && (whole - i) % 3 == 0) {
            grouped += ',';
        }
        grouped += digits[sign + i];
    }
    if (dot != std::string::npos) {
        grouped += digits.substr(dot);
    }
    return grouped;
}

// value with exactly two decimals, a tie rounded away from zero on the value's exact decimal expansion.
std::string TwoDecimals(double value) {
    char exact[512];
    std::snprintf(exact, sizeof exact, "%.60f", std::fabs(value));
    std::string digits = exact;
    const std::size_t dot = digits.find('.');
    const bool roundUp = digits[dot + 3] >= '5';
    digits.resize(dot + 3);
    if (roundUp) {
        std::size_t at = digits.size();
        while (at-- > 0) {
            if (digits[at] == '.') {
                continue;
            }
            if (digits[at] != '9') {
                ++digits[at];
                break;
            }
            digits[at] = '0';
            if (at == 0) {
                digits.insert(digits.begin(), '1');
            }
        }
    }
    return (value < 0 ? "-" : "") + digits;
}

// The short form of an amount: 1.23K, 1.50M, 999. The thresholds are compared in single precision.
std::string AbbreviateNumber(std::int64_t number) {
    struct Abbreviation {
        std::int64_t compare;
        std::int64_t order;
        const char* prefix;
    };
    static constexpr Abbreviation ABBREVIATIONS[] = {
        {1000000000, 1000000000, "B"}, {1000000, 1000000, "M"}, {1000, 1000, "K"}};
    const float magnitude = std::fabs(static_cast<float>(number));
    for (const Abbreviation& row : ABBREVIATIONS) {
        if (magnitude >= static_cast<float>(row.compare)) {
            return GroupThousands(TwoDecimals(static_cast<double>(number) / static_cast<double>(row.order))) +
                   row.prefix;
        }
    }
    return GroupThousands(std::to_string(number));
}

} // namespace

void Currency::AddCurrency(const Currency& other) {
    if (other.Type == Type) {
        Amount = SaturatingAdd(Amount, other.Amount);
        return;
    }
    const std::string header = "Unsupported currency!";
    const std::string text = "Can't add " + GetTypeName() + " to " + other.GetTypeName();
    if (IWalletDialogs* dialogs = IWalletDialogs::Registered()) {
        dialogs->TextDialog(header, text);
    } else {
        Engine::Log::Warning("[Currency] " + header + " " + text);
    }
}

bool Currency::SubstractCurrency(const Currency& other) {
    if (!CanSubstractCurrency(other)) {
        return false;
    }
    Amount -= other.Amount;
    return true;
}

bool Currency::CanSubstractCurrency(const Currency& other) const {
    return other.Amount >= 0 && Amount >= other.Amount;
}

std::string Currency::GetTextIcon() const {
    switch (Type) {
    case CurrencyType::Coins:
        return "<sprite=2>";
    case CurrencyType::Zindo:
        return "<sprite=1>";
    case CurrencyType::Scrap:
        return "<sprite=11>";
    case CurrencyType::CityKeys:
        return "<sprite=0>";
    }
    return "???";
}

std::string Currency::GetTypeName() const {
    if (Type == CurrencyType::CityKeys) {
        return "city keys";
    }
    return GetTypeNameAsId();
}

std::string Currency::GetTypeNameAsId() const {
    switch (Type) {
    case CurrencyType::Coins:
        return "coins";
    case CurrencyType::Zindo:
        return "zindo";
    case CurrencyType::Scrap:
        return "scrap";
    case CurrencyType::CityKeys:
        return "city_keys";
    }
    return std::to_string(static_cast<int>(Type));
}

std::string Currency::ToString() const {
    return GetTextIcon() + " " + AbbreviateNumber(Amount);
}

} // namespace Kivvy
