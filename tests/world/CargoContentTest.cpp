/*
 * Checks the cargo catalogues from two sides: the authored cargo.json together with its pictures,
 * and the parser's rules on small JSON files built in memory. The first test loads the real assets
 * and looks up every entry's sprites in a library filled from the sprites folder. The others start
 * from File(), a small valid document, and either read it back or break one thing and compare the
 * whole error message.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/render/Palette.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteLibrary.h"
#include "world/CargoContent.h"

namespace {

using Kivvy::CargoCatalog;
using Kivvy::CargoContent;

// The cargo pictures as the game loads them: the shared palette and every sheet under assets/sprites.
TEST(AuthoredCargoTest, EveryCatalogueHasNamedEntriesWithAPictureAndAnIconThatLoad) {
    auto content = CargoContent::LoadFromAssets();
    ASSERT_TRUE(content) << content.Error().message;
    // Narrower than the parser, which accepts up to 604800 seconds: the authored file must refresh
    // after more than a minute and within an hour.
    EXPECT_GT(content->cargoRefreshInterval, 60.0f);
    EXPECT_LE(content->cargoRefreshInterval, 3600.0f);

    // Has to exist before the palette and sheets are loaded, or messages logged during loading
    // would be missed.
    Engine::LogCapture log;
    const std::filesystem::path sprites = Engine::Paths::AssetsFolder() / "sprites";
    const Engine::Palette palette = Engine::Palette::Load(sprites / "palette.json");
    Engine::SpriteLibrary library;
    library.LoadFolder(sprites, palette);
    for (const auto& line : log.Lines()) {
        // Only messages that mention a cargo picture fail the test; those about other sheets are
        // ignored.
        EXPECT_EQ(line.text.find("cargo/"), std::string::npos) << line.text;
    }

    const Kivvy::CargoCatalogs& catalogs = content->catalogs;
    // Shared by all five catalogues, so a uid must be unique across them. The parser checks this
    // only within one catalogue, as the valid file below uses ONE and TWO in each.
    std::set<std::string> uids;
    for (const CargoCatalog* catalog : {&catalogs.crateCatalog, &catalogs.animalCatalog, &catalogs.liquidCatalog,
                                        &catalogs.frozenGoodsCatalog, &catalogs.superHeavyLoadCatalog}) {
        SCOPED_TRACE(catalog->name);
        EXPECT_GE(catalog->entries.size(), 4u);
        for (const Kivvy::NamedSprite& entry : catalog->entries) {
            SCOPED_TRACE(entry.ToString());
            EXPECT_FALSE(entry.name.empty());
            EXPECT_LE(entry.uid.size(), 8u);
            EXPECT_TRUE(uids.insert(entry.uid).second) << "uid used by another catalogue";
            // A 16 x 16 picture for the truck bed and an 8 x 8 icon for the card.
            for (const auto& [name, size] : {std::pair(entry.sprite, 16), std::pair(entry.iconSprite, 8)}) {
                // The library returns a pointer that is null for a name it does not have, so the
                // ASSERT has to come before the sizes are read.
                const Engine::Sprite* sprite = library.Find(name);
                ASSERT_NE(sprite, nullptr) << name << " is not drawn";
                EXPECT_EQ(sprite->Width(), size) << name;
                EXPECT_EQ(sprite->Height(), size) << name;
            }
        }
    }
}

class CargoContentErrorTest : public ::testing::Test {
protected:
    using Json = nlohmann::ordered_json;

    // Returns a new document on each call, so a test can change its copy freely. Each catalogue
    // has two entries, and only the first has an iconSprite, which covers both the given icon and
    // the fallback.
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
    // The second entry has no icon, so its card uses the normal picture instead.
    EXPECT_EQ(liquids.entries[1].CardSprite(), "cargo/two");
    EXPECT_EQ(content->catalogs.For(Kivvy::CargoType::SuperHeavyLoad).entries[1].uid, "TWO");
}

TEST_F(CargoContentErrorTest, EachBrokenRuleNamesTheFileTheEntryAndTheRule) {
    struct Case {
        // Changes the valid document in one place, so the message can only come from that change.
        std::function<void(Json&)> breakIt;
        std::string message;
    };
    // Entry numbers in the messages are zero-based, so changing liquids[1] is reported as "liquids
    // 1". An interval of 0 and one of -5 break different rules: 0 lies inside [0, 604800] and
    // fails the separate check for being above 0, while -5 already fails the range.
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
        // A fresh document for each case, so earlier breaks do not add up.
        Json file = File();
        c.breakIt(file);
        auto content = CargoContent::Parse(file.dump());
        // Stops before Error() is read if the broken file was accepted.
        ASSERT_FALSE(content);
        // Compares the full text, so a change of wording, entry number or quoting in the parser
        // has to be made here as well.
        EXPECT_EQ(content.Error().message, c.message);
    }
}

TEST_F(CargoContentErrorTest, AnUnreadableFileIsAnErrorLoggedOnce) {
    // The text ends inside an array, so JSON reading fails before any rule about keys is reached.
    EXPECT_EQ(CargoContent::Parse("{\"crates\": [").Error().message, "cargo.json: top level: not readable as JSON");
    // The capture starts after the Parse call above, so the single line counted below comes from
    // loading the folder.
    Engine::LogCapture log;
    auto missing = CargoContent::LoadFromFolder(std::filesystem::path(KIVVY_TESTS_DIR) / "world" / "no such folder");
    ASSERT_FALSE(missing);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "[CargoContent] cargo.json: top level: the file cannot be opened");
}

} // namespace
