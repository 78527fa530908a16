#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "world/CargoContent.h"

namespace {

using Kivvy::CargoCatalog;
using Kivvy::CargoContent;

// One picture of a sprite sheet: its rows and the palette names of its legend.
struct Picture {
    std::vector<std::string> rows;
    std::string error;
};

// The sheet's pictures by frame name, read the way the sheets are written: "key <char> <colour>" lines, then
// "sprite <name>" blocks of rows that end at a blank line.
std::map<std::string, Picture> ReadSheet(const std::filesystem::path& path, std::set<std::string>& colours) {
    std::map<std::string, Picture> pictures;
    std::ifstream stream(path);
    std::map<char, std::string> legend;
    std::string line;
    Picture* open = nullptr;
    while (std::getline(stream, line)) {
        if (open != nullptr) {
            if (line.empty()) {
                open = nullptr;
                continue;
            }
            for (char c : line) {
                if (legend.count(c) == 0) {
                    open->error = std::string("no key for '") + c + "'";
                }
            }
            open->rows.push_back(line);
            continue;
        }
        std::istringstream words(line);
        std::string keyword;
        words >> keyword;
        if (keyword == "key") {
            std::string character;
            std::string colour;
            words >> character >> colour;
            legend[character.at(0)] = colour;
            if (colour != "clear") {
                colours.insert(colour);
            }
        } else if (keyword == "sprite") {
            std::string name;
            words >> name;
            open = &pictures[name];
        }
    }
    return pictures;
}

TEST(AuthoredCargoTest, EveryCatalogueHasNamedEntriesWithAPictureAndAnIcon) {
    auto content = CargoContent::LoadFromAssets();
    ASSERT_TRUE(content) << content.Error().message;
    EXPECT_GT(content->cargoRefreshInterval, 60.0f);
    EXPECT_LE(content->cargoRefreshInterval, 3600.0f);
    const Kivvy::CargoCatalogs& catalogs = content->catalogs;
    std::set<std::string> colours;
    std::map<std::string, std::map<std::string, Picture>> sheets;
    for (const CargoCatalog* catalog : {&catalogs.crateCatalog, &catalogs.animalCatalog, &catalogs.liquidCatalog,
                                        &catalogs.frozenGoodsCatalog, &catalogs.superHeavyLoadCatalog}) {
        SCOPED_TRACE(catalog->name);
        EXPECT_GE(catalog->entries.size(), 4u);
        for (const Kivvy::NamedSprite& entry : catalog->entries) {
            SCOPED_TRACE(entry.ToString());
            EXPECT_FALSE(entry.name.empty());
            EXPECT_LE(entry.uid.size(), 8u);
            for (const auto& [sprite, size] : {std::pair(entry.sprite, 16u), std::pair(entry.iconSprite, 8u)}) {
                // "cargo/<sheet>/<frame>": the frame of the sheet file assets/sprites/cargo/<sheet>.pmap.
                const auto slash = sprite.rfind('/');
                ASSERT_NE(slash, std::string::npos) << sprite;
                const std::string sheet = sprite.substr(0, slash);
                if (sheets.count(sheet) == 0) {
                    sheets[sheet] = ReadSheet(Engine::Paths::AssetsFolder() / "sprites" / (sheet + ".pmap"), colours);
                }
                const auto found = sheets[sheet].find(sprite.substr(slash + 1));
                ASSERT_NE(found, sheets[sheet].end()) << sprite << " is not drawn";
                const Picture& picture = found->second;
                EXPECT_EQ(picture.error, "") << sprite;
                EXPECT_EQ(picture.rows.size(), size) << sprite;
                for (const std::string& row : picture.rows) {
                    EXPECT_EQ(row.size(), size) << sprite;
                }
            }
        }
    }
    EXPECT_EQ(sheets.size(), 5u);
    EXPECT_GE(colours.size(), 10u);
}

TEST(AuthoredCargoTest, TheCargoPicturesUseThePaletteColours) {
    const std::filesystem::path palettePath = Engine::Paths::AssetsFolder() / "sprites" / "palette.json";
    if (!std::filesystem::exists(palettePath)) {
        GTEST_SKIP() << "no shared palette in this checkout";
    }
    std::ifstream paletteStream(palettePath);
    const nlohmann::json palette = nlohmann::json::parse(paletteStream, nullptr, false);
    ASSERT_TRUE(palette.is_object() && palette.contains("colors"));
    std::set<std::string> colours;
    for (const auto& entry : std::filesystem::directory_iterator(Engine::Paths::AssetsFolder() / "sprites" / "cargo")) {
        ReadSheet(entry.path(), colours);
    }
    ASSERT_FALSE(colours.empty());
    for (const std::string& colour : colours) {
        EXPECT_TRUE(palette["colors"].contains(colour)) << colour;
    }
}

class CargoContentErrorTest : public ::testing::Test {
protected:
    using Json = nlohmann::ordered_json;

