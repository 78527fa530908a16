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
    Shop() {
        harness.Start();
        DialogSystem::ClearStack();
    }

    Game& TheGame() { return harness.Game(); }
    std::int64_t Balance(CurrencyType type) { return TheGame().PlayerWallet().AmountOf(type); }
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
    static void ClickTop(int index) { DialogSystem::TopDialog()->ButtonAt(index)->Click(); }

    // The first truck for sale that matches, made owned; it stands in a city.
    template <class Predicate> Truck& OwnedTruckWhere(Predicate matches) {
        Game& game = TheGame();
        auto found = std::find_if(game.World().allTrucks.begin(), game.World().allTrucks.end(),
                                  [&](const Truck* truck) { return !truck->Owned() && matches(*truck); });
        EXPECT_NE(found, game.World().allTrucks.end());
        EXPECT_TRUE((*found)->GrantReward(game, Analytics::Source::BuyTruck, "test"));
        return **found;
    }
    Truck& OwnedTruck(VehicleRarity rarity = VehicleRarity::Common) {
        return OwnedTruckWhere(
            [rarity](const Truck& truck) { return truck.rarity == rarity && !truck.trailers.empty(); });
    }
    Truck& OwnedTruckWithTrailers(std::size_t trailers) {
        return OwnedTruckWhere([trailers](const Truck& truck) { return truck.trailers.size() >= trailers; });
    }

    // An owned truck on its way to a neighbouring city.
    Truck& TruckOnTheRoad() {
        Truck& truck = OwnedTruck();
        CityData* start = truck.CurrentCity();
        CityData* next = nullptr;
        for (const auto& entry : start->edges) {
            if (entry.city->unlocked) {
                next = entry.city;
                break;
            }
        }
        EXPECT_NE(next, nullptr);
        EXPECT_TRUE(truck.StartRoute({start, next}, harness.wall.UtcNow()));
        return truck;
    }

    KivvyTest::GameSceneHarness harness;
};

} // namespace

