/*
 * Reads the season backdrops from a JSON file into a list of day and night picture sets and
 * indexes that list by season name. All readers of one file share a single error slot, and the
 * load returns either the complete data or that error, not a partial result. Without assets the
 * file's structure is still checked, but the pictures stay null. The index holds pointers into the
 * list, so it must be rebuilt after the list changes.
 */
#include "world/EnRouteBackgroundData.h"

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/render/Assets.h"
#include "world/ContentReading.h"

namespace Kivvy {
namespace {

// Null has several meanings here. A missing key is allowed and leaves the picture out, a value
// that is not text fails the entry, and without assets the lookup is skipped after the type check.
// A name the assets do not know is an error.
const Engine::Sprite* ReadPicture(Content::EntryReader& reader, const Content::Json& json, std::string_view key,
                                  const Engine::Assets* assets, const std::string& entry, std::string_view file,
                                  std::optional<Engine::Error>& error) {
    const auto found = json.find(std::string(key));
    if (found == json.end()) {
        return nullptr;
    }
    if (!found->is_string()) {
        reader.Fail(Content::QuotedKey(key) + " must be a sprite name");
        return nullptr;
    }
    if (assets == nullptr) {
        return nullptr;
    }
    const Engine::Sprite* sprite = assets->Sprites().Find(found->get<std::string>());
    // An error already recorded is kept, so the message names the earlier problem.
    if (sprite == nullptr && !error) {
        error = Engine::Error{std::string(file) + ": " + entry + ": no sprite named " + Content::Quoted(*found)};
    }
    return sprite;
}

BackgroundBundle ReadBundle(Content::EntryReader& owner, const Content::Json* json, const std::string& entry,
                            const Engine::Assets* assets, std::string_view file, std::optional<Engine::Error>& error) {
    BackgroundBundle bundle;
    // No object to read gives an empty bundle, and an entry that fails the key check below is
    // returned empty as well.
    if (json == nullptr) {
        return bundle;
    }
    Content::EntryReader reader(file, entry, *json, error);
    reader.AllowOnly({"background", "foreground", "visuals", "refuel"});
    if (!reader.Ok()) {
        return bundle;
    }
    bundle.background = ReadPicture(reader, *json, "background", assets, entry, file, error);
    bundle.foreground = ReadPicture(reader, *json, "foreground", assets, entry, file, error);
    bundle.visuals = ReadPicture(reader, *json, "visuals", assets, entry, file, error);
    bundle.refuel = ReadPicture(reader, *json, "refuel", assets, entry, file, error);
    (void)owner;
    return bundle;
}

} // namespace

Engine::Result<std::unique_ptr<EnRouteBackgroundData>>
EnRouteBackgroundData::LoadFromFile(const std::filesystem::path& path, const Engine::Assets* assets) {
    const std::string file = path.filename().string();
    std::ifstream in(path);
    if (!in) {
        return Engine::Error{file + ": cannot be read"};
    }
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = Content::ParseText(file, text.str());
    if (!parsed) {
        return parsed.Error();
    }
    const Content::Json& json = *parsed;
    std::optional<Engine::Error> error;
    auto data = std::make_unique<EnRouteBackgroundData>();
    Content::EntryReader top(file, "top level", json, error);
    top.AllowOnly({"defaultSeason", "routeBackgrounds"});
    // The key is optional; without it the value the data object was created with stays.
    data->defaultSeason = top.Text("defaultSeason", false, data->defaultSeason);
    const Content::Json* list = top.Array("routeBackgrounds", true);
    if (list != nullptr) {
        // Stops at the first entry that records an error, so later entries cannot add problems of
        // their own.
        for (std::size_t i = 0; i < list->size() && !error; ++i) {
            const Content::Json& item = (*list)[i];
            const std::string entry = "routeBackgrounds[" + std::to_string(i) + "]";
            Content::EntryReader reader(file, entry, item, error);
            reader.AllowOnly(
                {"seasonName", "minLatitude", "maxLatitude", "minLongitude", "maxLongitude", "day", "night"});
            DayNightBackgroundBundle bundle;
            bundle.seasonName = reader.Text("seasonName", true);
            bundle.minLatitude = static_cast<float>(reader.Number("minLatitude", true, -90, 90, 0));
            bundle.maxLatitude = static_cast<float>(reader.Number("maxLatitude", true, -90, 90, 0));
            bundle.minLongitude = static_cast<float>(reader.Number("minLongitude", true, -180, 180, 0));
            bundle.maxLongitude = static_cast<float>(reader.Number("maxLongitude", true, -180, 180, 0));
            for (const DayNightBackgroundBundle& earlier : data->routeBackgrounds) {
                // The clash is reported on the later entry: the same season at 0 and 3 fails as
                // routeBackgrounds[3].
                if (earlier.seasonName == bundle.seasonName) {
                    reader.Fail("the season " + Content::Quoted(bundle.seasonName) + " is listed twice");
                }
            }
            bundle.day = ReadBundle(reader, reader.Find("day", true), entry + ".day", assets, file, error);
            bundle.night = ReadBundle(reader, reader.Find("night", true), entry + ".night", assets, file, error);
            // An entry that failed is added too, which has no effect outside, because the recorded
            // error discards the whole object after the loop.
            data->routeBackgrounds.push_back(std::move(bundle));
        }
    }
    if (error) {
        return *error;
    }
    // Has to wait until the list is complete. The index points at the list's elements, and a later
    // push_back could move them and leave those pointers dangling.
    data->Initialize();
    if (data->DefaultBundle() == nullptr) {
        return Engine::Error{file + ": top level: the default season " + Content::Quoted(data->defaultSeason) +
                             " has no backdrop"};
    }
    return data;
}

Engine::Result<std::unique_ptr<EnRouteBackgroundData>>
EnRouteBackgroundData::LoadFromAssets(const Engine::Assets* assets) {
    return LoadFromFile(Engine::Paths::AssetsFolder() / "data" / FILE_NAME, assets);
}

void EnRouteBackgroundData::Initialize() {
    // Starting from an empty index lets this be called again after the list has changed, without
    // keeping pointers to old elements.
    backgroundByRegionDict.clear();
    for (const DayNightBackgroundBundle& bundle : routeBackgrounds) {
        // The lookup searches the index while it is being built, so it finds only bundles already
        // accepted and the first of two equal seasons wins. LoadFromFile refuses such duplicates
        // earlier; this covers a list filled in another way.
        if ((*this)[bundle.seasonName] != nullptr) {
            Engine::Log::Error("[EnRouteBackgroundData] the season " + bundle.seasonName +
                               " is listed twice; the first is kept");
            continue;
        }
        backgroundByRegionDict.push_back(&bundle);
    }
}

// Scans the index for an exact match of the name and gives null for an unknown season. Before
// Initialize has run the index holds nothing to find.
const DayNightBackgroundBundle* EnRouteBackgroundData::operator[](std::string_view season) const {
    for (const DayNightBackgroundBundle* bundle : backgroundByRegionDict) {
        if (bundle->seasonName == season) {
            return bundle;
        }
    }
    return nullptr;
}

} // namespace Kivvy
