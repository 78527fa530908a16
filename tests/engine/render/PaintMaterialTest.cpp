/*
 * Checks how a sprite's paint regions are coloured by a material. A small sheet marks each pixel
 * with a region and a shade, and composing replaces those pixels with the region's paint, scaled
 * by the shade, with an optional overlay on top. ComposePaintedSprite does this once into a given
 * texture. PaintedImage does it through Composed(), which has to notice when its material has
 * changed.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/PaintMaterial.h"
#include "engine/render/PaintedImage.h"
#include "engine/render/Palette.h"
#include "engine/render/SpriteSheet.h"
#include "engine/render/Texture.h"

namespace {

using Engine::Color;

// One row: region 1 at full shade, region 1 at half, region 2, region 3, a fixed ink pixel and a clear one.
std::unique_ptr<Engine::SpriteSheet> Body() {
    // This palette is gone by the time the sheet is used, so the sheet has to take the value of
    // ink while parsing.
    const Engine::Palette palette = Engine::Palette::Parse(R"({"colors": {"ink": "#102030"}})", "palette.json");
    return Engine::SpriteSheet::Parse("trucks", R"(key . clear
key k ink
key 1 paint 1 230
key ! paint 1 115
key 2 paint 2 230
key 3 paint 3 230

sprite body
1!23k.
)",
                                      "sprites/trucks.pmap", palette);
}

// Gives regions 1, 2 and 3 pure red, green and blue of strength 200, so a mixed-up region shows in
// the wrong channel.
Engine::PaintMaterial Own() {
    return Engine::PaintMaterial(
        {Color::FromBytes(200, 0, 0), Color::FromBytes(0, 200, 0), Color::FromBytes(0, 0, 200)});
}

TEST(PaintMaterialTest, RegionsTakeTheirPaintShadedOverTheirOwnColourByItsAlpha) {
    const auto sheet = Body();
    Engine::PaintMaterial material = Own();
    EXPECT_TRUE(material.SetColor("_Color1", Color::FromBytes(0, 0, 255)));
    EXPECT_TRUE(material.SetColor("_Color2", Color::Clear()));                       // shows the region's own colour
    EXPECT_TRUE(material.SetColor("_Color3", Color::FromBytes(255, 255, 255, 128))); // half over its own
    EXPECT_FALSE(material.SetColor("_Color4", Color::White())) << "no such property";
    EXPECT_FALSE(material.SetColor("_Tint", Color::White()));

    Engine::Texture out;
    Engine::ComposePaintedSprite(*sheet->Frame("body"), material, out);
    ASSERT_EQ(out.Width(), 6);
    EXPECT_EQ(out.Pixel(0, 0), 0xFF0000FFu) << "shade 230 is the colour itself";
    // 255 * 115 / 230 is 127.5, which rounds up to 128, or 0x80.
    EXPECT_EQ(out.Pixel(1, 0), 0xFF000080u) << "shade 115 is half of it";
    EXPECT_EQ(out.Pixel(2, 0), 0xFF00C800u);
    // White at alpha 128 over (0, 0, 200) gives 128 for red and green, and 200 + 55 * 128 / 255,
    // about 228 or 0xE4, for blue.
    EXPECT_EQ(out.Pixel(3, 0), 0xFF8080E4u);
    EXPECT_EQ(out.Pixel(4, 0), 0xFF102030u) << "pixels outside the regions are kept";
    EXPECT_EQ(out.Pixel(5, 0), 0u);
}

TEST(PaintMaterialTest, TheOverlayTilesOverPaintedPixelsOnlyAndTheImageRecomposesOnChange) {
    const auto sheet = Body();
    Engine::PaintMaterial material = Own();
    // Two columns: opaque white, then fully clear.
    Engine::Texture decal(2, 1);
    decal.SetPixel(0, 0, 0xFFFFFFFFu);
    // The material hands back this same pointer below, so decal must stay alive for as long as it
    // is set.
    EXPECT_TRUE(material.SetTexture(Engine::PaintMaterial::OVERLAY_TEXTURE, &decal));
    EXPECT_FALSE(material.SetTexture("_MainTex", &decal));
    EXPECT_EQ(material.GetTexture("_OverlayTexture"), &decal);

    Engine::PaintedImage image("Body", sheet->Frame("body"));
    image.SetMaterial(&material);
    const Engine::Texture& out = image.Composed();
    EXPECT_EQ(out.Pixel(0, 0), 0xFFFFFFFFu) << "column 0: the decal";
    EXPECT_EQ(out.Pixel(1, 0), 0xFF640000u) << "column 1: the paint, shaded";
    EXPECT_EQ(out.Pixel(2, 0), 0xFFFFFFFFu) << "the decal tiles";
    // Column 4 also falls on the white decal column, as 4 % 2 is 0, so only the missing region
    // keeps the ink visible.
    EXPECT_EQ(out.Pixel(4, 0), 0xFF102030u) << "no decal outside the regions";

    // A null texture takes the overlay away, which lets the new green show at column 0.
    material.SetTexture(Engine::PaintMaterial::OVERLAY_TEXTURE, nullptr);
    material.SetColor("_Color1", Color::FromBytes(0, 255, 0));
    EXPECT_EQ(image.Composed().Pixel(0, 0), 0xFF00FF00u) << "made again after the change";

    // Another material at the same place is never mistaken for the one drawn before.
    material = Own();
    // The address is the same as before, so comparing pointers would leave the old green here
    // instead of red 200, or 0xC8.
    EXPECT_EQ(image.Composed().Pixel(0, 0), 0xFFC80000u);
}

} // namespace
