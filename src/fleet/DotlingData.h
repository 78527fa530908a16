#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Result.h"

namespace Kivvy {

// Sprites are named by their sprite-library names; an empty name is no sprite.
struct CostumeInfo {
    std::string id; // saved in a truck record and in the owned costumes
    std::string sprite;
    std::int32_t cost = 0; // Zindo
    Engine::Color shoeColor = Engine::Color::White();
    bool hideHair = false; // covers the hair and any hat
    bool hideGlasses = false;
    std::string displayName;

    void SetCost(std::int32_t value) { cost = value; }
    static bool CompareByName(const CostumeInfo& a, const CostumeInfo& b) { return a.displayName < b.displayName; }
};

// A whole look, as a figure shows it.
struct DotlingLook {
    Engine::Color skinColor = Engine::Color::White();
    Engine::Color hairColor = Engine::Color::White();
    Engine::Color shoesColor = Engine::Color::White();
    Engine::Color pantsColor = Engine::Color::White();
    Engine::Color shirtColor = Engine::Color::White();
    std::string hair;
    std::string facialHair;
    std::string glasses;
    std::string hat;
    CostumeInfo costume;
    std::string firstName;
    std::string lastName;
};

// The authored catalogue of the little people: colours, names, item sprites and costumes, plus the look of
// every truck's driver. Read once per process from assets/data and read-only.
class DotlingData {
public:
    static constexpr std::string_view FILE = "dotlings.json";
    static constexpr std::string_view DRIVERS_FILE = "drivers.json";

    // A content error names the file, the entry and the rule, and is logged once.
    static Engine::Result<std::unique_ptr<DotlingData>> LoadFromFolder(const std::filesystem::path& folder);
    // The same from the texts, without logging. The drivers text may be empty: no driver looks.
    static Engine::Result<std::unique_ptr<DotlingData>> Parse(std::string_view catalogueText,
                                                              std::string_view driversText);
    // The catalogue of the assets folder, loaded on first use; none when it does not load.
    static const DotlingData* Shared();

    const CostumeInfo* FindCostume(std::string_view id) const;
    // The authored look of a truck's driver; none when the truck has no entry.
    const DotlingLook* DriverLook(std::string_view truckUid) const;

    std::vector<Engine::Color> skinColors;
    std::vector<Engine::Color> hairColors;
    std::vector<std::string> femaleNames;
    std::vector<std::string> maleNames;
    std::vector<std::string> lastNames;
    std::vector<std::string> hair;
    std::vector<std::string> facialHair;
    std::vector<std::string> glasses;
    std::vector<std::string> femaleHats;
    std::vector<std::string> maleHats;
    std::vector<std::string> hats;
    std::vector<CostumeInfo> costumes;
    std::map<std::string, DotlingLook, std::less<>> drivers; // by truck uid
};

} // namespace Kivvy
