#pragma once

#include <filesystem>
#include <string_view>

#include "engine/core/Result.h"
#include "world/CargoCatalog.h"

namespace Kivvy {

// The authored job content: the five cargo catalogues and the time between two job refreshes of a city,
// read from assets/data and validated. Loaded once per process.
class CargoContent {
public:
    static constexpr std::string_view CARGO_FILE = "cargo.json";

    // A content error names the file, the entry and the rule, and is logged once.
    static Engine::Result<CargoContent> LoadFromFolder(const std::filesystem::path& folder);
    static Engine::Result<CargoContent> LoadFromAssets();
    // The same from the file's text, without logging.
    static Engine::Result<CargoContent> Parse(std::string_view text);

    CargoCatalogs catalogs;
    float cargoRefreshInterval = 0.0f; // seconds
};

} // namespace Kivvy