// With one unit too few in the wallet each action refuses and changes nothing; with enough it pays exactly the
// price and acts.
TEST(GamePurchasesTest, EveryPaidActionPaysFirstAndActsOnlyOncePaid) {
    struct Case {
        std::string name;
        CurrencyType currency;
        // Sets the scene up and returns the price; then the action, and whether it took effect.
        std::function<std::int64_t(Shop&)> arrange;
        std::function<void(Shop&)> act;
        std::function<bool(Shop&)> acted;
    };
    Truck* truck = nullptr;
    Vehicle* trailer = nullptr;
    VehiclePart* part = nullptr;
    int purchases = 0;
    std::int64_t scrapBefore = 0;
    const std::vector<Case> cases = {
        {"refill", CurrencyType::Zindo,
         [&](Shop& shop) {
             truck = &shop.OwnedTruck();
             truck->truckData->routeRange = 0.0f;
             return truck->InstantRefillPrice().Amount;
         },
         [&](Shop& shop) {
             shop.TheGame().RefillTruck(truck);
             EXPECT_EQ(Shop::TopHeader(), "Refill truck");
             Shop::ClickTop(1);
         },
         [&](Shop&) { return truck->truckData->routeRange >= truck->Range(); }},
        {"finish route", CurrencyType::Zindo,
         [&](Shop& shop) {
             truck = &shop.TruckOnTheRoad();
             return truck->InstantFinishPrice().Amount;
         },
         [&](Shop& shop) { shop.TheGame().InstantFinishRoute(*truck, shop.harness.wall.UtcNow()); },
         [&](Shop&) { return truck->CurrentCity() != nullptr; }},
        {"finish scraping", CurrencyType::Zindo,
         [&](Shop& shop) {
             truck = &shop.OwnedTruck(VehicleRarity::Rare);
             truck->allParts.front()->AddDuplicates(3);
             truck->ScrapParts(*truck->allParts.front(), 3);
             scrapBefore = shop.Balance(CurrencyType::Scrap);
             return truck->scrapMechanic.InstantFinishCost().Amount;
         },
         [&](Shop& shop) { shop.TheGame().InstantFinishScraping(*truck); },
         [&](Shop& shop) {
             return truck->scrapMechanic.State() == ScrapMechanicState::Idle &&
                    shop.Balance(CurrencyType::Scrap) == scrapBefore + 15;
         }},
        {"part duplicates", CurrencyType::Scrap,
         [&](Shop& shop) {
             part = shop.OwnedTruck(VehicleRarity::Rare).allParts.front().get();
             purchases = 0;
             return 40;
         },
         [&](Shop& shop) {
             shop.TheGame().PurchasePartDuplicates(*part, 5, Currency(CurrencyType::Scrap, 40), [&] { ++purchases; });
             EXPECT_EQ(Shop::TopHeader(), "Convert currency?");
             Shop::ClickTop(1);
         },
         [&](Shop&) { return part->Duplicates() == 5 && purchases == 1; }},
        {"truck", CurrencyType::Coins,
         [&](Shop& shop) {
             truck = shop.TheGame().World().allTrucks.back();
             return truck->cost.Amount;
         },
         [&](Shop& shop) { shop.TheGame().BuyTruck(*truck); }, [&](Shop&) { return truck->Owned(); }},
        {"reactivation", CurrencyType::Coins,
         [&](Shop& shop) {
             truck = &shop.OwnedTruck();
             truck->truckData->deactivated = true;
             return Currency::ReactivateFlatCost.Amount;
         },
         [&](Shop& shop) { shop.TheGame().ReactivateTruck(*truck); },
         [&](Shop&) { return !truck->truckData->deactivated; }},
        {"trailer", CurrencyType::Coins,
         [&](Shop& shop) {
             truck = &shop.OwnedTruckWithTrailers(2);
             auto notBought = std::find_if(truck->trailers.begin(), truck->trailers.end(),
                                           [&](const auto& t) { return !truck->truckData->TrailerOwned(t->uid); });
             EXPECT_NE(notBought, truck->trailers.end());
             trailer = notBought->get();
             return trailer->cost.Amount;
         },
         [&](Shop& shop) { shop.TheGame().BuyTrailer(*truck, *trailer); },
         [&](Shop&) { return truck->truckData->TrailerOwned(trailer->uid); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shop shop;
        const std::int64_t price = c.arrange(shop);
        ASSERT_GT(price, 0);
        const std::int64_t scrap = shop.Balance(CurrencyType::Scrap);

        shop.SetBalance(c.currency, price - 1);
        c.act(shop);
        EXPECT_FALSE(c.acted(shop));
        EXPECT_EQ(shop.Balance(c.currency), price - 1);
        EXPECT_GE(Shop::OpenDialogs(), 1u) << "the wallet told the player";
        if (c.currency != CurrencyType::Scrap) {
            EXPECT_EQ(shop.Balance(CurrencyType::Scrap), scrap);
        }
        DialogSystem::ClearStack();

        shop.SetBalance(c.currency, price + 7);
        c.act(shop);
        EXPECT_TRUE(c.acted(shop));
        EXPECT_EQ(shop.Balance(c.currency), 7);
    }
}

TEST(GamePurchasesTest, RefusalsBeforeAnyPayment) {
    Shop shop;
    Game& game = shop.TheGame();
    shop.SetBalance(CurrencyType::Coins, 1'000'000);
    shop.SetBalance(CurrencyType::Zindo, 1'000'000);
    Engine::LogCapture logs;

    game.RefillTruck(nullptr);
    EXPECT_TRUE(logs.Contains("[Game] Truck is null"));
    EXPECT_EQ(Shop::OpenDialogs(), 0u);

    Truck& owned = shop.OwnedTruck();
    Truck* forSale = nullptr;
    for (Truck* truck : game.World().allTrucks) {
        forSale = truck->Owned() ? forSale : truck;
    }
    ASSERT_NE(forSale, nullptr);
    EXPECT_FALSE(game.BuyTruck(owned));
    EXPECT_FALSE(game.ReactivateTruck(*forSale));
    EXPECT_FALSE(game.BuyTrailer(*forSale, *forSale->trailers.front()));
    ASSERT_TRUE(owned.equippedTrailer != nullptr);
    EXPECT_FALSE(game.BuyTrailer(owned, *owned.equippedTrailer));
    EXPECT_TRUE(logs.Contains("[Game] Trying to buy trailer that is already owned for this truck. Trailer uid:" +
                              owned.equippedTrailer->uid));

    game.InstantFinishScraping(owned);
    EXPECT_EQ(Shop::TopHeader(), "Scraping");
    DialogSystem::ClearStack();

    EXPECT_EQ(shop.Balance(CurrencyType::Coins), 1'000'000);
    EXPECT_EQ(shop.Balance(CurrencyType::Zindo), 1'000'000);
}

TEST(GamePurchasesTest, PartDuplicateQuestion) {
    Shop shop;
    Game& game = shop.TheGame();
    VehiclePart& part = *shop.OwnedTruck(VehicleRarity::Rare).allParts.front();
    int purchases = 0;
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
    EXPECT_EQ(Shop::OpenDialogs(), 2u);
    EXPECT_NE(Shop::TopHeader(), "Convert currency?");
    DialogSystem::RemoveFromTop();
    EXPECT_EQ(Shop::TopHeader(), "Convert currency?");

    // Confirmed and paid: every dialog closes.
    shop.SetBalance(CurrencyType::Zindo, 100);
    Shop::ClickTop(1);
    EXPECT_EQ(part.Duplicates(), 4);
    EXPECT_EQ(purchases, 1);
    EXPECT_EQ(Shop::OpenDialogs(), 0u);
    EXPECT_EQ(shop.Balance(CurrencyType::Zindo), 70);
}

TEST(GamePurchasesTest, PartsAreFoundByExactTruckAndPartNames) {
    Shop shop;
    Game& game = shop.TheGame();
    const Truck* truck = nullptr;
    for (const Truck* candidate : game.World().allTrucks) {
        truck = truck == nullptr && candidate->allParts.size() >= 2 ? candidate : truck;
    }
    ASSERT_NE(truck, nullptr);
    const VehiclePart& second = *truck->allParts[1];
    std::string shouted = second.name;
    std::transform(shouted.begin(), shouted.end(), shouted.begin(), ::toupper);
    ASSERT_NE(shouted, second.name);

    EXPECT_EQ(game.GetPartForSpecificTruckByName(second.name, truck->vehicleName), &second);
    EXPECT_EQ(game.GetPartForSpecificTruckByName(shouted, truck->vehicleName), nullptr);
    EXPECT_EQ(game.GetPartForSpecificTruckByName(second.name, "no such truck"), nullptr);
}

TEST(GamePurchasesTest, VipHalvesEveryRefillAndCountsAsAPurchase) {
    Shop shop;
    Game& game = shop.TheGame();
    ASSERT_FALSE(game.saveData.purchaseOccured);
    game.GrantVip();
    EXPECT_TRUE(game.saveData.isVIP);
    EXPECT_TRUE(game.saveData.purchaseOccured);
    for (const Truck* truck : game.World().allTrucks) {
        EXPECT_FLOAT_EQ(truck->RefuelTimeModifier(), Truck::VIP_REFUEL_TIME_MODIFIER) << truck->vehicleName;
    }
}
