/*
 * Turns two JSON texts, the map and the city upgrades, into one WorldContent, or into a single
 * error and no content. LoadFromFolder reads the files and logs a failure, while Parse runs the
 * readers on the texts. The readers share one optional error: their entry loops stop as soon as it
 * is set, and Parse then drops the half-filled content. The order of the passes matters: cities
 * come first, because job instructions, roads and the tutorial cities are found by name among
 * them, and the check across both files comes last. The links made this way are plain pointers to
 * cities the WorldContent owns.
 */
#include "world/WorldContent.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "world/CargoInstruction.h"
#include "world/ContentReading.h"

namespace Kivvy {
namespace {

using Content::CURRENCIES;
using Content::EntryReader;
using Content::Json;
using Content::NameTable;
using Content::ParseText;
using Content::Quoted;
using Content::ReadFile;

// Read from both files: a city's type in the map and a table's type in the upgrades go through the
// same spellings, and CheckTogether later matches the two by the enum value. The number in the
// type counts the rows, so a new row means raising it.
constexpr NameTable<CityType, 3> CITY_TYPES{{
    {"Normal", CityType::Normal},
    {"Problematic", CityType::Problematic},
    {"Star", CityType::Star},
}};
constexpr NameTable<IncidentType, 5> INCIDENT_TYPES{{
    {"None", IncidentType::None},
    {"IcedRoad", IncidentType::IcedRoad},
    {"TrafficJam", IncidentType::TrafficJam},
    {"SteepHill", IncidentType::SteepHill},
    {"Taxes", IncidentType::Taxes},
}};
constexpr NameTable<IncidentSeverity, 2> SEVERITIES{{
    {"Low", IncidentSeverity::Low},
    {"High", IncidentSeverity::High},
}};
constexpr NameTable<LabelAnchor, 9> ANCHORS{{
    {"UpperLeft", LabelAnchor::UpperLeft},
    {"UpperCenter", LabelAnchor::UpperCenter},
    {"UpperRight", LabelAnchor::UpperRight},
    {"MiddleLeft", LabelAnchor::MiddleLeft},
    {"MiddleCenter", LabelAnchor::MiddleCenter},
    {"MiddleRight", LabelAnchor::MiddleRight},
    {"LowerLeft", LabelAnchor::LowerLeft},
    {"LowerCenter", LabelAnchor::LowerCenter},
    {"LowerRight", LabelAnchor::LowerRight},
}};

// Fills cities and mapDots in step, one entry of each per list item. The loop ends at the first
// bad item, so while no error is set the index in the list is also the index in content.cities,
// and ReadCargoInstructions depends on that.
void ReadCities(const Json& list, WorldContent& content, std::optional<Engine::Error>& error) {
    std::set<std::string> names; // uniqueness only
    for (std::size_t i = 0; i < list.size() && !error; ++i) {
        const Json& item = list[i];
        // The label is built before the entry has been checked, so the item may not be an object
        // and the name may be absent or not text. The third city then is called just "city 2",
        // counted from 0; with a readable name the name follows the number.
        const std::string label = item.is_object() && item.contains("name") && item["name"].is_string()
                                      ? "city " + std::to_string(i) + " " + Quoted(item["name"].get<std::string>())
                                      : "city " + std::to_string(i);
        EntryReader reader(WorldContent::MAP_FILE, label, item, error);
        reader.AllowOnly({"name", "shortName", "latitude", "longitude", "region", "season", "cityType", "unlocked",
                          "cityLevel", "labelPosition", "customSoundClip", "background", "foreground",
                          "backgroundNight", "foregroundNight", "cargoInstructions"});
        auto city = std::make_unique<CityData>();
        city->name = reader.Text("name", true);
        city->shortName = reader.Text("shortName", true);
        city->latitude = static_cast<float>(reader.Number("latitude", true, -90.0, 90.0, 0.0));
        city->longitude = static_cast<float>(reader.Number("longitude", true, -180.0, 180.0, 0.0));
        city->region = reader.Text("region", true);
        city->season = reader.Text("season", false, "not_provided");
        city->cityType = reader.Name("cityType", false, CITY_TYPES, CityType::Normal);
        city->unlocked = reader.Flag("unlocked", false);
        city->cityLevel = static_cast<int>(reader.Integer("cityLevel", false, 1, 1));
        city->labelPosition = reader.Name("labelPosition", false, ANCHORS, LabelAnchor::UpperCenter);
        city->customSoundClip = reader.Text("customSoundClip", false);
        city->background = reader.Text("background", false);
        city->foreground = reader.Text("foreground", false);
        city->backgroundNight = reader.Text("backgroundNight", false);
        city->foregroundNight = reader.Text("foregroundNight", false);
        reader.Array("cargoInstructions", false); // read once every city is known: they name destinations
        // Ok comes first so that a name from an entry that already failed is not entered in the
        // set. FindCity returns the first match, so a second city with the same name could not be
        // reached by any road or instruction.
        if (reader.Ok() && !names.insert(city->name).second) {
            reader.Fail("the name is used by an earlier city");
        }
        if (reader.Ok()) {
            // The dot takes its pointer before the move below empties the local unique_ptr. The
            // city itself stays at the same heap address when the vector grows, so dots, roads and
            // destinations can keep plain pointers to it.
            content.map.mapDots.push_back(MapDot{city.get()});
            content.cities.push_back(std::move(city));
        }
    }
}

// The texts in the map carry the suffix "Instruction", which the enum values lack. A new kind
// needs a row here and a case in ReadInstruction's switch.
constexpr NameTable<CargoInstructionKind, 5> INSTRUCTION_KINDS{{
    {"CargoOrAnimalInstruction", CargoInstructionKind::CargoOrAnimal},
    {"LiquidGoodsInstruction", CargoInstructionKind::LiquidGoods},
    {"FrozenGoodsDefaultInstruction", CargoInstructionKind::FrozenGoodsDefault},
    {"FrozenGoodsInstruction", CargoInstructionKind::FrozenGoods},
    {"SuperHeavyLoadInstruction", CargoInstructionKind::SuperHeavyLoad},
}};

// Serves both as the limit that is reported and as the cap that ReadCount applies before it
// narrows the value to int.
constexpr std::int64_t MAX_INSTRUCTION_COUNT = 100;

// The destination of an instruction: another city of the map.
CityData* ReadDestination(EntryReader& reader, const WorldContent& content, const CityData& city) {
    const std::string name = reader.Text("destination", true);
    // After an earlier failure the name may be unusable, so no lookup is made and no second
    // complaint is raised about it.
    if (!reader.Ok()) {
        return nullptr;
    }
    // Works only because ReadCities has finished: a city may name one that stands later in the
    // list.
    CityData* destination = content.FindCity(name);
    if (destination == nullptr) {
        reader.Fail("\"destination\" names no city");
    } else if (destination == &city) {
        reader.Fail("\"destination\" must be another city");
    }
    return destination;
}

// A count over the limit is reported and also cut down: 250 sets the error and returns 100. The
// caller still builds its instruction with that number, and ReadCargoInstructions then leaves the
// instruction out because of the error.
int ReadCount(EntryReader& reader) {
    const std::int64_t count = reader.Integer("count", true, 1, 1);
    if (reader.Ok() && count > MAX_INSTRUCTION_COUNT) {
        reader.Fail("\"count\" must be at most " + std::to_string(MAX_INSTRUCTION_COUNT));
    }
    return static_cast<int>(std::min(count, MAX_INSTRUCTION_COUNT));
}

// Reads the reward choices of a super heavy load. An empty list fails, and so does a list whose
// weights are all 0, since neither leaves anything to choose by weight. The vector may be partly
// filled when an error is set, so the caller must look at the error before using it.
std::vector<WeightedRewardType> ReadWeightedRewards(EntryReader& reader, const std::string& label,
                                                    std::optional<Engine::Error>& error) {
    std::vector<WeightedRewardType> rewards;
    const Json* list = reader.Array("weightedRewards", true);
    if (list == nullptr) {
        return rewards;
    }
    if (list->empty()) {
        reader.Fail("\"weightedRewards\" must hold at least one reward");
        return rewards;
    }
    float sum = 0.0f;
    for (std::size_t w = 0; w < list->size() && !error; ++w) {
        EntryReader entry(WorldContent::MAP_FILE, label + " reward " + std::to_string(w), (*list)[w], error);
        entry.AllowOnly({"rewardType", "weight"});
        WeightedRewardType reward;
        reward.rewardType = entry.Name("rewardType", true, CURRENCIES, CurrencyType::Coins);
        reward.weight = static_cast<float>(entry.Number("weight", true, 0.0, 1.0e6, 0.0));
        sum += reward.weight;
        rewards.push_back(reward);
    }
    // Single weights of 0 are accepted as long as another one is positive: 0 and 3 pass with a sum
    // of 3, while 0 and 0 fail. Skipped after an error, because the loop may have stopped before
    // the sum was complete.
    if (!error && !(sum > 0.0f)) {
        reader.Fail("\"weightedRewards\" must have a weight above 0");
    }
    return rewards;
}

// Reads the kind first, since it decides which other keys the entry may have. A non-null result
// does not mean success: the cases return their object even when a key or field failed, so the
// caller has to check the error.
std::shared_ptr<CargoInstruction> ReadInstruction(const Json& item, const std::string& label,
                                                  const WorldContent& content, const CityData& city,
                                                  std::optional<Engine::Error>& error) {
    EntryReader reader(WorldContent::MAP_FILE, label, item, error);
    const CargoInstructionKind kind = reader.Name("kind", true, INSTRUCTION_KINDS, CargoInstructionKind::CargoOrAnimal);
    if (!reader.Ok()) {
        return nullptr;
    }
    switch (kind) {
    case CargoInstructionKind::CargoOrAnimal:
        // These kinds carry no settings, so any key beside "kind" is refused instead of being
        // silently ignored.
        reader.AllowOnly({"kind"});
        return std::make_shared<CargoOrAnimalInstruction>();
    case CargoInstructionKind::LiquidGoods:
        reader.AllowOnly({"kind"});
        return std::make_shared<LiquidGoodsInstruction>();
    case CargoInstructionKind::FrozenGoodsDefault:
        reader.AllowOnly({"kind", "count"});
        return std::make_shared<FrozenGoodsDefaultInstruction>(ReadCount(reader));
    // The braces give the local instruction its own scope; without them the later case label would
    // jump past its initialisation, which does not compile.
    case CargoInstructionKind::FrozenGoods: {
        reader.AllowOnly({"kind", "destination", "count", "isZindoJob"});
        auto instruction = std::make_shared<FrozenGoodsInstruction>();
        instruction->destination = ReadDestination(reader, content, city);
        instruction->count = ReadCount(reader);
        instruction->isZindoJob = reader.Flag("isZindoJob", false);
        return instruction;
    }
    case CargoInstructionKind::SuperHeavyLoad: {
        reader.AllowOnly({"kind", "destination", "weightedRewards"});
        auto instruction = std::make_shared<SuperHeavyLoadInstruction>();
        instruction->destination = ReadDestination(reader, content, city);
        instruction->weightedRewards = ReadWeightedRewards(reader, label, error);
        return instruction;
    }
    }
    // Each of the five kinds returns inside the switch, so this is reached only by an enum value
    // without a case.
    return nullptr;
}

// Each city's own job generators, in authored order. A second pass, because they name other cities.
void ReadCargoInstructions(const Json& list, WorldContent& content, std::optional<Engine::Error>& error) {
    for (std::size_t i = 0; i < list.size() && !error; ++i) {
        const Json& item = list[i];
        const auto found = item.find("cargoInstructions");
        // The key is optional; a city without it keeps an empty instruction list.
        if (found == item.end()) {
            continue;
        }
        // The list and content.cities run in parallel. ReadMap calls this pass only when
        // ReadCities ended without an error, so every item has its city at the same index.
        CityData& city = *content.cities[i];
        const std::string label = "city " + std::to_string(i) + " " + Quoted(city.name);
        for (std::size_t n = 0; n < found->size() && !error; ++n) {
            const std::string entry = label + " cargoInstructions " + std::to_string(n);
            std::shared_ptr<CargoInstruction> instruction = ReadInstruction((*found)[n], entry, content, city, error);
            // ReadInstruction can return a partly read object, so the error decides whether it is
            // stored, not the pointer.
            if (!error) {
                city.cargoInstructions.push_back(std::move(instruction));
            }
        }
    }
}

// Turns each road entry into a MapLine that holds both the edge between two cities and the drawn
// points. The line joins the map only after the whole entry has passed, so no half-read road is
// kept.
void ReadRoads(const Json& list, WorldContent& content, std::optional<Engine::Error>& error) {
    std::set<std::pair<std::string, std::string>> pairs; // uniqueness only
    for (std::size_t i = 0; i < list.size() && !error; ++i) {
        const Json& item = list[i];
        std::string label = "road " + std::to_string(i);
        // As with the cities, the label is made before any check, so both ends must be proven to
        // be text before they are quoted.
        if (item.is_object() && item.contains("start") && item.contains("end") && item["start"].is_string() &&
            item["end"].is_string()) {
            label += " " + Quoted(item["start"].get<std::string>()) + " - " + Quoted(item["end"].get<std::string>());
        }
        EntryReader reader(WorldContent::MAP_FILE, label, item, error);
        reader.AllowOnly(
            {"start", "end", "length", "incidentType", "incidentSeverity", "containsExtraReward", "points"});
        auto line = std::make_unique<MapLine>();
        CityEdge& edge = line->edge;
        const std::string start = reader.Text("start", true);
        const std::string end = reader.Text("end", true);
        edge.start = content.FindCity(start);
        edge.end = content.FindCity(end);
        // When both names are unknown, the message names "start"; "end" is reported only once the
        // start is found.
        if (reader.Ok() && (edge.start == nullptr || edge.end == nullptr)) {
            reader.Fail("\"" + std::string(edge.start == nullptr ? "start" : "end") + "\" names no city");
        }
        if (reader.Ok() && edge.start == edge.end) {
            reader.Fail("a road must join two different cities");
        }
        // The two names are put in alphabetical order before they are stored, so direction does
        // not matter: a road from B to A gives the pair (A, B) and clashes with an earlier road
        // from A to B.
        if (reader.Ok() && !pairs.insert(start < end ? std::pair(start, end) : std::pair(end, start)).second) {
            reader.Fail("an earlier road joins the same two cities");
        }
        edge.length = static_cast<float>(reader.Number("length", true, 0.0, 100000.0, 0.0));
        // The range given to Number includes 0, so 0 is excluded here. The test runs on the stored
        // float: a length such as 1e-60 is above 0 as a double but becomes 0 as a float and is
        // refused too.
        if (reader.Ok() && !(edge.length > 0.0f)) {
            reader.Fail("\"length\" must be above 0 miles");
        }
        edge.incidentType = reader.Name("incidentType", false, INCIDENT_TYPES, IncidentType::None);
        edge.incidentSeverity = reader.Name("incidentSeverity", false, SEVERITIES, IncidentSeverity::Low);
        edge.containsExtraReward = reader.Flag("containsExtraReward", false);
        if (const Json* points = reader.Array("points", true)) {
            if (points->size() < 2) {
                reader.Fail("\"points\" must hold at least 2 points");
            }
            for (std::size_t p = 0; p < points->size() && reader.Ok(); ++p) {
                const Json& point = (*points)[p];
                // The size and number checks stand before the get calls, since && stops at the
                // first false one. Latitude comes first, so [95, 10] fails while [10, 95] passes.
                const bool valid = point.is_array() && point.size() == 2 && point[0].is_number() &&
                                   point[1].is_number() && std::abs(point[0].get<double>()) <= 90.0 &&
                                   std::abs(point[1].get<double>()) <= 180.0;
                if (!valid) {
                    reader.Fail("point " + std::to_string(p) + " must be [latitude, longitude] in degrees");
                    break;
                }
                line->points.push_back(
                    GeoPoint{static_cast<float>(point[0].get<double>()), static_cast<float>(point[1].get<double>())});
            }
        }
        // Points may already have been added when a later one fails; the line is then destroyed
        // with them at the end of this pass.
        if (reader.Ok()) {
            content.map.mapLines.push_back(std::move(line));
        }
    }
}

// Runs the map's passes in the order their lookups need: cities, then instructions and roads, then
// the tutorial cities. The two tutorial names are read at the top but can be resolved only once
// the cities exist.
void ReadMap(const Json& root, WorldContent& content, std::optional<Engine::Error>& error) {
    EntryReader reader(WorldContent::MAP_FILE, "top level", root, error);
    reader.AllowOnly({"tutorialStartCity", "tutorialDestinationCity", "cities", "roads"});
    const std::string start = reader.Text("tutorialStartCity", true);
    const std::string destination = reader.Text("tutorialDestinationCity", true);
    const Json* cities = reader.Array("cities", true);
    const Json* roads = reader.Array("roads", true);
    // The array pointers are used without a null check from here on, so this return must stay
    // ahead of them.
    if (!reader.Ok()) {
        return;
    }
    if (cities->empty()) {
        reader.Fail("\"cities\" must not be empty");
        return;
    }
    ReadCities(*cities, content, error);
    if (!error) {
        ReadCargoInstructions(*cities, content, error);
    }
    // Needs no check of its own before the call: with an error already set, the loop in ReadRoads
    // does not run at all.
    ReadRoads(*roads, content, error);
    if (error) {
        return;
    }
    content.tutorialStartCity = content.FindCity(start);
    content.tutorialDestinationCity = content.FindCity(destination);
    // Both names go through one rule, and the key in each pair lets the message say which one
    // broke it. Unlocked here means the authored flag, as no game state has been applied yet.
    for (const auto& [key, city] : {std::pair("tutorialStartCity", content.tutorialStartCity),
                                    std::pair("tutorialDestinationCity", content.tutorialDestinationCity)}) {
        if (city == nullptr || !city->unlocked) {
            reader.Fail("\"" + std::string(key) + "\" must name a city that is unlocked at the start");
            return;
        }
    }
}

// Reads one table per city type. A second table for the same type is refused, so CheckTogether can
// find at most one match for a city.
void ReadUpgradeTables(const Json& list, WorldContent& content, std::optional<Engine::Error>& error) {
    std::set<CityType> types; // uniqueness only
    for (std::size_t i = 0; i < list.size() && !error; ++i) {
        EntryReader reader(WorldContent::UPGRADES_FILE, "cityUpgradeData " + std::to_string(i), list[i], error);
        reader.AllowOnly({"cityType", "upgradeLevels", "upgradePrices"});
        CityUpgradeData table;
        table.cityType = reader.Name("cityType", true, CITY_TYPES, CityType::Normal);
        if (reader.Ok() && !types.insert(table.cityType).second) {
            reader.Fail("an earlier table has the same city type");
        }
        const Json* levels = reader.Array("upgradeLevels", true);
        const Json* prices = reader.Array("upgradePrices", true);
        if (!reader.Ok()) {
            return;
        }
        if (levels->empty()) {
            reader.Fail("\"upgradeLevels\" must hold at least one level");
            return;
        }
        // Levels are labelled from 1, as cityLevel counts them, while tables and prices are
        // labelled from 0. The first level of the first table is therefore "cityUpgradeData 0
        // level 1".
        for (std::size_t l = 0; l < levels->size() && !error; ++l) {
            EntryReader level(WorldContent::UPGRADES_FILE,
                              "cityUpgradeData " + std::to_string(i) + " level " + std::to_string(l + 1), (*levels)[l],
                              error);
            level.AllowOnly({"numberOfJobs", "refillBoost", "numberOfLayovers"});
            CityUpgradeLevel entry;
            entry.numberOfJobs = static_cast<int>(level.Integer("numberOfJobs", true, 0, 0));
            entry.refillBoost = static_cast<float>(level.Number("refillBoost", true, 0.0, 1.0, 0.0, true));
            entry.numberOfLayovers = static_cast<int>(level.Integer("numberOfLayovers", true, 0, 0));
            table.upgradeLevels.push_back(entry);
        }
        for (std::size_t p = 0; p < prices->size() && !error; ++p) {
            EntryReader price(WorldContent::UPGRADES_FILE,
                              "cityUpgradeData " + std::to_string(i) + " price " + std::to_string(p), (*prices)[p],
                              error);
            price.AllowOnly({"type", "amount"});
            Currency entry;
            entry.Type = price.Name("type", true, CURRENCIES, CurrencyType::Coins);
            entry.Amount = price.Integer("amount", true, 0, 0);
            table.upgradePrices.push_back(entry);
        }
        // The last level has nothing above it to buy, so 4 levels need at least 3 prices: with 2
        // the test reads 3 < 4 and fails. Extra prices are accepted. Adding 1 to the prices avoids
        // a subtraction on unsigned sizes.
        if (!error && table.upgradePrices.size() + 1 < table.upgradeLevels.size()) {
            reader.Fail("\"upgradePrices\" needs one price for every level below the last");
        }
        if (!error) {
            content.cityUpgradeData.push_back(std::move(table));
        }
    }
}

// Builds the key curve first and then the upgrade tables. The curve is stored even if a key
// failed, which does no harm because Parse returns the error and discards the content.
void ReadUpgrades(const Json& root, WorldContent& content, std::optional<Engine::Error>& error) {
    EntryReader reader(WorldContent::UPGRADES_FILE, "top level", root, error);
    reader.AllowOnly({"cityUnlockRequiredKeys", "cityUpgradeData"});
    const Json* keys = reader.Array("cityUnlockRequiredKeys", true);
    const Json* tables = reader.Array("cityUpgradeData", true);
    if (!reader.Ok()) {
        return;
    }
    if (keys->empty()) {
        reader.Fail("\"cityUnlockRequiredKeys\" must hold at least one key");
        return;
    }
    std::vector<Engine::Curve::Key> curve;
    for (std::size_t k = 0; k < keys->size() && !error; ++k) {
        EntryReader key(WorldContent::UPGRADES_FILE, "cityUnlockRequiredKeys key " + std::to_string(k), (*keys)[k],
                        error);
        key.AllowOnly({"time", "value"});
        const auto time = static_cast<float>(key.Number("time", true, -1.0e6, 1.0e6, 0.0));
        const auto value = static_cast<float>(key.Number("value", true, 0.0, 1.0e6, 0.0));
        // Times must rise strictly; the first key has nothing to compare with. The comparison uses
        // the rounded floats, so 999999.99 followed by 1000000 fails, as both become 1000000.
        if (key.Ok() && !curve.empty() && !(time > curve.back().time)) {
            key.Fail("\"time\" must be above the previous key's");
        }
        curve.push_back(Engine::Curve::Key{time, value});
    }
    content.cityUnlockRequiredKeys = Engine::Curve(std::move(curve));
    ReadUpgradeTables(*tables, content, error);
}

// Rules across the two files.
void CheckTogether(WorldContent& content, std::optional<Engine::Error>& error) {
    // Each city needs a table for its type, and its starting level must exist in that table.
    // Neither file can be judged alone here, so this runs after both have been read.
    for (std::size_t i = 0; i < content.cities.size() && !error; ++i) {
        const CityData& city = *content.cities[i];
        const CityUpgradeData* table = nullptr;
        for (const CityUpgradeData& each : content.cityUpgradeData) {
            // The loop goes on after a match, but since the types are unique the pointer is set at
            // most once.
            table = each.cityType == city.cityType ? &each : table;
        }
        const std::string label = "city " + std::to_string(i) + " " + Quoted(city.name);
        if (table == nullptr) {
            error = Engine::Error{std::string(WorldContent::MAP_FILE) + ": " + label + ": " +
                                  std::string(WorldContent::UPGRADES_FILE) + " has no table for its city type"};
        } else if (city.cityLevel > static_cast<int>(table->upgradeLevels.size())) {
            error = Engine::Error{std::string(WorldContent::MAP_FILE) + ": " + label +
                                  ": \"cityLevel\" is above the maximum level of its city type"};
        }
    }
}

} // namespace

// Both texts are parsed before any content is checked, so a syntax error in the upgrades is
// reported ahead of a content error in the map. The caller gets either complete content or an
// error, never content that is partly filled.
Engine::Result<std::unique_ptr<WorldContent>> WorldContent::Parse(std::string_view mapText,
                                                                  std::string_view upgradesText) {
    try {
        auto mapJson = ParseText(MAP_FILE, mapText);
        if (!mapJson) {
            return mapJson.Error();
        }
        auto upgradesJson = ParseText(UPGRADES_FILE, upgradesText);
        if (!upgradesJson) {
            return upgradesJson.Error();
        }
        auto content = std::make_unique<WorldContent>();
        std::optional<Engine::Error> error;
        ReadMap(*mapJson, *content, error);
        if (!error) {
            ReadUpgrades(*upgradesJson, *content, error);
        }
        if (!error) {
            CheckTogether(*content, error);
        }
        if (error) {
            return *error;
        }
        return content;
    } catch (const std::exception& exception) {
        return Engine::Error{std::string("world content: unreadable: ") + exception.what()};
    }
}

// Stops at the first step that fails. Each failure passes through the local helper once, and Parse
// does not log itself, so a content error gives one log line from here.
Engine::Result<std::unique_ptr<WorldContent>> WorldContent::LoadFromFolder(const std::filesystem::path& folder) {
    auto fail = [](const Engine::Error& error) {
        Engine::Log::Error("[WorldContent] " + error.message);
        return error;
    };
    auto mapText = ReadFile(folder / MAP_FILE);
    if (!mapText) {
        return fail(mapText.Error());
    }
    auto upgradesText = ReadFile(folder / UPGRADES_FILE);
    if (!upgradesText) {
        return fail(upgradesText.Error());
    }
    auto content = Parse(*mapText, *upgradesText);
    if (!content) {
        return fail(content.Error());
    }
    return content;
}

Engine::Result<std::unique_ptr<WorldContent>> WorldContent::LoadFromAssets() {
    return LoadFromFolder(Engine::Paths::AssetsFolder() / "data");
}

// Compares names exactly, in list order, and returns null when none matches. The readers also call
// it while the content is being built, and it sees only the cities stored so far. The city stays
// owned by this object and can be changed through the pointer, even though the method is const.
CityData* WorldContent::FindCity(std::string_view name) const {
    for (const auto& city : cities) {
        if (city->name == name) {
            return city.get();
        }
    }
    return nullptr;
}

// The pointers lead straight into cityUpgradeData, so they hold only while this object lives and
// that vector is not changed. Call it after loading, when no more tables are added.
std::vector<const CityUpgradeData*> WorldContent::UpgradeTables() const {
    std::vector<const CityUpgradeData*> tables;
    for (const CityUpgradeData& table : cityUpgradeData) {
        tables.push_back(&table);
    }
    return tables;
}

} // namespace Kivvy
