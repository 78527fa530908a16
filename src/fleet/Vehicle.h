#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Event.h"
#include "engine/scene/Weak.h"
#include "fleet/CargoHolder.h"
#include "fleet/VehicleTypes.h"
#include "shell/Currency.h"
#include "world/CargoType.h"

namespace Kivvy {

class Cargo;
class CityData;
class Vehicle;
class VehicleView;

// The jobs a vehicle delivers in one city, taken off one at a time as the consumer asks for the next: each job
// leaves its slot and raises the delivery events just before the consumer gets it. Consume it at once, once;
// the vehicle must not change its holders meanwhile.
class CargoUnloading {
public:
    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = Cargo;
        using difference_type = std::ptrdiff_t;
        using reference = Cargo&;
        using pointer = Cargo*;

        Iterator() = default;
        Iterator(CargoUnloading* sequence, Cargo* current) : sequence(sequence), current(current) {}
        Cargo& operator*() const { return *current; }
        Cargo* operator->() const { return current; }
        Iterator& operator++() {
            current = sequence->Next();
            return *this;
        }
        void operator++(int) { ++*this; }
        bool operator==(const Iterator& other) const { return current == other.current; }

    private:
        CargoUnloading* sequence = nullptr;
        Cargo* current = nullptr;
    };

    CargoUnloading(Vehicle& vehicle, const CityData& city) : vehicle(&vehicle), city(&city) {}

    // The next job delivered here, now off board; nullptr once there is none.
    Cargo* Next();
    Iterator begin() { return Iterator(this, Next()); }
    Iterator end() { return Iterator(this, nullptr); }

private:
    Vehicle* vehicle;
    const CityData* city;
    std::size_t nextHolder = 0; // where the last search stopped
};

// The base of trucks and trailers: identity, rarity, base speed and weight, price and cargo slots. A trailer is a
// plain vehicle. Authored fields are set when the vehicle is made from the catalogue.
class Vehicle : public Engine::Weakable {
public:
    // Raised once per job that UnloadCargoForCity delivers, the generic event before the kind's own.
    static inline Engine::Event<> onCargoDelivered;
    static inline Engine::Event<> onCrateDelivered;
    static inline Engine::Event<> onAnimalDelivered;
    static inline Engine::Event<> onFrozenGoodsDelivered;
    static inline Engine::Event<> onSuperHeavyDelivered;
    static inline Engine::Event<> onLiquidDelivered;

    Vehicle() = default;
    Vehicle(const Vehicle&) = delete;
    Vehicle& operator=(const Vehicle&) = delete;
    virtual ~Vehicle() = default;

    virtual std::string ToString() const { return vehicleName; }

    // Its own slots, then those of the vehicle it tows. Every cargo operation walks them in this order, so a
    // truck's own slots fill before its trailer's.
    CargoHolderList AllCargoHolders();
    ConstCargoHolderList AllCargoHolders() const;

    int GetCargoCapacity(CargoType type) const;
    int GetLoadedCargoCount(CargoType type) const;
    bool CarriesCargo() const;
    // The jobs on board, in slot order.
    std::vector<Cargo*> AllCargo() const;
    bool ContainsCargo(const Cargo& cargo) const;
    // Into the first free slot of its kind, marking the job as carried by this vehicle; false when none is free.
    bool LoadCargo(Cargo& cargo);
    // Empties the slot that carries the job, clears its vehicle id and closes the gap; false when not on board.
    bool UnloadCargo(Cargo& cargo);
    // Every kind's jobs move to that kind's first slots, in order, with no gaps.
    void CompactCargo();
    CargoUnloading UnloadCargoForCity(const CityData& city) { return CargoUnloading(*this, city); }
    // These two leave the jobs' vehicle ids as they were.
    void UnloadAllCargo();
    void UnloadAllCargoExceptLayovers(const CityData& city);
    // Every job on board whose slot has an anchor with nothing under it yet shows there, at the anchor's origin.
    void ReparentAllCargo();
    // "1/2C 0/1A ": loaded/capacity and the short name of every kind with a slot, in kind order.
    std::string GetReadableHoldersInfo() const;
    static std::string_view GetCargoTypeReadableShortName(CargoType type);

    // The colour rarity texts are written in: Rare #005EEA, Epic #FF0BFC, Legendary #FFCF0D, any other black.
    Engine::Color GetRarityColor() const;

    // Presentation, on the vehicle's display object; nothing happens while it has none.
    void ToggleCargoHold();
    void SetMovingState(bool moving);
    void TriggerBump();
    void SetDefaultBodyMaterial();
    // Shows or hides the display object itself.
    void SetViewActive(bool active);

    // Authored.
    std::string uid;    // the key of its save record
    std::string oldUid; // a former uid, whose record is taken over
    std::string vehicleName;
    std::vector<CargoHolder> cargoHolders; // display order
    bool isCargoHoldActive = false;        // whether the hold shows at creation: an open bed shows its cargo
    VehicleRarity rarity = VehicleRarity::Common;
    TrailerLengthType trailerLengthType = TrailerLengthType::None;
    float baseSpeed = 0.0f;  // mph
    float baseWeight = 0.0f; // tons
    Currency cost;           // the purchase price
    std::string sprite;      // the body's sprite name

    // Run time: the display object, made by the scene once per vehicle and moved between screens.
    Engine::Weak<VehicleView> view;

protected:
    // The vehicle whose slots follow this one's: a truck's equipped trailer.
    virtual Vehicle* TowedVehicle() const { return nullptr; }

private:
    friend class CargoUnloading;
};

} // namespace Kivvy
