/*
 * Wraps a selector for the equipped part and adds the upgrade arrow and the animator's selection
 * flag; the arrow is worked out in Load alone, so a change to the part needs another Load.
 */
#include "fleet/PartSlot.h"

#include "engine/anim/Animator.h"
#include "fleet/PartSelector.h"
#include "fleet/VehiclePart.h"

namespace Kivvy {

PartSlot::PartSlot(std::string name) : Engine::Node(std::move(name)) {
    selector = &AddChild<PartSelector>("Selector");
    selector->Rect().Stretch();
}

void PartSlot::Load(VehiclePart* equipped) {
    selector->Load(equipped);
    if (Engine::Node* arrow = upgradeIcon.Get()) {
        arrow->SetActive(equipped != nullptr && equipped->CanUpgrade());
    }
}

void PartSlot::SetSelected(bool selected) {
    if (Engine::Animator* shown = animator.Get()) {
        shown->SetBool(SELECT_FLAG, selected);
    }
}

} // namespace Kivvy
