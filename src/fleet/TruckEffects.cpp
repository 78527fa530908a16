// The truck's and vehicles' presentation: the effect objects of equipped parts and what the display objects show.
// Kept apart from Truck.cpp: it is the only truck code that touches the scene tree.
#include "engine/scene/Node.h"
#include "fleet/Dotling.h"
#include "fleet/Truck.h"
#include "fleet/TruckData.h"
#include "fleet/TruckView.h"
#include "fleet/VehicleView.h"

namespace Kivvy {

// Nodes that are already gone are skipped. Clearing each list drops the dead references, while the
// anchors stay for the next placement.
void Truck::ClearEffects() {
    for (VehiclePartEffect& effect : partEffects) {
        for (const Engine::Weak<Engine::Node>& placed : effect.instantiatedEffects) {
            if (Engine::Node* node = placed.Get()) {
                node->Destroy();
            }
        }
        effect.instantiatedEffects.clear();
    }
}

// Puts one clone of the part's template under each living anchor of the matching effect type: two
// anchors give two clones. Nothing is removed first, so a repeated call without ClearEffects
// stacks a second set.
void Truck::PlaceEffects(VehiclePart& part) {
    const Engine::Node* effectTemplate = part.effectTemplate.Get();
    if (effectTemplate == nullptr) {
        return;
    }
    for (VehiclePartEffect& effect : partEffects) {
        if (effect.vehiclePartEffectType != part.effectType) {
            continue;
        }
        for (const Engine::Weak<Engine::Node>& anchor : effect.effectContainers) {
            if (Engine::Node* container = anchor.Get()) {
                effect.instantiatedEffects.emplace_back(&container->AdoptChild(effectTemplate->CloneTree()));
            }
        }
        // Only the first entry of the matching type is used.
        return;
    }
}

void Vehicle::ToggleCargoHold() {
    if (VehicleView* shown = view.Get()) {
        shown->ToggleCargoHold();
    }
}

// The state goes to the view alone and isn't kept here, so without a view the call leaves no
// trace.
void Vehicle::SetMovingState(bool moving) {
    if (VehicleView* shown = view.Get()) {
        shown->SetMovingState(moving);
    }
}

void Vehicle::TriggerBump() {
    if (VehicleView* shown = view.Get()) {
        shown->TriggerBump();
    }
}

void Vehicle::SetDefaultBodyMaterial() {
    if (VehicleView* shown = view.Get()) {
        shown->SetDefaultBodyMaterial();
    }
}

void Vehicle::SetViewActive(bool active) {
    if (VehicleView* shown = view.Get()) {
        shown->SetActive(active);
    }
}

// A missing view stays null through the cast, so callers need only a null test.
TruckView* Truck::View() const {
    return static_cast<TruckView*>(view.Get()); // a truck's view is always a TruckView
}

std::string_view Truck::EngineSoundName() const {
    switch (vehicleSoundOnTheRoad) {
    case VehicleSoundOnTheRoad::Diesel:
        return "OnTheRoadDiesel";
    case VehicleSoundOnTheRoad::Electric:
        return "OnTheRoadElectric";
    case VehicleSoundOnTheRoad::Tractor:
        return "OnTheRoadTractor";
    case VehicleSoundOnTheRoad::Horse:
        return "OnTheRoadHorse";
    }
    return {};
}

// With a view, the whole change is left to it. Without one, only the refuel vehicle is hidden
// here.
void Truck::StartDrivingAnimation() {
    if (TruckView* shown = View()) {
        shown->StartDrivingAnimation();
    } else {
        HideRefuelVehicle();
    }
}

void Truck::StopDrivingAnimation() {
    if (TruckView* shown = View()) {
        shown->StopDrivingAnimation();
    } else {
        ShowRefuelVehicle();
    }
}

void Truck::StopEngineSound() {
    if (TruckView* shown = View()) {
        shown->StopEngineSound();
    }
}

// Follows the truck's state rather than always showing: if the truck isn't refueling, this hides
// the vehicle.
void Truck::ShowRefuelVehicle() {
    if (Engine::Node* refuelVehicle = refuelVehicleContainer.Get()) {
        refuelVehicle->SetActive(HasFlag(State(), TruckState::Refueling));
    }
}

void Truck::HideRefuelVehicle() {
    if (Engine::Node* refuelVehicle = refuelVehicleContainer.Get()) {
        refuelVehicle->SetActive(false);
    }
}

void Truck::SetTruckOrientation(bool lookToLeft) {
    if (TruckView* shown = View()) {
        shown->SetTruckOrientation(lookToLeft);
    }
}

// Null when there is no view, no driver in it, or a driver that isn't a Dotling.
Dotling* Truck::Driver() const {
    const TruckView* shown = View();
    return shown != nullptr ? dynamic_cast<Dotling*>(shown->Driver()) : nullptr;
}

void Truck::ReturnDriver() {
    if (TruckView* shown = View()) {
        shown->ReturnDriver();
    }
}

// The index counts from zero and must lie within bodyColors, while the body parts count from one:
// index 0 paints part 1. The color is stored first, so it is kept even without a view.
void Truck::PaintBody(int index, Engine::Color color) {
    bodyColors[static_cast<std::size_t>(index)] = color;
    if (TruckView* shown = View()) {
        shown->SetBodyPartColor(color, static_cast<PaintableBodyPart>(index + 1));
    }
}

// The uid is saved even when no view is there to show the texture. The texture pointer itself
// isn't kept here.
void Truck::SetOverlayTexture(const Engine::Texture* texture, std::string uid) {
    if (TruckView* shown = View()) {
        shown->SetOverlayTexture(texture);
    }
    if (truckData != nullptr) {
        truckData->selectedTexture = std::move(uid);
    }
}

} // namespace Kivvy
