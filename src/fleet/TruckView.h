#pragma once

#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "fleet/VehicleTypes.h"
#include "fleet/VehicleView.h"
#include "ui/AudioManager.h"

namespace Engine {
class Random;
} // namespace Engine

namespace Kivvy {

class Truck;

// The one display object of a truck, which screens move into their own slots and give back to the controller's
// hidden container. On top of a vehicle's parts it has the driver in its container (a window over the cab, in
// front of the body; mirroring the rig turns the truck), a view per trailer (only the equipped one shown, hitched at
// the body's "hitch" point), the refuel vehicle by its fuelling kind, and while driving the horn and bump routines and
// the engine loop, one sound per truck. The routines wait on the scene's game clock and draw from the generator it is
// given.
class TruckView final : public VehicleView {
public:
    static constexpr float HORN_WAIT_TIME = 5.0f; // seconds between chances to honk
    static constexpr float HORN_PROBABILITY_THRESHOLD = 0.2f;
    static constexpr int BUMP_MIN_SECONDS = 10; // a bump every 10 to 19 whole seconds
    static constexpr int BUMP_MAX_SECONDS = 19;
    static constexpr std::string_view HORN_SOUND = "TruckHorn";
    static constexpr float DRIVER_WIDTH = 10; // the driver figure's size
    static constexpr float DRIVER_HEIGHT = 16;

    // The generator and the audio manager (none: a silent truck) are borrowed for the view's life.
    TruckView(Truck& truck, const Engine::Assets* assets, Engine::Random& random, AudioManager* audio,
              std::string name);
    ~TruckView() override;

    void StartDrivingAnimation();
    void StopDrivingAnimation();
    // Stops the engine loop this truck plays, if any, and forgets it.
    void StopEngineSound();
    void SetTruckOrientation(bool lookToLeft);
    void ReturnDriver();
    void SetBodyPartColor(Engine::Color color, PaintableBodyPart part);
    void SetOverlayTexture(const Engine::Texture* texture);

    // The trailers are toggled, driven and bumped with the truck.
    void ToggleCargoHold() override;
    void SetMovingState(bool moving) override;
    void TriggerBump() override;
    void SetDefaultBodyMaterial() override;

    Truck* GetTruck() const;
    Engine::Node* DriverContainer() const { return driverContainer.Get(); }
    Engine::Node* Driver() const { return driver.Get(); }
    Engine::Node* RefuelVehicle() const { return refuelVehicle.Get(); }
    VehicleView* TrailerView(const Vehicle& trailer) const;
    bool HornRunning() const { return horn != 0 && IsRoutineRunning(horn); }
    bool BumpRunning() const { return bump != 0 && IsRoutineRunning(bump); }
    const AudioManager::SoundHandle& EngineSound() const { return engineSound; }

protected:
    // A hidden truck makes no sound.
    void OnDisable() override;
    void OnDestroy() override;

private:
    Engine::Routine HornRoutine();
    Engine::Routine BumpRoutine();
    void BuildTrailers(Truck& truck);
    void BuildDriver(Truck& truck);
    void BuildRefuelVehicle(Truck& truck);
    // Trailers wear the truck's paint.
    void SharePaintWithTrailers();

    Engine::Weak<Truck> truck;
    Engine::Random& random;
    Engine::Weak<AudioManager> audio;
    Engine::Weak<Engine::Node> driverContainer;
    Engine::Weak<Engine::Node> driver;
    Engine::Weak<Engine::Node> refuelVehicle;
    std::vector<Engine::Weak<VehicleView>> trailerViews; // in the truck's trailer order
    AudioManager::SoundHandle engineSound;
    Engine::RoutineId horn = 0;
    Engine::RoutineId bump = 0;
};

} // namespace Kivvy
