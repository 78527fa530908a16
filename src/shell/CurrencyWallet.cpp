/*
 * Holds the player's balances and turns a shortage into a dialog. A purchase enters through
 * SubstractCurrency, which asks HasEnoughCurrency first; that check either lets the payment
 * through or picks the dialog for the short currency. For coins it goes on to ConvertCurrency,
 * whose confirm button later calls back into SubstractCurrency and AddCurrency, so a conversion is
 * logged like any other spending and income. The dialog port is optional, and lifeToken tells a
 * late confirm whether the wallet still exists.
 */
#include "shell/CurrencyWallet.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/Checked.h"
#include "engine/core/Log.h"
#include "engine/json/JsonTraits.h"
#include "services/Analytics.h"
#include "shell/IDialogPort.h"

namespace Kivvy {
namespace {

constexpr float COINS_PER_ZINDO_RATE = 0.125f; // One Zindo for every 8 missing coins.

// ceiling(rate x missing) in single precision, as the game prices it, held inside 32 bits: a shortage too large
// for that costs the largest price instead of a wrapped one.
std::int32_t ConversionPrice(float rate, std::int64_t missing) {
    // Rounds up so that a fraction of a unit is still paid for: 50 missing coins at 0.125 give
    // 6.25, so the price is 7.
    const float price = std::ceil(rate * static_cast<float>(missing));
    // The bound is 2 to the 31st, which a float holds exactly, while the largest 32-bit integer
    // would be rounded up to it. The negated test also catches a NaN, which compares false;
    // casting either to an integer would be undefined.
    if (!(price < 2147483648.0f)) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (price < -2147483648.0f) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(price);
}

// Falls back to the number for a value without a name, so a log line or a header still shows which
// type was meant.
std::string EnumNameOf(CurrencyType type) {
    const std::string_view name = Engine::Json::EnumName(type);
    return name.empty() ? std::to_string(static_cast<int>(type)) : std::string(name);
}

} // namespace

CurrencyWallet::CurrencyWallet()
    : currencies{{CurrencyType::Coins, Currency(CurrencyType::Coins, 150)},
                 {CurrencyType::Zindo, Currency(CurrencyType::Zindo, 20)},
                 {CurrencyType::Scrap, Currency(CurrencyType::Scrap, 10)},
                 {CurrencyType::CityKeys, Currency(CurrencyType::CityKeys, 0)}},
      currencyConversionTable{{CurrencyType::Coins, {{CurrencyType::Zindo, COINS_PER_ZINDO_RATE}}}} {}

// Leaves lifeToken out on purpose: its default initializer gives the copy a token of its own. A
// shared token would keep a confirm button of the original alive after the original is gone.
CurrencyWallet::CurrencyWallet(const CurrencyWallet& other)
    : currencies(other.currencies), currencyConversionTable(other.currencyConversionTable), dialogs(other.dialogs) {}

// Keeps both the dialog port and lifeToken, so an offer already open on this wallet stays valid
// and settles against the balances just assigned.
CurrencyWallet& CurrencyWallet::operator=(const CurrencyWallet& other) {
    currencies = other.currencies;
    currencyConversionTable = other.currencyConversionTable;
    return *this;
}

std::int64_t CurrencyWallet::AmountOf(CurrencyType type) const {
    const Currency* balance = Find(type);
    return balance != nullptr ? balance->Amount : 0;
}

void CurrencyWallet::AddCurrency(const Currency& currency, Analytics::Source source, std::string_view sourceId) {
    Currency* balance = currencies.Find(currency.Type);
    // A type without an entry is refused rather than created, and nothing is logged for it.
    if (balance == nullptr) {
        ShowTextDialog("Unsupported wallet!", "Currency cannot be added to the specified wallet!");
        return;
    }
    // Saturating, so a huge reward stops at the 64-bit limit instead of wrapping into a debt.
    balance->Amount = Engine::SaturatingAdd(balance->Amount, currency.Amount);
    Analytics::LogCurrencyReceived(currency, source, sourceId);
}

bool CurrencyWallet::SubstractCurrency(const Currency& cost, Analytics::Sink sink, std::string_view sinkId) {
    // Passing true means a failed payment has already run its shortage handling when false comes
    // back; callers need not open a dialog of their own.
    if (!HasEnoughCurrency(cost, true)) {
        return false;
    }
    Currency* balance = currencies.Find(cost.Type);
    if (balance == nullptr || !balance->SubstractCurrency(cost)) {
        return false;
    }
    // Logged only after the balance was really lowered, so a refused payment leaves no trace in
    // the analytics.
    Analytics::LogCurrencyUsed(cost, sink, sinkId);
    return true;
}

bool CurrencyWallet::HasEnoughCurrency(const Currency& cost, bool showDialog) {
    const Currency* balance = currencies.Find(cost.Type);
    if (balance == nullptr) {
        ShowTextDialog("Unsupported wallet!", "Currency cannot be added to the specified wallet!");
        return false;
    }
    // A negative cost never counts as affordable; paying it would raise the balance.
    if (cost.Amount >= 0 && balance->Amount >= cost.Amount) {
        return true;
    }
    if (!showDialog) {
        return false;
    }
    switch (cost.Type) {
    case CurrencyType::Zindo:
        if (dialogs != nullptr) {
            dialogs->ZindoShortDialog();
        } else {
            Engine::Log::Warning("[CurrencyWallet] No dialog system for the Zindo shortage");
        }
        break;
    case CurrencyType::Coins:
        // Only makes the offer. The result below is still false, because the player has not
        // confirmed anything yet.
        ConvertCurrency(cost, CurrencyType::Zindo);
        break;
    default: {
        const std::string name = cost.GetTypeName();
        const std::int64_t missing = Engine::SaturatingSubtract(cost.Amount, balance->Amount);
        ShowTextDialog("Not enough " + name + "!", "You need " + std::to_string(missing) + " more " + name);
        break;
    }
    }
    return false;
}

void CurrencyWallet::ConvertCurrency(const Currency& shortCurrency, CurrencyType payingType) {
    const auto rates = currencyConversionTable.find(shortCurrency.Type);
    if (rates == currencyConversionTable.end()) {
        Engine::Log::Error("[CurrencyWallet] There are no conversions defined for the " +
                           EnumNameOf(shortCurrency.Type));
        return;
    }
    const auto rate = rates->second.find(payingType);
    if (rate == rates->second.end()) {
        Engine::Log::Error("[CurrencyWallet] There is no conversion defined for the " + EnumNameOf(payingType) +
                           " from " + EnumNameOf(shortCurrency.Type));
        return;
    }
    // Only the gap is bought, not the whole cost: with 150 coins and a cost of 200, the offer is
    // 50 coins for 7 Zindo.
    const std::int64_t missing = Engine::SaturatingSubtract(shortCurrency.Amount, AmountOf(shortCurrency.Type));
    const Currency price(payingType, ConversionPrice(rate->second, missing));
    const Currency missingCurrency(shortCurrency.Type, missing);
    const std::string header = "Not enough " + EnumNameOf(shortCurrency.Type) + "!";
    const std::string text = "Buy missing " + shortCurrency.GetTextIcon() + " " + std::to_string(missing) + "?";
    if (dialogs == nullptr) {
        Engine::Log::Warning("[CurrencyWallet] No dialog system for: " + header);
        return;
    }
    // The weak pointer lets the button see whether the wallet is gone without keeping the token
    // alive itself. Price and amount are captured by value, so the player pays what the dialog
    // showed even if the balance changes meanwhile.
    const std::weak_ptr<char> alive = lifeToken;
    // The port outlives the dialogs it opened, the wallet may not.
    IDialogPort* port = dialogs;
    dialogs->ConversionDialog(header, text, price.ToString(), [this, alive, port, price, missingCurrency]() {
        // Runs before the payment, since a payment that falls short opens a new dialog, which must
        // not be cleared along with this one.
        port->ClearStack();
        if (alive.expired()) {
            return;
        }
        const std::string id = missingCurrency.GetTypeNameAsId() + "_to_" + price.GetTypeNameAsId();
        // The purchase that needed the coins is not repeated: the player buys again.
        if (SubstractCurrency(price, Analytics::Sink::CurrencyConversion, id)) {
            // Reached only once the price has been paid, so coins are not handed out for a failed
            // payment.
            AddCurrency(missingCurrency, Analytics::Source::CurrencyConversion, id);
        }
    });
}

void CurrencyWallet::ShowTextDialog(const std::string& header, const std::string& text) const {
    IDialogPort::TextDialogOn(dialogs, "CurrencyWallet", header, text);
}

} // namespace Kivvy
