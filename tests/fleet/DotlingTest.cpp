/*
 * Checks the figure of a driver and the catalogue it is dressed from. Most figure tests parse a
 * small catalogue written out below, build figures on it and read back both the chosen look and
 * which sprite nodes are active. Random looks are checked against a second, independent replay of
 * the same draws from the same seed, including the seed left at the end. The content tests then
 * load the real data and sprites and break the small catalogue on purpose to see the error texts.
 * A figure gets a raw pointer to its catalogue, so in each test the catalogue is created first and
 * destroyed last.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Assets.h"
#include "fleet/Dotling.h"
#include "fleet/DotlingData.h"
#include "fleet/TruckCatalog.h"
#include "support/HeadlessScene.h"
#include "world/WorldContent.h"

namespace {

using Kivvy::CostumeInfo;
using Kivvy::Dotling;
using Kivvy::DotlingData;
using Kivvy::DotlingLook;
using Kivvy::RandomLCG;

// Two costumes: one covers hair and glasses, one covers nothing.
constexpr std::string_view CATALOGUE = R"({
  "skinColors": ["#F6D2B4", "#A26A45", "#553322"], "hairColors": ["#2A211C", "#C98E45"],
  "femaleNames": ["Ada", "Bea"], "maleNames": ["Abe", "Cal", "Gus"], "lastNames": ["Cash", "Nash"],
  "hair": ["h/short", "h/long", "h/bun"], "facialHair": ["f/beard"], "glasses": ["g/round", "g/shades"],
  "femaleHats": ["t/sun"], "maleHats": ["t/cap", "t/trucker"], "hats": ["t/beanie"],
  "costumes": [
    {"id": "diver", "sprite": "c/diver", "cost": 70, "shoeColor": "#34323D", "hideHair": true,
     "hideGlasses": true, "displayName": "Diver"},
    {"id": "doctor", "sprite": "c/doctor", "cost": 25, "shoeColor": "#B9B4AA", "displayName": "Doctor"}
  ]})";

// Parses the small catalogue and hands its ownership to the caller. A parse error is recorded as a
// failure and gives null, so callers assert on the pointer before they build a figure.
std::unique_ptr<DotlingData> Catalogue() {
    auto data = DotlingData::Parse(CATALOGUE, "");
    EXPECT_TRUE(data) << (data ? "" : data.Error().message);
    return data ? std::move(*data) : nullptr;
}

// The id must exist in the catalogue, as the lookup result is dereferenced unchecked. Unknown ids
// are tested through the overload that takes an optional id.
const CostumeInfo& Costume(const DotlingData& data, std::string_view id) {
    return *data.FindCostume(id);
}

TEST(DotlingTest, CostumesHideHairHatAndGlassesOnlyWhereTheFigureHasThem) {
    const auto data = Catalogue();
    ASSERT_NE(data, nullptr);
    struct Case {
        const char* name;
        bool hasHair, hasHat, hasGlasses;
        const char* costume; // none: taken off again
        bool hair, hat, glasses;
    };
    // The diver sets only hideHair and hideGlasses, yet the hat disappears too: hideHair covers
    // both hair and hat. The doctor sets neither flag, so it shows exactly the items the figure
    // owns.
    const Case cases[] = {
        {"hair-hiding costume on a full figure", true, true, true, "diver", false, false, false},
        {"plain costume on a full figure", true, true, true, "doctor", true, true, true},
        {"plain costume, no glasses owned", true, true, false, "doctor", true, true, false},
        {"plain costume, no hat owned", true, false, true, "doctor", true, false, true},
        {"taken off a full figure", true, true, true, nullptr, true, true, true},
        {"taken off a bald figure without items", false, false, false, nullptr, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DotlingLook look;
        look.hair = c.hasHair ? "h/short" : "";
        look.hat = c.hasHat ? "t/cap" : "";
        look.glasses = c.hasGlasses ? "g/round" : "";
        Dotling figure("Driver", data.get(), nullptr, look);
        // Every case first wears the hiding costume, so taking off must bring back exactly what is owned.
        figure.SetCostume(Costume(*data, "diver"));
        // In the case without glasses the diver first hides everything; the doctor then brings
        // back hair and hat, while the glasses stay hidden because there are none to show.
        if (c.costume != nullptr) {
            figure.SetCostume(Costume(*data, c.costume));
        } else {
            // A default-made CostumeInfo means no costume: it deactivates the costume node and
            // applies no hiding rule.
            figure.SetCostume(CostumeInfo{});
        }
        EXPECT_EQ(figure.hair->ActiveSelf(), c.hair);
        EXPECT_EQ(figure.hat->ActiveSelf(), c.hat);
        EXPECT_EQ(figure.glasses->ActiveSelf(), c.glasses);
        EXPECT_EQ(figure.costume->ActiveSelf(), c.costume != nullptr);
        EXPECT_EQ(figure.outfit.costume.id, c.costume != nullptr ? c.costume : "");
    }
}

TEST(DotlingTest, ItemsPutOnUnderACostumeStayHiddenAndAWholeLookEndsWithTheCostumeRules) {
    const auto data = Catalogue();
    ASSERT_NE(data, nullptr);
    // Starts from a blank look and puts the diver on first, so the hat and glasses arrive while
    // the costume is already covering them. They must be recorded as owned without becoming
    // visible.
    Dotling figure("Driver", data.get(), nullptr, DotlingLook{});
    figure.SetCostume(Costume(*data, "diver"));
    figure.SetHat("t/cap");
    figure.SetGlasses("g/round");
    EXPECT_FALSE(figure.hat->ActiveSelf());
    EXPECT_FALSE(figure.glasses->ActiveSelf());
    EXPECT_TRUE(figure.haveHat);
    // The visibility test read the flag before the call: a first hat shows only on the next put-on.
    Dotling bare("Driver", data.get(), nullptr, DotlingLook{});
    bare.SetHat("t/cap");
    EXPECT_FALSE(bare.hat->ActiveSelf());
    bare.SetHat("t/trucker");
    EXPECT_TRUE(bare.hat->ActiveSelf());

    DotlingLook look;
    look.hair = "h/long";
    look.glasses = "g/shades";
    look.costume = Costume(*data, "diver");
    look.skinColor = Engine::Color::FromArgb(0xFFA26A45u);
    look.firstName = "Ada";
    // The look brings its own hair, glasses and costume in one call. The result has to be as if
    // the costume went on last, since hair or glasses shown after it would stick out of the diver
    // suit.
    figure.SetWholeDotling(look);
    EXPECT_FALSE(figure.hair->ActiveSelf());
    EXPECT_FALSE(figure.glasses->ActiveSelf());
    EXPECT_EQ(figure.outfit.skinColor, look.skinColor);
    EXPECT_EQ(figure.outfit.firstName, "") << "names are not applied";
}

TEST(DotlingTest, ACreatedFigureReadsItsLookBackAndWithoutDataKeepsItAndSaysSo) {
    const auto data = Catalogue();
    ASSERT_NE(data, nullptr);
    DotlingLook look;
    look.hair = "h/bun";
    look.hat = "t/sun";
    look.facialHair = "f/beard";
    look.costume = Costume(*data, "diver");
    look.shirtColor = Engine::Color::FromArgb(0xFF2E7A4Eu);
    look.firstName = "Bea";
    look.lastName = "Nash";
    // The constructor applies the whole look, names and costume included, unlike SetWholeDotling,
    // which leaves the names alone.
    Dotling figure("Driver", data.get(), nullptr, look);
    // Owned items count as owned even under the costume it starts in.
    EXPECT_TRUE(figure.haveHair);
    EXPECT_TRUE(figure.haveHat);
    EXPECT_TRUE(figure.haveFacialHair);
    EXPECT_FALSE(figure.haveGlasses);
    EXPECT_EQ(figure.outfit.hair, "h/bun");
    EXPECT_EQ(figure.outfit.hat, "t/sun");
    EXPECT_EQ(figure.outfit.shirtColor, look.shirtColor);
    EXPECT_EQ(figure.outfit.lastName, "Nash");
    // Taking the diver off shows that the hair and hat were kept and only hidden from the start.
    figure.SetCostume(CostumeInfo{});
    EXPECT_TRUE(figure.hair->ActiveSelf());
    EXPECT_TRUE(figure.hat->ActiveSelf());

    // This overload takes an optional id. The figure wears no costume at this point, and neither
    // an unknown id nor an absent one may change that.
    figure.SetCostume(std::optional<std::string_view>("no-such-costume"));
    figure.SetCostume(std::nullopt);
    EXPECT_EQ(figure.outfit.costume.id, "") << "unknown and absent ids change nothing";

    // The capture has to exist before the figure is made, because the message is logged during
    // construction. Even without a catalogue, the figure keeps the look it was given.
    Engine::LogCapture logs;
    Dotling orphan("Driver", nullptr, nullptr, look);
    EXPECT_TRUE(logs.Contains("[Dotling] Cannot load Dotling - missing data"));
    EXPECT_EQ(orphan.outfit.hair, "h/bun");
}

// The look the draw order gives, replayed on a generator of the same seed.
struct Expected {
    std::string firstName, lastName, hair, glasses, hat, costume;
    Engine::Color skin, shoes, pants, shirt;
    bool glassesOwned = false;
    std::uint32_t seedAfter = 0;
};

// Repeats the draws of Randomize one by one on its own generator. Each draw moves the seed on, so
// a draw that is added, dropped or moved changes every value after it. Results that are not
// compared are still drawn and thrown away for that reason.
Expected Replay(const DotlingData& data, std::uint32_t seed) {
    RandomLCG r(seed);
    Expected e;
    // The first draw picks between the male and female lists, and only the list picked is drawn
    // from, so either way the first name costs one draw.
    const bool male = r.Boolean();
    e.firstName = male ? r.Element(data.maleNames) : r.Element(data.femaleNames);
    e.lastName = r.Element(data.lastNames);
    e.skin = r.Element(data.skinColors);
    (void)r.Element(data.hairColors);
    // The shoe colour comes from the hair colours, as a second draw separate from the discarded
    // one above.
    e.shoes = r.Element(data.hairColors);
    e.pants = r.ColorRGB();
    e.shirt = r.ColorRGB();
    const CostumeInfo* costume = nullptr;
    if (r.Boolean()) {
        costume = &data.costumes[static_cast<std::size_t>(r.Range(static_cast<int>(data.costumes.size())))];
        // A costume brings its own shoe colour. The earlier shoe draw has still been spent, so the
        // order of the draws is the same with and without a costume.
        e.shoes = costume->shoeColor;
        e.costume = costume->id;
    }
    // One figure in seven owns glasses, and this draw is made for every figure. If the costume
    // hides glasses, the figure still counts as owning them, but no pair is drawn and the name
    // stays empty.
    e.glassesOwned = r.Range(7) == 0;
    if (e.glassesOwned && (costume == nullptr || !costume->hideGlasses)) {
        e.glasses = r.Element(data.glasses);
    }
    if (male) {
        // A male figure takes the first hair of the list without a draw, then spends one draw on a
        // one in five chance that costs a further colour draw. A female figure spends one draw on
        // the hair itself.
        e.hair = data.hair.front();
        if (r.Range(5) == 0) {
            (void)r.ColorRGB();
        }
    } else {
        e.hair = r.Element(data.hair);
    }
    // The one in three draw stands first in the condition so that it is spent even under a
    // covering costume. Only the draws after it are skipped, namely the choice of list, the hat
    // and its colour. One hat in five comes from the shared list, the others from the male or
    // female one.
    if (r.Range(3) == 0 && (costume == nullptr || !costume->hideHair)) {
        e.hat = r.Range(5) == 0 ? r.Element(data.hats) : r.Element(male ? data.maleHats : data.femaleHats);
        (void)r.ColorRGB();
    }
    e.seedAfter = r.seed;
    return e;
}

TEST(DotlingTest, RandomizeDrawsInItsFixedOrderAndACoveringCostumeSkipsTheGlassesAndHatDraws) {
    const auto data = Catalogue();
    ASSERT_NE(data, nullptr);
    int skippedGlasses = 0;
    for (std::uint32_t seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE(seed);
        Dotling figure("Driver", data.get(), nullptr, DotlingLook{});
        figure.Randomize(seed);
        const Expected e = Replay(*data, seed);
        EXPECT_EQ(figure.outfit.firstName, e.firstName);
        EXPECT_EQ(figure.outfit.lastName, e.lastName);
        EXPECT_EQ(figure.outfit.skinColor, e.skin);
        EXPECT_EQ(figure.outfit.shoesColor, e.shoes);
        EXPECT_EQ(figure.outfit.pantsColor, e.pants);
        EXPECT_EQ(figure.outfit.shirtColor, e.shirt);
        EXPECT_EQ(figure.outfit.costume.id, e.costume);
        EXPECT_EQ(figure.outfit.hair, e.hair);
        EXPECT_EQ(figure.outfit.glasses, e.glasses);
        EXPECT_EQ(figure.outfit.hat, e.hat);
        EXPECT_EQ(figure.haveGlasses, e.glassesOwned);
        // Comparing the final seed catches a surplus or missing draw at the very end, which no
        // part of the look would show.
        EXPECT_EQ(figure.random.seed, e.seedAfter) << "the number of draws";
        EXPECT_EQ(figure.glasses->ActiveSelf(), !e.glasses.empty());
        if (!e.costume.empty()) {
            EXPECT_EQ(figure.hair->ActiveSelf(), e.costume != "diver");
        }
        skippedGlasses += e.glassesOwned && e.costume == "diver" ? 1 : 0;
    }
    // Guards the loop itself. A costume comes up half the time, the diver is one of two, and
    // glasses are one in seven, so about 1 seed in 28 or some 14 of 400 should reach this case if
    // the draws are even.
    EXPECT_GT(skippedGlasses, 0) << "the seeds must reach a covered pair of glasses";
}

// Loads the shipped data and checks it against its neighbours: each listed sprite must be found
// among the assets, and each truck of the catalogue must have a driver with a first name.
TEST(DotlingContentTest, TheCatalogueHasEveryListEveryDriverAndEverySprite) {
    const auto loaded = DotlingData::LoadFromFolder(std::filesystem::path(KIVVY_ASSETS_DIR) / "data");
    ASSERT_TRUE(loaded) << loaded.Error().message;
    const DotlingData& data = **loaded;
    EXPECT_GE(data.costumes.size(), 12u);
    const Engine::Assets& assets = KivvyTest::TestAssets();
    auto exists = [&assets](const std::string& sprite) { return assets.Sprites().Find(sprite) != nullptr; };
    for (const auto* list :
         {&data.hair, &data.facialHair, &data.glasses, &data.femaleHats, &data.maleHats, &data.hats}) {
        for (const std::string& sprite : *list) {
            EXPECT_TRUE(exists(sprite)) << sprite;
        }
    }
    for (const CostumeInfo& costume : data.costumes) {
        EXPECT_TRUE(exists(costume.sprite)) << costume.id;
    }
    const auto world = Kivvy::WorldContent::LoadFromAssets();
    ASSERT_TRUE(world);
    // The truck catalogue is loaded from the world content, so the world has to be loaded, and
    // checked, first.
    const auto trucks = Kivvy::TruckCatalog::LoadFromAssets(**world);
    ASSERT_TRUE(trucks);
    for (const auto& truck : (*trucks)->trucks) {
        const DotlingLook* look = data.DriverLook(truck.uid);
        ASSERT_NE(look, nullptr) << truck.uid;
        EXPECT_FALSE(look->firstName.empty()) << truck.uid;
    }
}

// Each case changes one piece of the good catalogue, so only the rule under test can fail. For
// example, renaming the doctor to "diver" leaves two entries with one id.
TEST(DotlingContentTest, AContentErrorNamesTheFileTheEntryAndTheRule) {
    struct Case {
        const char* name;
        std::string from, to;
        const char* message;
    };
    const std::string catalogue(CATALOGUE);
    const Case cases[] = {
        {"empty list", R"("glasses": ["g/round", "g/shades"])", R"("glasses": [])",
         "dotlings.json: top level: \"glasses\" must not be empty"},
        {"twice the same id", R"("id": "doctor")", R"("id": "diver")",
         "dotlings.json: costume \"diver\": the id is used twice"},
        {"bad shoe colour", R"("#B9B4AA")", R"("grey")",
         "dotlings.json: costume \"doctor\": \"shoeColor\" must be a colour"},
        {"no display name", R"(, "displayName": "Doctor")", "",
         "dotlings.json: costume \"doctor\": \"displayName\" is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = catalogue;
        // The text to replace must occur in the catalogue exactly as written, spaces included. If
        // it is not found, replace throws std::out_of_range and the case fails.
        text.replace(text.find(c.from), c.from.size(), c.to);
        const auto data = DotlingData::Parse(text, "");
        ASSERT_FALSE(data);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test and the message may go on with more detail.
        EXPECT_EQ(data.Error().message.rfind(c.message, 0), 0u) << data.Error().message;
    }
    // The catalogue is left intact and the driver entry is filled in, so the unknown costume
    // "clown" is what gets rejected, with the message naming drivers.json.
    const auto unknownCostume =
        DotlingData::Parse(catalogue, R"({"drivers": {"rattler": {"skinColor": "#FFFFFF", "hairColor": "#FFFFFF",
        "shoesColor": "#FFFFFF", "pantsColor": "#FFFFFF", "shirtColor": "#FFFFFF", "costume": "clown",
        "firstName": "Abe", "lastName": "Cash"}}})");
    ASSERT_FALSE(unknownCostume);
    EXPECT_EQ(unknownCostume.Error().message.rfind("drivers.json: driver \"rattler\": \"costume\"", 0), 0u);
}

} // namespace
