/*
 * Fills one job card and keeps the card's state and the job's state in step. Load writes the texts
 * and pictures, works out the state from the truck and the city, and passes it to SetState, which
 * stores it, copies it to the job and switches the marks. SetState reads showLayoverLabel, so Load
 * sets that flag first. Clicks change nothing here but are passed on as events.
 */
#include "world/CargoSelector.h"

#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "fleet/Truck.h"
#include "shell/ExtensionMethods.h"
#include "world/Cargo.h"
#include "world/CityData.h"

namespace Kivvy {
namespace {

// Like the two helpers below, skips a widget whose weak reference is empty, so a card may lack
// some of its widgets.
template <class T> void SetShown(const Engine::Weak<T>& node, bool shown) {
    if (T* present = node.Get()) {
        present->SetActive(shown);
    }
}

template <class T> void SetLabel(const Engine::Weak<T>& label, std::string text) {
    if (T* present = label.Get()) {
        present->SetText(std::move(text));
    }
}

// A null sprite is passed on rather than skipped, so a card loaded again can replace the former
// job's picture with none.
template <class T> void SetImage(const Engine::Weak<T>& image, const Engine::Sprite* sprite) {
    if (T* present = image.Get()) {
        present->SetSprite(sprite);
    }
}

} // namespace

// The map copies the five looks on the first call, so changes made to those fields afterwards have
// no effect. The result points into the map, or is null for an unknown kind.
const CargoTypeSprites* CargoSelector::SpritesOf(CargoType type) {
    if (cargoTypeToSprites.empty()) {
        cargoTypeToSprites = {{CargoType::Crate, crateSprites},
                              {CargoType::Animal, animalSprites},
                              {CargoType::FrozenGoods, frozenGoodsSprites},
                              {CargoType::SuperHeavyLoad, superHeavyLoadSprites},
                              {CargoType::Liquid, liquidSprites}};
    }
    const auto found = cargoTypeToSprites.find(type);
    return found == cargoTypeToSprites.end() ? nullptr : &found->second;
}

void CargoSelector::Load(Cargo& job, Truck* truck, const CityData& city) {
    cargo = CargoHandle(&job);
    const std::string& picture = job.CardSpriteName();
    SetImage(cargoIcon, assets != nullptr && !picture.empty() ? &assets->GetSprite(picture) : nullptr);
    SetLabel(cargoNameLabel, job.cargoSpriteData != nullptr ? job.cargoSpriteData->name : std::string());
    SetLabel(rewardLabel, job.Reward().GetTextIcon() + std::to_string(job.Reward().Amount));
    SetLabel(destinationLabel, job.EndCity() != nullptr ? job.EndCity()->name : std::string());

    if (const CargoTypeSprites* looks = SpritesOf(job.CargoType())) {
        SetImage(background, looks->background);
        SetImage(buttonBackground, looks->buttonBackground);
        SetImage(cargoTypeContainer, looks->typeSprite);
    } else {
        // Only logged: the card keeps the backgrounds it had, and the state below is still worked
        // out.
        ExtensionMethods::ThisObjectLogError(*this, "Unknown CargoType!");
    }

    const bool layoverHere = job.IsLayover(city);
    // Tested before anything else about the truck. A layover job keeps its band and delete button
    // even when this truck cannot carry it.
    if (truck == nullptr || truck->GetCargoCapacity(job.CargoType()) <= 0) {
        SetShown(incompatibleObject, true);
        showLayoverLabel = layoverHere;
        SetState(CargoState::Unavailable);
        return;
    }
    SetShown(incompatibleObject, false);
    // Being aboard outweighs being a layover, so a loaded job shows no band.
    if (truck->ContainsCargo(job)) {
        showLayoverLabel = false;
        SetState(CargoState::Selected);
    } else {
        showLayoverLabel = layoverHere;
        SetState(layoverHere ? CargoState::Layover : CargoState::Unselected);
    }
}

void CargoSelector::SetState(CargoState value) {
    state = value;
    // The job may be gone by now; the card's own state and marks are set all the same.
    if (Cargo* job = cargo.Get()) {
        job->SetState(value);
    }
    const bool selected = value == CargoState::Selected;
    SetShown(tint, selected);
    SetShown(checkIcon, selected);
    SetShown(layoverContainer, showLayoverLabel);
    SetShown(deleteButton, showLayoverLabel);
}

void CargoSelector::SelectCargo() {
    if (state == CargoState::Unavailable) {
        return;
    }
    onCargoSelection.Raise(*this);
}

void CargoSelector::DeleteLayover() {
    // The handle may have emptied since Load, in which case no event goes out.
    if (Cargo* job = cargo.Get()) {
        onDeleteLayover.Raise(*job);
    }
}

} // namespace Kivvy
