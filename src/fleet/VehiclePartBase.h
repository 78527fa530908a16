#pragma once

#include <span>
#include <utility>
#include <string_view>
#include <vector>

#include "shell/IRewardable.h"

namespace Engine {
class Random;
}

namespace Kivvy {

class IDialogPort;

class Truck;
class VehiclePart;

// A reward of part duplicates drawn at random among candidate parts: those of one truck, or the whole parts pool
// of the owned trucks when no truck is set (as every reward of the game does).
class VehiclePartBase : public IRewardable {
public:
    using Distribution = std::vector<std::pair<VehiclePart*, int>>; // part -> duplicates, in first-draw order

    explicit VehiclePartBase(int duplicateAmount, Truck* truck = nullptr)
        : duplicateAmount(duplicateAmount), truck(truck) {}
    ~VehiclePartBase() override = default;

    // Grant over the controller's parts pool with its generator. Source and id are not used.
    bool GrantReward(Game& game, Analytics::Source source, std::string_view sourceId) override;

    // Draws and adds the duplicates. False, after the "Parts unclaimed" dialog on the port, when there is no
    // candidate.
    virtual bool Grant(std::span<VehiclePart* const> partsPool, Engine::Random& random, IDialogPort* dialogs) = 0;
    // What the last grant drew, for the reveal popup.
    const Distribution& GrantedRewards() const { return distributedRewards; }

    int duplicateAmount = 0;
    Truck* truck = nullptr;

protected:
    // The truck's parts, or the pool without a truck.
    std::vector<VehiclePart*> AllCandidates(std::span<VehiclePart* const> partsPool) const;
    // Splits the amount into draws of 1 to remaining - 1 (1 when one is left) on uniformly chosen candidates,
    // so an amount of 2 or more always takes at least two draws. The distribution keeps the drawn counts; the
    // cap may add fewer.
    bool Spread(const std::vector<VehiclePart*>& candidates, Engine::Random& random, IDialogPort* dialogs);
    static void ShowPartsUnclaimed(IDialogPort* dialogs);
    void Record(VehiclePart& part, int count);

    Distribution distributedRewards;
};

// Spread over the candidates that are below the duplicate cap.
class RandomVehicleParts final : public VehiclePartBase {
public:
    using VehiclePartBase::VehiclePartBase;
    bool Grant(std::span<VehiclePart* const> partsPool, Engine::Random& random, IDialogPort* dialogs) override;
};

// Spread over the candidates that are not unlocked yet.
class RandomLockedVehicleParts final : public VehiclePartBase {
public:
    using VehiclePartBase::VehiclePartBase;
    bool Grant(std::span<VehiclePart* const> partsPool, Engine::Random& random, IDialogPort* dialogs) override;
};

// The whole amount to one uniformly chosen candidate; the distribution records the duplicates really added.
class RandomVehiclePart final : public VehiclePartBase {
public:
    using VehiclePartBase::VehiclePartBase;
    bool Grant(std::span<VehiclePart* const> partsPool, Engine::Random& random, IDialogPort* dialogs) override;
};

} // namespace Kivvy
