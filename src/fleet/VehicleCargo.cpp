// The cargo operations that move jobs in and out of a vehicle's slots.
#include <array>

#include "fleet/Vehicle.h"
#include "engine/scene/Node.h"
#include "world/Cargo.h"
#include "world/CargoView.h"

namespace Kivvy {
namespace {

constexpr std::array<CargoType, 5> CARGO_TYPES{CargoType::Crate, CargoType::Animal, CargoType::FrozenGoods,
                                               CargoType::SuperHeavyLoad, CargoType::Liquid};

void RaiseDeliveryEvents(CargoType type) {
    Vehicle::onCargoDelivered.Raise();
    // The kind is matched after the generic event; a value outside the five raises that one alone.
    switch (type) {
    case CargoType::Crate:
        Vehicle::onCrateDelivered.Raise();
        break;
    case CargoType::Animal:
        Vehicle::onAnimalDelivered.Raise();
        break;
    case CargoType::FrozenGoods:
        Vehicle::onFrozenGoodsDelivered.Raise();
        break;
    case CargoType::SuperHeavyLoad:
        Vehicle::onSuperHeavyDelivered.Raise();
        break;
    case CargoType::Liquid:
        Vehicle::onLiquidDelivered.Raise();
        break;
    }
}

// A job taken off board no longer shows on the vehicle.
void HidePicture(Cargo& job) {
    if (CargoView* shown = job.view.Get()) {
        shown->SetActive(false);
    }
}

} // namespace

std::vector<Cargo*> Vehicle::AllCargo() const {
    std::vector<Cargo*> jobs;
    for (const CargoHolder& holder : AllCargoHolders()) {
        // Empty slots are skipped, so an index in the result is not a slot index. The pointers do
        // not keep the jobs alive.
        if (Cargo* job = holder.cargo.Get()) {
            jobs.push_back(job);
        }
    }
    return jobs;
}

bool Vehicle::ContainsCargo(const Cargo& cargo) const {
    for (const CargoHolder& holder : AllCargoHolders()) {
        // Jobs are compared by address: another job with equal data does not count as on board.
        if (holder.cargo.Get() == &cargo) {
            return true;
        }
    }
    return false;
}

bool Vehicle::LoadCargo(Cargo& cargo) {
    // A job already on board would take a second slot.
    if (ContainsCargo(cargo)) {
        return false;
    }
    for (CargoHolder& holder : AllCargoHolders()) {
        if (holder.cargoType == cargo.CargoType() && holder.Empty()) {
            holder.cargo = Engine::Weak<Cargo>(&cargo);
            // The id is this vehicle's even when the free slot belongs to the towed one, so a job
            // loaded through a truck into its trailer carries the truck's uid.
            cargo.cargoData.vehicleId = uid;
            return true;
        }
    }
    return false;
}

bool Vehicle::UnloadCargo(Cargo& cargo) {
    for (CargoHolder& holder : AllCargoHolders()) {
        if (holder.cargo.Get() == &cargo) {
            // The slot is emptied before CompactCargo runs, or the job would be gathered and put
            // back. With crate slots A, B, C, unloading A leaves a gap and then B, C, empty.
            holder.cargo.Reset();
            HidePicture(cargo);
            cargo.cargoData.vehicleId = "";
            CompactCargo();
            return true;
        }
    }
    return false;
}

// Works kind by kind: gathers the jobs while emptying the slots, then refills from the first slot
// of that kind. Pictures stay where they are until ReparentAllCargo runs.
void Vehicle::CompactCargo() {
    const CargoHolderList holders = AllCargoHolders();
    std::vector<Cargo*> jobs;
    for (CargoType type : CARGO_TYPES) {
        jobs.clear();
        for (CargoHolder& holder : holders) {
            if (holder.cargoType != type) {
                continue;
            }
            if (Cargo* job = holder.cargo.Get()) {
                jobs.push_back(job);
            }
            // Clearing every slot of the kind here leaves the ones after the last job empty;
            // otherwise a moved job would be in two slots.
            holder.cargo.Reset();
        }
        std::size_t next = 0;
        for (CargoHolder& holder : holders) {
            if (holder.cargoType == type && next < jobs.size()) {
                holder.cargo = Engine::Weak<Cargo>(jobs[next]);
                // Jobs that were loaded through the towed vehicle itself take over this vehicle's
                // uid here.
                jobs[next]->cargoData.vehicleId = uid;
                ++next;
            }
        }
    }
}

// Clears the slots alone; the pictures are neither hidden nor moved here.
void Vehicle::UnloadAllCargo() {
    for (CargoHolder& holder : AllCargoHolders()) {
        holder.cargo.Reset();
    }
}

void Vehicle::UnloadAllCargoExceptLayovers(const CityData& city) {
    for (CargoHolder& holder : AllCargoHolders()) {
        const Cargo* job = holder.cargo.Get();
        // Layover jobs keep their exact slots, since no compaction follows, and gaps may remain
        // between them.
        if (job != nullptr && !job->IsLayover(city)) {
            holder.cargo.Reset();
        }
    }
}

void Vehicle::ReparentAllCargo() {
    const CargoHolderList holders = AllCargoHolders();
    // A job that left its slot or moved to another since (unloaded, compacted) takes its picture with it: it
    // waits, hidden, beside the anchors, so no slot shows a job it no longer carries.
    for (CargoHolder& holder : holders) {
        Engine::Node* anchor = holder.cargoHolder.Get();
        const Cargo* job = holder.cargo.Get();
        const Engine::Node* own = job != nullptr ? job->view.Get() : nullptr;
        // Walks backwards because moving a child out shifts the later ones down: when child 1 of 3
        // leaves, child 2 becomes child 1, and it has been looked at already.
        for (std::size_t i = anchor != nullptr ? anchor->ChildCount() : 0; i > 0; --i) {
            Engine::Node& shown = anchor->Child(i - 1);
            // Nodes under the anchor that are not cargo pictures stay, and so does the slot's own
            // job's picture.
            if (&shown != own && dynamic_cast<CargoView*>(&shown) != nullptr && anchor->Parent() != nullptr) {
                shown.SetActive(false);
                shown.SetParent(*anchor->Parent(), Engine::ReparentMode::KeepLocalLayout);
            }
        }
    }
    // A second pass, because a job may have moved to an earlier slot: its picture must first leave
    // the old anchor, and the new anchor must be cleared of the former job's picture, before this
    // loop can place it.
    for (CargoHolder& holder : holders) {
        Cargo* job = holder.cargo.Get();
        Engine::Node* anchor = holder.cargoHolder.Get();
        // Any child still there, the job's own picture included, means the slot is left as it is.
        if (job == nullptr || anchor == nullptr || anchor->ChildCount() > 0) {
            continue;
        }
        CargoView& view = CargoView::Of(*job, *anchor);
        if (view.Parent() != anchor) {
            view.SetParent(*anchor, Engine::ReparentMode::KeepLocalLayout);
        }
        view.Rect().anchoredPosition = {0, 0};
        view.SetActive(true);
    }
}

// Resumes at nextHolder, so each slot is looked at once per unloading. With three slots and jobs
// for this city in 0 and 2, the calls return slot 0's job, slot 2's job, then nullptr. The emptied
// slots are not compacted here, and the jobs keep their vehicle ids.
Cargo* CargoUnloading::Next() {
    for (;;) {
        const CargoHolderList holders = vehicle->AllCargoHolders();
        while (nextHolder < holders.size()) {
            CargoHolder& holder = holders[nextHolder];
            const Cargo* job = holder.cargo.Get();
            if (job != nullptr && job->EndCity() == city) {
                break;
            }
            ++nextHolder;
        }
        if (nextHolder >= holders.size()) {
            return nullptr;
        }
        CargoHolder& holder = holders[nextHolder++];
        // The handle is copied before the slot lets go of it. Being weak, it also tells after the
        // events whether the job still exists.
        const Engine::Weak<Cargo> delivered = holder.cargo;
        holder.cargo.Reset();
        HidePicture(*delivered);
        // Raised after the slot is emptied and the picture hidden, so listeners find the job
        // already off board.
        RaiseDeliveryEvents(delivered->CargoType());
        // A listener that destroyed the job leaves nothing to hand over; the search goes on.
        if (Cargo* job = delivered.Get()) {
            return job;
        }
    }
}

} // namespace Kivvy
