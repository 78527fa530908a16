/*
 * Lists the truck's trailers as tiles, with a tile for towing nothing in front, and carries out
 * what the tiles ask for. Tiles are cloned from the template on demand and reused for later
 * trucks. A selection is first put to the truck, and only if it accepts are the mark, the stats
 * and the truck's view updated. A purchase goes through a dialog and ends in the same selection
 * path. The truck's view is taken into this screen on load and given back on hide.
 */
#include "fleet/Trailers.h"

#include "engine/render/Text.h"
#include "fleet/TrailerSelector.h"
#include "fleet/Truck.h"
#include "fleet/TruckData.h"
#include "fleet/TruckDetail.h"
#include "fleet/TruckViewSlot.h"
#include "shell/Game.h"
#include "ui/DialogSystem.h"

namespace Kivvy {

void Trailers::Load(Truck& shown) {
    truck = Engine::Weak<Truck>(&shown);
    Load();
}

void Trailers::Load() {
    Screen::Load();
    Truck* shown = truck.Get();
    if (shown == nullptr) {
        return;
    }
    TruckViewSlot::Take(shown, truckHolder.Get());
    // One more than the trailers: a truck with 3 of them gets 4 tiles, where tile 0 is the none
    // tile and tile i shows trailer i - 1.
    const std::size_t tiles = shown->trailers.size() + 1;
    for (std::size_t i = 0; i < tiles; ++i) {
        TrailerSelector* selector = SelectorAt(i);
        if (selector == nullptr) {
            break;
        }
        selector->SetActive(true);
        Vehicle* trailer = i == 0 ? nullptr : shown->trailers[i - 1].get();
        selector->Load(trailer);
        const bool bought =
            trailer == nullptr || (shown->truckData != nullptr && shown->truckData->TrailerOwned(trailer->uid));
        selector->SetIsBought(bought);
        // Both sides are null for the none tile when nothing is equipped, so that tile gets
        // marked. This must follow the tile's Load, which sets it to unselected.
        if (trailer == shown->equippedTrailer) {
            MarkSelected(*selector);
        }
    }
    // Tiles left from a truck with more trailers are hidden and kept for reuse.
    for (std::size_t i = tiles; i < selectors.size(); ++i) {
        if (TrailerSelector* extra = selectors[i].Get()) {
            extra->SetActive(false);
        }
    }
    RefreshStats();
}

void Trailers::Hide(bool storeState) {
    const Game* controller = game.Get();
    // The view goes back before the base class hides the screen. If the controller is gone, there
    // is no container to name and null is passed.
    TruckViewSlot::GiveBack(truck.Get(), truckHolder.Get(),
                            controller != nullptr ? controller->truckViewContainer.Get() : nullptr);
    Screen::Hide(storeState);
}

// Makes tiles up to the index, so positions in the vector stay aligned with the truck's trailers.
// Gives null when the template or the container is missing, or when the tile at that index has
// gone.
TrailerSelector* Trailers::SelectorAt(std::size_t index) {
    while (selectors.size() <= index) {
        const TrailerSelector* original = selectorTemplate.Get();
        Engine::Node* container = selectorContainer.Get();
        if (original == nullptr || container == nullptr) {
            return nullptr;
        }
        TrailerSelector& made = Engine::Instantiate(*original, *container);
        // Done after Instantiate, once the clone has its own button.
        made.BindClick();
        selectorLinks.emplace_back(made.onTrailerSelection.Add([this](TrailerSelector& s) { SelectTrailer(s); }));
        selectorLinks.emplace_back(made.onTrailerBuy.Add([this](TrailerSelector& s) { BuyTrailer(s); }));
        selectors.emplace_back(&made);
    }
    return selectors[index].Get();
}

void Trailers::SelectTrailer(TrailerSelector& selector) {
    Truck* shown = truck.Get();
    if (shown == nullptr) {
        return;
    }
    // Refused, with its own dialog, while the equipped trailer carries a job.
    if (!shown->EquipTrailer(selector.Trailer())) {
        return;
    }
    MarkSelected(selector);
    RefreshStats();
    TruckViewSlot::Take(shown, truckHolder.Get()); // centred again with the new trailer
}

void Trailers::BuyTrailer(TrailerSelector& selector) {
    Vehicle* trailer = selector.Trailer();
    if (truck.Get() == nullptr || trailer == nullptr) {
        return;
    }
    // The dialog may still be open when the screen or the tile has gone, so the button's action
    // holds both weakly and looks everything up again when pressed.
    const Engine::Weak<Trailers> self(this);
    const Engine::Weak<TrailerSelector> tile(&selector);
    auto buy = [self, tile] {
        Trailers* screen = self.Get();
        TrailerSelector* bought = tile.Get();
        Game* controller = screen != nullptr ? screen->game.Get() : nullptr;
        Truck* owner = screen != nullptr ? screen->truck.Get() : nullptr;
        if (controller == nullptr || owner == nullptr || bought == nullptr || bought->Trailer() == nullptr) {
            return;
        }
        // A refused payment leaves the question open under the wallet's dialog.
        if (!controller->BuyTrailer(*owner, *bought->Trailer())) {
            return;
        }
        bought->SetIsBought(true);
        // The question is removed before the trailer is selected. Selecting can open a dialog of
        // its own when the truck refuses, and removing the top one afterwards would close that
        // dialog and leave the question.
        DialogSystem::RemoveFromTop();
        screen->SelectTrailer(*bought);
    };
    DialogSystem::TextDialog(
        TruckDetail::UpperName(*trailer),
        "Do you want to buy trailer " + trailer->vehicleName + " for " + trailer->cost.ToString() + "?",
        {ButtonData{
             false, "CANCEL", ButtonColor::Gray, {}, {0, 0}, DialogButtonType::Cancel, DialogButtonPostAction::Close},
         ButtonData{false,
                    trailer->cost.ToString(),
                    ButtonColor::Green,
                    std::move(buy),
                    {0, 0},
                    DialogButtonType::Confirm,
                    DialogButtonPostAction::None}});
}

// Goes over all tiles, so at most one is selected, whichever was before.
void Trailers::MarkSelected(TrailerSelector& selector) {
    for (const auto& entry : selectors) {
        if (TrailerSelector* tile = entry.Get()) {
            tile->SetState(tile == &selector ? TrailerSelectorState::Selected : TrailerSelectorState::Unselected);
        }
    }
    selected = Engine::Weak<TrailerSelector>(&selector);
}

void Trailers::RefreshStats() {
    const Truck* shown = truck.Get();
    const Vehicle* trailer = shown != nullptr ? shown->equippedTrailer : nullptr;
    // With nothing equipped the whole panel is hidden, and its old text can stay because it isn't
    // seen.
    if (Engine::Node* container = statsContainer.Get()) {
        container->SetActive(trailer != nullptr);
    }
    if (trailer == nullptr) {
        return;
    }
    if (Engine::Text* label = statsLabel.Get()) {
        label->SetText(trailer->GetReadableHoldersInfo() + "\n" + TruckDetail::FloatText(trailer->baseSpeed) +
                       " MPH\n" + TruckDetail::FloatText(trailer->baseWeight) + " TON\n");
    }
}

} // namespace Kivvy
