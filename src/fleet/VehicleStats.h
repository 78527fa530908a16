#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/scene/Weak.h"
#include "shell/Currency.h"
#include "ui/Screen.h"

namespace Engine {
class Button;
class Text;
struct Sprite;
} // namespace Engine

namespace Kivvy {

class GameTask;
class Truck;
class TruckStatsDetail;

// The popup that sells a truck, or brings back a removed one for a flat price, and then asks where it starts.
class VehicleStats final : public Screen {
public:
    // "CHOOSE A CITY": the starting-city map takes the bought truck from here.
    static inline Engine::Event<Truck&> onStartingCitySelection;

    explicit VehicleStats(std::string name = "VehicleStats") : Screen(std::move(name)) {}

    bool ActAsPopup() const override { return true; }
    TopPanelFlags TopPanel() const override { return TopPanelFlags::DEFAULT; }
    void Load(Truck& shown, bool canBuy);
    // Shows the remembered truck again, as after a pause rebuilt the screens.
    void Load() override;
    void Hide(bool storeState) override;

    void BuyTruck();
    void Cancel();
    void ShowCitySelectorDialog(Truck& bought);

    // Owned and removed from the fleet.
    bool TruckIsInactive() const;
    const Currency& TruckCost() const { return truckCost; }
    Truck* ShownTruck() const { return truck.Get(); }

    // Scene parts, set by the art.
    Engine::Weak<TruckStatsDetail> truckStatsDetail;
    Engine::Weak<Engine::Button> cancelButton;
    Engine::Weak<Engine::Button> buyButton;
    Engine::Weak<Engine::Text> vehicleLabel;
    Engine::Weak<Engine::Text> infoText;
    const Engine::Sprite* citySelectorHeaderDecoration = nullptr; // the assets outlive the scene

private:
    // The campaign task that has the truck as its reward; none when no task does.
    const GameTask* RewardingTask(const Truck& shown) const;
    // "PICK FOR ME": the truck stays where its grant put it, listed there.
    static void KeepCurrentCity(Truck& bought);

    Engine::Weak<Truck> truck;
    bool canBuy = false;
    Currency truckCost;
    std::string reactivationNote; // the info text as authored, read the first time
    bool reactivationNoteRead = false;
};

} // namespace Kivvy
