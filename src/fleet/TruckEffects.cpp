// The effect objects of equipped parts. Kept apart from Truck.cpp: it is the only truck code that touches the
// scene tree.
#include "engine/scene/Node.h"
#include "fleet/Truck.h"

namespace Kivvy {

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
        return;
    }
}

void Truck::StopDrivingAnimation() {
    if (Engine::Node* refuelVehicle = refuelVehicleContainer.Get()) {
        refuelVehicle->SetActive(HasFlag(State(), TruckState::Refueling));
    }
}

} // namespace Kivvy
