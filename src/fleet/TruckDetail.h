#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/scene/Weak.h"
#include "ui/INotifier.h"
#include "ui/Screen.h"

namespace Engine {
class Animator;
class Text;
} // namespace Engine

namespace Kivvy {

class FuelBar;

class Truck;
class Vehicle;

// One truck up close: its name, rarity and stats, the engine and tank upgrades, removing it from the fleet, and
// the doors to the screens that change it. The truck's own display object stands in the screen's holder while
// the screen is shown.
class TruckDetail final : public Screen, public INotifier {
public:
    static constexpr std::string_view STATS_TOGGLE_TRIGGER = "toggleOpen";

    // Raised after a paid upgrade; tasks count them.
    static inline Engine::Event<> onEngineUpgraded;
    static inline Engine::Event<> onTankUpgraded;

    explicit TruckDetail(std::string name = "TruckDetail") : Screen(std::move(name)) {}

    TopPanelFlags TopPanel() const override { return TopPanelFlags::DEFAULT; }
    std::string ToString() const override { return "DETAIL"; }
    // Remembers the truck, then loads the screen.
    void Load(Truck& shown);
    void Load() override;
    void Hide(bool storeState) override;
    void Tick(Engine::DateTime utcNow) override;

    // The owned active truck `direction` steps away that stands in a city: trucks on the road are skipped, since
    // an upgrade mid-trip would change their speed under a trip estimate made with the old one.
    void NextTruck(int direction);
    void ToggleOpenStats();
    void OpenPartsScreen();
    void OpenTrailersScreen();
    void OpenCostumeScreen();
    void OpenPaintScreen();
    void DeleteTruck();
    void UpgradeVehicleEngine();
    void UpgradeVehicleTank();
    // The part-slot badges, not saved: a slot the truck has, empty, with an unlocked part of its kind to fill it.
    void EvaluateNotifications() override;

    // "Speed", "Range", ... as the detail screen and the stats panel write them.
    static std::string StatsText(const Truck& truck);
    // A float as the labels write it: "57.5", "60".
    static std::string FloatText(float value);
    // A label's text and a part's visibility, where the art may have left the label or the part out.
    static void SetLabelText(const Engine::Weak<Engine::Text>& label, std::string text);
    static void SetPartShown(const Engine::Weak<Engine::Node>& node, bool shown);
    // The name as dialog headers write it.
    static std::string UpperName(const Vehicle& vehicle);
    Truck* ShownTruck() const { return truck.Get(); }

    // Scene parts, set by the art.
    Engine::Weak<Engine::Node> truckHolder;
    Engine::Weak<Engine::Node> fuelBarSlot; // where the fuel bar goes
    Engine::Weak<FuelBar> fuelBar;          // set by the scene, in the slot
    Engine::Weak<Engine::Text> nameLabel;
    Engine::Weak<Engine::Text> rarityLabel;
    Engine::Weak<Engine::Text> statsLabel;
    Engine::Weak<Engine::Text> engineLevelLabel;
    Engine::Weak<Engine::Text> engineCostLabel;
    Engine::Weak<Engine::Text> tankLevelLabel;
    Engine::Weak<Engine::Text> tankCostLabel;
    Engine::Weak<Engine::Animator> statsAnimator;
    Engine::Weak<Engine::Node> partsButton;    // only for a truck with part slots
    Engine::Weak<Engine::Node> trailersButton; // only for a truck that tows trailers
    Engine::Weak<Engine::Node> costumeButton;  // hidden until the costume screen exists
    Engine::Weak<Engine::Node> paintButton;    // shown once the scene has the paint screen

private:
    // The driver door shows once the scene has the costume screen.
    bool HasCostumeScreen() const;
    bool HasPartsScreen() const;
    enum class UpgradeKind { Engine, Tank };
    void Upgrade(UpgradeKind kind);
    void ConfirmUpgrade(UpgradeKind kind);
    void RefreshLabels();
    void ReleaseTruck();

    Engine::Weak<Truck> truck;
};

} // namespace Kivvy
