/*
 * Hands out part duplicates as rewards. Each Grant builds its candidates from AllCandidates,
 * filters them or not, and then either spreads the amount over random draws or gives it all to one
 * part. distributedRewards is emptied at the start of a grant and afterwards tells which part was
 * credited with how much. With no candidates the player is told and the grant returns false.
 */
#include "fleet/VehiclePartBase.h"

#include "engine/core/Random.h"
#include "engine/core/Log.h"
#include "fleet/Truck.h"
#include "fleet/VehiclePart.h"
#include "shell/Game.h"
#include "shell/IDialogPort.h"

namespace Kivvy {

bool VehiclePartBase::GrantReward(Game& game, Analytics::Source, std::string_view) {
    return Grant(game.World().allPartsPool, game.Random(), &game.Dialogs());
}

std::vector<VehiclePart*> VehiclePartBase::AllCandidates(std::span<VehiclePart* const> partsPool) const {
    std::vector<VehiclePart*> candidates;
    // A reward bound to a truck draws from that truck's parts and ignores the pool; the pool
    // serves only when no truck is set.
    if (truck != nullptr) {
        for (const auto& part : truck->allParts) {
            candidates.push_back(part.get());
        }
    } else {
        for (VehiclePart* part : partsPool) {
            if (part != nullptr) {
                candidates.push_back(part);
            }
        }
    }
    return candidates;
}

void VehiclePartBase::ShowPartsUnclaimed(IDialogPort* dialogs) {
    const std::string header = "Parts unclaimed";
    const std::string text = "You do not own a truck that can equip parts.";
    if (dialogs == nullptr) {
        Engine::Log::Warning("[VehiclePartBase] No dialog system for: " + header + " " + text);
        return;
    }
    dialogs->CenteredTextDialog(header, text);
}

void VehiclePartBase::Record(VehiclePart& part, int count) {
    for (auto& [drawn, total] : distributedRewards) {
        // A part drawn again adds to its existing entry, so it is listed once with its total.
        if (drawn == &part) {
            total += count;
            return;
        }
    }
    distributedRewards.emplace_back(&part, count);
}

bool VehiclePartBase::Spread(const std::vector<VehiclePart*>& candidates, Engine::Random& random,
                             IDialogPort* dialogs) {
    // Cleared before the empty check, so a grant that fails does not leave the previous rewards
    // behind.
    distributedRewards.clear();
    if (candidates.empty()) {
        ShowPartsUnclaimed(dialogs);
        return false;
    }
    const int count = static_cast<int>(candidates.size());
    // Every draw takes at least 1, so the loop ends, and the draws add up to duplicateAmount: 10
    // may go as 4, 5 and 1. An amount below 1 draws nothing, yet the grant still returns true.
    for (int remaining = duplicateAmount; remaining >= 1;) {
        VehiclePart& part = *candidates[static_cast<std::size_t>(random.Range(0, count))];
        const int drawn = random.Range(1, remaining); // 1 when remaining is 1
        Record(part, drawn);
        remaining -= drawn;
    }
    // Credited after all draws, so each part gets its sum in a single call.
    for (auto& [part, total] : distributedRewards) {
        part->AddDuplicates(total);
    }
    return true;
}

bool RandomVehicleParts::Grant(std::span<VehiclePart* const> partsPool, Engine::Random& random, IDialogPort* dialogs) {
    std::vector<VehiclePart*> candidates;
    for (VehiclePart* part : AllCandidates(partsPool)) {
        // Parts already at the cap are left out, since AddDuplicates could not add to them. If
        // none remain, Spread receives an empty list and reports failure.
        if (!part->MaxDuplicatesReached()) {
            candidates.push_back(part);
        }
    }
    return Spread(candidates, random, dialogs);
}

bool RandomLockedVehicleParts::Grant(std::span<VehiclePart* const> partsPool, Engine::Random& random,
                                     IDialogPort* dialogs) {
    std::vector<VehiclePart*> candidates;
    for (VehiclePart* part : AllCandidates(partsPool)) {
        // The choice is made before anything is drawn, so a part picked once can be picked again
        // in the same grant.
        if (!part->Unlocked()) {
            candidates.push_back(part);
        }
    }
    return Spread(candidates, random, dialogs);
}

bool RandomVehiclePart::Grant(std::span<VehiclePart* const> partsPool, Engine::Random& random, IDialogPort* dialogs) {
    distributedRewards.clear();
    const std::vector<VehiclePart*> candidates = AllCandidates(partsPool);
    if (candidates.empty()) {
        ShowPartsUnclaimed(dialogs);
        return false;
    }
    VehiclePart& part = *candidates[static_cast<std::size_t>(random.Range(0, static_cast<int>(candidates.size())))];
    const int before = part.Duplicates();
    part.AddDuplicates(duplicateAmount);
    // Records what was really added, not what was asked for: a part at 2170 given 5 stops at 2171
    // and is listed with 1. Parts at the cap are not filtered out here and are listed with 0.
    Record(part, part.Duplicates() - before);
    return true;
}

} // namespace Kivvy
