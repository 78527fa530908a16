#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

namespace Engine {
class Assets;
struct Sprite;
} // namespace Engine

namespace Kivvy {

// The four pictures of one road backdrop: the three moving layers and the refuelling stop. Any may be absent.
struct BackgroundBundle {
    const Engine::Sprite* background = nullptr;
    const Engine::Sprite* foreground = nullptr;
    const Engine::Sprite* visuals = nullptr;
    const Engine::Sprite* refuel = nullptr;
};

// One season's backdrop by day and by night, and the latitude and longitude box (inclusive, degrees) of the
// places that take it when their city names no season.
struct DayNightBackgroundBundle {
    std::string seasonName; // unique
    float minLatitude = 0;
    float maxLatitude = 0;
    float minLongitude = 0;
    float maxLongitude = 0;
    BackgroundBundle day;
    BackgroundBundle night;
};

// The authored road backdrops, one per season, and the season used where none fits.
class EnRouteBackgroundData {
public:
    static constexpr std::string_view FILE_NAME = "enRouteBackgrounds.json";

    // Reads the authored file; the pictures are looked up in the assets (none: the bundles have no pictures).
    // An error names the file, the entry and the rule.
    static Engine::Result<std::unique_ptr<EnRouteBackgroundData>> LoadFromFile(const std::filesystem::path& file,
                                                                               const Engine::Assets* assets);
    // The game's own file, in the assets' data folder.
    static Engine::Result<std::unique_ptr<EnRouteBackgroundData>> LoadFromAssets(const Engine::Assets* assets);

    // Rebuilds the season map from routeBackgrounds, in list order. A repeated name is logged and left out.
    void Initialize();
    // The season's bundle; none for an unknown season.
    const DayNightBackgroundBundle* operator[](std::string_view season) const;
    const DayNightBackgroundBundle* DefaultBundle() const { return (*this)[defaultSeason]; }
    // The season map in its enumeration order: the order of routeBackgrounds.
    const std::vector<const DayNightBackgroundBundle*>& Bundles() const { return backgroundByRegionDict; }

    std::string defaultSeason = "Rurals";
    std::vector<DayNightBackgroundBundle> routeBackgrounds;

private:
    std::vector<const DayNightBackgroundBundle*> backgroundByRegionDict; // run time, by Initialize
};

} // namespace Kivvy
