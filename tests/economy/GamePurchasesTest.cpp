/*
 * Runs the purchases of a real game scene and checks the wallet, the dialogs and the effect of
 * each. Shop starts the scene, hands out trucks in the state a test needs and sets balances
 * directly, so prices can be tested to the unit. The paid actions share one table of cases, each
 * run once with too little money and once with enough in the same scene. The other tests cover
 * refusals with a full wallet, the question about part duplicates, the lookup of parts by name and
 * the effects of VIP.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "fleet/ScrapMechanic.h"
#include "fleet/Truck.h"
#include "fleet/TruckData.h"
#include "fleet/VehiclePart.h"
#include "shell/Game.h"
#include "support/GameSceneHarness.h"
#include "ui/ButtonSettings.h"
#include "ui/DialogSystem.h"
#include "ui/DialogWindow.h"
#include "world/CityData.h"

using namespace Kivvy;

namespace {

// The game scene with helpers for buying things in it.
class Shop {
public:
    // Dialogs left from starting the scene are closed, so OpenDialogs counts from zero and the top
    // dialog belongs to the action under test.
    Shop() {
        harness.Start();
        DialogSystem::ClearStack();
    }

    Game& TheGame() { return harness.Game(); }
    std::int64_t Balance(CurrencyType type) { return TheGame().PlayerWallet().AmountOf(type); }
    // Replaces the wallet entry outright instead of earning or spending, so the balance is exact
    // whatever was there before.
    void SetBalance(CurrencyType type, std::int64_t amount) {
        TheGame().PlayerWallet().currencies[type] = Currency(type, amount);
    }
    static std::string TopHeader() {
        const DialogWindow* top = DialogSystem::TopDialog();
        return top != nullptr ? top->Header() : "";
    }
    static std::size_t OpenDialogs() {
        return DialogSystem::Instance() != nullptr ? DialogSystem::Instance()->WindowCount() : 0;
    }
    // Needs an open dialog with a button at that index; tests check TopHeader or set the dialog up
    // first. In the questions used here button 0 declines and button 1 confirms.
    static void ClickTop(int index) { DialogSystem::TopDialog()->ButtonAt(index)->Click(); }

    // The first truck for sale that matches, made owned; it stands in a city. None, and a failure, when no truck
    // matches: callers assert on it before they use it.
    template <class Predicate> Truck* OwnedTruckWhere(Predicate matches) {
        Game& game = TheGame();
        auto found = std::find_if(game.World().allTrucks.begin(), game.World().allTrucks.end(),
                                  [&](const Truck* truck) { return !truck->Owned() && matches(*truck); });
        if (found == game.World().allTrucks.end()) {
            ADD_FAILURE() << "no truck for sale matches";
            return nullptr;
        }
        // The truck is granted as a reward and not bought, so no test has to fund it first.
        // RefusalsBeforeAnyPayment relies on this, as it sets its balances before asking for a
        // truck.
        EXPECT_TRUE((*found)->GrantReward(game, Analytics::Source::BuyTruck, "test"));
        return *found;
    }
    // The truck must have at least one trailer as well as the rarity asked for.
    Truck* OwnedTruck(VehicleRarity rarity = VehicleRarity::Common) {
        return OwnedTruckWhere(
            [rarity](const Truck& truck) { return truck.rarity == rarity && !truck.trailers.empty(); });
    }
    Truck* OwnedTruckWithTrailers(std::size_t trailers) {
        return OwnedTruckWhere([trailers](const Truck& truck) { return truck.trailers.size() >= trailers; });
    }

    // An owned truck on its way to a neighbouring city; none, and a failure, when it could not leave.
    Truck* TruckOnTheRoad() {
        Truck* truck = OwnedTruck();
        CityData* start = truck != nullptr ? truck->CurrentCity() : nullptr;
        if (start == nullptr) {
            ADD_FAILURE() << "no owned truck stands in a city";
            return nullptr;
        }
        // Takes the first unlocked neighbour, so the route is a single leg from the city where the
        // truck stands.
        for (const auto& entry : start->edges) {
            if (entry.city->unlocked) {
                EXPECT_TRUE(truck->StartRoute({start, entry.city}, harness.wall.UtcNow()));
                return truck;
            }
        }
        ADD_FAILURE() << "no unlocked neighbour of " << start->name;
        return nullptr;
    }

    // Public because the cases need its wall clock for the time of a route.
    KivvyTest::GameSceneHarness harness;
};

} // namespace

// With one unit too few in the wallet each action refuses and changes nothing; with enough it pays exactly the
// price and acts.
TEST(GamePurchasesTest, EveryPaidActionPaysFirstAndActsOnlyOncePaid) {
    // A row of the table. The price is not a field, because it often depends on the scene: arrange
    // leaves it in the shared variable below.
    struct Case {
        std::string name;
        CurrencyType currency;
        // Sets the scene up and the price; then the action, and whether it took effect.
        std::function<void(Shop&)> arrange;
        std::function<void(Shop&)> act;
        std::function<bool(Shop&)> acted;
    };
    // The case functions capture these by reference. The pointers lead into the scene of the
    // current Shop, which ends with its turn of the loop, so each arrange must set the ones its
    // case uses anew.
    std::int64_t price = 0;
    Truck* truck = nullptr;
    Vehicle* trailer = nullptr;
    VehiclePart* part = nullptr;
    int purchases = 0;
    std::int64_t scrapBefore = 0;
    const std::vector<Case> cases = {
        {"refill", CurrencyType::Zindo,
         [&](Shop& shop) {
             truck = shop.OwnedTruck();
             ASSERT_NE(truck, nullptr);
             // The range is emptied before the price is asked, so the price is the one for a truck
             // that has nothing left.
             truck->truckData->routeRange = 0.0f;
             price = truck->InstantRefillPrice().Amount;
         },
         [&](Shop& shop) {
             // Refilling asks first; payment comes with the click on button 1, in the short round
             // as well as the paid one.
             shop.TheGame().RefillTruck(truck);
             EXPECT_EQ(Shop::TopHeader(), "Refill truck");
             Shop::ClickTop(1);
         },
         [&](Shop&) { return truck->truckData->routeRange >= truck->Range(); }},
        {"finish route", CurrencyType::Zindo,
         [&](Shop& shop) {
             // On the road the truck has no current city, which is how the case tells a finished
             // route from a running one.
             truck = shop.TruckOnTheRoad();
             ASSERT_NE(truck, nullptr);
             price = truck->InstantFinishPrice().Amount;
         },
         [&](Shop& shop) { shop.TheGame().InstantFinishRoute(*truck, shop.harness.wall.UtcNow()); },
         [&](Shop&) { return truck->CurrentCity() != nullptr; }},
        {"finish scraping", CurrencyType::Zindo,
         [&](Shop& shop) {
             truck = shop.OwnedTruck(VehicleRarity::Rare);
             ASSERT_NE(truck, nullptr);
             ASSERT_FALSE(truck->allParts.empty());
             // Three duplicates are added and given to the scrapper at once, so there is a running
             // job with a cost to finish.
             truck->allParts.front()->AddDuplicates(3);
             truck->ScrapParts(*truck->allParts.front(), 3);
             // Read after the job has started, so that the difference measured later is what
             // finishing it pays out.
             scrapBefore = shop.Balance(CurrencyType::Scrap);
             price = truck->scrapMechanic.InstantFinishCost().Amount;
         },
         [&](Shop& shop) { shop.TheGame().InstantFinishScraping(*truck); },
         [&](Shop& shop) {
             // Idle alone would not show that the yield arrived: 3 parts must bring 15 scrap, 5
             // for each.
             return truck->scrapMechanic.State() == ScrapMechanicState::Idle &&
                    shop.Balance(CurrencyType::Scrap) == scrapBefore + 15;
         }},
        {"part duplicates", CurrencyType::Scrap,
         [&](Shop& shop) {
             truck = shop.OwnedTruck(VehicleRarity::Rare);
             ASSERT_NE(truck, nullptr);
             ASSERT_FALSE(truck->allParts.empty());
             part = truck->allParts.front().get();
             // The counter outlives the scene, so it is set back for this case.
             purchases = 0;
             // Must equal the 40 scrap in the call below, as the loop sets the balance from this
             // variable.
             price = 40;
         },
         [&](Shop& shop) {
             shop.TheGame().PurchasePartDuplicates(*part, 5, Currency(CurrencyType::Scrap, 40), [&] { ++purchases; });
             EXPECT_EQ(Shop::TopHeader(), "Convert currency?");
             Shop::ClickTop(1);
         },
         [&](Shop&) { return part->Duplicates() == 5 && purchases == 1; }},
        {"truck", CurrencyType::Coins,
         [&](Shop& shop) {
             ASSERT_FALSE(shop.TheGame().World().allTrucks.empty());
             // Must be a truck still for sale; if it were owned already, the short round would
             // fail at its check that nothing took effect.
             truck = shop.TheGame().World().allTrucks.back();
             price = truck->cost.Amount;
         },
         [&](Shop& shop) { shop.TheGame().BuyTruck(*truck); }, [&](Shop&) { return truck->Owned(); }},
        {"reactivation", CurrencyType::Coins,
         [&](Shop& shop) {
             truck = shop.OwnedTruck();
             ASSERT_NE(truck, nullptr);
             // The flag is set directly, as the case needs a deactivated truck and not the way it
             // became one.
             truck->truckData->deactivated = true;
             price = Currency::ReactivateFlatCost.Amount;
         },
         [&](Shop& shop) { shop.TheGame().ReactivateTruck(*truck); },
         [&](Shop&) { return !truck->truckData->deactivated; }},
        {"trailer", CurrencyType::Coins,
         [&](Shop& shop) {
             // With two trailers or more, one can be left to buy although the truck already has
             // one.
             truck = shop.OwnedTruckWithTrailers(2);
             ASSERT_NE(truck, nullptr);
             auto notBought = std::find_if(truck->trailers.begin(), truck->trailers.end(),
                                           [&](const auto& t) { return !truck->truckData->TrailerOwned(t->uid); });
             // Checked before the iterator is dereferenced in the next step.
             ASSERT_NE(notBought, truck->trailers.end());
             trailer = notBought->get();
             price = trailer->cost.Amount;
         },
         [&](Shop& shop) { shop.TheGame().BuyTrailer(*truck, *trailer); },
         [&](Shop&) { return truck->truckData->TrailerOwned(trailer->uid); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shop shop;
        // Cleared so that an arrange which sets no price is caught below instead of running with
        // the price of the case before.
        price = 0;
        // An ASSERT inside a lambda leaves just that lambda; this wrapper turns it into the end of
        // the test, before act uses a null pointer.
        ASSERT_NO_FATAL_FAILURE(c.arrange(shop));
        // A price of zero would make the short balance -1 and the refusal meaningless.
        ASSERT_GT(price, 0);
        const std::int64_t scrap = shop.Balance(CurrencyType::Scrap);

        // For the 40 scrap of the part duplicates the short round holds 39 and must keep 39; the
        // paid round holds 47 and must end with 7.
        shop.SetBalance(c.currency, price - 1);
        c.act(shop);
        EXPECT_FALSE(c.acted(shop));
        EXPECT_EQ(shop.Balance(c.currency), price - 1);
        EXPECT_GE(Shop::OpenDialogs(), 1u) << "the wallet told the player";
        // Shows that a refused action does not pay out scrap either. When scrap is the currency,
        // the balance was just set and has been checked above.
        if (c.currency != CurrencyType::Scrap) {
            EXPECT_EQ(shop.Balance(CurrencyType::Scrap), scrap);
        }
        // The shortage dialog, and a question that may still be under it, would otherwise be on
        // the stack when the second round reads the top header.
        DialogSystem::ClearStack();

        // The 7 left over shows that exactly the price was taken, and once; a wallet simply
        // emptied would end at 0.
        shop.SetBalance(c.currency, price + 7);
        c.act(shop);
        EXPECT_TRUE(c.acted(shop));
        EXPECT_EQ(shop.Balance(c.currency), 7);
    }
}

TEST(GamePurchasesTest, RefusalsBeforeAnyPayment) {
    Shop shop;
    Game& game = shop.TheGame();
    // With plenty of both currencies, a refusal below cannot come from a lack of money.
    shop.SetBalance(CurrencyType::Coins, 1'000'000);
    shop.SetBalance(CurrencyType::Zindo, 1'000'000);
    Engine::LogCapture logs;

    game.RefillTruck(nullptr);
    EXPECT_TRUE(logs.Contains("[Game] Truck is null"));
    EXPECT_EQ(Shop::OpenDialogs(), 0u);

    Truck* ownedTruck = shop.OwnedTruck();
    ASSERT_NE(ownedTruck, nullptr);
    Truck& owned = *ownedTruck;
    Truck* forSale = nullptr;
    for (Truck* truck : game.World().allTrucks) {
        // Keeps the last truck in the list that is not owned.
        forSale = truck->Owned() ? forSale : truck;
    }
    ASSERT_NE(forSale, nullptr);
    ASSERT_FALSE(forSale->trailers.empty());
    // Four refusals: a truck already owned, reactivating one that is not owned, a trailer for a
    // truck that is not owned, and a trailer the truck already has.
    EXPECT_FALSE(game.BuyTruck(owned));
    EXPECT_FALSE(game.ReactivateTruck(*forSale));
    EXPECT_FALSE(game.BuyTrailer(*forSale, *forSale->trailers.front()));
    ASSERT_TRUE(owned.equippedTrailer != nullptr);
    EXPECT_FALSE(game.BuyTrailer(owned, *owned.equippedTrailer));
    EXPECT_TRUE(logs.Contains("[Game] Trying to buy trailer that is already owned for this truck. Trailer uid:" +
                              owned.equippedTrailer->uid));

    // Nothing is being scrapped, so there is no job to finish; the player gets a dialog and is not
    // charged.
    game.InstantFinishScraping(owned);
    EXPECT_EQ(Shop::TopHeader(), "Scraping");
    DialogSystem::ClearStack();

    EXPECT_EQ(shop.Balance(CurrencyType::Coins), 1'000'000);
    EXPECT_EQ(shop.Balance(CurrencyType::Zindo), 1'000'000);
}

TEST(GamePurchasesTest, PartDuplicateQuestion) {
    Shop shop;
    Game& game = shop.TheGame();
    Truck* truck = shop.OwnedTruck(VehicleRarity::Rare);
    ASSERT_NE(truck, nullptr);
    ASSERT_FALSE(truck->allParts.empty());
    VehiclePart& part = *truck->allParts.front();
    int purchases = 0;
    // Offers 4 duplicates for 30 Zindo; the callback counts completed purchases over all three
    // rounds.
    auto ask = [&] { game.PurchasePartDuplicates(part, 4, Currency(CurrencyType::Zindo, 30), [&] { ++purchases; }); };

    // Declining changes nothing.
    shop.SetBalance(CurrencyType::Zindo, 100);
    ask();
    Shop::ClickTop(0);
    EXPECT_EQ(Shop::OpenDialogs(), 0u);
    EXPECT_EQ(part.Duplicates(), 0);

    // Short: the question stays open under the shortage dialog.
    shop.SetBalance(CurrencyType::Zindo, 10);
    ask();
    Shop::ClickTop(1);
    // Two dialogs: the question and the shortage above it. Removing the top one must bring the
    // same question back.
    EXPECT_EQ(Shop::OpenDialogs(), 2u);
    EXPECT_NE(Shop::TopHeader(), "Convert currency?");
    DialogSystem::RemoveFromTop();
    EXPECT_EQ(Shop::TopHeader(), "Convert currency?");

    // Confirmed and paid: every dialog closes.
    shop.SetBalance(CurrencyType::Zindo, 100);
    // Confirms the question left open by the short round, without asking again, so it must still
    // work after a failed payment.
    Shop::ClickTop(1);
    EXPECT_EQ(part.Duplicates(), 4);
    // One call in all: neither the declined nor the short attempt may have run the callback.
    EXPECT_EQ(purchases, 1);
    EXPECT_EQ(Shop::OpenDialogs(), 0u);
    // 100 less the price of 30.
    EXPECT_EQ(shop.Balance(CurrencyType::Zindo), 70);
}

TEST(GamePurchasesTest, PartsAreFoundByExactTruckAndPartNames) {
    Shop shop;
    Game& game = shop.TheGame();
    const Truck* truck = nullptr;
    for (const Truck* candidate : game.World().allTrucks) {
        // Keeps the first truck with at least two parts. The second part is used, so a lookup that
        // returned the first part of the truck would be noticed.
        truck = truck == nullptr && candidate->allParts.size() >= 2 ? candidate : truck;
    }
    ASSERT_NE(truck, nullptr);
    const VehiclePart& second = *truck->allParts[1];
    std::string shouted = second.name;
    std::transform(shouted.begin(), shouted.end(), shouted.begin(), ::toupper);
    // Without a lower-case letter in the name, both spellings would be equal and the check on case
    // would prove nothing.
    ASSERT_NE(shouted, second.name);

    // Compares addresses: the result must be the truck's own part and not an equal one elsewhere.
    EXPECT_EQ(game.GetPartForSpecificTruckByName(second.name, truck->vehicleName), &second);
    EXPECT_EQ(game.GetPartForSpecificTruckByName(shouted, truck->vehicleName), nullptr);
    EXPECT_EQ(game.GetPartForSpecificTruckByName(second.name, "no such truck"), nullptr);
}

TEST(GamePurchasesTest, VipHalvesEveryRefillAndCountsAsAPurchase) {
    Shop shop;
    Game& game = shop.TheGame();
    // Must be false beforehand, or the check after GrantVip would show nothing.
    ASSERT_FALSE(game.saveData.purchaseOccured);
    game.GrantVip();
    EXPECT_TRUE(game.saveData.isVIP);
    EXPECT_TRUE(game.saveData.purchaseOccured);
    // Goes through every truck, owned or for sale, so the modifier must not depend on ownership.
    for (const Truck* truck : game.World().allTrucks) {
        EXPECT_FLOAT_EQ(truck->RefuelTimeModifier(), Truck::VIP_REFUEL_TIME_MODIFIER) << truck->vehicleName;
    }
}
