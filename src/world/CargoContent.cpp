/*
 * Turns the cargo JSON into five filled catalogues and a refresh interval, or into one error.
 * LoadFromAssets chooses the folder, LoadFromFolder reads the file and logs a failure, and Parse
 * does the checking. A single optional error is shared by the top-level reader, the entry readers
 * and ReadCatalog: once it is set the entry loops stop, and Parse returns it in place of the
 * partly filled content.
 */
#include "world/CargoContent.h"

#include <exception>
#include <optional>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "world/ContentReading.h"

namespace Kivvy {
namespace {

using Content::EntryReader;
using Content::Json;
using Content::Quoted;

// Seven days, or 604800 seconds: the upper bound given to the interval's number check.
constexpr double MAX_REFRESH_SECONDS = 7.0 * 24.0 * 3600.0;

// Appends to the catalogue, so it expects an empty one. The two uniqueness sets live for one call,
// so the same name or uid may occur in two different catalogues.
void ReadCatalog(EntryReader& top, std::string_view key, CargoCatalog& catalog, std::optional<Engine::Error>& error) {
    const Json* list = top.Array(key, true);
    if (list == nullptr) {
        return;
    }
    if (list->empty()) {
        top.Fail(Content::QuotedKey(key) + " must hold at least one entry");
        return;
    }
    std::set<std::string> names; // uniqueness only
    std::set<std::string> uids;
    // The shared error ends the loop at the first bad entry, and keeps it from starting when an
    // earlier list has failed.
    for (std::size_t i = 0; i < list->size() && !error; ++i) {
        const Json& item = (*list)[i];
        std::string label = std::string(key) + " " + std::to_string(i);
        // The name is read here without the reader's checks, only to make errors easier to place:
        // the third crate is labelled "crates 2", followed by its quoted name if it has one.
        if (item.is_object() && item.contains("name") && item["name"].is_string()) {
            label += ' ';
            label += Quoted(item["name"].get<std::string>());
        }
        EntryReader reader(CargoContent::CARGO_FILE, label, item, error);
        reader.AllowOnly({"name", "uid", "sprite", "iconSprite"});
        NamedSprite entry;
        entry.name = reader.Text("name", true);
        entry.uid = reader.Text("uid", true);
        entry.sprite = reader.Text("sprite", true);
        entry.iconSprite = reader.Text("iconSprite", false);
        // Tested only while the entry is still good, so a missing name is not reported as a
        // duplicate. The second member of insert's result is false when the set already holds the
        // value.
        if (reader.Ok() && !names.insert(entry.name).second) {
            reader.Fail("the name is used by an earlier entry");
        }
        if (reader.Ok() && !uids.insert(entry.uid).second) {
            reader.Fail("the uid is used by an earlier entry");
        }
        if (reader.Ok()) {
            catalog.entries.push_back(std::move(entry));
        }
    }
}

} // namespace

Engine::Result<CargoContent> CargoContent::Parse(std::string_view text) {
    try {
        auto json = Content::ParseText(CARGO_FILE, text);
        if (!json) {
            return json.Error();
        }
        CargoContent content;
        std::optional<Engine::Error> error;
        EntryReader top(CARGO_FILE, "top level", *json, error);
        top.AllowOnly({"cargoRefreshInterval", "crates", "animals", "liquids", "frozenGoods", "superHeavyLoads"});
        const double interval = top.Number("cargoRefreshInterval", true, 0.0, MAX_REFRESH_SECONDS, 0.0);
        // The range check starts at 0, so zero itself is refused here; written as a negation, the
        // test also refuses NaN.
        if (top.Ok() && !(interval > 0.0)) {
            top.Fail("\"cargoRefreshInterval\" must be above 0 seconds");
        }
        content.cargoRefreshInterval = static_cast<float>(interval);
        CargoCatalogs& catalogs = content.catalogs;
        ReadCatalog(top, "crates", catalogs.crateCatalog, error);
        ReadCatalog(top, "animals", catalogs.animalCatalog, error);
        ReadCatalog(top, "liquids", catalogs.liquidCatalog, error);
        ReadCatalog(top, "frozenGoods", catalogs.frozenGoodsCatalog, error);
        ReadCatalog(top, "superHeavyLoads", catalogs.superHeavyLoadCatalog, error);
        // ReadCatalog returns nothing, so one look at the shared error after the last list covers
        // the interval and all five lists.
        if (error) {
            return *error;
        }
        return content;
    } catch (const std::exception& exception) {
        // An exception thrown while reading becomes an ordinary error result, so callers have one
        // way of failing to handle.
        return Engine::Error{std::string("cargo content: unreadable: ") + exception.what()};
    }
}

Engine::Result<CargoContent> CargoContent::LoadFromFolder(const std::filesystem::path& folder) {
    // Logs the error and hands it back unchanged. Parse does not log, so a failure gives one log
    // line.
    auto fail = [](const Engine::Error& error) {
        Engine::Log::Error("[CargoContent] " + error.message);
        return error;
    };
    auto text = Content::ReadFile(folder / CARGO_FILE);
    if (!text) {
        return fail(text.Error());
    }
    auto content = Parse(*text);
    if (!content) {
        return fail(content.Error());
    }
    return content;
}

Engine::Result<CargoContent> CargoContent::LoadFromAssets() {
    return LoadFromFolder(Engine::Paths::AssetsFolder() / "data");
}

} // namespace Kivvy
