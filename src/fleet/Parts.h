#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Weak.h"
#include "ui/INotifier.h"
#include "ui/NotifiableNodeType.h"
#include "ui/Screen.h"

namespace Engine {
class Text;
class ToggleGroup;
} // namespace Engine

namespace Kivvy {

class PartSelector;
class PartSlot;
class Truck;
class VehiclePart;
enum class VehiclePartType : int;

// The parts of one truck: its slots, the unlocked parts that fit the chosen slot (and the empty entry), equipping
// by a tap, and the upgrade of the equipped part for duplicates and currency, or first the crafting of the
// duplicates it lacks for scrap.
class Parts final : public Screen, public INotifier {
public:
    static constexpr int MAX_SLOTS = 3;

    // A part upgrade confirmed and paid; tasks count it.
    static inline Engine::Event<> onPartUpgraded;

    // One more list entry under the list; the art's, or a bare entry without art.
    using SelectorFactory = std::function<PartSelector&(Engine::Node& list)>;

    explicit Parts(std::string name = "Parts");

    TopPanelFlags TopPanel() const override { return TopPanelFlags::DEFAULT; }
    std::string ToString() const override { return "PARTS"; }
    void Load(Truck& shown);
    void Load() override;
    void Hide(bool storeState) override;

    static VehiclePartType SlotPartType(int slot);
    // The slot exists on the truck, is empty, and an unlocked part of its type could fill it.
    static bool CanFillSlot(const Truck& truck, int slot);
    // The part-slot badges, not saved, by CanFillSlot; all off without a truck.
    static void SetSlotBadges(const Truck* truck);
    // The badge of a slot, 0 to MAX_SLOTS - 1.
    static NotifiableNodeType SlotBadge(int slot);

    void SelectPartSlot(int slot);
    void SelectPart(PartSelector& selector);
    void OnUpgradeButtonClick();
    void OpenScrapScreen();
    void EvaluateNotifications() override;

    Truck* ShownTruck() const { return truck.Get(); }
    int SelectedPartSlotIndex() const { return selectedPartSlotIndex; }
    // The list's entries in list order; entries past the listed parts are hidden.
    const std::vector<PartSelector*>& PartSelectors() const { return partSelectors; }

    // Scene parts, set by the art.
    std::vector<Engine::Weak<PartSlot>> partSlots; // one per possible slot
    Engine::Weak<Engine::Node> truckHolder;
    Engine::Weak<Engine::Node> listContent; // where the entries go
    SelectorFactory makeSelector;
    Engine::Weak<Engine::Text> partNameLabel;
    Engine::Weak<Engine::Text> effectLabel;
    Engine::Weak<Engine::Text> upgradePriceLabel;
    Engine::Weak<Engine::Node> upgradeHint;
    Engine::Weak<Engine::Node> upgradeButton;

private:
    VehiclePart* EquippedPart() const;
    void FillList(int slot);
    void RefreshView();
    void RefreshLabels();
    void Upgrade(VehiclePart& part);
    void CraftMissing(VehiclePart& part);
    void ReleaseTruck();

    Engine::Weak<Truck> truck;
    Engine::ToggleGroup* toggleGroup = nullptr; // own child
    Engine::ToggleGroup* slotGroup = nullptr;   // own child
    std::vector<PartSelector*> partSelectors;   // children of the list; created on demand, never destroyed
    std::vector<Engine::ScopedConnection> selectorLinks;
    std::vector<Engine::ScopedConnection> slotLinks; // while shown
    int selectedPartSlotIndex = 0;
};

} // namespace Kivvy
