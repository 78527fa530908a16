/*
 * Loads the authored assets and checks that they fit what the drawing code expects of them. The
 * first test does its own loading with a log capture in place, so that a content error logged on
 * the way becomes a failure. The others read the assets from TestAssets() and look at pixels,
 * glyph sizes and borders.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/render/Assets.h"
#include "support/HeadlessScene.h"

namespace {

TEST(AssetsContentTest, EveryAuthoredFileLoadsWithoutContentErrors) {
    Engine::LogCapture capture;
    const auto assets = Engine::Assets::Load(Engine::Paths::AssetsFolder());
    // No filter is applied, so a single line logged during loading fails the test, with its own
    // text as the message.
    for (const Engine::LogLine& line : capture.Lines()) {
        ADD_FAILURE() << line.text;
    }
    EXPECT_LE(assets->Colors().Size(), Engine::Palette::MAX_COLORS);
    EXPECT_GE(assets->Colors().Size(), 20u);
}

TEST(AssetsContentTest, NoFrameShowsThePlaceholder) {
    const Engine::Assets& assets = KivvyTest::TestAssets();
    const std::vector<const Engine::SpriteSheet*> sheets = assets.Sprites().Sheets();
    EXPECT_GE(sheets.size(), 3u);
    for (const Engine::SpriteSheet* sheet : sheets) {
        // An empty sheet would skip the pixel loop below and pass unnoticed.
        EXPECT_FALSE(sheet->Frames().empty()) << sheet->Name();
        for (const Engine::Sprite& sprite : sheet->Frames()) {
            SCOPED_TRACE(sprite.name);
            int magenta = 0;
            for (int y = 0; y < sprite.Height(); ++y) {
                for (int x = 0; x < sprite.Width(); ++x) {
                    // Each comparison adds 1 for an opaque magenta pixel, the placeholder's
                    // colour. The source offset is needed because a frame is only a part of its
                    // texture.
                    magenta += sprite.texture->Pixel(sprite.source.x + x, sprite.source.y + y) == 0xFFFF00FF;
                }
            }
            EXPECT_EQ(magenta, 0);
        }
    }
}

TEST(AssetsContentTest, TextSpritesHaveTheIconsTheGameTextsName) {
    const Engine::SpriteSheet* icons = KivvyTest::TestAssets().TextSprites();
    ASSERT_NE(icons, nullptr);
    for (const int index : {0, 1, 2, 7, 8, 11, 12, 13, 14, 15, 16, 17}) {
        SCOPED_TRACE(index);
        const Engine::Sprite* icon = icons->FrameAt(index);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->Width(), 8);
        EXPECT_EQ(icon->Height(), 8);
    }
}

TEST(AssetsContentTest, FontCoversPrintableAsciiAndTheCurrencySigns) {
    const Engine::Font& font = KivvyTest::TestAssets().DefaultFont();
    EXPECT_EQ(font.LineHeight(), 9);
    EXPECT_EQ(font.Ascent(), 7);
    for (char32_t c = 0x21; c < 0x7F; ++c) {
        SCOPED_TRACE(static_cast<char>(c));
        // Has comes first because GlyphFor answers a missing character with a box 5 wide, which
        // the width checks below would accept.
        ASSERT_TRUE(font.Has(c));
        const Engine::Glyph& glyph = font.GlyphFor(c);
        EXPECT_GE(glyph.width, 1);
        EXPECT_LE(glyph.width, 5) << "glyphs are 5 x 7 on a 6 x 9 cell";
        EXPECT_LE(glyph.source.height, 9);
        int ink = 0;
        for (int y = 0; y < glyph.source.height; ++y) {
            for (int x = 0; x < glyph.source.width; ++x) {
                // The top byte is alpha, so a pixel that is not fully clear counts as ink.
                ink += (font.GetTexture().Pixel(glyph.source.x + x, glyph.source.y + y) >> 24) != 0;
            }
        }
        EXPECT_GT(ink, 0);
    }
    EXPECT_TRUE(font.Has(U' '));
    EXPECT_TRUE(font.Has(U'\u00A9'));
    EXPECT_TRUE(font.Has(U'\u20BF'));
}

TEST(AssetsContentTest, PanelsAreNineSliced) {
    for (const char* name : {"ui/panel", "ui/panel_dark"}) {
        SCOPED_TRACE(name);
        const Engine::Sprite* panel = KivvyTest::TestAssets().Sprites().Find(name);
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(panel->border.Empty());
    }
}

} // namespace
