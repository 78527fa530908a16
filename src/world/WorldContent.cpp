#include "world/WorldContent.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <exception>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace Kivvy {
namespace {

using Json = nlohmann::ordered_json;

template <class E, std::size_t N> using NameTable = std::array<std::pair<std::string_view, E>, N>;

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
constexpr NameTable<CurrencyType, 4> CURRENCIES{{
    {"Coins", CurrencyType::Coins},
    {"Zindo", CurrencyType::Zindo},
    {"Scrap", CurrencyType::Scrap},
    {"CityKeys", CurrencyType::CityKeys},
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

// Reads one JSON object of a content file and remembers the first rule it breaks, with the file and entry.
class EntryReader {
public:
    EntryReader(std::string_view file, std::string entry, const Json& json, std::optional<Engine::Error>& error)
        : file(file), entry(std::move(entry)), json(json), error(error) {
        if (!json.is_object()) {
            Fail("must be an object");
        }
    }

    bool Ok() const { return !error.has_value(); }

    void Fail(const std::string& rule) {
        if (!error) {
            error = Engine::Error{std::string(file) + ": " + entry + ": " + rule};
        }
    }

    // Every key must be one the reader knows, so a misspelt key is an error, not a silent default.
    void AllowOnly(std::initializer_list<std::string_view> keys) {
        if (!json.is_object()) {
            return;
        }
        for (const auto& item : json.items()) {
            bool known = false;
            for (std::string_view key : keys) {
                known = known || item.key() == key;
            }
            if (!known) {
                Fail("unknown key \"" + item.key() + "\"");
            }
        }
    }

    const Json* Find(std::string_view key, bool required) {
        if (!json.is_object()) {
            return nullptr;
        }
        const auto it = json.find(std::string(key));
        if (it == json.end()) {
            if (required) {
                Fail("\"" + std::string(key) + "\" is missing");
            }
            return nullptr;
        }
        return &*it;
    }

    std::string Text(std::string_view key, bool required, std::string fallback = {}) {
        const Json* value = Find(key, required);
        if (value == nullptr) {
            return fallback;
        }
        if (!value->is_string() || (required && value->get_ref<const std::string&>().empty())) {
            Fail("\"" + std::string(key) + "\" must be a non-empty text");
            return fallback;
        }
        return value->get<std::string>();
    }

    double Number(std::string_view key, bool required, double low, double high, double fallback,
                  bool highExclusive = false) {
        const Json* value = Find(key, required);
        if (value == nullptr) {
            return fallback;
        }
        const double number = value->is_number() ? value->get<double>() : std::nan("");
        const bool inRange = std::isfinite(number) && number >= low && (highExclusive ? number < high : number <= high);
        if (!inRange) {
            Fail("\"" + std::string(key) + "\" must be a number in [" + Format(low) + ", " + Format(high) +
                 (highExclusive ? ")" : "]"));
            return fallback;
        }
        return number;
    }

    std::int64_t Integer(std::string_view key, bool required, std::int64_t low, std::int64_t fallback) {
        const Json* value = Find(key, required);
        if (value == nullptr) {
            return fallback;
        }
        if (!value->is_number_integer() || (value->is_number_unsigned() && value->get<std::uint64_t>() > INT64_MAX) ||
            value->get<std::int64_t>() < low) {
            Fail("\"" + std::string(key) + "\" must be a whole number of at least " + std::to_string(low));
            return fallback;
        }
        return value->get<std::int64_t>();
    }

    bool Flag(std::string_view key, bool fallback) {
        const Json* value = Find(key, false);
        if (value == nullptr) {
            return fallback;
        }
        if (!value->is_boolean()) {
            Fail("\"" + std::string(key) + "\" must be true or false");
            return fallback;
        }
        return value->get<bool>();
    }

    template <class E, std::size_t N>
    E Name(std::string_view key, bool required, const NameTable<E, N>& table, E fallback) {
        const Json* value = Find(key, required);
        if (value == nullptr) {
            return fallback;
        }
        if (value->is_string()) {
            for (const auto& [name, item] : table) {
                if (value->get_ref<const std::string&>() == name) {
                    return item;
                }
            }
        }
        std::string names;
        for (const auto& [name, item] : table) {
            names += (names.empty() ? "" : ", ") + std::string(name);
        }
        Fail("\"" + std::string(key) + "\" must be one of " + names);
        return fallback;
    }

    const Json* Array(std::string_view key, bool required) {
        const Json* value = Find(key, required);
        if (value != nullptr && !value->is_array()) {
            Fail("\"" + std::string(key) + "\" must be a list");
            return nullptr;
        }
        return value;
    }

private:
    static std::string Format(double value) {
        std::ostringstream text;
        text << value;
        return text.str();
    }

    std::string_view file;
    std::string entry;
    const Json& json;
    std::optional<Engine::Error>& error;
};

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

void ReadCities(const Json& list, WorldContent& content, std::optional<Engine::Error>& error) {
    std::set<std::string> names; // uniqueness only
    for (std::size_t i = 0; i < list.size() && !error; ++i) {
        const Json& item = list[i];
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
        if (const Json* instructions = reader.Array("cargoInstructions", false)) {
            if (!instructions->empty()) {
                reader.Fail("cargoInstructions entry 0 is of an unknown instruction kind");
            }
        }
        if (reader.Ok() && !names.insert(city->name).second) {
            reader.Fail("the name is used by an earlier city");
        }
        if (reader.Ok()) {
            content.map.mapDots.push_back(MapDot{city.get()});
            content.cities.push_back(std::move(city));
        }
    }
}

void ReadRoads(const Json& list, WorldContent& content, std::optional<Engine::Error>& error) {
    std::set<std::pair<std::string, std::string>> pairs; // uniqueness only
    for (std::size_t i = 0; i < list.size() && !error; ++i) {
        const Json& item = list[i];
        std::string label = "road " + std::to_string(i);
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
        if (reader.Ok() && (edge.start == nullptr || edge.end == nullptr)) {
            reader.Fail("\"" + std::string(edge.start == nullptr ? "start" : "end") + "\" names no city");
        }
        if (reader.Ok() && edge.start == edge.end) {
            reader.Fail("a road must join two different cities");
        }
        if (reader.Ok() && !pairs.insert(start < end ? std::pair(start, end) : std::pair(end, start)).second) {
            reader.Fail("an earlier road joins the same two cities");
        }
        edge.length = static_cast<float>(reader.Number("length", true, 0.0, 100000.0, 0.0));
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
        if (reader.Ok()) {
            content.map.mapLines.push_back(std::move(line));
        }
    }
}

void ReadMap(const Json& root, WorldContent& content, std::optional<Engine::Error>& error) {
    EntryReader reader(WorldContent::MAP_FILE, "top level", root, error);
    reader.AllowOnly({"tutorialStartCity", "tutorialDestinationCity", "cities", "roads"});
    const std::string start = reader.Text("tutorialStartCity", true);
    const std::string destination = reader.Text("tutorialDestinationCity", true);
    const Json* cities = reader.Array("cities", true);
    const Json* roads = reader.Array("roads", true);
    if (!reader.Ok()) {
        return;
    }
    if (cities->empty()) {
        reader.Fail("\"cities\" must not be empty");
        return;
    }
    ReadCities(*cities, content, error);
    ReadRoads(*roads, content, error);
    if (error) {
        return;
    }
    content.tutorialStartCity = content.FindCity(start);
    content.tutorialDestinationCity = content.FindCity(destination);
    for (const auto& [key, city] : {std::pair("tutorialStartCity", content.tutorialStartCity),
                                    std::pair("tutorialDestinationCity", content.tutorialDestinationCity)}) {
        if (city == nullptr || !city->unlocked) {
            reader.Fail("\"" + std::string(key) + "\" must name a city that is unlocked at the start");
            return;
        }
    }
}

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
        if (!error && table.upgradePrices.size() + 1 < table.upgradeLevels.size()) {
            reader.Fail("\"upgradePrices\" needs one price for every level below the last");
        }
        if (!error) {
            content.cityUpgradeData.push_back(std::move(table));
        }
    }
}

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
    for (std::size_t i = 0; i < content.cities.size() && !error; ++i) {
        const CityData& city = *content.cities[i];
        const CityUpgradeData* table = nullptr;
        for (const CityUpgradeData& each : content.cityUpgradeData) {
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

Engine::Result<Json> ParseText(std::string_view file, std::string_view text) {
    Json json = Json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded()) {
        return Engine::Error{std::string(file) + ": top level: not readable as JSON"};
    }
    return json;
}

Engine::Result<std::string> ReadFile(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        return Engine::Error{path.filename().string() + ": top level: the file cannot be opened"};
    }
    std::ostringstream text;
    text << stream.rdbuf();
    if (stream.bad()) {
        return Engine::Error{path.filename().string() + ": top level: the file cannot be read"};
    }
    return text.str();
}

} // namespace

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

CityData* WorldContent::FindCity(std::string_view name) const {
    for (const auto& city : cities) {
        if (city->name == name) {
            return city.get();
        }
    }
    return nullptr;
}

std::vector<const CityUpgradeData*> WorldContent::UpgradeTables() const {
    std::vector<const CityUpgradeData*> tables;
    for (const CityUpgradeData& table : cityUpgradeData) {
        tables.push_back(&table);
    }
    return tables;
}

} // namespace Kivvy
