/*
 * Reads the level table from JSON and refuses it as a whole if one rule is broken. The loaders end
 * in Parse, which hands one shared error slot to its readers; the first problem found there stops
 * the loop and becomes the result.
 */
#include "shell/ExperienceTable.h"

#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "world/ContentReading.h"

namespace Kivvy {

Engine::Result<std::vector<ProgressionLevelPointsPair>> ExperienceTable::Parse(std::string_view text) {
    auto json = Content::ParseText(FILE_NAME, text);
    if (!json) {
        return json.Error();
    }
    std::optional<Engine::Error> error;
    Content::EntryReader top(FILE_NAME, "top level", *json, error);
    top.AllowOnly({"comment", "levels"});
    const Content::Json* levels = top.Array("levels", true);
    std::vector<ProgressionLevelPointsPair> pairs;
    int previousLevel = 0;
    if (levels != nullptr) {
        for (std::size_t i = 0; i < levels->size() && !error; ++i) {
            Content::EntryReader entry(FILE_NAME, "levels[" + std::to_string(i) + "]", (*levels)[i], error);
            entry.AllowOnly({"level", "points"});
            const auto level = static_cast<int>(entry.Integer("level", true, 1, 1));
            const std::int64_t points = entry.Integer("points", true, 0, 0);
            // The Ok test keeps an earlier error of this entry from being replaced. Levels must
            // rise strictly, so duplicates fail while gaps such as 1, 2, 5 pass.
            if (entry.Ok() && level <= previousLevel) {
                entry.Fail("levels must rise");
            }
            if (entry.Ok() && i == 0 && (level != 1 || points != 0)) {
                // A new player has 0 points, which must already be level 1.
                entry.Fail("the first entry must be level 1 with 0 points");
            }
            if (entry.Ok() && i > 0 && points < 1) {
                entry.Fail("a level must cost at least 1 point");
            }
            previousLevel = level;
            pairs.push_back({level, points});
        }
    }
    // Covers an empty array; a problem already recorded is kept as the more precise message.
    if (!error && pairs.empty()) {
        error = Engine::Error{std::string(FILE_NAME) + ": levels: must not be empty"};
    }
    if (error) {
        return *error;
    }
    return pairs;
}

Engine::Result<std::vector<ProgressionLevelPointsPair>> ExperienceTable::LoadFromFolder(const std::filesystem::path& folder) {
    auto text = Content::ReadFile(folder / FILE_NAME);
    // A read failure is wrapped in the same result type as a parse failure, so the single log line
    // below serves both.
    auto table = text ? Parse(*text) : Engine::Result<std::vector<ProgressionLevelPointsPair>>(text.Error());
    if (!table) {
        Engine::Log::Error("[ExperienceTable] " + table.Error().message);
    }
    return table;
}

Engine::Result<std::vector<ProgressionLevelPointsPair>> ExperienceTable::LoadFromAssets() {
    return LoadFromFolder(Engine::Paths::AssetsFolder() / "data");
}

} // namespace Kivvy
