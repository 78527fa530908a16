/*
 * Pays, credits and queries a wallet, and checks both the balances left behind and what the player
 * and the analytics service would see. Dialogs and reported events land as text lines in one
 * shared list, so a test can check their order against each other. A shortage of coins leads to a
 * purchase offer whose confirm callback is stored and run by hand, which lets a test look at the
 * wallet before and after it. Tests with several phases empty the list between them, since the
 * expected lines are compared as a whole.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "platform/AnalyticsService.h"
#include "services/Analytics.h"
#include "shell/Currency.h"
#include "shell/CurrencyWallet.h"
#include "shell/CurrencyWithLevelMultiplier.h"
#include "shell/IDialogPort.h"

namespace {

using Kivvy::Analytics;
using Kivvy::Currency;
using Kivvy::CurrencyType;
using Kivvy::CurrencyWallet;

// Records what the wallet would show and report, in order: a reported event as its name and the values of its
// own parameters (those after the two time parameters, which are all the base parameters while no game runs).
class RecordingServices : public Kivvy::IDialogPort, public Platform::AnalyticsService {
public:
    // Plain and centred dialogs get different prefixes, so a wallet that switched from one to the
    // other would fail the comparison.
    void TextDialog(const std::string& header, const std::string& text) override {
        events.push_back("dialog " + header + " / " + text);
    }
    void CenteredTextDialog(const std::string& header, const std::string& text) override {
        events.push_back("centred dialog " + header + " / " + text);
    }
    void ZindoShortDialog() override { events.push_back("zindo shop"); }
    // Keeps the callback instead of running it, as a dialog waiting for the player would. A later
    // conversion replaces the stored one, so confirm belongs to the last offer shown.
    void ConversionDialog(const std::string& header, const std::string& text, const std::string& priceLabel,
                          std::function<void()> onConfirm) override {
        events.push_back("conversion " + header + " / " + text + " / " + priceLabel);
        confirm = std::move(onConfirm);
    }
    void ClearStack() override { events.push_back("clear"); }
    Engine::Result<void> LogEvent(std::string_view name,
                                  const std::vector<Platform::AnalyticsParameter>& parameters) override {
        std::string line(name);
        // Starts after the two time parameters, whose values would change from run to run. With
        // two parameters or fewer the line is the bare event name.
        for (std::size_t i = 2; i < parameters.size(); ++i) {
            std::visit(
                [&line](const auto& value) {
                    // The branch has to be chosen at compile time: std::to_string has no overload
                    // for a string, so a plain if would not compile for that alternative.
                    if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>) {
                        line += " " + value;
                    } else {
                        line += " " + std::to_string(value);
                    }
                },
                parameters[i].value);
        }
        events.push_back(line);
        return {};
    }
    Engine::Result<void> SetUserProperty(std::string_view, std::string_view) override { return {}; }

    std::vector<std::string> events;
    std::function<void()> confirm;

private:
    // Declared last, so it is built after events and confirm and destroyed before them. While it
    // exists, the list that LogEvent appends to exists too.
    Analytics::ScopedService scope{*this};
};

// Gives each test a fresh wallet wired to its own recorder. The wallet holds a pointer to
// services, so services must stay declared first: it is then built before the wallet and destroyed
// after it.
class CurrencyWalletTest : public ::testing::Test {
protected:
    CurrencyWalletTest() { wallet.SetDialogs(&services); }

    // Writes the amount straight into the wallet's entry instead of going through AddCurrency,
    // which would report an event and add a line to the list.
    void SetBalance(CurrencyType type, std::int64_t amount) { wallet.currencies[type].Amount = amount; }

    RecordingServices services;
    CurrencyWallet wallet;
};

} // namespace

// Compares a vector of pairs rather than looking up single amounts, so the iteration order and the
// number of currencies are pinned along with the balances. Each entry's own Type must also agree
// with the key it is stored under.
TEST_F(CurrencyWalletTest, NewWalletHoldsTheStartingBalancesInOrder) {
    std::vector<std::pair<CurrencyType, std::int64_t>> balances;
    for (const auto& [type, currency] : wallet.currencies) {
        EXPECT_EQ(currency.Type, type);
        balances.emplace_back(type, currency.Amount);
    }
    EXPECT_EQ(balances, (std::vector<std::pair<CurrencyType, std::int64_t>>{{CurrencyType::Coins, 150},
                                                                            {CurrencyType::Zindo, 20},
                                                                            {CurrencyType::Scrap, 10},
                                                                            {CurrencyType::CityKeys, 0}}));
}

TEST_F(CurrencyWalletTest, MissingCoinsAreOfferedForZindoAndBoughtOnConfirm) {
    SetBalance(CurrencyType::Coins, 100);
    SetBalance(CurrencyType::Zindo, 5);
    // Offering the purchase counts as a failed payment: the result is false and the coins stay at
    // 100 until the player confirms.
    EXPECT_FALSE(wallet.SubstractCurrency(Currency(CurrencyType::Coins, 120), Analytics::Sink::Job, "Blue Hauler"));
    // 20 missing coins at one Zindo per 8, rounded up: 3.
    ASSERT_EQ(services.events,
              (std::vector<std::string>{"conversion Not enough Coins! / Buy missing <sprite=2> 20? / <sprite=1> 3"}));
    EXPECT_EQ(wallet.AmountOf(CurrencyType::Coins), 100);

    services.events.clear();
    // Confirming closes the dialog first, then takes the Zindo, then adds the coins. Only the
    // shortage is bought: 5 - 3 leaves 2 Zindo and 100 + 20 gives 120 coins, exactly the price
    // that was asked.
    services.confirm();
    EXPECT_EQ(services.events, (std::vector<std::string>{"clear", "zindo_used currency_conversion 3 coins_to_zindo",
                                                         "coins_received currency_conversion 20 coins_to_zindo"}));
    EXPECT_EQ(wallet.AmountOf(CurrencyType::Zindo), 2);
    EXPECT_EQ(wallet.AmountOf(CurrencyType::Coins), 120);
    // The trip itself is not paid: the player starts it again.
}

// The offer is shown even when the player cannot afford it; the Zindo balance matters on confirm.
// Here 17 / 8 is 2.125, rounded up to 3, against a balance of 1, so the shop opens and neither
// balance moves.
TEST_F(CurrencyWalletTest, ConversionWithoutEnoughZindoOpensTheZindoShop) {
    SetBalance(CurrencyType::Coins, 0);
    SetBalance(CurrencyType::Zindo, 1);
    // The second argument asks the wallet to tell the player about a shortage. With false the same
    // check on coins stays silent.
    EXPECT_FALSE(wallet.HasEnoughCurrency(Currency(CurrencyType::Coins, 17), true));
    ASSERT_EQ(services.events.size(), 1u);
    EXPECT_EQ(services.events[0], "conversion Not enough Coins! / Buy missing <sprite=2> 17? / <sprite=1> 3");
    services.events.clear();
    services.confirm();
    EXPECT_EQ(services.events, (std::vector<std::string>{"clear", "zindo shop"}));
    EXPECT_EQ(wallet.AmountOf(CurrencyType::Coins), 0);
    EXPECT_EQ(wallet.AmountOf(CurrencyType::Zindo), 1);
}

// Walks the price of a coin shortage from one coin to the largest 64-bit amount. For 9e9 coins the
// precision shows in the label: 8999999488 / 8 is 1124999936, shown as 1.12B, while an exact
// 1125000000 would be a tie and round to 1.13B.
TEST_F(CurrencyWalletTest, ConversionPriceRoundsUpInSinglePrecisionAndStaysInsideItsRange) {
    const struct {
        std::int64_t missing;
        const char* price;
    } cases[] = {
        {1, "<sprite=1> 1"},
        {8, "<sprite=1> 1"},
        {9, "<sprite=1> 2"},
        {8000, "<sprite=1> 1.00K"},
        {9'000'000'000, "<sprite=1> 1.12B"}, // In single precision 9e9 is 8999999488.
        // A shortage whose price passes 32 bits is held at the largest price, not wrapped to a negative one.
        {std::numeric_limits<std::int64_t>::max(), "<sprite=1> 2.15B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        services.events.clear();
        // With no coins at all, the shortage equals the amount asked for, so c.missing is exactly
        // what gets priced.
        SetBalance(CurrencyType::Coins, 0);
        EXPECT_FALSE(wallet.HasEnoughCurrency(Currency(CurrencyType::Coins, c.missing), true));
        ASSERT_EQ(services.events.size(), 1u);
        const std::string& shown = services.events[0];
        // The price label is the last field of the recorded line, so the text after the final
        // separator is the price alone.
        EXPECT_EQ(shown.substr(shown.rfind(" / ") + 3), c.price);
    }
    // The stored callback is still the one from the last row. Its price was held at the 32-bit
    // maximum, 2147483647, so this balance pays for it exactly and ends at 0. The coins start at
    // 0, so adding the full 64-bit maximum does not overflow.
    SetBalance(CurrencyType::Zindo, std::numeric_limits<std::int32_t>::max());
    services.confirm();
    EXPECT_EQ(wallet.AmountOf(CurrencyType::Zindo), 0);
    EXPECT_EQ(wallet.AmountOf(CurrencyType::Coins), std::numeric_limits<std::int64_t>::max());
}

// Only coins get a conversion offer. City keys and scrap name the missing amount, 5 - 2 = 3 and 11
// - 10 = 1, while a shortage of Zindo opens the shop without a figure. No analytics line appears,
// because a refused payment is not reported as spending.
TEST_F(CurrencyWalletTest, ShortagesOfOtherCurrenciesTellHowMuchIsMissing) {
    SetBalance(CurrencyType::CityKeys, 2);
    EXPECT_FALSE(wallet.SubstractCurrency(Currency(CurrencyType::CityKeys, 5), Analytics::Sink::CityUnlock, "Phoenix"));
    EXPECT_FALSE(wallet.SubstractCurrency(Currency(CurrencyType::Zindo, 21), Analytics::Sink::Shop, "x"));
    EXPECT_FALSE(wallet.SubstractCurrency(Currency(CurrencyType::Scrap, 11), Analytics::Sink::Shop, "x"));
    EXPECT_EQ(services.events,
              (std::vector<std::string>{"dialog Not enough city keys! / You need 3 more city keys", "zindo shop",
                                        "dialog Not enough scrap! / You need 1 more scrap"}));
    EXPECT_EQ(wallet.AmountOf(CurrencyType::CityKeys), 2);
}

// The first half shows that a check with the flag off leaves no trace, whether it passes or fails.
// The second half shows that completed payments and credits are reported, with the amount as it
// was passed in.
TEST_F(CurrencyWalletTest, QuietChecksAndPaymentsReportOnlyWhatHappened) {
    EXPECT_TRUE(wallet.HasEnoughCurrency(Currency(CurrencyType::Coins, 150), false));
    EXPECT_FALSE(wallet.HasEnoughCurrency(Currency(CurrencyType::Coins, 151), false));
    EXPECT_FALSE(wallet.HasEnoughCurrency(Currency(CurrencyType::Scrap, 50), false));
    // A negative amount is refused even though the balance of 20 is larger, so a plain comparison
    // of balance and price is not enough.
    EXPECT_FALSE(wallet.HasEnoughCurrency(Currency(CurrencyType::Zindo, -1), false));
    EXPECT_TRUE(services.events.empty());

    // Paying the whole balance is allowed: 150 - 150 leaves 0.
    EXPECT_TRUE(wallet.SubstractCurrency(Currency(CurrencyType::Coins, 150), Analytics::Sink::RefillTruck, "Blue"));
    // A credit of zero changes no balance but is still reported.
    wallet.AddCurrency(Currency(CurrencyType::Scrap, 0), Analytics::Source::Scrap, "scrap");
    // Unlike a payment, a credit accepts a negative amount: 20 + (-5) leaves 15, and the event
    // carries -5.
    wallet.AddCurrency(Currency(CurrencyType::Zindo, -5), Analytics::Source::Shop, "refund");
    EXPECT_EQ(services.events,
              (std::vector<std::string>{"coins_used refill_truck 150 Blue", "scrap_received scrap 0 scrap",
                                        "zindo_received shop -5 refund"}));
    EXPECT_EQ(wallet.AmountOf(CurrencyType::Coins), 0);
    EXPECT_EQ(wallet.AmountOf(CurrencyType::Zindo), 15);
}

TEST_F(CurrencyWalletTest, CurrenciesTheWalletDoesNotHoldAreRefused) {
    // Removes the entry itself, which differs from a balance of 0: even an amount of zero is then
    // refused.
    wallet.currencies.Erase(CurrencyType::Scrap);
    wallet.AddCurrency(Currency(CurrencyType::Scrap, 5), Analytics::Source::Scrap, "scrap");
    // The flag is off, yet the dialog appears. It silences shortages, not the refusal of a
    // currency the wallet has no entry for, so the expected list holds the refusal twice.
    EXPECT_FALSE(wallet.HasEnoughCurrency(Currency(CurrencyType::Scrap, 0), false));
    const std::string refused = "dialog Unsupported wallet! / Currency cannot be added to the specified wallet!";
    EXPECT_EQ(services.events, (std::vector<std::string>{refused, refused}));

    services.events.clear();
    Currency coins(CurrencyType::Coins, 10);
    // At this level a refusal is a returned value holding a header and a text, and the amount
    // stays untouched. The text names the receiving currency first. When the types match, the
    // result is empty and the amount grows, 10 + 5 = 15.
    const Kivvy::MaybeRefusal mixed = coins.AddCurrency(Currency(CurrencyType::CityKeys, 4));
    EXPECT_EQ(coins.Amount, 10);
    ASSERT_TRUE(mixed.has_value());
    EXPECT_EQ(mixed->header, "Unsupported currency!");
    EXPECT_EQ(mixed->text, "Can't add coins to city keys");
    EXPECT_TRUE(services.events.empty()) << "the refusal is the caller's to show";
    EXPECT_FALSE(coins.AddCurrency(Currency(CurrencyType::Coins, 5)).has_value());
    EXPECT_EQ(coins.Amount, 15);
}

// The callback can outlive the wallet that created it, as when a dialog is still open while its
// owner goes away. It may still close the dialog but must not touch the wallet.
TEST_F(CurrencyWalletTest, AConfirmArrivingAfterTheWalletIsGoneDoesNothing) {
    std::function<void()> late;
    {
        CurrencyWallet shortLived;
        shortLived.SetDialogs(&services);
        shortLived.currencies[CurrencyType::Coins].Amount = 0;
        EXPECT_FALSE(shortLived.HasEnoughCurrency(Currency(CurrencyType::Coins, 8), true));
        // The copy keeps the callable alive beyond the inner scope. Eight coins cost 1 Zindo and a
        // new wallet holds 20, so a living wallet would have bought the coins here; the missing
        // purchase events show that it did not.
        late = services.confirm;
    }
    services.events.clear();
    late();
    EXPECT_EQ(services.events, (std::vector<std::string>{"clear"}));
}

// Covers the currency value types without a wallet: the icon and shortened amount in the text
// form, scaling by player level, and payment from a single amount.
TEST(CurrencyTest, TextFormsAndLevelMultipliers) {
    const struct {
        Currency currency;
        const char* text;
    } texts[] = {
        {Currency(CurrencyType::Coins, 999), "<sprite=2> 999"},
        {Currency(CurrencyType::Coins, 1234), "<sprite=2> 1.23K"},
        {Currency(CurrencyType::Coins, 1125), "<sprite=2> 1.13K"}, // An exact tie rounds away from zero.
        {Currency(CurrencyType::Zindo, 1'500'000), "<sprite=1> 1.50M"},
        {Currency(CurrencyType::Scrap, 999'999), "<sprite=11> 1,000.00K"},
        {Currency(CurrencyType::CityKeys, 999'999'999), "<sprite=0> 1.00B"},
        {Currency(CurrencyType::Coins, -2500), "<sprite=2> -2.50K"},
    };
    for (const auto& c : texts) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.currency.ToString(), c.text);
    }

    Kivvy::CurrencyWithLevelMultiplier scaled{Currency(CurrencyType::Coins, 1500), true};
    // The level is a plain factor, 1500 * 4 = 6000, and applies only when the flag is set. The
    // flag also changes the text: the scaled amount is written in full as 6000, while the flat one
    // is shortened to 1.50K.
    EXPECT_EQ(scaled.GetAmountByPlayerLevelAsLong(4), 6000);
    EXPECT_EQ(scaled.GetCurrencyByPlayerLevel(4), Currency(CurrencyType::Coins, 6000));
    EXPECT_EQ(scaled.GetAmountByPlayerLevel(4), "<sprite=2> 6000");
    const Kivvy::CurrencyWithLevelMultiplier flat{Currency(CurrencyType::Zindo, 1500), false};
    EXPECT_EQ(flat.GetAmountByPlayerLevelAsLong(4), 1500);
    EXPECT_EQ(flat.GetAmountByPlayerLevel(4), "<sprite=1> 1.50K");

    Currency balance(CurrencyType::Coins, 10);
    // Both refusals must leave the amount at 10, or the payment of exactly 10 that follows could
    // not succeed and end at 0.
    EXPECT_FALSE(balance.SubstractCurrency(Currency(CurrencyType::Coins, 11)));
    EXPECT_FALSE(balance.SubstractCurrency(Currency(CurrencyType::Coins, -1)));
    EXPECT_TRUE(balance.SubstractCurrency(Currency(CurrencyType::Zindo, 10))); // Types are not compared.
    EXPECT_EQ(balance.Amount, 0);
}
