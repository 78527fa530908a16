/*
 * Binds a truck to its saved record and derives its live state from it: equipped parts and
 * trailer, paint, stats and the city it stands in. Load comes first, because granting ownership,
 * moving between cities and saving parts do nothing useful without a record. Changes to parts,
 * trailer or colour update both the live field and the record, so the two stay in step. Changes
 * that affect driving figures end in ModifyStats, which starts again from the base values each
 * time. A truck's place is kept twice, as the first city of its route and in that city's truck
 * list, and the ownership and move methods write both.
 */
#include "fleet/Truck.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "engine/core/Random.h"
#include "fleet/Dotling.h"
#include "fleet/ITruckOwner.h"
#include "fleet/TruckData.h"
#include "shell/Game.h"
#include "shell/ExtensionMethods.h"
#include "shell/IDialogPort.h"
#include "world/CityData.h"

namespace Kivvy {
namespace {

// The text up to the first "-", with the "-"; the whole text and a "-" when it has none.
std::string Prefix(std::string_view text) {
    // Both "Turbo-03" and "Turbo" give "Turbo-". Keeping the dash stops "Turbo" from matching a
    // name such as "Turbocharger-1".
    const std::size_t dash = text.find('-');
    return std::string(dash == std::string_view::npos ? text : text.substr(0, dash)) + "-";
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// Returns a pointer to the record's own field, so callers can read or overwrite the saved colour
// in place. Callers dereference it unchecked and must keep the index within 0 to 2.
std::optional<std::string>* ColorText(TruckData& record, int index) {
    switch (index) {
    case 0:
        return &record.color1;
    case 1:
        return &record.color2;
    case 2:
        return &record.color3;
    default:
        return nullptr;
    }
}

// Accepts a null city, and erases every entry of the truck rather than just the first, so a
// repeated entry does not survive.
void RemoveFromCity(CityData* city, const Truck* truck) {
    if (city != nullptr) {
        std::erase(city->trucks, truck);
    }
}

} // namespace

Truck::~Truck() {
    // The effect objects are held through weak handles, so they are cleared explicitly rather than
    // left to the destruction of the fields.
    ClearEffects();
}

std::string Truck::ToString() const {
    return "<sprite=12> " + vehicleName;
}

int Truck::GetPartSlotsCount(VehicleRarity rarity) {
    switch (rarity) {
    case VehicleRarity::Rare:
        return 1;
    case VehicleRarity::Epic:
        return 2;
    case VehicleRarity::Legendary:
        return 3;
    default:
        return 0;
    }
}

void Truck::Load(TruckData& record) {
    const int slots = PartSlotsCount();
    // One name per slot from here on; a shorter saved list is padded so every slot can be written.
    if (!record.equippedParts) {
        record.equippedParts.emplace();
    }
    if (static_cast<int>(record.equippedParts->size()) < slots) {
        record.equippedParts->resize(static_cast<std::size_t>(slots));
    }

    truckData = &record;
    // Runs before the engine, tank and parts read the record, since the loop over the parts below
    // looks them up by their present uids and names.
    MigrateMovedParts(record, allParts);
    vehicleEngine.Load(record);
    vehicleTank.Load(record);

    // Both are emptied first so nothing from an earlier binding remains. With no trailer equipped,
    // EquipTrailer below also cannot be refused because of cargo on the previous one.
    equippedParts.assign(static_cast<std::size_t>(slots), nullptr);
    equippedTrailer = nullptr;
    if (Dotling* figure = Driver()) {
        figure->SetCostume(record.equippedCostume);
    }

    // Slots are matched by part name, while states are looked up by uid. A name standing in two
    // slots fills both, and a part without a saved state is not put into a slot even if one names
    // it.
    for (const auto& part : allParts) {
        if (const VehiclePartData* saved = record.parts.Find(part->uid)) {
            part->Load(*saved);
            for (int slot = 0; slot < slots; ++slot) {
                const std::optional<std::string>& name = (*record.equippedParts)[static_cast<std::size_t>(slot)];
                if (name && *name == part->name) {
                    equippedParts[static_cast<std::size_t>(slot)] = part.get();
                }
            }
        } else {
            // Not put into the record here: the save writes every part's state.
            part->Load(VehiclePartData{});
        }
    }
    scrapMechanic.Load(record.scrapMechanicData);

    // An empty name names no trailer, like none.
    if (record.equippedTrailer && !record.equippedTrailer->empty()) {
        // A saved uid that matches none of the trailers leaves the truck without one; the sale
        // default below is not used as a substitute.
        for (const auto& trailer : trailers) {
            if (trailer->uid == *record.equippedTrailer) {
                EquipTrailer(trailer.get());
                break;
            }
        }
    } else if (!record.owned && !trailers.empty()) {
        // A truck offered for sale shows, and is sold with, its smallest trailer.
        Vehicle* smallest = trailers.front().get();
        for (const auto& trailer : trailers) {
            // The strict comparison keeps the earlier trailer on a tie: with 4, 2 and 2 cargo
            // holders, the second is chosen.
            smallest = trailer->cargoHolders.size() < smallest->cargoHolders.size() ? trailer.get() : smallest;
        }
        record.boughtTrailers.Add(smallest->uid);
        EquipTrailer(smallest);
    }

    // Gives the truck a place to stand, because the first route entry is what CurrentCity and
    // MoveToCity work with.
    if (record.route.empty() && initialCity != nullptr) {
        record.route.push_back(initialCity);
    }

    for (int i = 0; i < 3; ++i) {
        const std::optional<std::string>& text = *ColorText(record, i);
        const auto color = text ? Engine::Color::ParseHtml("#" + *text) : std::nullopt;
        if (color) {
            // Body parts are numbered from 1 while colours are indexed from 0, hence the shift.
            // This path also writes the colour back to the record.
            SetBodyPartColor(*color, static_cast<PaintableBodyPart>(i + 1));
        } else {
            // Painted without saving, so a missing or unreadable colour does not turn the default
            // into the player's saved choice.
            PaintBody(i, defaultColors[static_cast<std::size_t>(i)]);
        }
    }

    // Reset first because a truck may have no refuel effect. Only the first effect of that kind
    // counts, even when it has no containers.
    refuelVehicleContainer.Reset();
    for (const VehiclePartEffect& effect : partEffects) {
        if (effect.vehiclePartEffectType == VehiclePartEffectType::RefuelVehicle) {
            if (!effect.effectContainers.empty()) {
                refuelVehicleContainer = effect.effectContainers.front();
            }
            break;
        }
    }
    // Needed even though EquipTrailer recomputes too: a truck that ends up without a trailer never
    // passes through that call.
    ModifyStats();
}

void Truck::MigrateMovedParts(TruckData& record, std::span<const std::unique_ptr<VehiclePart>> parts) {
    const auto isPartUid = [&](std::string_view key) {
        return std::any_of(parts.begin(), parts.end(), [&](const auto& part) { return part->uid == key; });
    };
    for (const auto& part : parts) {
        // A part that already has a record keeps it, which makes it harmless to run this again on
        // a migrated record.
        if (record.parts.Contains(part->uid)) {
            continue;
        }
        const std::string prefix = Prefix(part->uid);
        std::optional<std::string> moved;
        for (const auto& [key, data] : record.parts) {
            // With parts "Turbo-03" and "Horn-02", a saved "Turbo-01" moves to "Turbo-03". A key
            // that is still the uid of another part is passed over, so one part cannot take
            // another's progress.
            if (StartsWith(key, prefix) && !isPartUid(key)) {
                // The key is copied and the map changed only after the loop, since erasing inside
                // it could invalidate both the iteration and the key.
                moved = key;
                break;
            }
        }
        if (moved) {
            // Stored before the old key goes, so the new key is written after the records already there.
            const VehiclePartData data = *record.parts.Find(*moved);
            record.parts.Set(part->uid, data);
            record.parts.Erase(*moved);
        }
    }
    if (!record.equippedParts) {
        return;
    }
    // Slots store names, not uids, so they need their own pass. An entry with no matching prefix
    // is left as it was, and Load then finds no part for it.
    for (std::optional<std::string>& entry : *record.equippedParts) {
        if (!entry) {
            continue;
        }
        const bool known =
            std::any_of(parts.begin(), parts.end(), [&](const auto& part) { return part->name == *entry; });
        if (known) {
            continue;
        }
        const std::string prefix = Prefix(*entry);
        for (const auto& part : parts) {
            if (StartsWith(part->name, prefix)) {
                entry = part->name;
                break;
            }
        }
    }
}

void Truck::WritePartsToRecord() {
    if (truckData == nullptr) {
        return;
    }
    for (const auto& part : allParts) {
        // Writes by uid without clearing the map, so records under keys that belong to no part are
        // kept.
        truckData->parts.Set(part->uid, part->partData);
    }
}

// Gives each part a plain pointer back to this truck. It covers just the parts present at the time
// of the call, so it has to follow the filling of the list.
void Truck::SetPartOwnership() {
    for (const auto& part : allParts) {
        part->owner = this;
    }
}

CityData* Truck::RandomUnlockedCity(ITruckOwner& owner) {
    std::vector<CityData*> unlocked;
    for (CityData* city : owner.Cities()) {
        if (city != nullptr && city->unlocked) {
            unlocked.push_back(city);
        }
    }
    // Callers must handle null, the result when no city is unlocked. Returning here also keeps the
    // random pick from being asked for an index into an empty list.
    if (unlocked.empty()) {
        return nullptr;
    }
    return unlocked[static_cast<std::size_t>(owner.Random().Range(0, static_cast<int>(unlocked.size())))];
}

bool Truck::GrantReward(Game& game, Analytics::Source, std::string_view) {
    return GrantOwnership(game.World());
}

bool Truck::GrantOwnership(ITruckOwner& owner) {
    if (truckData == nullptr) {
        ExtensionMethods::ThisObjectLogError(*this, "Truck " + uid + " has no record and cannot be granted");
        return false;
    }
    if (truckData->owned) {
        return false;
    }
    // The city is settled before anything is written, so a failure here leaves the record, the
    // city lists and the owner untouched.
    CityData* city = initialCity;
    if (city == nullptr || !city->unlocked) {
        city = RandomUnlockedCity(owner);
    }
    if (city == nullptr) {
        ExtensionMethods::ThisObjectLogError(*this, "No unlocked city to place truck " + uid + " in");
        return false;
    }
    if (equippedTrailer != nullptr) {
        truckData->boughtTrailers.Add(equippedTrailer->uid);
    }
    truckData->owned = true;
    if (truckData->route.empty()) {
        truckData->route.push_back(city);
    } else {
        truckData->route.front() = city;
    }
    truckData->deactivated = false;
    // The truck may already be listed in this city, and a second entry would show it there twice.
    if (std::find(city->trucks.begin(), city->trucks.end(), this) == city->trucks.end()) {
        city->trucks.push_back(this);
    }
    // The owner gets the truck before the event is raised, so listeners find it owned, placed and
    // registered.
    owner.AddTruck(*this);
    onTruckUnlocked.Raise();
    return true;
}

void Truck::SetRandomCurrentCity(ITruckOwner& owner) {
    if (truckData == nullptr) {
        return;
    }
    CityData* city = RandomUnlockedCity(owner);
    if (city == nullptr) {
        ExtensionMethods::ThisObjectLogWarning(*this, "No unlocked city to move truck " + uid + " to");
        return;
    }
    // The random pick may be the city the truck already stands in; MoveToCity copes with that.
    MoveToCity(*city);
}

void Truck::MoveToCity(CityData& city) {
    if (truckData == nullptr) {
        return;
    }
    if (!truckData->route.empty()) {
        // Removal comes before the append at the end, so moving to the same city leaves one entry,
        // now last in the list. Any later cities of the route stay as they are.
        RemoveFromCity(truckData->route.front(), this);
        truckData->route.front() = &city;
    } else {
        truckData->route.push_back(&city);
    }
    city.trucks.push_back(this);
}

// Starting from the base values makes repeated calls give the same result instead of compounding
// factors. The refuel time modifier is not reset, because it is an input set from outside.
void Truck::ModifyStats() {
    speed = baseSpeed;
    weight = baseWeight;
    range = baseRange;
    refillTime = baseRefillTime;
    if (equippedTrailer != nullptr) {
        weight += equippedTrailer->baseWeight;
        // The slower of the two sets the pace: a truck of 60 with a trailer of 50 starts at 50.
        // The trailer's weight is added before any factor, so weight modifiers act on the whole
        // combination.
        speed = std::min(baseSpeed, equippedTrailer->baseSpeed);
    }
    edgeSpeedModifier = 1.0f;
    edgeMaxSpeedModifier = 1.0f;
    edgeRangeExhaustionRateModifier = 1.0f;
    edgeRewardModifier = 1.0f;

    // Old effect objects go before the equipped parts place theirs; otherwise each recalculation
    // would add another set.
    ClearEffects();
    for (VehiclePart* part : equippedParts) {
        if (part != nullptr) {
            PlaceEffects(*part);
            ApplyPart(*part);
        }
    }

    weight *= vehicleEngine.CurrentWeightModifier();
    speed *= vehicleEngine.CurrentSpeedModifier();
    refillTime *= vehicleTank.CurrentRefillTimeModifier();
    refillTime *= refuelTimeModifier;
    // Added last, so part factors do not scale the tank's bonus: a base of 100, a part factor of
    // 1.2 and an increment of 30 give 150, not 156.
    range += static_cast<float>(vehicleTank.CurrentRangeIncrement());
}

void Truck::ApplyPart(VehiclePart& part) {
    for (const VehicleStatModifier& modifier : part.modifiers) {
        const float factor = part.Factor(modifier);
        switch (modifier.type) {
        case VehicleStatModifierType::SpeedModifier:
            speed *= factor;
            break;
        case VehicleStatModifierType::WeightModifier:
            weight *= factor;
            break;
        case VehicleStatModifierType::RangeModifier:
            range *= factor;
            break;
        case VehicleStatModifierType::EdgeRangeExhaustionRateModifier:
            edgeRangeExhaustionRateModifier *= factor;
            break;
        case VehicleStatModifierType::EdgeSpeedModifier:
            edgeSpeedModifier *= factor;
            break;
        case VehicleStatModifierType::EdgeMaxSpeedModifier:
            edgeMaxSpeedModifier *= factor;
            break;
        case VehicleStatModifierType::EdgeRewardModifier:
            edgeRewardModifier *= factor;
            break;
        case VehicleStatModifierType::RefillRateModifier:
            // The factor multiplies a time, so a value below 1 speeds refuelling up: 100 seconds
            // at 0.8 become 80.
            refillTime *= factor;
            break;
        default:
            ExtensionMethods::ThisObjectLogWarning(*this, "Part " + part.uid + " has a " +
                                                              std::string(EnumName(modifier.type)) +
                                                              " modifier, which no stat applies.");
            break;
        }
    }
}

void Truck::SetDialogs(IDialogPort* port) {
    dialogs = port;
    vehicleEngine.SetDialogs(port);
    vehicleTank.SetDialogs(port);
}

void Truck::SetRefuelTimeModifier(bool isVip) {
    refuelTimeModifier = isVip ? VIP_REFUEL_TIME_MODIFIER : DEFAULT_REFUEL_TIME_MODIFIER;
    // Recomputes from the base time rather than scaling the current one, so switching VIP on and
    // off leaves no trace: 80 seconds become 40, then 80 again.
    ModifyStats();
}

bool Truck::EquipTrailer(Vehicle* trailer) {
    // The cargo check comes before any change and applies to every request, including unequipping
    // and choosing the same trailer again.
    if (equippedTrailer != nullptr && equippedTrailer->CarriesCargo()) {
        IDialogPort::TextDialogOn(dialogs, "Truck", "Unequip cargo",
                                  "You must first remove all cargo from currently selected trailer.");
        return false;
    }
    if (equippedTrailer != nullptr) {
        // Hiding before showing matters when the same trailer is equipped again: in the reverse
        // order it would end up hidden.
        equippedTrailer->SetViewActive(false);
    }
    if (trailer != nullptr) {
        trailer->SetViewActive(true);
    }
    equippedTrailer = trailer;
    if (truckData != nullptr) {
        truckData->equippedTrailer =
            trailer != nullptr ? std::optional<std::string>(trailer->uid) : std::optional<std::string>();
    }
    ModifyStats();
    return true;
}

void Truck::EquipVehiclePart(VehiclePart* part, int slot) {
    // The live slot list is empty until Load sizes it, so the last test also refuses a part on a
    // truck that has not been loaded.
    if (slot < 0 || slot >= PartSlotsCount() || slot >= static_cast<int>(equippedParts.size())) {
        ExtensionMethods::ThisObjectLogError(*this, "Trying to equip part on unsupported slot!");
        return;
    }
    const auto index = static_cast<std::size_t>(slot);
    // Putting the same part in again stops here, so it raises no equip event and triggers no
    // recalculation.
    if (equippedParts[index] == part) {
        return;
    }
    if (truckData != nullptr && truckData->equippedParts && index < truckData->equippedParts->size()) {
        (*truckData->equippedParts)[index] =
            part != nullptr ? std::optional<std::string>(part->name) : std::optional<std::string>();
    }
    equippedParts[index] = part;
    ModifyStats();
    if (part != nullptr) {
        // Raised after the stats are recomputed, so listeners read the new values. Emptying a slot
        // raises nothing.
        onPartEquip.Raise();
    }
}

// Empty slots do not count against the truck, so one with no parts is maxed as soon as its engine
// and tank are.
bool Truck::IsMaxed() const {
    for (const VehiclePart* part : equippedParts) {
        if (part != nullptr && !part->IsMaxLevel()) {
            return false;
        }
    }
    return vehicleEngine.IsMaxLevel() && vehicleTank.IsMaxLevel();
}

void Truck::SetBodyPartColor(Engine::Color color, PaintableBodyPart part) {
    const int index = static_cast<int>(part) - 1;
    if (index < 0 || index > 2) {
        return;
    }
    // The body gets the colour exactly as given; only the saved text is normalised. With alpha
    // last in the hex, FF8800 at zero alpha would read "FF880000" and is stored as eight zeros.
    PaintBody(index, color);
    if (truckData != nullptr) {
        // A colour that saves with no alpha is saved as no colour at all.
        const std::string hex = color.ToHexRgba();
        *ColorText(*truckData, index) = hex.ends_with("00") ? std::string("00000000") : hex;
    }
}

TruckState Truck::State() const {
    if (truckData == nullptr || !truckData->owned) {
        return TruckState::Locked;
    }
    if (truckData->deactivated) {
        return TruckState::Inactive;
    }
    // A leg progress of NaN means the truck is not on a road, so zero still counts as being at the
    // start of one. On the road, a remaining range of exactly 0 means it is waiting for fuel.
    if (!std::isnan(truckData->routeLegProgress)) {
        return truckData->routeRange != 0.0f ? TruckState::EnRoute : TruckState::EnRoute | TruckState::Refueling;
    }
    // Compares against the computed range, so an upgrade can set a full truck refuelling: with 100
    // stored and the range raised from 100 to 120, it refuels in the city.
    return truckData->routeRange < range ? TruckState::InCity | TruckState::Refueling : TruckState::InCity;
}

bool Truck::Owned() const {
    return truckData != nullptr && truckData->owned;
}

CityData* Truck::CurrentCity() const {
    // A truck refuelling in a city still counts as standing there. A locked or inactive one gives
    // null even though its route may hold a city.
    if (!HasFlag(State(), TruckState::InCity) || truckData->route.empty()) {
        return nullptr;
    }
    return truckData->route.front();
}

const std::vector<CityData*>& Truck::CurrentRoute() const {
    // The method returns a reference, so an unloaded truck needs an empty list that outlives the
    // call.
    static const std::vector<CityData*> none;
    return truckData != nullptr ? truckData->route : none;
}

} // namespace Kivvy
