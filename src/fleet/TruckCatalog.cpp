/*
 * Turns JSON texts on upgrades, trailers, trucks and parts into one checked catalogue, and builds
 * truck objects from it. Parse runs the readers in the order of their references: trucks name
 * upgrade tables and trailers, and parts are put into trucks already read. The readers share one
 * optional error that ends their loops, so a caller gets either a complete catalogue or an error.
 * CreateTrucks then makes separate trucks from the plain entries, which share the engine and tank
 * tables. Entries and trucks point to cities of the world passed in, so that world has to outlive
 * them.
 */
#include "fleet/TruckCatalog.h"

#include <array>
#include <exception>
#include <optional>
#include <set>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "fleet/Truck.h"
#include "world/ContentReading.h"
#include "world/WorldContent.h"

namespace Kivvy {
namespace {

using Content::EntryReader;
using Content::Json;
using Content::NameTable;
using Content::Quoted;
using Content::QuotedKey;

// The texts in these tables are the spellings accepted in the content files, so changing one makes
// files that still use the old spelling fail to load.
constexpr NameTable<VehicleRarity, 4> RARITIES{{
    {"Common", VehicleRarity::Common},
    {"Rare", VehicleRarity::Rare},
    {"Epic", VehicleRarity::Epic},
    {"Legendary", VehicleRarity::Legendary},
}};
constexpr NameTable<TrailerLengthType, 3> LENGTHS{{
    {"None", TrailerLengthType::None},
    {"Long", TrailerLengthType::Long},
    {"Short", TrailerLengthType::Short},
}};
// ReadHolders walks this table itself and writes the five names out in its error message, so a new
// row here needs the same addition there.
constexpr NameTable<CargoType, 5> CARGO_TYPES{{
    {"Crate", CargoType::Crate},
    {"Animal", CargoType::Animal},
    {"FrozenGoods", CargoType::FrozenGoods},
    {"SuperHeavyLoad", CargoType::SuperHeavyLoad},
    {"Liquid", CargoType::Liquid},
}};
constexpr NameTable<VehicleSoundOnTheRoad, 4> SOUNDS{{
    {"Diesel", VehicleSoundOnTheRoad::Diesel},
    {"Electric", VehicleSoundOnTheRoad::Electric},
    {"Tractor", VehicleSoundOnTheRoad::Tractor},
    {"Horse", VehicleSoundOnTheRoad::Horse},
}};
constexpr NameTable<VehicleStartSound, 5> START_SOUNDS{{
    {"Pickup", VehicleStartSound::Pickup},
    {"Truck", VehicleStartSound::Truck},
    {"Tractor", VehicleStartSound::Tractor},
    {"Horse", VehicleStartSound::Horse},
    {"Electric", VehicleStartSound::Electric},
}};
constexpr NameTable<FuelingType, 3> FUELINGS{{
    {"Oil", FuelingType::Oil},
    {"Electric", FuelingType::Electric},
    {"Horses", FuelingType::Horses},
}};
constexpr NameTable<VehiclePartType, 3> PART_TYPES{{
    {"Wheel", VehiclePartType::Wheel},
    {"FrontShield", VehiclePartType::FrontShield},
    {"Capacity", VehiclePartType::Capacity},
}};
constexpr NameTable<VehiclePartEffectType, 9> EFFECTS{{
    {"None", VehiclePartEffectType::None},
    {"Wheels", VehiclePartEffectType::Wheels},
    {"Roof", VehiclePartEffectType::Roof},
    {"MusicNotes", VehiclePartEffectType::MusicNotes},
    {"Tank", VehiclePartEffectType::Tank},
    {"Smoke", VehiclePartEffectType::Smoke},
    {"Horn", VehiclePartEffectType::Horn},
    {"WeightReduction", VehiclePartEffectType::WeightReduction},
    {"RefuelVehicle", VehiclePartEffectType::RefuelVehicle},
}};
constexpr NameTable<VehicleStatModifierType, 13> MODIFIERS{{
    {"SpeedModifier", VehicleStatModifierType::SpeedModifier},
    {"WeightModifier", VehicleStatModifierType::WeightModifier},
    {"RangeModifier", VehicleStatModifierType::RangeModifier},
    {"EdgeRangeExhaustionRateModifier", VehicleStatModifierType::EdgeRangeExhaustionRateModifier},
    {"EdgeSpeedModifier", VehicleStatModifierType::EdgeSpeedModifier},
    {"EdgeMaxSpeedModifier", VehicleStatModifierType::EdgeMaxSpeedModifier},
    {"EdgeRewardModifier", VehicleStatModifierType::EdgeRewardModifier},
    {"AnimalCapacityModifier", VehicleStatModifierType::AnimalCapacityModifier},
    {"RefillRateModifier", VehicleStatModifierType::RefillRateModifier},
    {"CrateCapacityModifier", VehicleStatModifierType::CrateCapacityModifier},
    {"FrozenGoodsCapacityModifier", VehicleStatModifierType::FrozenGoodsCapacityModifier},
    {"LiquidCapacityModifier", VehicleStatModifierType::LiquidCapacityModifier},
    {"SuperHeavyCapacityModifier", VehicleStatModifierType::SuperHeavyCapacityModifier},
}};

constexpr double MAX_SPEED = 500.0;     // mph
constexpr double MAX_WEIGHT = 1000.0;   // tons
constexpr double MAX_RANGE = 100000.0;  // range units
constexpr double MAX_SECONDS = 86400.0; // a refill of a whole day at most
// Upper limit for the level modifiers and the part modifier values, which Positive also keeps
// above 0.
constexpr double MAX_FACTOR = 100.0;
// This also keeps an accepted pixel count well inside int, so ReadPixels can narrow it from 64
// bits without loss.
constexpr std::int64_t MAX_PICTURE = 256; // pixels a side of a vehicle's picture

// The label of entry i of a list: its kind, number and, when it has one, its uid or name.
std::string Label(std::string_view kind, std::size_t index, const Json& item, std::string_view idKey) {
    // The index counts from 0 as in the list, so the third truck is reported as "truck 2",
    // followed by its quoted uid if it has one.
    std::string label = std::string(kind) + " " + std::to_string(index);
    // The tests depend on their order: a key may be looked up in an object only, has to exist
    // before a const object is indexed, and must be a string before it is taken as one. An entry
    // that fails them still gets its kind and number, so a malformed entry can be named in an
    // error.
    if (item.is_object() && item.contains(std::string(idKey)) && item[std::string(idKey)].is_string()) {
        label += ' ';
        label += Quoted(item[std::string(idKey)].get<std::string>());
    }
    return label;
}

// A price: {"type": "Coins", "amount": 100}.
Currency ReadCurrency(std::string_view file, const std::string& label, const Json& json,
                      std::optional<Engine::Error>& error) {
    EntryReader reader(file, label, json, error);
    reader.AllowOnly({"type", "amount"});
    Currency currency;
    currency.Type = reader.Name("type", true, Content::CURRENCIES, CurrencyType::Coins);
    currency.Amount = reader.Integer("amount", true, 0, 0);
    return currency;
}

// Reads a price that sits under a key of a larger entry. A missing key or an earlier error gives a
// default Currency, which does no harm because the callers drop their entry once an error is set.
// The key is added to the label, so a bad amount is reported under "... level 2 cost" and not just
// under the level.
Currency ReadCurrencyKey(EntryReader& reader, std::string_view file, const std::string& label, std::string_view key,
                         std::optional<Engine::Error>& error) {
    const Json* json = reader.Find(key, true);
    if (json == nullptr || !reader.Ok()) {
        return {};
    }
    return ReadCurrency(file, label + " " + std::string(key), *json, error);
}

// N whole pixel counts from 0 to MAX_PICTURE in a list, such as [x, y] or [x, y, width, height].
template <std::size_t N>
std::optional<std::array<int, N>> ReadPixels(EntryReader& reader, const Json* item, const std::string& what,
                                             std::string_view form) {
    // A missing item, something other than a list and a list of the wrong length all end in the
    // same message. With N = 2, [12, 40] gives {12, 40}, while [12, 257] fails at the second value
    // because 257 is above MAX_PICTURE.
    std::array<int, N> values{};
    bool good = item != nullptr && item->is_array() && item->size() == N;
    for (std::size_t i = 0; good && i < N; ++i) {
        const Json& value = (*item)[i];
        // The type is tested before the value is fetched, so a fraction such as 1.5 is refused and
        // not cut down to 1. The range is tested in 64 bits, before the cast to int could change a
        // huge number into one that looks valid.
        good = value.is_number_integer() && value.get<std::int64_t>() >= 0 &&
               value.get<std::int64_t>() <= MAX_PICTURE;
        values[i] = good ? static_cast<int>(value.get<std::int64_t>()) : 0;
    }
    if (!good) {
        reader.Fail(what + " must be " + std::string(form) + " in whole pixels from 0 to " +
                    std::to_string(MAX_PICTURE));
        return std::nullopt;
    }
    return values;
}

// A slot is its kind's name, or {"type": kind, "at": [x, y]} with where its cargo stands on the picture.
std::vector<HolderEntry> ReadHolders(EntryReader& reader, bool required) {
    // The slots keep the order of the list, and the same kind may appear more than once: ["Crate",
    // "Crate"] gives two crate slots. An empty list is accepted here, and the callers refuse it
    // themselves.
    std::vector<HolderEntry> holders;
    const Json* list = reader.Array("holders", required);
    if (list == nullptr) {
        return holders;
    }
    for (std::size_t i = 0; i < list->size() && reader.Ok(); ++i) {
        const std::string what = "holder " + std::to_string(i);
        const Json& item = (*list)[i];
        // kind points at the text that names the cargo type. For the short form that is the item
        // itself, for the object form its "type" value, and null when an object has none. The
        // search below can then treat both forms alike.
        const Json* kind = &item;
        HolderEntry holder;
        if (item.is_object()) {
            for (const auto& entry : item.items()) {
                if (entry.key() != "type" && entry.key() != "at") {
                    reader.Fail(what + ": unknown key " + QuotedKey(entry.key()));
                }
            }
            kind = item.contains("type") ? &item["type"] : nullptr;
            // The position is optional. Without it holder.at keeps its initial value, and
            // CreateTrucks passes that on to the cargo holder unchanged.
            if (item.contains("at")) {
                if (const auto at = ReadPixels<2>(reader, &item["at"], what + " \"at\"", "[x, y]")) {
                    holder.at = Engine::Vector2Int{(*at)[0], (*at)[1]};
                }
            }
        }
        bool found = false;
        for (const auto& [name, type] : CARGO_TYPES) {
            // The null and string tests come first because get_ref throws on a value of another
            // type. A number, a list or an object without "type" thus leaves found false and gets
            // the message below.
            if (kind != nullptr && kind->is_string() && kind->get_ref<const std::string&>() == name) {
                holder.type = type;
                found = true;
            }
        }
        if (!found) {
            reader.Fail(what + " must be one of Crate, Animal, FrozenGoods, SuperHeavyLoad, Liquid");
        }
        holders.push_back(holder);
    }
    return holders;
}

// "driver": {"window": [x, y, width, height], "seat": [x, y]}: the cab window the driver shows through and where
// the figure's top-left pixel sits.
void ReadDriver(EntryReader& reader, TruckEntry& truck) {
    // The driver is optional: without the key, window and seat keep their initial values and no
    // error is set.
    const Json* driver = reader.Find("driver", false);
    if (driver == nullptr || !reader.Ok()) {
        return;
    }
    const Json* window = driver->is_object() && driver->contains("window") ? &(*driver)["window"] : nullptr;
    const Json* seat = driver->is_object() && driver->contains("seat") ? &(*driver)["seat"] : nullptr;
    // Both keys being there and the size being 2 together mean that there is no third key, so no
    // separate check for unknown keys is needed.
    if (window == nullptr || seat == nullptr || driver->size() != 2) {
        reader.Fail("\"driver\" must be {\"window\": [x, y, width, height], \"seat\": [x, y]}");
        return;
    }
    const auto place = ReadPixels<4>(reader, window, "\"driver\" window", "[x, y, width, height]");
    const auto figure = ReadPixels<2>(reader, seat, "\"driver\" seat", "[x, y]");
    // Both lists are read before this test, and the truck is changed only when both are good, so
    // it never gets a window without a seat.
    if (!place || !figure) {
        return;
    }
    truck.driverWindow = {(*place)[0], (*place)[1], (*place)[2], (*place)[3]};
    truck.driverSeat = {(*figure)[0], (*figure)[1]};
    // ReadPixels accepts 0, which is fine for a position but not for a width or height, so the
    // size needs this test of its own.
    if (truck.driverWindow.Empty()) {
        reader.Fail("\"driver\" window must have a size above 0");
    }
}

// Reads a required number above 0 and up to high. It returns a value even after a failure, so
// callers can read on through their fields and look at the error once at the end.
float Positive(EntryReader& reader, std::string_view key, double high) {
    const auto value = static_cast<float>(reader.Number(key, true, 0.0, high, 0.0));
    // The test is made on the float, not on the double read: 1e-60 is above 0 as a double but
    // becomes 0 as a float and is refused. Written as a negation, it refuses NaN as well.
    if (reader.Ok() && !(value > 0.0f)) {
        reader.Fail(QuotedKey(key) + " must be above 0");
    }
    return value;
}

// Fills the engine and tank tables that ReadTrucks later looks up by name, so it has to run first.
// A table is added to the catalogue only after its name and levels have been read without an
// error.
void ReadUpgrades(const Json& root, TruckCatalog& catalog, std::optional<Engine::Error>& error) {
    constexpr std::string_view FILE = TruckCatalog::UPGRADES_FILE;
    EntryReader top(FILE, "top level", root, error);
    top.AllowOnly({"engines", "tanks"});
    const Json* engines = top.Array("engines", true);
    const Json* tanks = top.Array("tanks", true);
    // Array gives null when it finds no list, so both pointers may be used only after this test.
    if (!top.Ok()) {
        return;
    }
    std::set<std::string> names; // uniqueness only, engines and tanks apart
    for (std::size_t i = 0; i < engines->size() && !error; ++i) {
        const std::string label = Label("engine", i, (*engines)[i], "name");
        EntryReader reader(FILE, label, (*engines)[i], error);
        reader.AllowOnly({"name", "levels"});
        // The table is held by a shared pointer because trucks naming the same engine use one
        // table between them. Once in the catalogue it is reached as const, so no truck can change
        // the levels of another.
        auto table = std::make_shared<VehicleEngineTable>();
        table->name = reader.Text("name", true);
        // insert reports false in second when the name is already in the set. FindTable returns
        // the first match, so a second table of the same name could never be reached.
        if (reader.Ok() && !names.insert(table->name).second) {
            reader.Fail("the name is used by an earlier engine");
        }
        const Json* levels = reader.Array("levels", true);
        // The loop tests the shared error and not just this entry's reader, because the level and
        // price readers report into that error too.
        for (std::size_t l = 0; levels != nullptr && l < levels->size() && !error; ++l) {
            // Level 1 has no entry of its own, so the numbers start at 2: entry 0 is reported as
            // level 2 and entry 1 as level 3.
            const std::string levelLabel = label + " level " + std::to_string(l + 2);
            EntryReader level(FILE, levelLabel, (*levels)[l], error);
            level.AllowOnly({"cost", "speedModifier", "weightModifier"});
            VehicleEngineLevelData entry;
            entry.upgradeCost = ReadCurrencyKey(level, FILE, levelLabel, "cost", error);
            entry.speedModifier = Positive(level, "speedModifier", MAX_FACTOR);
            entry.weightModifier = Positive(level, "weightModifier", MAX_FACTOR);
            table->engineLevelData.push_back(entry);
        }
        if (!error) {
            catalog.engines.push_back(std::move(table));
        }
    }
    // Without this, a tank with the same name as an engine would be refused as a duplicate.
    names.clear();
    for (std::size_t i = 0; i < tanks->size() && !error; ++i) {
        const std::string label = Label("tank", i, (*tanks)[i], "name");
        EntryReader reader(FILE, label, (*tanks)[i], error);
        reader.AllowOnly({"name", "levels"});
        auto table = std::make_shared<VehicleTankTable>();
        table->name = reader.Text("name", true);
        if (reader.Ok() && !names.insert(table->name).second) {
            reader.Fail("the name is used by an earlier tank");
        }
        const Json* levels = reader.Array("levels", true);
        for (std::size_t l = 0; levels != nullptr && l < levels->size() && !error; ++l) {
            // The numbering is that of the engines: entry 0 is level 2.
            const std::string levelLabel = label + " level " + std::to_string(l + 2);
            EntryReader level(FILE, levelLabel, (*levels)[l], error);
            level.AllowOnly({"cost", "rangeIncrement", "refillTimeModifier"});
            VehicleTankLevelData entry;
            entry.upgradeCost = ReadCurrencyKey(level, FILE, levelLabel, "cost", error);
            entry.rangeIncrement = static_cast<int>(level.Integer("rangeIncrement", true, 0, 0));
            entry.refillTimeModifier = Positive(level, "refillTimeModifier", MAX_FACTOR);
            table->tankLevelData.push_back(entry);
        }
        if (!error) {
            catalog.tanks.push_back(std::move(table));
        }
    }
}

// Fills the trailers that trucks refer to by uid, so it has to run before ReadTrucks. Each trailer
// is built in a local entry and moved into the catalogue only when no error has been set.
void ReadTrailers(const Json& root, TruckCatalog& catalog, std::optional<Engine::Error>& error) {
    constexpr std::string_view FILE = TruckCatalog::TRAILERS_FILE;
    EntryReader top(FILE, "top level", root, error);
    top.AllowOnly({"trailers"});
    const Json* list = top.Array("trailers", true);
    if (!top.Ok()) {
        return;
    }
    std::set<std::string> uids; // uniqueness only
    for (std::size_t i = 0; i < list->size() && !error; ++i) {
        const std::string label = Label("trailer", i, (*list)[i], "uid");
        EntryReader reader(FILE, label, (*list)[i], error);
        reader.AllowOnly({"uid", "name", "rarity", "lengthType", "holders", "cargoHoldActive", "baseSpeed",
                          "baseWeight", "cost", "sprite"});
        TrailerEntry trailer;
        trailer.uid = reader.Text("uid", true);
        trailer.vehicleName = reader.Text("name", true);
        trailer.rarity = reader.Name("rarity", false, RARITIES, VehicleRarity::Common);
        // The key is required, so the length given as last argument does not stand in for a
        // missing one. For the rarity above, which is optional, a trailer without the key becomes
        // Common.
        trailer.trailerLengthType = reader.Name("lengthType", true, LENGTHS, TrailerLengthType::Long);
        trailer.holders = ReadHolders(reader, true);
        // A missing list has already set an error by now, so this message is left for a list that
        // is there but empty.
        if (reader.Ok() && trailer.holders.empty()) {
            reader.Fail("\"holders\" must hold at least one slot");
        }
        trailer.cargoHoldActive = reader.Flag("cargoHoldActive", false);
        trailer.baseSpeed = Positive(reader, "baseSpeed", MAX_SPEED);
        trailer.baseWeight = Positive(reader, "baseWeight", MAX_WEIGHT);
        trailer.cost = ReadCurrencyKey(reader, FILE, label, "cost", error);
        trailer.sprite = reader.Text("sprite", true);
        // Trucks name their trailers by uid and FindTrailer stops at the first match, so a second
        // trailer with the same uid would be hidden behind the first.
        if (reader.Ok() && !uids.insert(trailer.uid).second) {
            reader.Fail("the uid is used by an earlier trailer");
        }
        if (!error) {
            catalog.trailers.push_back(std::move(trailer));
        }
    }
}

// Finds an engine or tank table by its exact name and returns a shared pointer to it, so the table
// lives as long as anyone holds it. An unknown name gives null, which ReadTrucks turns into an
// error.
template <class Table>
std::shared_ptr<const Table> FindTable(const std::vector<std::shared_ptr<const Table>>& tables,
                                       const std::string& name) {
    for (const auto& table : tables) {
        if (table->name == name) {
            return table;
        }
    }
    return nullptr;
}

// Reads the trucks and resolves their references at once: city, engine, tank and trailers all have
// to exist already. Only the two campaign rewards wait until the end, because they name trucks of
// this same file.
void ReadTrucks(const Json& root, TruckCatalog& catalog, const WorldContent& world,
                std::optional<Engine::Error>& error) {
    constexpr std::string_view FILE = TruckCatalog::TRUCKS_FILE;
    EntryReader top(FILE, "top level", root, error);
    top.AllowOnly({"campaign4TruckReward", "campaign24TruckReward", "trucks"});
    catalog.campaign4TruckReward = top.Text("campaign4TruckReward", true);
    catalog.campaign24TruckReward = top.Text("campaign24TruckReward", true);
    const Json* list = top.Array("trucks", true);
    if (!top.Ok()) {
        return;
    }
    std::set<std::string> uids; // uid and old uids: a record key names one truck only
    for (std::size_t i = 0; i < list->size() && !error; ++i) {
        const std::string label = Label("truck", i, (*list)[i], "uid");
        EntryReader reader(FILE, label, (*list)[i], error);
        reader.AllowOnly(
            {"uid",       "oldUid",          "name",  "rarity",      "trailerLengthType", "baseSpeed",   "baseWeight",
             "baseRange", "baseRefillTime",  "cost",  "initialCity", "isPremium",         "unlockLevel", "holders",
             "colors",    "engine",          "tank",  "sound",       "startSound",        "fueling",     "sprite",
             "trailers",  "cargoHoldActive", "driver"});
        TruckEntry truck;
        truck.uid = reader.Text("uid", true);
        truck.oldUid = reader.Text("oldUid", false);
        truck.vehicleName = reader.Text("name", true);
        // Unlike for trailers, the rarity is required here. ReadParts later derives from it how
        // many part slots the truck has, and so which parts it may be given.
        truck.rarity = reader.Name("rarity", true, RARITIES, VehicleRarity::Common);
        truck.trailerLengthType = reader.Name("trailerLengthType", false, LENGTHS, TrailerLengthType::None);
        truck.baseSpeed = Positive(reader, "baseSpeed", MAX_SPEED);
        truck.baseWeight = Positive(reader, "baseWeight", MAX_WEIGHT);
        truck.baseRange = Positive(reader, "baseRange", MAX_RANGE);
        truck.baseRefillTime = Positive(reader, "baseRefillTime", MAX_SECONDS);
        truck.cost = ReadCurrencyKey(reader, FILE, label, "cost", error);
        const std::string city = reader.Text("initialCity", true);
        // The entry keeps this pointer and CreateTrucks hands it on to the truck. The test below
        // asks for Ok first, so a missing or malformed name is not also reported as an unknown
        // city.
        truck.initialCity = world.FindCity(city);
        if (reader.Ok() && truck.initialCity == nullptr) {
            reader.Fail("\"initialCity\" names no city of the map");
        }
        truck.isPremium = reader.Flag("isPremium", false);
        truck.unlockLevel = static_cast<int>(reader.Integer("unlockLevel", true, 0, 0));
        if (reader.Ok() && truck.unlockLevel > TruckCatalog::MAX_UNLOCK_LEVEL) {
            reader.Fail("\"unlockLevel\" must be below 100");
        }
        truck.holders = ReadHolders(reader, true);
        if (reader.Ok() && truck.holders.empty()) {
            reader.Fail("\"holders\" must hold at least one slot");
        }
        truck.cargoHoldActive = reader.Flag("cargoHoldActive", false);
        ReadDriver(reader, truck);
        if (const Json* colors = reader.Array("colors", true)) {
            // A wrong count sets the error, which also keeps the loop below from starting. The
            // bound of 3 in that loop keeps c inside the three default colours in any case.
            if (colors->size() != 3) {
                reader.Fail("\"colors\" must hold 3 colours");
            }
            for (std::size_t c = 0; c < colors->size() && c < 3 && reader.Ok(); ++c) {
                // get_ref throws on anything but a string, so other values become an empty
                // optional here and share the message for text that does not parse as a colour.
                const auto color = (*colors)[c].is_string()
                                       ? Engine::Color::ParseHtml((*colors)[c].get_ref<const std::string&>())
                                       : std::nullopt;
                if (!color) {
                    reader.Fail("colour " + std::to_string(c) + " must be an HTML colour such as \"#B4412E\"");
                    break;
                }
                truck.defaultColors[c] = *color;
            }
        }
        const std::string engine = reader.Text("engine", true);
        const std::string tank = reader.Text("tank", true);
        // Both lookups run even if a name could not be read. A null result is reported only while
        // the reader is still Ok, so the message stays with names that were read but not found.
        truck.engine = FindTable(catalog.engines, engine);
        truck.tank = FindTable(catalog.tanks, tank);
        if (reader.Ok() && truck.engine == nullptr) {
            reader.Fail("\"engine\" names no engine of " + std::string(TruckCatalog::UPGRADES_FILE));
        }
        if (reader.Ok() && truck.tank == nullptr) {
            reader.Fail("\"tank\" names no tank of " + std::string(TruckCatalog::UPGRADES_FILE));
        }
        truck.vehicleSoundOnTheRoad = reader.Name("sound", true, SOUNDS, VehicleSoundOnTheRoad::Diesel);
        truck.vehicleStartSound = reader.Name("startSound", false, START_SOUNDS, VehicleStartSound::Truck);
        truck.fuelingType = reader.Name("fueling", false, FUELINGS, FuelingType::Oil);
        truck.sprite = reader.Text("sprite", true);
        if (const Json* trailers = reader.Array("trailers", false)) {
            for (std::size_t t = 0; t < trailers->size() && reader.Ok(); ++t) {
                const Json& item = (*trailers)[t];
                // The uid must belong to a trailer already in the catalogue. The entry stores the
                // uid and not a pointer, and CreateTrucks looks it up again. A uid listed twice is
                // accepted and gives the truck two trailers.
                if (!item.is_string() || catalog.FindTrailer(item.get_ref<const std::string&>()) == nullptr) {
                    reader.Fail("trailer " + std::to_string(t) + " names no trailer of " +
                                std::string(TruckCatalog::TRAILERS_FILE));
                    break;
                }
                truck.trailers.push_back(item.get<std::string>());
            }
        }
        // Current and old uids go into the same set. If an earlier truck has the uid "a" and the
        // old uid "b", a later truck called "b" is refused here, since a record stored under "b"
        // could mean either of them.
        if (reader.Ok() && !uids.insert(truck.uid).second) {
            reader.Fail("the uid is used by an earlier truck");
        }
        // An empty old uid means that there is none, and it is kept out of the set. Otherwise the
        // second truck without one would be refused as a duplicate.
        if (reader.Ok() && !truck.oldUid.empty() && !uids.insert(truck.oldUid).second) {
            reader.Fail("the old uid is a uid of an earlier truck");
        }
        if (!error) {
            catalog.trucks.push_back(std::move(truck));
        }
    }
    if (error) {
        return;
    }
    // The rewards were read before the list, but they can be checked only now that the trucks are
    // in the catalogue. FindTruck compares current uids, so naming a reward by a truck's old uid
    // is an error.
    for (const auto& [key, uid] : {std::pair("campaign4TruckReward", &catalog.campaign4TruckReward),
                                   std::pair("campaign24TruckReward", &catalog.campaign24TruckReward)}) {
        if (catalog.FindTruck(*uid) == nullptr) {
            top.Fail(QuotedKey(key) + " names no truck");
            return;
        }
    }
    for (const TruckEntry& truck : catalog.trucks) {
        if (catalog.FindTruck(truck.oldUid) != nullptr) {
            error = Engine::Error{std::string(FILE) + ": truck " + Quoted(truck.uid) +
                                  ": the old uid is the uid of another truck"};
            return;
        }
    }
}

// Reads the cost tables into local storage first, then the parts, each of which gets a copy of the
// costs it names and is added to its truck. It changes entries that ReadTrucks made, so it has to
// run after that.
void ReadParts(const Json& root, TruckCatalog& catalog, std::optional<Engine::Error>& error) {
    constexpr std::string_view FILE = TruckCatalog::PARTS_FILE;
    EntryReader top(FILE, "top level", root, error);
    top.AllowOnly({"costTables", "parts"});
    const Json* tables = top.Array("costTables", true);
    const Json* parts = top.Array("parts", true);
    if (!top.Ok()) {
        return;
    }
    // The two lists run in parallel: element i of both belongs to the same upgrade step, so they
    // must have the same length.
    struct CostTable {
        std::string name;
        std::vector<int> duplicates;
        std::vector<Currency> currency;
    };
    std::vector<CostTable> costTables;
    for (std::size_t i = 0; i < tables->size() && !error; ++i) {
        const std::string label = Label("cost table", i, (*tables)[i], "name");
        EntryReader reader(FILE, label, (*tables)[i], error);
        reader.AllowOnly({"name", "duplicateCosts", "currencyCosts"});
        CostTable table;
        table.name = reader.Text("name", true);
        for (const CostTable& earlier : costTables) {
            if (reader.Ok() && earlier.name == table.name) {
                reader.Fail("the name is used by an earlier cost table");
            }
        }
        const Json* duplicates = reader.Array("duplicateCosts", true);
        const Json* currency = reader.Array("currencyCosts", true);
        // The two lists may be null after a failure, so the function leaves before their sizes are
        // read.
        if (!reader.Ok()) {
            return;
        }
        for (std::size_t d = 0; d < duplicates->size() && reader.Ok(); ++d) {
            const Json& item = (*duplicates)[d];
            // As with pixels, the type and the 64-bit range are tested before the value is
            // narrowed to int. The lower limit is 1, so no step can ask for 0 duplicates.
            if (!item.is_number_integer() || item.get<std::int64_t>() < 1 ||
                item.get<std::int64_t>() > VehiclePart::MAX_DUPLICATES) {
                reader.Fail("duplicate cost " + std::to_string(d) + " must be a whole number from 1 to " +
                            std::to_string(VehiclePart::MAX_DUPLICATES));
                break;
            }
            table.duplicates.push_back(static_cast<int>(item.get<std::int64_t>()));
        }
        // ReadCurrency makes a reader of its own, so the loop watches the shared error to stop
        // after a bad price.
        for (std::size_t c = 0; c < currency->size() && !error; ++c) {
            table.currency.push_back(
                ReadCurrency(FILE, label + " currency cost " + std::to_string(c), (*currency)[c], error));
        }
        // Three duplicate costs with two prices fail here. The Ok test keeps a list that was cut
        // short by an earlier error from being reported as a wrong count.
        if (reader.Ok() && table.currency.size() != table.duplicates.size()) {
            reader.Fail("\"currencyCosts\" needs one price for every duplicate cost");
        }
        costTables.push_back(std::move(table));
    }
    for (std::size_t i = 0; i < parts->size() && !error; ++i) {
        const std::string label = Label("part", i, (*parts)[i], "uid");
        EntryReader reader(FILE, label, (*parts)[i], error);
        reader.AllowOnly({"truck", "uid", "name", "icon", "type", "effect", "costs", "modifiers"});
        const std::string truckUid = reader.Text("truck", true);
        VehiclePartEntry part;
        part.uid = reader.Text("uid", true);
        part.name = reader.Text("name", true);
        part.icon = reader.Text("icon", true);
        part.partType = reader.Name("type", true, PART_TYPES, VehiclePartType::Wheel);
        part.effectType = reader.Name("effect", false, EFFECTS, VehiclePartEffectType::None);
        const std::string costs = reader.Text("costs", true);
        if (!reader.Ok()) {
            return;
        }
        // Table names are unique, so at most one matches. An unknown name leaves both lists empty,
        // and so does a table without levels, which is why the one test below covers both cases.
        for (const CostTable& table : costTables) {
            if (table.name == costs) {
                part.upgradeDuplicateCosts = table.duplicates;
                part.upgradeCurrencyCosts = table.currency;
            }
        }
        if (part.upgradeDuplicateCosts.empty()) {
            reader.Fail("\"costs\" names no cost table with levels");
        }
        if (const Json* modifiers = reader.Array("modifiers", true)) {
            if (modifiers->empty()) {
                reader.Fail("\"modifiers\" must hold at least one modifier");
            }
            // Each modifier has its own label, such as "... modifier 0", and its own reader. Its
            // value must be above 0 and at most MAX_FACTOR.
            for (std::size_t m = 0; m < modifiers->size() && !error; ++m) {
                EntryReader modifier(FILE, label + " modifier " + std::to_string(m), (*modifiers)[m], error);
                modifier.AllowOnly({"type", "value"});
                VehicleStatModifier entry;
                entry.type = modifier.Name("type", true, MODIFIERS, VehicleStatModifierType::SpeedModifier);
                entry.value = Positive(modifier, "value", MAX_FACTOR);
                part.modifiers.push_back(entry);
            }
        }
        TruckEntry* truck = nullptr;
        // FindTruck gives a const entry, but the part has to be added to the truck, so the search
        // is done here on the entries themselves. The pointer stays valid to the end of the pass
        // because no truck is added or removed in this function.
        for (TruckEntry& each : catalog.trucks) {
            truck = each.uid == truckUid ? &each : truck;
        }
        if (reader.Ok() && truck == nullptr) {
            reader.Fail("\"truck\" names no truck of " + std::string(TruckCatalog::TRUCKS_FILE));
            return;
        }
        // The truck is used from here on, and a failed modifier or cost table could have got this
        // far with truck still null.
        if (!reader.Ok()) {
            return;
        }
        // A part is only worth something in a slot that takes its type.
        bool fits = false;
        // The slots open to a truck are numbered from 0 up to the count for its rarity, and each
        // slot takes one type of part. A type whose slots all lie beyond that count does not fit,
        // even if a truck of another rarity could take it.
        for (int slot = 0; slot < Truck::GetPartSlotsCount(truck->rarity); ++slot) {
            fits = fits || SlotPartType(slot) == part.partType;
        }
        if (!fits) {
            reader.Fail("the truck has no slot for a part of this type");
        }
        // Uids and names have to be unique within one truck only, so parts of two different trucks
        // may share them.
        for (const VehiclePartEntry& earlier : truck->parts) {
            if (reader.Ok() && earlier.uid == part.uid) {
                reader.Fail("the uid is used by an earlier part of the same truck");
            }
            if (reader.Ok() && earlier.name == part.name) {
                reader.Fail("the name is used by an earlier part of the same truck");
            }
        }
        if (reader.Ok()) {
            // The part is moved last, after the comparisons above have read its uid and name.
            truck->parts.push_back(std::move(part));
        }
    }
}

} // namespace

// Works on texts alone, without touching the disk. The first error found is returned and the
// half-filled catalogue is released with its unique pointer. All texts have the same type, so the
// compiler does not notice two swapped arguments: trucks come first here, although upgrades are
// read first.
Engine::Result<std::unique_ptr<TruckCatalog>>
TruckCatalog::Parse(std::string_view trucksText, std::string_view trailersText, std::string_view partsText,
                    std::string_view upgradesText, const WorldContent& world) {
    try {
        auto catalog = std::make_unique<TruckCatalog>();
        std::optional<Engine::Error> error;
        // The rows stand in reading order, not in parameter order, and their positions are the
        // indexes into roots below: 0 upgrades, 1 trailers, 2 trucks, 3 parts. Moving a row means
        // changing those indexes too.
        const std::pair<std::string_view, std::string_view> files[] = {{UPGRADES_FILE, upgradesText},
                                                                       {TRAILERS_FILE, trailersText},
                                                                       {TRUCKS_FILE, trucksText},
                                                                       {PARTS_FILE, partsText}};
        std::vector<Json> roots;
        // All files are parsed before any is read for content, so broken JSON in the parts file is
        // reported ahead of a wrong engine name in the trucks file.
        for (const auto& [file, text] : files) {
            auto json = Content::ParseText(file, text);
            if (!json) {
                return json.Error();
            }
            roots.push_back(std::move(*json));
        }
        // Each reader relies on what the ones before it put into the catalogue. With trailers
        // after trucks, for example, a truck that lists a trailer would fail because FindTrailer
        // would find nothing yet.
        ReadUpgrades(roots[0], *catalog, error);
        if (!error) {
            ReadTrailers(roots[1], *catalog, error);
        }
        if (!error) {
            ReadTrucks(roots[2], *catalog, world, error);
        }
        if (!error) {
            ReadParts(roots[3], *catalog, error);
        }
        if (error) {
            return *error;
        }
        return catalog;
    } catch (const std::exception& exception) {
        // The JSON library throws when a value is fetched as the wrong type, and other standard
        // exceptions can end up here as well. Callers therefore get them as an ordinary error
        // result and need no try block for them.
        return Engine::Error{std::string("truck content: unreadable: ") + exception.what()};
    }
}

// Reads the files and passes them to Parse. Parse returns its errors without logging them, so the
// logging is done here, once for each failed load, and the error still goes back to the caller.
Engine::Result<std::unique_ptr<TruckCatalog>> TruckCatalog::LoadFromFolder(const std::filesystem::path& folder,
                                                                           const WorldContent& world) {
    auto fail = [](const Engine::Error& error) {
        Engine::Log::Error("[TruckCatalog] " + error.message);
        return error;
    };
    std::string texts[4];
    // This order has to match the parameters of Parse, because texts[0] to texts[3] are handed
    // over by position. A swap would compile and then fail on the unknown top-level keys.
    const std::string_view names[4] = {TRUCKS_FILE, TRAILERS_FILE, PARTS_FILE, UPGRADES_FILE};
    for (int i = 0; i < 4; ++i) {
        auto text = Content::ReadFile(folder / names[i]);
        if (!text) {
            return fail(text.Error());
        }
        texts[i] = std::move(*text);
    }
    auto catalog = Parse(texts[0], texts[1], texts[2], texts[3], world);
    if (!catalog) {
        return fail(catalog.Error());
    }
    return catalog;
}

// Uses the "data" folder inside the assets folder; reading, checking and logging are those of
// LoadFromFolder.
Engine::Result<std::unique_ptr<TruckCatalog>> TruckCatalog::LoadFromAssets(const WorldContent& world) {
    return LoadFromFolder(Engine::Paths::AssetsFolder() / "data", world);
}

// Searches current uids only, never old ones, and returns null for an unknown uid. The pointer
// leads into the trucks vector, so it must not be kept across a change to that vector.
const TruckEntry* TruckCatalog::FindTruck(std::string_view uid) const {
    for (const TruckEntry& truck : trucks) {
        if (truck.uid == uid) {
            return &truck;
        }
    }
    return nullptr;
}

// ReadTrucks uses this to check a truck's trailer list, and CreateTrucks to resolve it again. As
// with FindTruck, the pointer is good only until the vector changes.
const TrailerEntry* TruckCatalog::FindTrailer(std::string_view uid) const {
    for (const TrailerEntry& trailer : trailers) {
        if (trailer.uid == uid) {
            return &trailer;
        }
    }
    return nullptr;
}

// Leaves the catalogue as it is and returns a new set of trucks, in catalogue order, on each call.
// The caller owns them, along with the trailers and parts they hold.
std::vector<std::unique_ptr<Truck>> TruckCatalog::CreateTrucks() const {
    std::vector<std::unique_ptr<Truck>> created;
    for (const TruckEntry& entry : trucks) {
        auto truck = std::make_unique<Truck>();
        truck->uid = entry.uid;
        truck->oldUid = entry.oldUid;
        truck->vehicleName = entry.vehicleName;
        truck->rarity = entry.rarity;
        truck->trailerLengthType = entry.trailerLengthType;
        truck->baseSpeed = entry.baseSpeed;
        truck->baseWeight = entry.baseWeight;
        truck->baseRange = entry.baseRange;
        truck->baseRefillTime = entry.baseRefillTime;
        truck->cost = entry.cost;
        truck->initialCity = entry.initialCity;
        truck->isPremium = entry.isPremium;
        truck->unlockLevel = entry.unlockLevel;
        for (const HolderEntry& holder : entry.holders) {
            // The braces fill the members by position: the type first and the place on the picture
            // last, with the two between them left at their empty values. The order has to follow
            // the declaration of CargoHolder.
            truck->cargoHolders.push_back(CargoHolder{holder.type, {}, {}, holder.at});
        }
        truck->isCargoHoldActive = entry.cargoHoldActive;
        truck->driverWindow = entry.driverWindow;
        truck->driverSeat = entry.driverSeat;
        truck->defaultColors = entry.defaultColors;
        // A new truck starts out in its default colours, so both fields are filled from the same
        // entry.
        truck->bodyColors = entry.defaultColors;
        // The engine and the tank below get the catalogue's shared tables, so the trucks that name
        // the same table all read the same level data.
        truck->vehicleEngine = VehicleEngine(entry.engine);
        truck->vehicleTank = VehicleTank(entry.tank);
        truck->vehicleSoundOnTheRoad = entry.vehicleSoundOnTheRoad;
        truck->vehicleStartSound = entry.vehicleStartSound;
        truck->fuelingType = entry.fuelingType;
        truck->sprite = entry.sprite;
        for (const std::string& uid : entry.trailers) {
            const TrailerEntry* trailerEntry = FindTrailer(uid);
            // ReadTrucks refuses unknown trailer uids, so for a catalogue made by Parse this does
            // not happen. In one filled by other means, such a trailer is left out and the truck
            // is still created.
            if (trailerEntry == nullptr) {
                continue;
            }
            // Each truck gets its own trailer object, even when several trucks list the same uid,
            // so the cargo holders of one are apart from those of the others.
            auto trailer = std::make_unique<Vehicle>();
            trailer->uid = trailerEntry->uid;
            trailer->vehicleName = trailerEntry->vehicleName;
            trailer->rarity = trailerEntry->rarity;
            trailer->trailerLengthType = trailerEntry->trailerLengthType;
            trailer->baseSpeed = trailerEntry->baseSpeed;
            trailer->baseWeight = trailerEntry->baseWeight;
            trailer->cost = trailerEntry->cost;
            trailer->sprite = trailerEntry->sprite;
            for (const HolderEntry& holder : trailerEntry->holders) {
                trailer->cargoHolders.push_back(CargoHolder{holder.type, {}, {}, holder.at});
            }
            trailer->isCargoHoldActive = trailerEntry->cargoHoldActive;
            truck->trailers.push_back(std::move(trailer));
        }
        // The truck gets every part the catalogue has for it, each as an object of its own with
        // its own copy of costs and modifiers.
        for (const VehiclePartEntry& partEntry : entry.parts) {
            auto part = std::make_unique<VehiclePart>();
            part->uid = partEntry.uid;
            part->name = partEntry.name;
            part->icon = partEntry.icon;
            part->partType = partEntry.partType;
            part->effectType = partEntry.effectType;
            part->upgradeDuplicateCosts = partEntry.upgradeDuplicateCosts;
            part->upgradeCurrencyCosts = partEntry.upgradeCurrencyCosts;
            part->modifiers = partEntry.modifiers;
            truck->allParts.push_back(std::move(part));
        }
        // This comes after the fields, trailers and parts are filled in, so that it works on the
        // complete truck. Moved further up, it would run on a truck that still lacks some of them.
        truck->ModifyStats();
        created.push_back(std::move(truck));
    }
    return created;
}

} // namespace Kivvy
