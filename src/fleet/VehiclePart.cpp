/*
 * Keeps one part's level and duplicates within their limits, prices its next upgrade and puts its
 * modifiers into words. Load brings the saved state into range first; the cost lookups, the
 * upgrade and the description then all read the level from partData. Duplicates are the stock that
 * UpgradePart spends, while the currency price is only reported here, not charged.
 */
#include "fleet/VehiclePart.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "shell/ExtensionMethods.h"

namespace Kivvy {
namespace {

// A whole number with its sign, halves away from zero: "+5", "-3", "+0".
std::string SignedWhole(double value) {
    const auto whole = static_cast<std::int64_t>(std::round(value));
    // Built by appending: prepending to a temporary trips a false -Wrestrict alarm in optimised builds.
    std::string text(whole < 0 ? "-" : "+");
    text += std::to_string(whole < 0 ? -whole : whole);
    return text;
}

} // namespace

VehiclePartType SlotPartType(int slot) {
    switch (slot) {
    case 1:
        return VehiclePartType::FrontShield;
    case 2:
        return VehiclePartType::Capacity;
    // Slot 0 and any index without a case of its own, negative ones included, count as wheels.
    default:
        return VehiclePartType::Wheel;
    }
}

void VehiclePart::Load(const VehiclePartData& data) {
    partData = data;
    // With four upgrade costs MaxLevel is 5, so a saved level of 9 becomes 5 and a saved 0 becomes
    // 1. Without any costs the one possible level is 1.
    const int level = std::clamp(partData.level, 1, MaxLevel());
    const int duplicates = std::clamp(partData.duplicates, 0, MAX_DUPLICATES);
    // partData still holds the saved values at this point, so the warning can name both the old
    // and the new ones.
    if (level != partData.level || duplicates != partData.duplicates) {
        ExtensionMethods::ThisObjectLogWarning(*this, "Part " + uid + " had level " + std::to_string(partData.level) +
                                                          " and " + std::to_string(partData.duplicates) +
                                                          " duplicates saved; using " + std::to_string(level) +
                                                          " and " + std::to_string(duplicates));
        partData.level = level;
        partData.duplicates = duplicates;
    }
}

int VehiclePart::NextUpgradeDuplicateCost() const {
    if (IsMaxLevel() || Level() < 1) {
        return 0;
    }
    // Below the maximum, Level() - 1 is within the table, because MaxLevel is its size plus one.
    // With costs 2, 5, 10, level 1 needs 2, level 3 needs 10, and level 4 is the maximum.
    return upgradeDuplicateCosts[static_cast<std::size_t>(Level() - 1)];
}

std::optional<Currency> VehiclePart::NextUpgradeCurrencyCost() const {
    const int index = Level() - 1;
    // The currency table has a length of its own and may be shorter than the duplicate table, so
    // the index is checked against it as well. No value means no price is known, which differs
    // from a price of 0.
    if (IsMaxLevel() || index < 0 || index >= static_cast<int>(upgradeCurrencyCosts.size())) {
        return std::nullopt;
    }
    return upgradeCurrencyCosts[static_cast<std::size_t>(index)];
}

void VehiclePart::AddDuplicates(int amount) {
    if (amount < 0) {
        return;
    }
    // In 64 bits: a large amount must not wrap past the cap.
    if (static_cast<std::int64_t>(partData.duplicates) + amount < MAX_DUPLICATES + 1) {
        partData.duplicates += amount;
        return;
    }
    ExtensionMethods::ThisObjectLog(*this, "Trying to add more duplicates than allowed capping to MAX_DUPLIATES");
    partData.duplicates = MAX_DUPLICATES;
}

void VehiclePart::AddDuplicate() {
    if (MaxDuplicatesReached()) {
        ExtensionMethods::ThisObjectLog(*this, "You already own maximum duplicates allowed!");
        return;
    }
    ++partData.duplicates;
}

bool VehiclePart::RemoveDuplicates(int amount) {
    // All or nothing: a request for more than is owned changes nothing. A negative amount is
    // refused because subtracting it would add duplicates.
    if (amount < 0 || partData.duplicates < amount) {
        ExtensionMethods::ThisObjectLog(*this, "Can't remove more duplicates than available!");
        return false;
    }
    partData.duplicates -= amount;
    return true;
}

void VehiclePart::UpgradePart() {
    // The maximum is tested first, since CanUpgrade is false there too and would give the wrong
    // reason in the log.
    if (IsMaxLevel()) {
        ExtensionMethods::ThisObjectLog(*this, "Maximum upgrade level reached for selected part");
        return;
    }
    if (!CanUpgrade()) {
        ExtensionMethods::ThisObjectLog(*this, "Not enough parts.");
        return;
    }
    // The cost depends on the current level, so it is paid before the level rises; the other way
    // round would charge for the following step. With costs 2 and 5, a level 1 part with 3
    // duplicates ends at level 2 with 1 left.
    partData.duplicates -= NextUpgradeDuplicateCost();
    ++partData.level;
}

Currency VehiclePart::MissingDuplicatesCost(int missing) const {
    if (IsMaxLevel() || missing <= 0) {
        return Currency(CurrencyType::Scrap, 0);
    }
    // Widened before multiplying so a large count cannot overflow an int. Seven missing duplicates
    // cost 70 scrap.
    return Currency(CurrencyType::Scrap, static_cast<std::int64_t>(missing) * MISSING_DUPLICATE_SCRAP_COST);
}

std::string VehiclePart::GetModifierDescription() const {
    std::string text;
    for (const VehicleStatModifier& modifier : modifiers) {
        const float factor = Factor(modifier);
        // A signed whole percentage; a small negative share that rounds to zero reads "+0%".
        const auto percent = [&](const char* stat) {
            // A factor is shown as its distance from 1: 1.05 gives "+5%", 0.9 gives "-10%".
            // Rounding matters because 1.05 as a float lies slightly under that value, and cutting
            // off the fraction would show 4.
            return SignedWhole(static_cast<double>(factor - 1.0f) * 100.0) + "%" + stat;
        };
        // Capacity values are absolute amounts, not shares, so the factor itself is printed: 2
        // gives "+2". The gap is passed in because the liquid text has two spaces there.
        const auto capacity = [&](const char* kind, const char* gap) {
            return SignedWhole(static_cast<double>(factor)) + " " + kind + gap + "capacity";
        };
        switch (modifier.type) {
        case VehicleStatModifierType::SpeedModifier:
            text += percent(" speed");
            break;
        case VehicleStatModifierType::WeightModifier:
            text += percent(" weight");
            break;
        case VehicleStatModifierType::RangeModifier:
            text += percent(" range");
            break;
        case VehicleStatModifierType::EdgeRangeExhaustionRateModifier:
            text += percent(" traffic jam");
            break;
        case VehicleStatModifierType::EdgeSpeedModifier:
            text += percent(" road speed");
            break;
        case VehicleStatModifierType::EdgeMaxSpeedModifier:
            text += percent(" effect of traffic jam");
            break;
        case VehicleStatModifierType::EdgeRewardModifier:
            text += percent(" effect of taxes");
            break;
        case VehicleStatModifierType::RefillRateModifier:
            text += percent(" refill rate");
            break;
        case VehicleStatModifierType::AnimalCapacityModifier:
            text += capacity("Animal", " ");
            break;
        case VehicleStatModifierType::CrateCapacityModifier:
            text += capacity("Crate", " ");
            break;
        case VehicleStatModifierType::FrozenGoodsCapacityModifier:
            text += capacity("FrozenGoods", " ");
            break;
        case VehicleStatModifierType::SuperHeavyCapacityModifier:
            text += capacity("SuperHeavyLoad", " ");
            break;
        case VehicleStatModifierType::LiquidCapacityModifier:
            text += capacity("Liquid", "  ");
            break;
        }
        text += "\n";
    }
    return text;
}

} // namespace Kivvy
