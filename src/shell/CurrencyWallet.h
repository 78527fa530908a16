#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/json/OrderedMap.h"
#include "services/Analytics.h"
#include "shell/Currency.h"
#include "shell/CurrencyTypeJson.h"

namespace Kivvy {

class IDialogPort;

// The player's balances. Every change goes through AddCurrency or SubstractCurrency and names an analytics
// source or sink; a shortage is answered with a dialog, for coins with an offer to pay the missing coins in Zindo.
class CurrencyWallet {
public:
    CurrencyWallet();
    CurrencyWallet(const CurrencyWallet& other);
    CurrencyWallet& operator=(const CurrencyWallet& other);

    // Where the wallet's dialogs open; it must outlive the wallet. Not copied by assignment: the wallet keeps its
    // own place. None: each dialog becomes a warning.
    void SetDialogs(IDialogPort* port) { dialogs = port; }

    // Adds to the balance of the currency's type; a negative amount lowers it.
    void AddCurrency(const Currency& currency, Analytics::Source source, std::string_view sourceId);
    // Pays the cost when it can be afforded; otherwise runs the shortage handling and returns false.
    bool SubstractCurrency(const Currency& cost, Analytics::Sink sink, std::string_view sinkId);
    // Whether the cost can be paid now. With showDialog, a shortage opens the dialog of its currency.
    bool HasEnoughCurrency(const Currency& cost, bool showDialog);

    // The balance of a type, or none when the wallet does not hold it.
    const Currency* Find(CurrencyType type) const { return currencies.Find(type); }
    std::int64_t AmountOf(CurrencyType type) const;

    template <class A> void Members(A& a) { a("currencies", currencies); }

    // One entry per type, in this order; saved.
    Engine::Json::OrderedMap<CurrencyType, Currency> currencies;
    // Short currency -> paying currency -> paying units per short unit. Fixed; not saved.
    std::map<CurrencyType, std::map<CurrencyType, float>> currencyConversionTable;

private:
    // Offers to pay the missing part of the short currency in the paying currency.
    void ConvertCurrency(const Currency& shortCurrency, CurrencyType payingType);
    void ShowTextDialog(const std::string& header, const std::string& text) const;

    IDialogPort* dialogs = nullptr;
    // A confirm button that outlives the wallet does nothing.
    std::shared_ptr<char> lifeToken = std::make_shared<char>();
};

} // namespace Kivvy
