#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Curve.h"
#include "engine/core/Result.h"
#include "world/CityData.h"
#include "world/CityUpgradeData.h"
#include "world/MapData.h"

namespace Kivvy {

// The authored world: the city assets with their own job generators, the map's dots and lines, the city
// upgrade tables and the city-key curve, read from assets/data and validated. Loaded once per process; the
// cities live as long as it does.
class WorldContent {
public:
    static constexpr std::string_view MAP_FILE = "map.json";
    static constexpr std::string_view UPGRADES_FILE = "cityUpgrades.json";

    // Reads both files from the folder (assets/data). A content error names the file, the entry and the rule,
    // and is logged once.
    static Engine::Result<std::unique_ptr<WorldContent>> LoadFromFolder(const std::filesystem::path& folder);
    static Engine::Result<std::unique_ptr<WorldContent>> LoadFromAssets();
    // The same from the files' texts, without logging.
    static Engine::Result<std::unique_ptr<WorldContent>> Parse(std::string_view mapText, std::string_view upgradesText);

    CityData* FindCity(std::string_view name) const;
    // The tables as the graph takes them.
    std::vector<const CityUpgradeData*> UpgradeTables() const;

    std::vector<std::unique_ptr<CityData>> cities; // in map-dot order
    MapData map;
    std::vector<CityUpgradeData> cityUpgradeData;
    Engine::Curve cityUnlockRequiredKeys;
    CityData* tutorialStartCity = nullptr;
    CityData* tutorialDestinationCity = nullptr;

    // Each city's authored (unlocked, level), taken at the first load of these assets: the cities keep what a
    // load wrote into them across scene restarts, so every later load starts again from these.
    struct AuthoredCity {
        CityData* city = nullptr;
        bool unlocked = false;
        int cityLevel = 1;
    };
    std::optional<std::vector<AuthoredCity>> authoredCityState;
};

} // namespace Kivvy
