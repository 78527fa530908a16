// The controller's paid actions on trucks and parts, and the VIP grant. Each pays first and acts only once the
// wallet took the price; a refused payment has shown the wallet's shortage dialog and changed nothing.
#include <string>
#include <utility>

#include "engine/scene/Weak.h"
#include "fleet/CostumeSelector.h"
#include "fleet/Dotling.h"
#include "fleet/Truck.h"
#include "fleet/TruckData.h"
#include "fleet/VehiclePart.h"
#include "shell/ExtensionMethods.h"
#include "shell/Game.h"
#include "shell/GameTime.h"
#include "ui/DialogSystem.h"

namespace Kivvy {
namespace {

// With Close the dialog closes after the press; with None the action has to close it, as the part
// purchase does.
ButtonData YesButton(std::function<void()> action, DialogButtonPostAction postAction) {
    return ButtonData{false,     "yes", ButtonColor::Yellow, std::move(action), {0, 0}, DialogButtonType::Confirm,
                      postAction};
}

} // namespace

// Opening the question costs nothing; the payment and the refill both happen in the Yes button's
// action.
void Game::RefillTruck(Truck* truck) {
    if (truck == nullptr) {
        ExtensionMethods::ThisObjectLogError(*this, "Truck is null");
        return;
    }
    // The button can be pressed after the controller is gone, so the action holds it weakly and
    // then does nothing.
    const Engine::Weak<Game> self(this);
    auto refill = [self, truck] {
        Game* game = self.Get();
        if (game == nullptr) {
            return;
        }
        // The tank may have filled further while the question was open.
        const Currency price = truck->InstantRefillPrice();
        // The charge can differ from the amount named in the question, which was worked out when
        // the dialog opened.
        if (game->PlayerWallet().SubstractCurrency(price, Analytics::Sink::RefillTruck, truck->vehicleName)) {
            truck->InstantRefill(game->UtcNow());
        }
    };
    DialogSystem::TextDialog(
        "Refill truck", "Refill tank of truck to its full range at a cost of " + truck->InstantRefillPrice().ToString(),
        {DialogSystem::NO_BUTTON, YesButton(std::move(refill), DialogButtonPostAction::Close)});
}

// False means the wallet refused and the truck was not touched; true means the route was finished
// as of utcNow.
bool Game::InstantFinishRoute(Truck& truck, Engine::DateTime utcNow) {
    if (!PlayerWallet().SubstractCurrency(truck.InstantFinishPrice(), Analytics::Sink::FinishRoute,
                                          truck.vehicleName)) {
        return false;
    }
    truck.InstantFinish(utcNow);
    return true;
}

void Game::InstantFinishScraping(Truck& truck) {
    // Checked before paying, so a truck with no scraping under way is not charged.
    if (truck.scrapMechanic.State() != ScrapMechanicState::Processing) {
        DialogSystem::TextDialog("Scraping", "No processing scraping to finish!", {DialogSystem::OK_BUTTON});
        return;
    }
    if (!PlayerWallet().SubstractCurrency(truck.scrapMechanic.InstantFinishCost(), Analytics::Sink::InstantFinishScrap,
                                          truck.vehicleName)) {
        return;
    }
    // The scrap is paid out at once as a wallet entry of its own, separate from the price taken
    // above.
    const int scrap = truck.scrapMechanic.InstantFinishScraping();
    PlayerWallet().AddCurrency(Currency(CurrencyType::Scrap, scrap), Analytics::Source::InstantFinishScrap,
                               truck.vehicleName);
}

// The cost is copied into the action, so the player pays the price quoted, unlike the refill,
// which is priced again on the press. The part is held by reference and must outlive the open
// question. onPurchase may be empty; otherwise it runs once the duplicates are added and can read
// the new count.
void Game::PurchasePartDuplicates(VehiclePart& part, int amount, const Currency& cost,
                                  std::function<void()> onPurchase) {
    const Engine::Weak<Game> self(this);
    auto buy = [self, &part, amount, cost, onPurchase = std::move(onPurchase)] {
        Game* game = self.Get();
        if (game == nullptr) {
            return;
        }
        const std::string contextId = part.name + "_" + std::to_string(amount) + "x";
        // A refused payment keeps this question open under the shortage dialog.
        if (!game->PlayerWallet().SubstractCurrency(cost, Analytics::Sink::PurchasePartDuplicates, contextId)) {
            return;
        }
        part.AddDuplicates(amount);
        if (onPurchase) {
            onPurchase();
        }
        // The Yes button closes nothing itself, so a completed purchase clears the dialogs here.
        DialogSystem::ClearStack();
    };
    DialogSystem::TextDialog("Convert currency?",
                             "Do you want to buy " + std::to_string(amount) + "x " + part.name + " " + "for " +
                                 cost.ToString() + "?",
                             {DialogSystem::NO_BUTTON, YesButton(std::move(buy), DialogButtonPostAction::None)});
}

// False stands for a missing record, a truck already owned or a refused payment; after payment the
// truck's own grant decides the result.
bool Game::BuyTruck(Truck& truck) {
    // Without a record the grant could not make it owned, so nothing is charged for it.
    if (truck.truckData == nullptr || truck.truckData->owned) {
        return false;
    }
    if (!PlayerWallet().SubstractCurrency(truck.cost, Analytics::Sink::BuyTruck, truck.vehicleName)) {
        return false;
    }
    return truck.GrantReward(*this, Analytics::Source::BuyTruck, truck.vehicleName);
}

bool Game::BuyCostume(CostumeSelector& selector) {
    // A costume without a price cannot be bought, and the price is dereferenced below.
    if (!selector.price) {
        return false;
    }
    const std::string& id = selector.driver->outfit.costume.id;
    if (!PlayerWallet().SubstractCurrency(*selector.price, Analytics::Sink::BuyCostume, id)) {
        return false;
    }
    // Buying only unlocks: the id goes into the save record and the selector becomes Unselected,
    // so wearing the costume remains a separate choice.
    saveData.unlockedCostumes.Add(id);
    selector.SetState(CostumeState::Unselected);
    return true;
}

bool Game::ReactivateTruck(Truck& truck) {
    // Ownership is tested before payment, and the record must exist because the flag cleared below
    // lives in it.
    if (truck.truckData == nullptr || !truck.truckData->owned) {
        return false;
    }
    if (!PlayerWallet().SubstractCurrency(Currency::ReactivateFlatCost, Analytics::Sink::ReactivateTruck,
                                          truck.vehicleName)) {
        return false;
    }
    truck.truckData->deactivated = false;
    return true;
}

bool Game::BuyTrailer(Truck& truck, Vehicle& trailer) {
    if (truck.truckData == nullptr || !truck.truckData->owned) {
        return false;
    }
    // Trailers are owned per truck, so having this uid on one truck does not stop its purchase for
    // another.
    if (truck.truckData->TrailerOwned(trailer.uid)) {
        ExtensionMethods::ThisObjectLogError(
            *this, "Trying to buy trailer that is already owned for this truck. Trailer uid:" + trailer.uid);
        return false;
    }
    if (!PlayerWallet().SubstractCurrency(trailer.cost, Analytics::Sink::BuyTrailer, trailer.vehicleName)) {
        return false;
    }
    truck.truckData->boughtTrailers.Add(trailer.uid);
    // Raised after the uid is recorded, so listeners already find the trailer among the bought
    // ones.
    onTrailerPurchased.Raise();
    return true;
}

VehiclePart* Game::GetPartForSpecificTruckByName(std::string_view name, std::string_view truckName) const {
    for (Truck* truck : world.allTrucks) {
        if (truck->vehicleName != truckName) {
            continue;
        }
        for (const auto& part : truck->allParts) {
            if (part->name == name) {
                return part.get();
            }
        }
        // The first truck with the name settles the search, even when it lacks the part; later
        // trucks are not looked at.
        return nullptr;
    }
    return nullptr;
}

void Game::GrantVip() {
    saveData.isVIP = true;
    saveData.purchaseOccured = true;
    // The saved flag alone does not change trucks already in the world, so each one, owned or not,
    // is given the modifier here.
    for (Truck* truck : world.allTrucks) {
        truck->SetRefuelTimeModifier(true);
    }
}

} // namespace Kivvy
