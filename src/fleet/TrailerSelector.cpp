/*
 * Shows one trailer, or the choice of none, and turns a click into a request to select or to buy.
 * The tile doesn't act on the click itself: its listener equips or buys, then sets the bought flag
 * and the state, and each of these setters redraws the tile. Tiles are cloned from a template, so
 * the copying code at the end decides what a new tile inherits.
 */
#include "fleet/TrailerSelector.h"

#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "fleet/TruckDetail.h"
#include "fleet/Vehicle.h"
#include "shell/ExtensionMethods.h"
#include "world/CargoType.h"

namespace Kivvy {
namespace {

// This order is also the order of the capacity text: a trailer for 2 crates and 1 liquid reads as
// 2 with the crate glyph, then 1 with the liquid glyph. Types with no capacity are left out.
constexpr CargoType CARGO_TYPES[] = {CargoType::Crate, CargoType::Animal, CargoType::FrozenGoods,
                                     CargoType::SuperHeavyLoad, CargoType::Liquid};

void Show(Engine::Node* node, bool shown) {
    if (node != nullptr) {
        node->SetActive(shown);
    }
}

} // namespace

// The bought flag isn't reset here, so a reused tile keeps its old one until the caller sets it.
void TrailerSelector::Load(Vehicle* shown) {
    trailer = Engine::Weak<Vehicle>(shown);
    // Remembered apart from the weak reference, so a tile whose trailer has since gone isn't taken
    // for the none tile.
    hasTrailer = shown != nullptr;
    state = TrailerSelectorState::Unselected;
    Refresh();
}

void TrailerSelector::SetIsBought(bool value) {
    isBought = value;
    Refresh();
}

void TrailerSelector::SetState(TrailerSelectorState value) {
    state = value;
    Refresh();
}

void TrailerSelector::TrailerClicked() {
    if (!hasTrailer || isBought) {
        onTrailerSelection.Raise(*this);
    } else {
        onTrailerBuy.Raise(*this);
    }
}

// Call this only on a finished clone, when the button reference points to the clone's own button.
// Each tile keeps its link, which calls back into that tile.
void TrailerSelector::BindClick() {
    if (Engine::Button* face = button.Get()) {
        clickLink = face->onClick.Add([this] { TrailerClicked(); });
    }
}

// Works from the live trailer: if it is gone, the none sign and "None" appear, and weight,
// capacity and price are hidden.
void TrailerSelector::Refresh() {
    const bool selected = state == TrailerSelectorState::Selected;
    if (Engine::Button* face = button.Get()) {
        face->SetSprites({selected ? selectedSprite : normalSprite, selectedSprite, nullptr});
    }
    const Vehicle* shown = trailer.Get();
    Show(noneSign.Get(), shown == nullptr);
    if (Engine::Text* name = nameLabel.Get()) {
        name->SetText(shown != nullptr ? shown->vehicleName : "None");
    }
    if (Engine::Text* weight = weightLabel.Get()) {
        weight->SetActive(shown != nullptr);
        weight->SetColor(selected ? selectedWeightColor : normalWeightColor);
        if (shown != nullptr) {
            weight->SetText(TruckDetail::FloatText(shown->baseWeight) + " TON");
        }
    }
    if (Engine::Text* capacity = capacityLabel.Get()) {
        capacity->SetActive(shown != nullptr);
        std::string text;
        if (shown != nullptr) {
            for (const CargoType type : CARGO_TYPES) {
                const int count = shown->GetCargoCapacity(type);
                if (count > 0) {
                    text += std::to_string(count) + ExtensionMethods::ToSpriteGlyph(type);
                }
            }
        }
        capacity->SetText(std::move(text));
    }
    if (Engine::Text* price = priceLabel.Get()) {
        // A bought trailer shows no price.
        price->SetActive(shown != nullptr && !isBought);
        if (shown != nullptr) {
            price->SetText(shown->cost.ToString());
        }
    }
}

// Copies the scene references and the look only. The trailer, the flags, the state, the events and
// the click link start from their defaults, so a clone doesn't answer to the template's listeners.
TrailerSelector::TrailerSelector(const TrailerSelector& other)
    : Engine::Node(other), button(other.button), nameLabel(other.nameLabel), weightLabel(other.weightLabel),
      capacityLabel(other.capacityLabel), priceLabel(other.priceLabel), noneSign(other.noneSign),
      normalSprite(other.normalSprite), selectedSprite(other.selectedSprite),
      normalWeightColor(other.normalWeightColor), selectedWeightColor(other.selectedWeightColor) {}

std::unique_ptr<Engine::Node> TrailerSelector::CloneSelf() const {
    return std::make_unique<TrailerSelector>(*this);
}

// The copied references still point at the template's children until they are remapped here. A new
// scene reference has to be added both here and in the copy constructor, or clones would change
// the template's parts.
void TrailerSelector::RemapClonedReferences(const Engine::CloneMap& clones) {
    clones.Remap(button);
    clones.Remap(nameLabel);
    clones.Remap(weightLabel);
    clones.Remap(capacityLabel);
    clones.Remap(priceLabel);
    clones.Remap(noneSign);
}

} // namespace Kivvy
