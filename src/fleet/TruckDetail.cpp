/*
 * Fills one truck's detail screen and sells engine and tank upgrades for it. Loading remembers the
 * truck weakly, moves its display object into the screen's holder, then writes labels and decides
 * which buttons show. The display object must go back to the game's container before the screen
 * hides or another truck is loaded, so Hide and NextTruck both release it first. Removing and
 * upgrading go through a dialog whose answer comes later, so the handlers hold weak references and
 * look everything up again.
 */
#include "fleet/ShowTruckScreen.h"
#include "fleet/TruckDetail.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/render/Text.h"
#include "fleet/ColorSelection.h"
#include "fleet/CostumeSelection.h"
#include "fleet/FuelBar.h"
#include "fleet/Parts.h"
#include "fleet/Trailers.h"
#include "fleet/Truck.h"
#include "fleet/TruckData.h"
#include "fleet/TruckViewSlot.h"
#include "shell/ExtensionMethods.h"
#include "shell/Game.h"
#include "ui/DialogSystem.h"

namespace Kivvy {
namespace {

// The views point at string literals, so they outlive the call. A value without a case falls
// through to "Common".
std::string_view RarityName(VehicleRarity rarity) {
    switch (rarity) {
    case VehicleRarity::Common:
        return "Common";
    case VehicleRarity::Rare:
        return "Rare";
    case VehicleRarity::Epic:
        return "Epic";
    case VehicleRarity::Legendary:
        return "Legendary";
    }
    return "Common";
}

// Changes only the ASCII letters a to z, so digits, spaces and the bytes of multi-byte characters
// pass through as they are: "big rig 2" becomes "BIG RIG 2".
std::string Upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

std::string LevelText(int level, int maxLevel) {
    return std::to_string(level) + " / " + std::to_string(maxLevel);
}

// An empty cost means there is no next level to buy, which the label shows as "Max lvl".
std::string CostText(const std::optional<Currency>& cost) {
    return cost ? cost->ToString() : "Max lvl";
}

} // namespace

std::string TruckDetail::FloatText(float value) {
    // Seven significant digits, trailing zeros dropped: 51.84 rather than 51.840004.
    char buffer[32];
    // A float widened to double shows its rounding error past the seventh digit, hence the
    // precision of 7. From ten million up the format turns to exponents: 12345678 reads
    // "1.234568e+07". The longest result is well under 32 characters.
    const int length = std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    // snprintf reports failure as a negative length, which becomes an empty string here instead of
    // a huge size.
    return std::string(buffer, static_cast<std::size_t>(std::max(length, 0)));
}

// The holders' text comes first, then speed, range, weight and refill time, one per line. The
// refill time is written without a unit.
std::string TruckDetail::StatsText(const Truck& truck) {
    return truck.GetReadableHoldersInfo() + "\n" + FloatText(truck.Speed()) + " MPH\n" + FloatText(truck.Range()) +
           " MI\n" + FloatText(truck.Weight()) + " TON\n" + FloatText(truck.RefillTime());
}

void TruckDetail::SetLabelText(const Engine::Weak<Engine::Text>& label, std::string text) {
    if (Engine::Text* shown = label.Get()) {
        shown->SetText(std::move(text));
    }
}

void TruckDetail::SetPartShown(const Engine::Weak<Engine::Node>& node, bool shown) {
    if (Engine::Node* target = node.Get()) {
        target->SetActive(shown);
    }
}

std::string TruckDetail::UpperName(const Vehicle& vehicle) {
    return Upper(vehicle.vehicleName);
}

// The truck has to be stored before the plain Load runs, because that one takes it from the
// member.
void TruckDetail::Load(Truck& shown) {
    truck = Engine::Weak<Truck>(&shown);
    Load();
}

// Can also run without a new truck, in which case it shows the one remembered last. If that truck
// is gone, the base screen still loads but labels and buttons stay as they were.
void TruckDetail::Load() {
    Screen::Load();
    Truck* shown = truck.Get();
    if (shown == nullptr) {
        return;
    }
    TruckViewSlot::Take(shown, truckHolder.Get());
    if (FuelBar* bar = fuelBar.Get()) {
        bar->Load(shown);
    }
    RefreshLabels();
    // Needs both a slot on the truck and the parts screen in the scene, so the button never shows
    // for a truck without slots.
    SetPartShown(partsButton, shown->PartSlotsCount() > 0 && HasPartsScreen());
    SetPartShown(costumeButton, HasCostumeScreen());
    SetPartShown(paintButton, game.Get() != nullptr && game.Get()->GetScreen<ColorSelection>() != nullptr);
    SetPartShown(trailersButton, !shown->trailers.empty());
    EvaluateNotifications();
}

void TruckDetail::Tick(Engine::DateTime utcNow) {
    Screen::Tick(utcNow);
    if (FuelBar* bar = fuelBar.Get()) {
        bar->UpdateFuelBar();
    }
}

// The fuel bar is told first, while the truck still stands in the holder, and the truck is handed
// back before the base class hides the screen.
void TruckDetail::Hide(bool storeState) {
    if (FuelBar* bar = fuelBar.Get()) {
        bar->OnHide();
    }
    ReleaseTruck();
    Screen::Hide(storeState);
}

// Only the display object is given back. The weak reference to the truck stays set, so the screen
// can load the same truck again.
void TruckDetail::ReleaseTruck() {
    const Game* controller = game.Get();
    TruckViewSlot::GiveBack(truck.Get(), truckHolder.Get(),
                            controller != nullptr ? controller->truckViewContainer.Get() : nullptr);
}

// Reads everything afresh from the truck, so it must run after any change to the stats or levels
// it shows.
void TruckDetail::RefreshLabels() {
    const Truck* shown = truck.Get();
    if (shown == nullptr) {
        return;
    }
    SetLabelText(nameLabel, shown->vehicleName);
    if (Engine::Text* rarity = rarityLabel.Get()) {
        rarity->SetText(std::string(RarityName(shown->rarity)));
        rarity->SetColor(shown->GetRarityColor());
    }
    SetLabelText(statsLabel, StatsText(*shown));
    SetLabelText(engineLevelLabel, LevelText(shown->vehicleEngine.Level(), shown->vehicleEngine.MaxLevel()));
    SetLabelText(engineCostLabel, CostText(shown->vehicleEngine.NextUpgradeCost()));
    SetLabelText(tankLevelLabel, LevelText(shown->vehicleTank.Level(), shown->vehicleTank.MaxLevel()));
    SetLabelText(tankCostLabel, CostText(shown->vehicleTank.NextUpgradeCost()));
}

void TruckDetail::NextTruck(int direction) {
    Game* controller = game.Get();
    Truck* current = truck.Get();
    if (controller == nullptr) {
        return;
    }
    // At most one lap round the fleet.
    Truck* next = current;
    // Stops at the first truck not on the road or on coming back to the current one. With A shown,
    // B driving and C in a city, a step that yields B goes on to C and ends there.
    for (std::size_t step = 0; step <= controller->World().ownedTrucks.size(); ++step) {
        next = controller->NextTruck(next, direction);
        if (next == nullptr || next == current || !HasFlag(next->State(), TruckState::EnRoute)) {
            break;
        }
    }
    // The loop can run out, or return to a current truck that is itself driving. The screen then
    // stays as it is.
    if (next == nullptr || HasFlag(next->State(), TruckState::EnRoute)) {
        return;
    }
    // The old truck must leave the holder before Load replaces the remembered one, since
    // ReleaseTruck finds it through that reference.
    ReleaseTruck();
    Load(*next);
}

void TruckDetail::ToggleOpenStats() {
    if (Engine::Animator* animator = statsAnimator.Get()) {
        animator->SetTrigger(STATS_TOGGLE_TRIGGER);
    }
}

void TruckDetail::OpenTrailersScreen() {
    ShowTruckScreen<Trailers>(game.Get(), truck.Get());
}

bool TruckDetail::HasCostumeScreen() const {
    const Game* controller = game.Get();
    return controller != nullptr && controller->GetScreen<CostumeSelection>() != nullptr;
}

bool TruckDetail::HasPartsScreen() const {
    const Game* controller = game.Get();
    return controller != nullptr && controller->GetScreen<Parts>() != nullptr;
}

void TruckDetail::OpenPartsScreen() {
    ShowTruckScreen<Parts>(game.Get(), truck.Get());
}

void TruckDetail::OpenCostumeScreen() {
    ShowTruckScreen<CostumeSelection>(game.Get(), truck.Get());
}

void TruckDetail::OpenPaintScreen() {
    ShowTruckScreen<ColorSelection>(game.Get(), truck.Get());
}

// Refuses a truck that carries cargo and the last active one, then asks. Nothing changes until the
// player answers yes.
void TruckDetail::DeleteTruck() {
    Truck* shown = truck.Get();
    Game* controller = game.Get();
    if (shown == nullptr || controller == nullptr || !shown->Owned()) {
        ExtensionMethods::ThisObjectLogError(*this, "Truck is null or not owned!");
        return;
    }
    const std::string header = UpperName(*shown);
    if (shown->CarriesCargo()) {
        DialogSystem::TextDialog(header, "Cannot remove, this truck contains some cargo");
        return;
    }
    if (controller->OwnedActiveTrucks().size() <= 1) {
        DialogSystem::TextDialog(header, "You cannot remove your last truck!");
        return;
    }
    // The dialog may outlast the screen or the truck, so the handler holds neither by raw pointer.
    const Engine::Weak<TruckDetail> self(this);
    const Engine::Weak<Truck> target(shown);
    auto remove = [self, target] {
        Truck* removed = target.Get();
        if (removed == nullptr || removed->truckData == nullptr) {
            return;
        }
        // Only the flag is set. The record keeps its levels, parts and trailers, ready for a later
        // reactivation.
        removed->truckData->deactivated = true;
        if (TruckDetail* screen = self.Get()) {
            screen->OnBackButtonClick();
        }
    };
    // The authored text ran "for" into the price; the space is ours.
    DialogSystem::TextDialog(header,
                             "Are you sure you want to remove this truck?\nYou can reactivate it later for " +
                                 Currency::ReactivateFlatCost.ToString(),
                             {DialogSystem::NO_BUTTON, ButtonData{false,
                                                                  "YES",
                                                                  ButtonColor::Yellow,
                                                                  std::move(remove),
                                                                  {0, 0},
                                                                  DialogButtonType::Confirm,
                                                                  DialogButtonPostAction::Close}});
}

void TruckDetail::UpgradeVehicleEngine() {
    Upgrade(UpgradeKind::Engine);
}

void TruckDetail::UpgradeVehicleTank() {
    Upgrade(UpgradeKind::Tank);
}

// Shared by both upgrades. It only asks the question; the payment and the new level are left to
// ConfirmUpgrade.
void TruckDetail::Upgrade(UpgradeKind kind) {
    const Truck* shown = truck.Get();
    if (shown == nullptr) {
        return;
    }
    const bool engine = kind == UpgradeKind::Engine;
    const std::optional<Currency> cost =
        engine ? shown->vehicleEngine.NextUpgradeCost() : shown->vehicleTank.NextUpgradeCost();
    const bool atMax = engine ? shown->vehicleEngine.IsMaxLevel() : shown->vehicleTank.IsMaxLevel();
    // Either sign of the top level ends here, which also guarantees that the cost read for the
    // question below has a value.
    if (atMax || !cost) {
        const std::string text = engine ? "Engine already on max level!" : "Tank already on max level!";
        ExtensionMethods::ThisObjectLog(*this, text);
        DialogSystem::TextDialog("Upgrade", text);
        return;
    }
    const std::string question =
        engine ? "Do you want to upgrade vehicle engine " : "Do you want to upgrade vehicle tank ";
    const Engine::Weak<TruckDetail> self(this);
    auto confirm = [self, kind] {
        // The question closes first, so the VIP and wallet dialogs open on their own.
        DialogSystem::RemoveFromTop();
        if (TruckDetail* screen = self.Get()) {
            screen->ConfirmUpgrade(kind);
        }
    };
    // The post action is None because the handler closes the dialog itself; Close would ask for a
    // second closing.
    DialogSystem::TextDialog("Upgrade", question + "for " + cost->ToString() + "?",
                             {DialogSystem::NO_BUTTON, ButtonData{false,
                                                                  "yes",
                                                                  ButtonColor::Yellow,
                                                                  std::move(confirm),
                                                                  {0, 0},
                                                                  DialogButtonType::Confirm,
                                                                  DialogButtonPostAction::None}});
}

// The order matters: first the permission check, then the payment, then the level. A refusal at
// either of the first two steps leaves the truck unchanged.
void TruckDetail::ConfirmUpgrade(UpgradeKind kind) {
    Truck* shown = truck.Get();
    Game* controller = game.Get();
    if (shown == nullptr || controller == nullptr) {
        return;
    }
    const bool vip = controller->saveData.isVIP;
    if (kind == UpgradeKind::Engine) {
        if (!shown->vehicleEngine.CanUpgradeEngine(vip)) {
            return;
        }
        // The price is read again, so the player pays for the level the engine has now, even if it
        // changed while the question was open.
        const std::optional<Currency> cost = shown->vehicleEngine.NextUpgradeCost();
        if (!cost || !controller->PlayerWallet().SubstractCurrency(*cost, Analytics::Sink::UpgradeVehicleEngine,
                                                                   shown->vehicleEngine.Name())) {
            return;
        }
        shown->vehicleEngine.UpgradeEngine();
    } else {
        if (!shown->vehicleTank.CanUpgradeTank(vip)) {
            return;
        }
        const std::optional<Currency> cost = shown->vehicleTank.NextUpgradeCost();
        if (!cost || !controller->PlayerWallet().SubstractCurrency(*cost, Analytics::Sink::UpgradeVehicleTank,
                                                                   shown->vehicleTank.Name())) {
            return;
        }
        shown->vehicleTank.UpgradeTank();
    }
    // The stats must be worked out from the new level before the labels read them. The event comes
    // last, so its listeners find the upgrade finished.
    shown->ModifyStats();
    RefreshLabels();
    (kind == UpgradeKind::Engine ? onEngineUpgraded : onTankUpgraded).Raise();
}

// The badge rule lives in Parts; this screen only passes on the truck it shows.
void TruckDetail::EvaluateNotifications() {
    Parts::SetSlotBadges(truck.Get());
}

} // namespace Kivvy
