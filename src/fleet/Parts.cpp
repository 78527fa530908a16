/*
 * Runs the choice and upgrade of a truck's parts. Load wires the slots and selects the first;
 * selecting a slot fills the list with matching parts, and a tapped entry goes through SelectPart
 * to the truck and back into RefreshView. The upgrade button leads to one of two questions, whose
 * confirm actions take payment first, then change the part and redraw. The selected slot index
 * ties these steps together: the list, the labels and the upgrade all act on that slot. Toggles
 * set by code are switched without notice, so that drawing never equips anything.
 */
#include "fleet/Parts.h"

#include <optional>

#include "engine/render/Text.h"
#include "engine/ui/Toggle.h"
#include "fleet/PartSelector.h"
#include "fleet/PartSlot.h"
#include "fleet/ScrapScreen.h"
#include "fleet/ShowTruckScreen.h"
#include "fleet/Truck.h"
#include "fleet/TruckDetail.h"
#include "fleet/TruckViewSlot.h"
#include "fleet/VehiclePart.h"
#include "shell/ExtensionMethods.h"
#include "shell/Game.h"
#include "ui/DialogSystem.h"
#include "ui/InGameNotificationSystem.h"

namespace Kivvy {
namespace {

// Indexed by slot, so it needs an entry for each slot up to MAX_SLOTS.
constexpr NotifiableNodeType PART_SLOT_BADGES[] = {NotifiableNodeType::PartSlot1, NotifiableNodeType::PartSlot2,
                                                   NotifiableNodeType::PartSlot3};

// With no post action the button doesn't close the dialog by itself; the confirm action clears the
// stack once the payment has gone through.
ButtonData YellowConfirm(std::string label, std::function<void()> action) {
    return ButtonData{false,  std::move(label),          ButtonColor::Yellow,         std::move(action),
                      {0, 0}, DialogButtonType::Confirm, DialogButtonPostAction::None};
}

} // namespace

Parts::Parts(std::string name) : Screen(std::move(name)) {
    toggleGroup = &AddChild<Engine::ToggleGroup>("PartsToggleGroup");
    slotGroup = &AddChild<Engine::ToggleGroup>("SlotsToggleGroup");
    makeSelector = [](Engine::Node& list) -> PartSelector& { return list.AddChild<PartSelector>(); };
}

VehiclePartType Parts::SlotPartType(int slot) {
    return Kivvy::SlotPartType(slot);
}

bool Parts::CanFillSlot(const Truck& truck, int slot) {
    if (slot < 0 || slot >= truck.PartSlotsCount()) {
        return false;
    }
    const auto index = static_cast<std::size_t>(slot);
    // The equipped list may be shorter than the slot count; a slot past its end counts as empty.
    // With 3 slots and 1 equipped entry, slot 2 goes on to the search below.
    if (index < truck.equippedParts.size() && truck.equippedParts[index] != nullptr) {
        return false;
    }
    const VehiclePartType type = SlotPartType(slot);
    for (const auto& part : truck.allParts) {
        if (part->partType == type && part->Unlocked()) {
            return true;
        }
    }
    return false;
}

void Parts::Load(Truck& shown) {
    truck = Engine::Weak<Truck>(&shown);
    Load();
}

void Parts::Load() {
    Screen::Load();
    Truck* shown = truck.Get();
    if (shown == nullptr) {
        return;
    }
    // Takes the truck's view into this screen's holder; ReleaseTruck is the counterpart and runs
    // on Hide.
    TruckViewSlot::Take(shown, truckHolder.Get());
    // Dropped before connecting again, so a second Load doesn't leave two handlers on one slot.
    slotLinks.clear();
    for (std::size_t i = 0; i < partSlots.size(); ++i) {
        PartSlot* slot = partSlots[i].Get();
        if (slot == nullptr) {
            continue;
        }
        const int index = static_cast<int>(i);
        PartSelector& selector = slot->Selector();
        selector.infoType = PartSelectorInfoType::Level;
        // Out of the group before being switched off, and back in below if the truck has this
        // slot, so slots the truck lacks stay off and outside the group.
        selector.SetGroup(nullptr);
        selector.SetIsOnWithoutNotify(false);
        slotLinks.emplace_back(selector.onPartSelection.Add([this, index](PartSelector&) { SelectPartSlot(index); }));
        const bool exists = index < shown->PartSlotsCount();
        slot->SetActive(exists);
        if (exists) {
            selector.SetGroup(slotGroup);
            slot->Load(index < static_cast<int>(shown->equippedParts.size()) ? shown->equippedParts[i] : nullptr);
        }
    }
    // Switched on without notice because SelectPartSlot(0) follows; with notice the handler would
    // run the same selection twice.
    if (!partSlots.empty()) {
        if (PartSlot* first = partSlots.front().Get()) {
            first->Selector().SetIsOnWithoutNotify(true);
        }
    }
    SelectPartSlot(0);
}

void Parts::Hide(bool storeState) {
    slotLinks.clear();
    ReleaseTruck();
    Screen::Hide(storeState);
}

// Needs the truck and the holder still set, and passes a null container when the game is gone.
void Parts::ReleaseTruck() {
    const Game* controller = game.Get();
    TruckViewSlot::GiveBack(truck.Get(), truckHolder.Get(),
                            controller != nullptr ? controller->truckViewContainer.Get() : nullptr);
}

// Gives null alike for no truck, an index outside the equipped list and an empty slot, so callers
// treat all three as nothing equipped.
VehiclePart* Parts::EquippedPart() const {
    const Truck* shown = truck.Get();
    if (shown == nullptr || selectedPartSlotIndex < 0 ||
        selectedPartSlotIndex >= static_cast<int>(shown->equippedParts.size())) {
        return nullptr;
    }
    return shown->equippedParts[static_cast<std::size_t>(selectedPartSlotIndex)];
}

void Parts::SelectPartSlot(int slot) {
    selectedPartSlotIndex = slot;
    for (std::size_t i = 0; i < partSlots.size(); ++i) {
        if (PartSlot* widget = partSlots[i].Get()) {
            widget->SetSelected(static_cast<int>(i) == slot);
            // The slot group may have switched another slot off without notice, so each one is
            // redrawn.
            widget->Selector().Refresh();
        }
    }
    FillList(slot);
    RefreshLabels();
}

// Rebuilds the list for a slot by reusing entries made earlier. With parts A and B fitting, the
// list is null, A, B: equipping B lights entry 2, and an empty slot lights entry 0.
void Parts::FillList(int slot) {
    Truck* shown = truck.Get();
    Engine::Node* list = listContent.Get();
    if (shown == nullptr || list == nullptr) {
        return;
    }
    std::vector<VehiclePart*> listed{nullptr}; // the empty entry first
    const VehiclePartType type = SlotPartType(slot);
    for (const auto& part : shown->allParts) {
        if (part->partType == type && part->Unlocked()) {
            listed.push_back(part.get());
        }
    }
    // The pool grows and never shrinks, so each entry is connected once, when made. If 5 entries
    // exist and 3 are listed, entries 3 and 4 are hidden below.
    while (partSelectors.size() < listed.size()) {
        PartSelector& made = makeSelector(*list);
        made.SetGroup(toggleGroup);
        selectorLinks.emplace_back(made.onPartSelection.Add([this](PartSelector& chosen) { SelectPart(chosen); }));
        partSelectors.push_back(&made);
    }
    const VehiclePart* equipped = EquippedPart();
    for (std::size_t i = 0; i < partSelectors.size(); ++i) {
        PartSelector& entry = *partSelectors[i];
        const bool visible = i < listed.size();
        entry.SetActive(visible);
        if (!visible) {
            // Switched off so that a hidden entry doesn't remain the one that is on.
            entry.SetIsOnWithoutNotify(false);
            continue;
        }
        entry.infoType = PartSelectorInfoType::Level;
        entry.Load(listed[i]);
        // Without notice, as the event would reach SelectPart and equip the part again while the
        // list is being filled.
        entry.SetIsOnWithoutNotify(listed[i] == equipped);
    }
    for (PartSelector* entry : partSelectors) {
        entry->Refresh(); // the group switched the others off without notice
    }
}

// The empty entry carries no part, so choosing it passes null to the truck for the selected slot.
void Parts::SelectPart(PartSelector& selector) {
    Truck* shown = truck.Get();
    if (shown == nullptr) {
        return;
    }
    shown->EquipVehiclePart(selector.Part(), selectedPartSlotIndex);
    RefreshView();
}

// Redraws after a change to the equipped part. The list keeps its entries, since neither equipping
// nor upgrading changes which slot is chosen; FillList is for a new slot.
void Parts::RefreshView() {
    const Truck* shown = truck.Get();
    if (shown != nullptr && selectedPartSlotIndex >= 0 && selectedPartSlotIndex < static_cast<int>(partSlots.size())) {
        if (PartSlot* widget = partSlots[static_cast<std::size_t>(selectedPartSlotIndex)].Get()) {
            widget->Load(EquippedPart());
        }
    }
    for (PartSelector* entry : partSelectors) {
        entry->Refresh();
    }
    RefreshLabels();
}

void Parts::RefreshLabels() {
    const VehiclePart* part = EquippedPart();
    if (part == nullptr) {
        TruckDetail::SetLabelText(partNameLabel, "Unselected");
        TruckDetail::SetLabelText(effectLabel, "No modifiers applied");
    } else {
        TruckDetail::SetLabelText(partNameLabel, part->name);
        TruckDetail::SetLabelText(effectLabel, part->GetModifierDescription());
        // The label shows what the button will ask for: the upgrade price when the part can be
        // upgraded, otherwise the price of the duplicates it lacks. At a cost of 20 with 12 held,
        // that is the price of 8.
        if (part->IsMaxLevel() || part->CanUpgrade()) {
            // At the top level there is no price, and the label keeps what it showed.
            if (const std::optional<Currency> cost = part->NextUpgradeCurrencyCost()) {
                TruckDetail::SetLabelText(upgradePriceLabel, cost->ToString());
            }
        } else {
            TruckDetail::SetLabelText(
                upgradePriceLabel,
                part->MissingDuplicatesCost(part->NextUpgradeDuplicateCost() - part->Duplicates()).ToString());
        }
    }
    const bool upgradable = part != nullptr && !part->IsMaxLevel();
    TruckDetail::SetPartShown(upgradeHint, upgradable);
    TruckDetail::SetPartShown(upgradeButton, upgradable);
    // Equipping a part can fill a slot, so the badges are worked out again with the labels.
    EvaluateNotifications();
}

void Parts::EvaluateNotifications() {
    SetSlotBadges(truck.Get());
}

NotifiableNodeType Parts::SlotBadge(int slot) {
    return PART_SLOT_BADGES[slot];
}

void Parts::SetSlotBadges(const Truck* shown) {
    // Walks up to MAX_SLOTS rather than the truck's own count, so badges of slots this truck lacks
    // are switched off too.
    for (int slot = 0; slot < MAX_SLOTS; ++slot) {
        InGameNotificationSystem::SetNotification(SlotBadge(slot), shown != nullptr && CanFillSlot(*shown, slot),
                                                  false);
    }
}

void Parts::OnUpgradeButtonClick() {
    const Truck* shown = truck.Get();
    if (shown == nullptr) {
        ExtensionMethods::ThisObjectLogError(*this, "Truck is null");
        return;
    }
    if (selectedPartSlotIndex < 0 || selectedPartSlotIndex >= shown->PartSlotsCount()) {
        ExtensionMethods::ThisObjectLogError(*this, "Selected part slot index is out of bounds");
        return;
    }
    VehiclePart* part = EquippedPart();
    // Nothing to upgrade: the missing count would come out negative.
    if (part == nullptr) {
        ExtensionMethods::ThisObjectLog(*this, "No part in the selected slot to upgrade");
        return;
    }
    if (part->IsMaxLevel()) {
        ExtensionMethods::ThisObjectLog(*this, "Maximum upgrade level reached for selected part");
        return;
    }
    // Enough duplicates lead to the upgrade question, too few to the crafting one. Crafting leaves
    // the level alone, so raising it takes another press.
    if (part->CanUpgrade()) {
        Upgrade(*part);
    } else {
        CraftMissing(*part);
    }
}

void Parts::Upgrade(VehiclePart& part) {
    const std::optional<Currency> cost = part.NextUpgradeCurrencyCost();
    if (!cost) {
        ExtensionMethods::ThisObjectLogError(*this, "The part " + part.uid + " has no price for its next level");
        return;
    }
    // The question can outlive the screen or the part, so both are held weakly and looked up again
    // on confirm.
    const Engine::Weak<Parts> self(this);
    const Engine::Weak<VehiclePart> target(&part);
    // The price is copied when the question is built, so the amount charged is the amount named in
    // the text.
    auto confirm = [self, target, price = *cost] {
        Parts* screen = self.Get();
        VehiclePart* upgraded = target.Get();
        Game* controller = screen != nullptr ? screen->game.Get() : nullptr;
        Truck* owner = screen != nullptr ? screen->truck.Get() : nullptr;
        if (controller == nullptr || upgraded == nullptr || owner == nullptr) {
            return;
        }
        // A refused payment leaves the question under the wallet's dialog.
        if (!controller->PlayerWallet().SubstractCurrency(price, Analytics::Sink::UpgradeVehiclePart, upgraded->name)) {
            return;
        }
        // The order matters: the level rises after payment, the truck's stats follow the new
        // level, and listeners are told once the screen is up to date.
        upgraded->UpgradePart();
        owner->ModifyStats();
        DialogSystem::ClearStack();
        screen->RefreshView();
        onPartUpgraded.Raise();
    };
    DialogSystem::TextDialog("Upgrade", "Do you want to upgrade vehicle part for " + cost->ToString() + "?",
                             {DialogSystem::NO_BUTTON, YellowConfirm("yes", std::move(confirm))});
}

void Parts::CraftMissing(VehiclePart& part) {
    const int cost = part.NextUpgradeDuplicateCost();
    // A step past what a part can hold could never be reached, and the cap would throw the crafted ones away.
    if (cost > VehiclePart::MAX_DUPLICATES) {
        ExtensionMethods::ThisObjectLogError(*this, "The part " + part.uid + " needs more duplicates than it can hold");
        return;
    }
    // Positive here, because the caller has ruled out an upgradable part: a cost of 20 with 12
    // held leaves 8.
    const int missing = cost - part.Duplicates();
    const Currency price = part.MissingDuplicatesCost(missing);
    const Engine::Weak<Parts> self(this);
    const Engine::Weak<VehiclePart> target(&part);
    // Count and price are copied together, so the player receives the number of duplicates the
    // question named for the price it named.
    auto confirm = [self, target, missing, price] {
        Parts* screen = self.Get();
        VehiclePart* crafted = target.Get();
        Game* controller = screen != nullptr ? screen->game.Get() : nullptr;
        if (controller == nullptr || crafted == nullptr) {
            return;
        }
        // No payment, no duplicates.
        if (!controller->PlayerWallet().SubstractCurrency(price, Analytics::Sink::UpgradeVehiclePart, crafted->name)) {
            return;
        }
        // Adds duplicates without raising onPartUpgraded, since no level was gained.
        crafted->AddDuplicates(missing);
        DialogSystem::ClearStack();
        screen->RefreshView();
    };
    DialogSystem::TextDialog("Craft missing part",
                             "Would you like to craft " + std::to_string(missing) + " missing parts for " +
                                 price.ToString() + "?",
                             {DialogSystem::CANCEL_BUTTON, YellowConfirm(price.ToString(), std::move(confirm))});
}

void Parts::OpenScrapScreen() {
    ShowTruckScreen<ScrapScreen>(game.Get(), truck.Get());
}

} // namespace Kivvy
