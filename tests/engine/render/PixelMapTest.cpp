/*
 * Checks the text format that sprite sheets and fonts are written in, along with the palette it
 * takes named colours from. Legend keys map a character to a colour, a grey or a paint region, and
 * the rows under each sprite or glyph header are drawn with those characters. Parsing does not
 * stop at bad content: it logs a message with the place and the rule, and carries on with a
 * fallback. The tests therefore pair a LogCapture with the parsed result, and clear it where
 * earlier messages would confuse a later count.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/render/Palette.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteSheet.h"

namespace {

// Opaque magenta in alpha, red, green, blue order, as found in the first pixel of placeholder
// frames.
constexpr std::uint32_t MAGENTA = 0xFFFF00FF;

// Colours other than ink and sun are unknown here, which the 'teal' case below depends on.
Engine::Palette TwoColours() {
    return Engine::Palette::Parse(R"({"colors": {"ink": "#102030", "sun": "#F0C030"}})", "palette.json");
}

TEST(PixelMapTest, SheetFramesCarryColoursGreysPaintRegionsAndSettings) {
    const Engine::Palette palette = TwoColours();
    const auto sheet = Engine::SpriteSheet::Parse("truck", R"(# a comment
key . clear
key k ink
key g grey 100
key 1 paint 1 200
key 3 paint 3 50

sprite body index=4 border=1,0,1,0 pivot=0.5,0 points=wheel:0,1;hitch:2,0;wheel:2,1
k1k
g3.

sprite wheel
kk
)",
                                                  "sprites/truck.pmap", palette);
    ASSERT_EQ(sheet->Frames().size(), 2u);
    const Engine::Sprite* body = sheet->Frame("body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->name, "truck/body");
    EXPECT_EQ(sheet->FrameAt(4), body);
    // The border takes one column from each side of a frame 3 wide, which leaves one column as the
    // centre.
    EXPECT_EQ(body->border, (Engine::SpriteBorder{1, 0, 1, 0}));
    EXPECT_EQ(body->pivot, (Engine::Vector2{0.5f, 0}));
    EXPECT_EQ(body->Width(), 3);
    EXPECT_EQ(body->Height(), 2);
    // A name may be used more than once. The two wheel points come back together although hitch
    // stands between them.
    EXPECT_EQ(body->PointsNamed("wheel"), (std::vector<Engine::Vector2Int>{{0, 1}, {2, 1}})) << "in file order";
    EXPECT_EQ(body->PointsNamed("hitch"), (std::vector<Engine::Vector2Int>{{2, 0}}));
    EXPECT_TRUE(body->PointsNamed("driver").empty());
    const Engine::Texture& texture = sheet->GetTexture();
    const int x = body->source.x;
    const int y = body->source.y;
    EXPECT_EQ(texture.Pixel(x, y), 0xFF102030u);
    // A paint key stores its shade as a grey in the texture, so shade 200 reads as 0xC8 in all
    // three channels. The region number is kept apart and read through PaintRegionAt.
    EXPECT_EQ(texture.Pixel(x + 1, y), 0xFFC8C8C8u) << "paint shades are greys";
    EXPECT_EQ(texture.Pixel(x, y + 1), 0xFF646464u);
    EXPECT_EQ(texture.Pixel(x + 2, y + 1), 0u);
    EXPECT_EQ(sheet->PaintRegionAt(x + 1, y), 1);
    EXPECT_EQ(sheet->PaintRegionAt(x + 1, y + 1), 3);
    // Region 0 means the pixel is not painted; here it is plain ink.
    EXPECT_EQ(sheet->PaintRegionAt(x, y), 0);
    const Engine::Sprite* wheel = sheet->Frame("wheel");
    ASSERT_NE(wheel, nullptr);
    // A frame without an index setting gets -1, so it can be reached by name only.
    EXPECT_EQ(wheel->index, -1);
    // At least one free column lies between the frames: with body 3 wide, wheel starts 4 or more
    // to the right of it.
    EXPECT_GE(wheel->source.x, body->source.x + body->Width() + 1) << "frames do not touch";
}

TEST(PixelMapTest, ContentErrorsNameFileEntryAndRuleAndFallBackToPlaceholders) {
    struct Case {
        const char* name;
        const char* text;
        const char* logged;
    };
    const Case cases[] = {
        {"uneven rows", "key k ink\nsprite a\nkk\nk\n",
         "sprites/bad.pmap line 4, sprite 'a': row 2 is 1 wide, the first is 2"},
        {"unknown character", "key k ink\nsprite a\nkx\n",
         "sprites/bad.pmap line 3, sprite 'a': character 'x' is not in the legend"},
        {"unknown colour", "key k teal\n", "line 1, key 'k': the palette has no colour 'teal'"},
        {"bad grey", "key g grey 300\n", "key 'g': a grey level is a whole number from 0 to 255"},
        {"bad paint region", "key p paint 4 10\n", "key 'p': paint takes a region from 1 to 3"},
        {"border without a centre", "key k ink\nsprite a border=1,1,1,1\nkk\nkk\n",
         "sprite 'a': border is LEFT,BOTTOM,RIGHT,TOP"},
        {"duplicate frame", "key k ink\nsprite a\nk\n\nsprite a\nk\n", "line 5, sprite 'a': frame names are unique"},
        {"duplicate index", "key k ink\nsprite a index=1\nk\n\nsprite b index=1\nk\n",
         "sprite 'b': index is a whole number"},
        {"stray header", "frame a\n", "line 1, frame: a sprite sheet holds only"},
        {"point outside the frame", "key k ink\nsprite a points=wheel:0,0;wheel:2,0\nkk\n",
         "sprite 'a': points are NAME:X,Y;NAME:X,Y... inside the frame"},
        {"point without a name", "key k ink\nsprite a points=:0,0\nkk\n", "sprite 'a': points are"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::LogCapture capture;
        const auto sheet = Engine::SpriteSheet::Parse("bad", c.text, "sprites/bad.pmap", TwoColours());
        // An assertion rather than an expectation, because the messages below read Lines()[0].
        ASSERT_EQ(capture.Lines().size(), 1u);
        EXPECT_TRUE(capture.Contains(std::string("[SpriteLibrary] ") + "sprites/bad.pmap")) << capture.Lines()[0].text;
        EXPECT_TRUE(capture.Contains(c.logged)) << capture.Lines()[0].text;
    }

    Engine::LogCapture capture;
    const auto broken =
        Engine::SpriteSheet::Parse("bad", "key k ink\nsprite a\nkkk\nk\n", "sprites/bad.pmap", TwoColours());
    const Engine::Sprite* a = broken->Frame("a");
    ASSERT_NE(a, nullptr) << "a broken frame still exists";
    // The size survives the error: the width is that of the first row and the height is the number
    // of rows, here 3 by 2.
    EXPECT_EQ(a->Width(), 3);
    EXPECT_EQ(a->Height(), 2);
    // The file has valid ink at this pixel, so a broken frame does not keep its readable part.
    EXPECT_EQ(broken->GetTexture().Pixel(a->source.x, a->source.y), MAGENTA) << "and shows as the checker";
}

TEST(PixelMapTest, LibraryNamesSpritesBySheetAndFallsBackOncePerMissingName) {
    Engine::SpriteLibrary library;
    library.AddSheet(Engine::SpriteSheet::Parse("ui", "key k ink\nsprite panel\nk\n", "sprites/ui.pmap", TwoColours()));
    EXPECT_NE(library.Find("ui/panel"), nullptr);
    EXPECT_EQ(library.Find("ui/none"), nullptr);
    // The sheet name is part of the key, so the bare frame name finds nothing.
    EXPECT_EQ(library.Find("panel"), nullptr);
    Engine::LogCapture capture;
    // Find reports a missing name with null, while Get always has a sprite to return. The second
    // call gets the same placeholder but adds no second message.
    EXPECT_EQ(&library.Get("ui/none"), &library.Placeholder());
    EXPECT_EQ(&library.Get("ui/none"), &library.Placeholder());
    EXPECT_EQ(capture.Count("[SpriteLibrary] No sprite 'ui/none'"), 1);
    EXPECT_EQ(library.Placeholder().texture->Pixel(0, 0), MAGENTA);
}

TEST(PixelMapTest, PaletteKeepsAtMostThirtyTwoValidColours) {
    // The two invalid entries come first, to show that they take none of the 32 places.
    std::string json = R"({"colors": {"bad": "blue", "odd": 7, )";
    for (int i = 0; i < 34; ++i) {
        char entry[32];
        // Each channel is i * 7, at most 33 * 7 = 231, so no channel carries into the next and
        // every colour is different.
        std::snprintf(entry, sizeof entry, "\"c%d\": \"#%06X\"", i, i * 0x070707);
        json += entry;
        json += i < 33 ? ", " : "}}";
    }
    Engine::LogCapture capture;
    const Engine::Palette palette = Engine::Palette::Parse(json, "palette.json");
    EXPECT_EQ(palette.Size(), 32u);
    EXPECT_TRUE(capture.Contains("[Palette] palette.json, colour 'bad': the value must be \"#RRGGBB\""));
    EXPECT_TRUE(capture.Contains("colour 'odd'"));
    // c0 to c31 fill the palette in file order, which makes c32 the first one refused.
    EXPECT_TRUE(capture.Contains("colour 'c32': the palette holds at most 32 colours"));
    EXPECT_FALSE(palette.Find("c32").has_value());

    capture.Clear();
    // Unreadable JSON gives an empty palette and one message, not an exception or a null result.
    EXPECT_EQ(Engine::Palette::Parse("{not json", "palette.json").Size(), 0u);
    EXPECT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(Engine::Palette::Load("/nonexistent/palette.json").Size(), 0u);
    EXPECT_TRUE(capture.Contains("cannot be read"));
}

TEST(PixelMapTest, FontGlyphsAndTheirErrors) {
    Engine::LogCapture capture;
    const auto font = Engine::Font::Parse(R"(font height=9 ascent=7 spacing=2 space=4
key . clear
key # grey 255
glyph U+00A9
#.#

glyph x
##
#

glyph tall
#
)",
                                          "fonts/test.pmap", Engine::Palette());
    EXPECT_EQ(font->Spacing(), 2);
    EXPECT_TRUE(font->Has(U'\u00A9'));
    EXPECT_EQ(font->GlyphFor(U'\u00A9').width, 3);
    // The space has no glyph entry of its own; its width comes from space=4 in the header.
    EXPECT_EQ(font->GlyphFor(U' ').width, 4);
    EXPECT_TRUE(capture.Contains("[Font] fonts/test.pmap line 9, glyph U+0078: row 2 is 1 wide"));
    EXPECT_TRUE(capture.Contains("glyph: names one character, or U+XXXX"));
    capture.Clear();
    // The log was cleared above, so the count below covers these two lookups alone: the first
    // reports the missing character and the second stays silent.
    EXPECT_EQ(font->GlyphFor(U'Q').width, 5) << "a missing character is a box";
    font->GlyphFor(U'Q');
    EXPECT_EQ(capture.Count("[Font] No glyph for U+0051"), 1);
}

} // namespace