    static Json File() {
        Json file = {{"cargoRefreshInterval", 300}};
        for (const char* key : {"crates", "animals", "liquids", "frozenGoods", "superHeavyLoads"}) {
            file[key] = Json::array({
                {{"name", std::string(key) + " one"}, {"uid", "ONE"}, {"sprite", "cargo/one"}, {"iconSprite", "i"}},
                {{"name", std::string(key) + " two"}, {"uid", "TWO"}, {"sprite", "cargo/two"}},
            });
        }
        return file;
    }
};

TEST_F(CargoContentErrorTest, TheValidFileReadsIntoTheFiveCatalogues) {
    auto content = CargoContent::Parse(File().dump());
    ASSERT_TRUE(content) << content.Error().message;
    EXPECT_EQ(content->cargoRefreshInterval, 300.0f);
    const Kivvy::CargoCatalog& liquids = content->catalogs.For(Kivvy::CargoType::Liquid);
    ASSERT_EQ(liquids.entries.size(), 2u);
    EXPECT_EQ(liquids.entries[0].name, "liquids one");
    EXPECT_EQ(liquids.entries[0].CardSprite(), "i");
    EXPECT_EQ(liquids.entries[1].CardSprite(), "cargo/two");
    EXPECT_EQ(content->catalogs.For(Kivvy::CargoType::SuperHeavyLoad).entries[1].uid, "TWO");
}

TEST_F(CargoContentErrorTest, EachBrokenRuleNamesTheFileTheEntryAndTheRule) {
    struct Case {
        std::function<void(Json&)> breakIt;
        std::string message;
    };
    const Case cases[] = {
        {[](Json& f) { f["animals"] = Json::array(); },
         R"(cargo.json: top level: "animals" must hold at least one entry)"},
        {[](Json& f) { f.erase("frozenGoods"); }, R"(cargo.json: top level: "frozenGoods" is missing)"},
        {[](Json& f) { f["cargoRefreshInterval"] = 0; },
         R"(cargo.json: top level: "cargoRefreshInterval" must be above 0 seconds)"},
        {[](Json& f) { f["cargoRefreshInterval"] = -5; },
         R"(cargo.json: top level: "cargoRefreshInterval" must be a number in [0, 604800])"},
        {[](Json& f) { f["trucks"] = Json::array(); }, R"(cargo.json: top level: unknown key "trucks")"},
        {[](Json& f) { f["liquids"][1]["uid"] = "ONE"; },
         R"(cargo.json: liquids 1 "liquids two": the uid is used by an earlier entry)"},
        {[](Json& f) { f["crates"][1]["name"] = "crates one"; },
         R"(cargo.json: crates 1 "crates one": the name is used by an earlier entry)"},
        {[](Json& f) { f["crates"][0].erase("sprite"); }, R"(cargo.json: crates 0 "crates one": "sprite" is missing)"},
        {[](Json& f) { f["superHeavyLoads"][0]["picture"] = "x"; },
         R"(cargo.json: superHeavyLoads 0 "superHeavyLoads one": unknown key "picture")"},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(index++);
        Json file = File();
        c.breakIt(file);
        auto content = CargoContent::Parse(file.dump());
        ASSERT_FALSE(content);
        EXPECT_EQ(content.Error().message, c.message);
    }
}

TEST_F(CargoContentErrorTest, AnUnreadableFileIsAnErrorLoggedOnce) {
    EXPECT_EQ(CargoContent::Parse("{\"crates\": [").Error().message, "cargo.json: top level: not readable as JSON");
    Engine::LogCapture log;
    auto missing = CargoContent::LoadFromFolder(std::filesystem::path(KIVVY_TESTS_DIR) / "world" / "no such folder");
    ASSERT_FALSE(missing);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "[CargoContent] cargo.json: top level: the file cannot be opened");
}

} // namespace
