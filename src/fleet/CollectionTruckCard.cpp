/*
 * Fills a card of the truck collection with a truck's view, its texts, and the ribbon, background
 * and frame that suit its state and rarity. Init comes first, as it supplies the container that
 * trucks return to; then Assign borrows the truck's view, and Clear hands it back and hides the
 * card. The parts set by the art are weak references checked before use, so a card may lack some
 * of them.
 */
#include "fleet/CollectionTruckCard.h"

#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "fleet/Truck.h"
#include "fleet/TruckViewSlot.h"
#include "shell/Game.h"

namespace Kivvy {

void CollectionTruckCard::Init(Game& controller) {
    game = Engine::Weak<Game>(&controller);
    hiddenTrucksParent = controller.truckViewContainer;
}

std::string CollectionTruckCard::LockText() const {
    const Truck* shown = truck.Get();
    if (shown == nullptr) {
        return "";
    }
    // A truck that is not premium shows its level, whatever the campaign gives away. With no
    // campaign function set, a premium one reads "Premium".
    if (!shown->isPremium) {
        return "Lvl " + std::to_string(shown->unlockLevel);
    }
    return campaignTaskRewarding && campaignTaskRewarding(*shown) ? "Reward" : "Premium";
}

void CollectionTruckCard::Assign(Truck* shown, TruckCardState cardState,
                                 std::function<void(CollectionTruckCard&)> handler) {
    // The former truck goes back first. Clear also drops the handler and hides the card, so both
    // are set again below; with a null truck the card stays cleared.
    if (truck) {
        Clear();
    }
    if (shown == nullptr) {
        Engine::Log::Error("[CollectionTruckCard] Null truck is being assigned to CollectionTruckCard.");
        return;
    }
    SetActive(true);
    onCardClick = std::move(handler);
    // Set before the texts, because LockText reads the truck from here.
    truck = Engine::Weak<Truck>(shown);
    state = cardState;
    TruckViewSlot::Take(shown, truckParent.Get());
    shown->HideRefuelVehicle(); // a card is no filling station: the helper would spill out of it
    if (Engine::Text* name = truckNameText.Get()) {
        name->SetText(shown->vehicleName);
    }
    if (Engine::Text* price = priceRibbonText.Get()) {
        price->SetText(shown->cost.ToString());
    }
    if (Engine::Text* lock = lockLvlText.Get()) {
        lock->SetText(LockText());
    }
    for (FleetTruckCard::CargoComponentPairs& pair : cargoPairs) {
        const int capacity = shown->GetCargoCapacity(pair.cargoType);
        if (Engine::Text* amount = pair.amountText.Get()) {
            amount->SetText(std::to_string(capacity));
        }
        if (Engine::Node* slot = pair.cargoParentObject.Get()) {
            // A cargo kind the truck cannot carry hides its slot; the amount text is set even at
            // 0.
            slot->SetActive(capacity > 0);
        }
    }
    const auto show = [](const Engine::Weak<Engine::Node>& node, bool active) {
        if (Engine::Node* target = node.Get()) {
            target->SetActive(active);
        }
    };
    show(ownedRibbonObject, state == TruckCardState::Owned);
    show(priceRibbonObject, state == TruckCardState::Unlocked);
    show(lockedRibbonObject, state == TruckCardState::Locked);
    show(lockedOverlay, state == TruckCardState::Locked);
    const Engine::Sprite* background = state == TruckCardState::Owned      ? ownedBackgroundSprite
                                       : state == TruckCardState::Unlocked ? availableBackgroundSprite
                                                                           : lockedBackgroundSprite;
    if (Engine::Image* image = cardBackgroundImage.Get(); image != nullptr && background != nullptr) {
        image->SetSprite(background);
    }
    // A rarity other than rare or common takes the epic frame, and a frame the art did not set
    // leaves the image as it is.
    const Engine::Sprite* frame = shown->rarity == VehicleRarity::Rare     ? rareFrameSprite
                                  : shown->rarity == VehicleRarity::Common ? commonFrameSprite
                                                                           : epicFrameSprite;
    if (Engine::Image* image = frameImage.Get(); image != nullptr && frame != nullptr) {
        image->SetSprite(frame);
    }
}

void CollectionTruckCard::Clear() {
    // Needs the truck, so it comes before the reference is reset.
    TruckViewSlot::GiveBack(truck.Get(), truckParent.Get(), hiddenTrucksParent.Get());
    truck.Reset();
    SetActive(false);
    onCardClick = nullptr;
}

void CollectionTruckCard::OnCardClick() {
    if (onCardClick) {
        onCardClick(*this);
    }
}

} // namespace Kivvy
