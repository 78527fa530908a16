/*
 * Turns two JSON texts, a catalogue of colours, names, sprites and costumes and a table of looks
 * by truck uid, into one DotlingData. Parse runs three stages over a shared error slot: the plain
 * lists, then the costumes, then the looks, which refer to costumes by id and so need them read
 * before. A later stage starts only while the slot is empty, and an error is returned in place of
 * the data, so half-read values do not get out. LoadFromFolder adds the file reading and the
 * logging, and Shared keeps one loaded catalogue for the process.
 */
#include "fleet/DotlingData.h"

#include <optional>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "world/ContentReading.h"

namespace Kivvy {
namespace {

using Content::Json;

// Reads a non-empty list whose every item the parser accepts; `what` names the items for the rule.
template <class T, class Parse>
std::vector<T> List(Content::EntryReader& reader, std::string_view key, std::string_view what, Parse parse) {
    std::vector<T> items;
    const Json* list = reader.Array(key, true);
    if (list == nullptr) {
        return items;
    }
    // Dotling::Randomize calls front() on one of these lists and picks elements from others, so an
    // empty one has to be refused at load.
    if (list->empty()) {
        reader.Fail(Content::QuotedKey(key) + " must not be empty");
    }
    for (const Json& item : *list) {
        std::optional<T> parsed = parse(item);
        if (!parsed) {
            // The first bad item ends the reading; the items before it are returned but dropped
            // with the rest when Parse finds the error.
            reader.Fail(Content::QuotedKey(key) + " must hold " + std::string(what) + " only");
            return items;
        }
        items.push_back(std::move(*parsed));
    }
    return items;
}

std::optional<std::string> ParseText(const Json& value) {
    // The type is tested first, as get_ref throws when the value is not a string. An empty text
    // counts as a bad item, so List reports it.
    return value.is_string() && !value.get_ref<const std::string&>().empty()
               ? std::optional<std::string>(value.get<std::string>())
               : std::nullopt;
}

std::vector<std::string> TextList(Content::EntryReader& reader, std::string_view key) {
    return List<std::string>(reader, key, "non-empty texts", ParseText);
}

std::optional<Engine::Color> ParseColor(const Json& value) {
    return value.is_string() && value.get_ref<const std::string&>().starts_with("#")
               ? Engine::Color::ParseHtml(value.get_ref<const std::string&>())
               : std::nullopt;
}

// White stands in for a missing or malformed colour, so the caller can read the whole entry in one
// pass without testing each value.
Engine::Color ColorValue(Content::EntryReader& reader, std::string_view key) {
    const Json* value = reader.Find(key, true);
    if (value == nullptr) {
        return Engine::Color::White();
    }
    const auto color = ParseColor(*value);
    if (!color) {
        reader.Fail(Content::QuotedKey(key) + " must be a colour such as \"#A05A2C\"");
    }
    return color.value_or(Engine::Color::White());
}

std::vector<Engine::Color> ColorList(Content::EntryReader& reader, std::string_view key) {
    return List<Engine::Color>(reader, key, "colours such as \"#A05A2C\"", ParseColor);
}

void ReadCostumes(std::string_view file, const Json& root, DotlingData& data, std::optional<Engine::Error>& error) {
    Content::EntryReader top(file, "top level", root, error);
    const Json* list = top.Array("costumes", true);
    if (list == nullptr) {
        return;
    }
    if (list->empty()) {
        top.Fail("\"costumes\" must not be empty");
    }
    std::set<std::string, std::less<>> ids;
    for (std::size_t i = 0; i < list->size() && !error; ++i) {
        const Json& entry = (*list)[i];
        // The label names the entry in error messages, so it is worked out before the reader
        // exists. Without a text id the zero-based index serves: the second entry becomes "costume
        // 1".
        const std::string label = entry.is_object() && entry.contains("id") && entry["id"].is_string()
                                      ? "costume " + Content::Quoted(entry["id"].get<std::string>())
                                      : "costume " + std::to_string(i);
        Content::EntryReader reader(file, label, entry, error);
        reader.AllowOnly({"id", "sprite", "cost", "shoeColor", "hideHair", "hideGlasses", "displayName"});
        CostumeInfo costume;
        costume.id = reader.Text("id", true);
        costume.sprite = reader.Text("sprite", true);
        // A cost within the bounds of 0 and INT32_MAX fits std::int32_t, so the cast loses
        // nothing.
        costume.cost = static_cast<std::int32_t>(reader.Number("cost", true, 0, INT32_MAX, 0));
        costume.shoeColor = ColorValue(reader, "shoeColor");
        costume.hideHair = reader.Flag("hideHair", false);
        costume.hideGlasses = reader.Flag("hideGlasses", false);
        costume.displayName = reader.Text("displayName", true);
        // An id joins the set only if the entry is sound so far. FindCostume returns the first
        // match, so a second costume with the same id could not be reached by it.
        if (reader.Ok() && !ids.insert(costume.id).second) {
            reader.Fail("the id is used twice");
        }
        data.costumes.push_back(std::move(costume));
    }
}

void ReadDrivers(std::string_view file, const Json& root, DotlingData& data, std::optional<Engine::Error>& error) {
    Content::EntryReader top(file, "top level", root, error);
    top.AllowOnly({"drivers"});
    const Json* drivers = top.Find("drivers", true);
    // The keys are truck uids, which no fixed list of allowed names can cover, so only the shape
    // is checked here.
    if (drivers == nullptr || !drivers->is_object()) {
        top.Fail("\"drivers\" must be an object of looks by truck uid");
        return;
    }
    for (const auto& item : drivers->items()) {
        Content::EntryReader reader(file, "driver " + Content::Quoted(item.key()), item.value(), error);
        reader.AllowOnly({"skinColor", "hairColor", "shoesColor", "pantsColor", "shirtColor", "hair", "facialHair",
                          "glasses", "hat", "costume", "firstName", "lastName"});
        DotlingLook look;
        look.skinColor = ColorValue(reader, "skinColor");
        look.hairColor = ColorValue(reader, "hairColor");
        look.shoesColor = ColorValue(reader, "shoesColor");
        look.pantsColor = ColorValue(reader, "pantsColor");
        look.shirtColor = ColorValue(reader, "shirtColor");
        look.hair = reader.Text("hair", false);
        look.facialHair = reader.Text("facialHair", false);
        look.glasses = reader.Text("glasses", false);
        look.hat = reader.Text("hat", false);
        // The drivers text holds just an id; the look gets a full copy of the costume and does not
        // depend on the list afterwards. With no id the costume keeps its empty sprite, which
        // Dotling::SetCostume takes as no costume.
        const std::string costume = reader.Text("costume", false);
        if (!costume.empty()) {
            const CostumeInfo* found = data.FindCostume(costume);
            if (found == nullptr) {
                reader.Fail("\"costume\" must be the id of a costume of " + std::string(DotlingData::FILE));
            } else {
                look.costume = *found;
            }
        }
        look.firstName = reader.Text("firstName", true);
        look.lastName = reader.Text("lastName", true);
        data.drivers.emplace(item.key(), std::move(look));
    }
}

} // namespace

Engine::Result<std::unique_ptr<DotlingData>> DotlingData::Parse(std::string_view catalogueText,
                                                                std::string_view driversText) {
    auto root = Content::ParseText(FILE, catalogueText);
    if (!root) {
        return root.Error();
    }
    auto data = std::make_unique<DotlingData>();
    std::optional<Engine::Error> error;
    {
        Content::EntryReader top(FILE, "top level", *root, error);
        top.AllowOnly({"skinColors", "hairColors", "femaleNames", "maleNames", "lastNames", "hair", "facialHair",
                       "glasses", "femaleHats", "maleHats", "hats", "costumes"});
        data->skinColors = ColorList(top, "skinColors");
        data->hairColors = ColorList(top, "hairColors");
        data->femaleNames = TextList(top, "femaleNames");
        data->maleNames = TextList(top, "maleNames");
        data->lastNames = TextList(top, "lastNames");
        data->hair = TextList(top, "hair");
        data->facialHair = TextList(top, "facialHair");
        data->glasses = TextList(top, "glasses");
        data->femaleHats = TextList(top, "femaleHats");
        data->maleHats = TextList(top, "maleHats");
        data->hats = TextList(top, "hats");
    }
    if (!error) {
        ReadCostumes(FILE, *root, *data, error);
    }
    // An empty drivers text skips this stage and leaves the map empty, so DriverLook returns null
    // for any uid.
    if (!error && !driversText.empty()) {
        auto drivers = Content::ParseText(DRIVERS_FILE, driversText);
        if (!drivers) {
            return drivers.Error();
        }
        ReadDrivers(DRIVERS_FILE, *drivers, *data, error);
    }
    if (error) {
        return *error;
    }
    return data;
}

Engine::Result<std::unique_ptr<DotlingData>> DotlingData::LoadFromFolder(const std::filesystem::path& folder) {
    auto fail = [](const Engine::Error& error) {
        Engine::Log::Error("[DotlingData] " + error.message);
        return error;
    };
    auto catalogue = Content::ReadFile(folder / FILE);
    if (!catalogue) {
        return fail(catalogue.Error());
    }
    // The drivers file must be readable here, although Parse accepts an empty text.
    auto drivers = Content::ReadFile(folder / DRIVERS_FILE);
    if (!drivers) {
        return fail(drivers.Error());
    }
    auto data = Parse(*catalogue, *drivers);
    if (!data) {
        return fail(data.Error());
    }
    return data;
}

const DotlingData* DotlingData::Shared() {
    // A local static is initialised once, even with several threads calling. A failed load is
    // remembered as null, so it is neither retried nor logged again.
    static const std::unique_ptr<DotlingData> shared = [] {
        auto loaded = LoadFromFolder(Engine::Paths::AssetsFolder() / "data");
        return loaded ? std::move(*loaded) : nullptr;
    }();
    return shared.get();
}

// The pointer goes into the costumes vector and holds only until that vector is changed.
const CostumeInfo* DotlingData::FindCostume(std::string_view id) const {
    for (const CostumeInfo& costume : costumes) {
        if (costume.id == id) {
            return &costume;
        }
    }
    return nullptr;
}

const DotlingLook* DotlingData::DriverLook(std::string_view truckUid) const {
    // std::less<> lets the map compare its string keys with a string_view, so no temporary string
    // is built.
    const auto found = drivers.find(truckUid);
    return found != drivers.end() ? &found->second : nullptr;
}

} // namespace Kivvy
