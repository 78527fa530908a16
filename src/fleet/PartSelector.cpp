/*
 * Mirrors a weakly held part and the state of a child toggle into tint, icons and labels. Load and
 * both on/off setters end in Refresh, which recomputes the whole look, while a switch made on the
 * toggle itself arrives through its event. Turning on also raises onPartSelection, so an owner
 * that just wants to show a state uses the setter without notice.
 */
#include "fleet/PartSelector.h"

#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/ui/Toggle.h"
#include "fleet/VehiclePart.h"

namespace Kivvy {

PartSelector::PartSelector(std::string name) : Engine::Node(std::move(name)) {
    toggle = &AddChild<Engine::Toggle>("Toggle");
    toggle->Rect().Stretch();
    // Redrawn before the event is raised, so listeners find the entry already in its new look.
    toggleLink = toggle->onValueChanged.Add([this](bool on) {
        Refresh();
        if (on) {
            onPartSelection.Raise(*this);
        }
    });
}

void PartSelector::Load(VehiclePart* shown) {
    part = Engine::Weak<VehiclePart>(shown);
    Refresh();
}

bool PartSelector::IsOn() const {
    return toggle->IsOn();
}

void PartSelector::SetIsOn(bool value) {
    toggle->SetIsOn(value);
    Refresh();
}

void PartSelector::SetIsOnWithoutNotify(bool value) {
    toggle->SetIsOnWithoutNotify(value);
    Refresh();
}

void PartSelector::SetGroup(Engine::ToggleGroup* group) {
    toggle->SetGroup(group);
}

std::string PartSelector::PartsText() const {
    const VehiclePart* shown = part.Get();
    if (shown == nullptr) {
        return "N/A";
    }
    if (infoType == PartSelectorInfoType::TotalDuplicates) {
        return std::to_string(shown->Duplicates()) + "/" + std::to_string(VehiclePart::MAX_DUPLICATES);
    }
    if (shown->IsMaxLevel()) {
        return "";
    }
    return std::to_string(shown->Duplicates()) + "/" + std::to_string(shown->NextUpgradeDuplicateCost());
}

void PartSelector::Refresh() {
    const VehiclePart* shown = part.Get();
    const bool on = toggle->IsOn();
    toggle->SetColor(on ? onTint : offTint);
    if (Engine::Node* check = checkIcon.Get()) {
        check->SetActive(on);
    }
    if (Engine::Node* none = unselectIcon.Get()) {
        none->SetActive(shown == nullptr);
    }
    if (Engine::Image* image = icon.Get()) {
        // Starts as null, so the empty entry clears and hides the image instead of keeping the
        // picture of the part it showed before.
        const Engine::Sprite* sprite = nullptr;
        if (shown != nullptr && assets != nullptr) {
            sprite = assets->Sprites().Find(shown->icon);
        }
        image->SetSprite(sprite);
        image->SetActive(sprite != nullptr);
    }
    if (Engine::Text* level = levelLabel.Get()) {
        level->SetActive(shown != nullptr && infoType == PartSelectorInfoType::Level);
        // Without a part the label is hidden and its old text stays.
        if (shown != nullptr) {
            level->SetText("LVL " + std::to_string(shown->Level()));
        }
    }
    if (Engine::Text* parts = partsLabel.Get()) {
        parts->SetText(PartsText());
    }
}

} // namespace Kivvy
