/*
 * Checks line breaking, alignment, link hits and baking with a tiny font and icon sheet written
 * out in the file, so expected positions can be added up by hand. Each test passes tagged text
 * through Lay, which parses it and builds a layout, then reads the layout's size and items or
 * bakes it into a texture. Layout coordinates are in art pixels from the top-left, with y growing
 * downwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/Font.h"
#include "engine/render/Palette.h"
#include "engine/render/RichText.h"
#include "engine/render/SpriteSheet.h"
#include "engine/render/TextLayout.h"
#include "engine/render/Texture.h"

namespace {

// A font whose "A" is a full 5 x 7 block and whose "i" is one column, so positions are easy to count.
constexpr const char* TEST_FONT = R"(font height=9 ascent=7 spacing=1 space=3
key . clear
key # grey 255

glyph A
#####
#####
#####
#####
#####
#####
#####

glyph i
#
.
#
#
#
#
#
)";

// One solid 8 x 8 icon of grey 128, which bakes to 0x80 in each channel and so can't be mistaken
// for the text colours used below.
constexpr const char* TEST_ICONS = R"(key o grey 128
sprite dot index=0
oooooooo
oooooooo
oooooooo
oooooooo
oooooooo
oooooooo
oooooooo
oooooooo
)";

class TextLayoutTest : public ::testing::Test {
protected:
    // A width of -1 turns wrapping off; lines then end only at breaks in the text. The layout is
    // given the font and icons of the fixture, which outlive it in each test.
    Engine::TextLayout Lay(const std::string& text, int maxWidth = -1,
                           Engine::HorizontalAlignment alignment = Engine::HorizontalAlignment::Left) {
        Engine::TextLayoutOptions options;
        options.maxWidth = maxWidth;
        options.alignment = alignment;
        options.sprites = icons.get();
        return Engine::TextLayout::Build(Engine::ParseRichText(text), *font, options);
    }

    // The palette has to stay above the font and the icons: members are initialised in the order
    // they are declared, and both parsers use it.
    Engine::Palette palette;
    std::unique_ptr<Engine::Font> font = Engine::Font::Parse(TEST_FONT, "test.pmap", palette);
    std::unique_ptr<Engine::SpriteSheet> icons = Engine::SpriteSheet::Parse("icons", TEST_ICONS, "icons.pmap", palette);
};

TEST_F(TextLayoutTest, LinesWrapAtSpacesAndLongWordsBreak) {
    struct Case {
        const char* text;
        int maxWidth;
        int lines;
        int width;
    };
    // A line's width leaves out the spacing after its last glyph, so a text of exactly 27 still
    // fits in 27. With a limit of 20, three letters take 17 and a fourth would make 23, so six
    // letters give two lines of 17.
    const Case cases[] = {
        {"AA AA", -1, 1, 27},                         // 5+1+5+1 +3+1 +5+1+5
        {"AA AA", 27, 1, 27},   {"AA AA", 26, 2, 11}, // wraps at the space, which is dropped
        {"AAAAAA", 20, 2, 17},                        // a word wider than the line breaks between letters
        {"A\n\nA", -1, 3, 5},                         // empty lines count
        {"AiA", -1, 1, 13},                           // narrow glyphs advance less
        {"AA   AA", 14, 2, 11},                       // several spaces wrap as one
        {"", -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.maxWidth));
        const Engine::TextLayout layout = Lay(c.text, c.maxWidth);
        EXPECT_EQ(layout.LineCount(), c.lines);
        EXPECT_EQ(layout.Width(), c.width);
        // The empty text has no lines and therefore no height, unlike an empty line between two
        // breaks, which counts as a full 9.
        EXPECT_EQ(layout.Height(), c.lines * 9);
    }
}

TEST_F(TextLayoutTest, AlignmentPlacesEachLineInTheBlock) {
    const Engine::TextLayout centred = Lay("AAA A", 17, Engine::HorizontalAlignment::Center);
    // "AAA" fills the 17 exactly and the last A wraps. The space makes no item, so item 3 is that
    // A.
    ASSERT_EQ(centred.Items().size(), 4u);
    EXPECT_EQ(centred.Width(), 17);
    EXPECT_EQ(centred.Items()[3].x, 6) << "(17 - 5) / 2";
    EXPECT_EQ(centred.Items()[3].y, 9) << "the second line";
    const Engine::TextLayout right = Lay("AAA A", 17, Engine::HorizontalAlignment::Right);
    EXPECT_EQ(right.Items()[3].x, 12);
}

TEST_F(TextLayoutTest, SpritesAdvanceByTheirWidthAndLinksCanBeHit) {
    const Engine::TextLayout layout = Lay("<sprite=0>A <link=ok>AA</link>");
    ASSERT_EQ(layout.Items().size(), 4u);
    EXPECT_FALSE(layout.Items()[0].tinted) << "icons keep their own colours";
    EXPECT_EQ(layout.Items()[0].y, 0) << "8 rows reach one row below the baseline of 7";
    // The icon takes 8 + 1, so the first A is at 9. It ends at 14, and its spacing, the space and
    // the space's own spacing add 5, which puts the link at 19.
    EXPECT_EQ(layout.Items()[1].x, 9);
    EXPECT_EQ(layout.Items()[2].x, 19);
    EXPECT_EQ(layout.Width(), 30);
    ASSERT_NE(layout.LinkAt(19, 0), nullptr);
    // The link covers columns 19 to 29 and rows 0 to 8. This is its last pixel; the three misses
    // below lie one step outside it to the left, below and to the right.
    EXPECT_EQ(*layout.LinkAt(29, 8), "ok");
    EXPECT_EQ(layout.LinkAt(18, 4), nullptr);
    EXPECT_EQ(layout.LinkAt(20, 9), nullptr);
    EXPECT_EQ(layout.LinkAt(30, 4), nullptr);
}

TEST_F(TextLayoutTest, BakingColoursTaggedTextAndUnderlines) {
    Engine::Texture baked;
    Lay("<color=#FF0000>A</color><u>A</u>").Bake(baked, Engine::Color::FromBytes(0, 255, 0));
    // Two letters of 5 with one clear column between them: the first covers 0 to 4 and the second
    // 6 to 10.
    ASSERT_EQ(baked.Width(), 11);
    ASSERT_EQ(baked.Height(), 9);
    EXPECT_EQ(baked.Pixel(2, 3), 0xFFFF0000u) << "the tag's colour";
    EXPECT_EQ(baked.Pixel(8, 3), 0xFF00FF00u) << "the base colour";
    EXPECT_EQ(baked.Pixel(5, 3), 0u) << "spacing stays clear";
    // Letters fill rows 0 to 6, row 7 stays free and the line is in row 8. It takes the colour of
    // its text and doesn't reach under the first letter, which has no underline tag.
    EXPECT_EQ(baked.Pixel(7, 8), 0xFF00FF00u) << "the underline, a row under the baseline";
    EXPECT_EQ(baked.Pixel(2, 8), 0u);

    // The same texture is baked again, so the new layout has to replace the old size and pixels.
    Lay("<sprite=0>").Bake(baked, Engine::Color::FromBytes(255, 0, 0));
    EXPECT_EQ(baked.Pixel(3, 3), 0xFF808080u) << "icons are not tinted";
}

TEST_F(TextLayoutTest, MissingGlyphsAndSpritesStillTakeRoom) {
    const Engine::TextLayout layout = Lay("A?<sprite=5>A");
    ASSERT_EQ(layout.Items().size(), 3u) << "a box for the glyph; no sprite 5 and no placeholder given";
    // The first A and the box for the question mark advance 6 each, 12 together, so the absent
    // sprite adds neither an item nor any width.
    EXPECT_EQ(layout.Items()[2].x, 12);
}

} // namespace
