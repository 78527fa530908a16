/*
 * Writes small JSON texts to a temporary file one after another, loads each through
 * EnRouteBackgroundData and checks either the loaded default bundle or the exact error message. A
 * table drives the loop, and an empty expected message marks the text that must load.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/render/Assets.h"
#include "support/HeadlessScene.h"
#include "support/TemporaryFolder.h"
#include "world/EnRouteBackgroundData.h"

namespace {

using Kivvy::EnRouteBackgroundData;

// Builds one season entry as JSON. Both arguments are pasted between quotes unescaped, so they
// must not contain quotes or backslashes.
std::string Season(const std::string& name, const std::string& dayBackground = "backdrops/coast/day_background") {
    return R"({"seasonName": ")" + name +
           R"(", "minLatitude": 30, "maxLatitude": 40, "minLongitude": -120, "maxLongitude": -110,
               "day": {"background": ")" +
           dayBackground + R"("}, "night": {}})";
}

TEST(EnRouteBackgroundDataTest, EachBrokenRuleNamesTheFileTheEntryAndTheRule) {
    struct Case {
        const char* name;
        std::string text;
        const char* message; // empty: it reads
    };
    // Indexes in the messages count from zero, so the repeated "coast" is reported at
    // routeBackgrounds[1]. The latitude text uses 91, just past the limit of 90.
    const Case cases[] = {
        {"valid", R"({"defaultSeason": "coast", "routeBackgrounds": [)" + Season("coast") + "]}", ""},
        {"a season twice",
         R"({"defaultSeason": "coast", "routeBackgrounds": [)" + Season("coast") + "," + Season("coast") + "]}",
         "enRouteBackgrounds.json: routeBackgrounds[1]: the season \"coast\" is listed twice"},
        {"a missing picture", R"({"defaultSeason": "coast", "routeBackgrounds": [)" + Season("coast", "nope") + "]}",
         "enRouteBackgrounds.json: routeBackgrounds[0].day: no sprite named \"nope\""},
        {"no default backdrop", R"({"defaultSeason": "Rurals", "routeBackgrounds": [)" + Season("coast") + "]}",
         "enRouteBackgrounds.json: top level: the default season \"Rurals\" has no backdrop"},
        {"a latitude off the globe", R"({"routeBackgrounds": [{"seasonName": "x", "minLatitude": 91,
            "maxLatitude": 0, "minLongitude": 0, "maxLongitude": 0, "day": {}, "night": {}}]})",
         "enRouteBackgrounds.json: routeBackgrounds[0]: \"minLatitude\" must be a number in [-90, 90]"},
    };
    KivvyTest::TemporaryFolder folder;
    const auto file = folder.path / EnRouteBackgroundData::FILE_NAME;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary stream truncates the previous case's text and closes at the end of this
        // statement, so the load below reads complete content.
        std::ofstream(file) << c.text;
        auto loaded = EnRouteBackgroundData::LoadFromFile(file, &KivvyTest::TestAssets());
        if (std::string(c.message).empty()) {
            // A failed ASSERT leaves the whole test, which keeps the dereferences below from
            // running on an error but also skips the remaining cases.
            ASSERT_TRUE(loaded);
            EXPECT_EQ((*loaded)->DefaultBundle()->day.background,
                      KivvyTest::TestAssets().Sprites().Find("backdrops/coast/day_background"));
            EXPECT_EQ((*loaded)->DefaultBundle()->night.background, nullptr) << "a picture may be absent";
        } else {
            ASSERT_FALSE(loaded);
            EXPECT_EQ(loaded.Error().message, c.message);
        }
    }
}

} // namespace
