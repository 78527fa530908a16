#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Weak.h"
#include "fleet/VehiclePartData.h"
#include "fleet/VehicleStatModifier.h"
#include "shell/Currency.h"

namespace Engine {
class Node;
}

namespace Kivvy {

class Truck;

enum class VehiclePartType : int {
    Wheel = 0,
    FrontShield = 1,
    Capacity = 2,
};

// The part type a truck's slot accepts: slot 0 wheels, 1 front shields, 2 capacity parts.
VehiclePartType SlotPartType(int slot);

// The visual effect kind an equipped part shows on its truck.
enum class VehiclePartEffectType : int {
    None = 0,
    Wheels = 1,
    Roof = 2,
    MusicNotes = 3,
    Tank = 4,
    Smoke = 5,
    Horn = 6,
    WeightReduction = 7,
    RefuelVehicle = 8,
};

// One part of one truck: authored costs and modifiers, and its saved state (level and duplicates), which the
// part holds itself and the save writes back into the truck's record under the part's uid.
class VehiclePart : public Engine::Weakable {
public:
    static constexpr int MAX_DUPLICATES = 2171;
    static constexpr int MISSING_DUPLICATE_SCRAP_COST = 10; // scrap per missing duplicate

    // Takes over the saved state. A level outside 1..MaxLevel or duplicates outside 0..MAX_DUPLICATES are
    // brought into range, with a warning.
    void Load(const VehiclePartData& data);

    int Level() const { return partData.level; }
    int Duplicates() const { return partData.duplicates; }
    int MaxLevel() const { return static_cast<int>(upgradeDuplicateCosts.size()) + 1; }
    bool IsMaxLevel() const { return Level() >= MaxLevel(); }
    // Duplicates needed for the next level; 0 at the maximum level.
    int NextUpgradeDuplicateCost() const;
    // The price of the next level; none at the maximum level or when the table has no entry for it.
    std::optional<Currency> NextUpgradeCurrencyCost() const;
    bool CanUpgrade() const { return !IsMaxLevel() && Duplicates() >= NextUpgradeDuplicateCost(); }
    bool MaxDuplicatesReached() const { return Duplicates() > MAX_DUPLICATES - 1; }
    bool HasMaxDuplicates() const { return MaxDuplicatesReached(); }
    // Sticky, see VehiclePartData::Unlocked.
    bool Unlocked() { return partData.Unlocked(); }

    // Adds up to the cap; an amount that would pass it sets the cap, with a log line. A negative amount adds
    // nothing.
    void AddDuplicates(int amount);
    void AddDuplicate();
    bool RemoveDuplicates(int amount);
    // Spends the duplicates of the next level and raises the level. The currency part of the price is charged
    // by the caller first, and the caller recomputes the truck's stats.
    void UpgradePart();
    // Scrap for the duplicates missing for an upgrade; nothing at the maximum level.
    Currency MissingDuplicatesCost(int missing) const;

    // The factor of one of the part's modifiers at the part's current level.
    float Factor(const VehicleStatModifier& modifier) const { return modifier.GetValue(Level(), MaxLevel()); }
    // One line per modifier, each ended by "\n": "+5% speed", "+1 Crate capacity".
    std::string GetModifierDescription() const;

    // Authored.
    std::string uid;                            // the key of its record in the truck's record
    std::string name;                           // display name; also how an equipped part is saved
    std::string icon;                           // sprite name
    std::vector<int> upgradeDuplicateCosts;     // entry L - 1: duplicates from level L to L + 1
    std::vector<Currency> upgradeCurrencyCosts; // entry L - 1: the price of the same step
    std::vector<VehicleStatModifier> modifiers; // factors at the maximum level
    VehiclePartType partType = VehiclePartType::Wheel;
    VehiclePartEffectType effectType = VehiclePartEffectType::None;
    Engine::Weak<Engine::Node> effectTemplate; // placed on the truck while equipped; may be none

    // Run time.
    Truck* owner = nullptr; // the truck whose parts hold it; set once at start
    VehiclePartData partData;
};

} // namespace Kivvy
