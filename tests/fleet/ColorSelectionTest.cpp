// The paint screen in the real game scene: the region swatches and the colour chart dialog, the reset, the
// texture dialog over the truck's earned textures, the texture rewards, and where its back button leads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/PaintMaterial.h"
#include "engine/render/PaintedImage.h"
#include "engine/render/Sprite.h"
#include "engine/render/Text.h"
#include "engine/scene/Scene.h"
#include "fleet/ColorSelection.h"
#include "fleet/TextureSelector.h"
#include "fleet/TexturePicker.h"
#include "fleet/Truck.h"
#include "fleet/TruckData.h"
#include "fleet/TruckDetail.h"
#include "fleet/TruckTexture.h"
#include "fleet/TruckTextureReward.h"
#include "fleet/TruckView.h"
#include "shell/Game.h"
#include "support/DialogReading.h"
#include "support/GameSceneHarness.h"
#include "ui/ButtonSettings.h"
#include "ui/ColorPicker.h"
#include "ui/DialogSystem.h"
#include "ui/DialogWindow.h"
#include "world/City.h"
#include "world/CityData.h"
#include "world/EnRoute.h"

using namespace Kivvy;

namespace {

// The same id finds the truck in the running game and its record in the written save.
constexpr const char* TRUCK = "rattler";

// Runs each test against a started game scene. The tests change the truck's live record or drive
// the screen, then compare three places that must agree: the record, the body's material and the
// swatches.
class ColorSelectionTest : public testing::Test {
protected:
    ColorSelectionTest() : harness({.screen = {1280, 720}, .gameScreens = true}) {
        harness.Start();
        // The dialog stack is static and outlives a single test, so it is emptied here as well as
        // in the destructor.
        DialogSystem::ClearStack();
        truck = TheGame().FindTruck(TRUCK);
        // EXPECT is used because a fatal ASSERT returns from the function, which a constructor
        // does not allow; the null check below therefore has to guard the use of the pointer.
        EXPECT_NE(truck, nullptr);
        if (truck != nullptr && !truck->Owned()) {
            EXPECT_TRUE(truck->GrantReward(TheGame(), Analytics::Source::GameTask, "test"));
        }
        screen = TheGame().GetScreen<ColorSelection>();
        EXPECT_NE(screen, nullptr) << "registered by the scene";
    }
    // The destructor body runs before the members are destroyed, so the dialogs are dropped while
    // the harness and its scene are still alive.
    ~ColorSelectionTest() override { DialogSystem::ClearStack(); }

    Game& TheGame() { return harness.Game(); }
    // This is the live record, not a copy. A test that edits it before Open sees the screen start
    // from those values.
    TruckData& Record() { return *truck->truckData; }
    // Through the truck detail screen's door, as the player opens it.
    void Open() {
        // A failed ASSERT in this helper ends the helper and marks the test as failed, but the
        // calling test carries on.
        auto* detail = TheGame().ShowScreen<TruckDetail>();
        ASSERT_NE(detail, nullptr);
        detail->Load(*truck);
        harness.Advance(0.1);
        ASSERT_TRUE(detail->paintButton.Get() != nullptr && detail->paintButton.Get()->ActiveInHierarchy());
        ASSERT_TRUE(harness.Press(*detail->paintButton.Get()));
        harness.Advance(0.1);
        ASSERT_EQ(TheGame().activeScreen.Get(), screen);
    }
    // Regions are numbered from 1 as in color1 to color3, while the array starts at 0.
    Engine::Image& Swatch(int slot) { return *screen->swatches[static_cast<std::size_t>(slot - 1)].Get(); }
    // Clicks the open dialog's button with the label.
    void PressDialogButton(const std::string& label) {
        harness.Advance(0.1); // the window is laid out on its first frame
        DialogWindow* top = DialogSystem::TopDialog();
        ASSERT_NE(top, nullptr);
        // Walks the buttons until ButtonAt gives null. Labels must match exactly, case included:
        // the colour dialog says "CONFIRM" and the texture dialog "Confirm".
        for (int i = 0; top->ButtonAt(i) != nullptr; ++i) {
            const Engine::Text* text = top->ButtonAt(i)->FindInChildren<Engine::Text>();
            if (text != nullptr && text->GetText() == label) {
                top->ButtonAt(i)->Click();
                harness.Advance(0.1);
                // The click may have closed the window, so top must not be used again after it.
                return;
            }
        }
        FAIL() << "no button " << label;
    }
    void KeepScreenshot(const char* file) {
        // Without the environment variable this does nothing at all, not even advance time, so no
        // test may count on it to let a frame pass.
        if (const char* folder = std::getenv("KIVVY_SCREENSHOTS")) {
            harness.Advance(0.1);
            (void)harness.Headless().SaveScreenshot(std::filesystem::path(folder) / file);
        }
    }
    // A press on the chart's swatch in column x, row y (from the top) of the chart.
    void PickSwatch(int column, int row) {
        ColorPicker* picker = screen->openColorPicker.Get();
        ASSERT_NE(picker, nullptr);
        const Engine::Node& chart = *picker->colorPaletteRect.Get();
        const Engine::FloatRect rect = chart.LocalRect();
        // The chart image's pixel width serves as the number of columns, and the same cell size is
        // used for rows. With a rectangle 120 wide and 12 columns a cell is 10, so column 3, row 2
        // is pressed 35 from the left edge and 25 below the top.
        const float cell = rect.width / static_cast<float>(picker->colorChart->Width());
        // The half cell aims at the middle of the swatch, away from its borders. Local y grows
        // upwards, so rows are counted down from the rectangle's upper edge.
        const Engine::Vector2 local{rect.x + (static_cast<float>(column) + 0.5f) * cell,
                                    rect.y + rect.height - (static_cast<float>(row) + 0.5f) * cell};
        picker->PickColorAt(chart.LocalToWorld(local));
    }
    // Gathers the top dialog's texts, inactive ones included, or an empty string when no dialog is
    // open. The bar after each text keeps a search from matching across two neighbours.
    static std::string AllDialogText() {
        std::string all;
        if (const DialogWindow* top = DialogSystem::TopDialog()) {
            for (const Engine::Text* text : top->FindAllInChildren<Engine::Text>(Engine::IncludeInactive::Yes)) {
                all += text->GetText() + "|";
            }
        }
        return all;
    }
    // Reads what the truck's view is painted with, independently of what the record says.
    const Engine::PaintMaterial& Body() const { return truck->View()->BodyMaterial(); }

    // The two pointers below are looked up in this harness's game and are not owned here.
    KivvyTest::GameSceneHarness harness;
    Truck* truck = nullptr;
    ColorSelection* screen = nullptr;
};

TEST_F(ColorSelectionTest, ASwatchShowsOnlyAStoredColourOtherThanTheDefault) {
    Open();
    struct Case {
        const char* name;
        std::optional<std::string> stored;
        bool shown;
        Engine::Color color; // what the swatch shows when shown
    };
    // A marker colour that no case stores. If the swatch still has it afterwards, SetColor left
    // the colour alone, which is what the unreadable text must do even though the swatch is shown.
    const Engine::Color before = Engine::Color::FromBytes(1, 2, 3);
    const Case cases[] = {
        {"absent", std::nullopt, false, before},
        {"empty", std::string(), false, before},
        {"the default", std::string("000000"), false, before},
        {"eight digits", std::string("FF8800FF"), true, Engine::Color::FromBytes(255, 136, 0)},
        {"lower case", std::string("00ff00"), true, Engine::Color::FromBytes(0, 255, 0)},
        {"a reset region", std::string("00000000"), true, Engine::Color::Clear()},
        {"unreadable", std::string("nope"), true, before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Image& swatch = Swatch(1);
        swatch.SetColor(before);
        // Starts from the opposite of the expected state, so a SetColor that never touched the
        // active flag would fail in every case.
        swatch.SetActive(!c.shown);
        screen->SetColor(c.stored, swatch);
        EXPECT_EQ(swatch.ActiveSelf(), c.shown);
        if (c.shown) {
            EXPECT_EQ(swatch.GetColor(), c.color);
        }
    }
}

TEST_F(ColorSelectionTest, AConfirmPaintsAndSavesTheRegionAndThePickedColourCarriesToTheNextDialog) {
    Open();
    KeepScreenshot("paint_before.png");
    screen->OnColorClick(1);
    ASSERT_NE(DialogSystem::TopDialog(), nullptr);
    EXPECT_EQ(KivvyTest::TopDialogHeader(), "COLOR PICKER");
    // A press in the chart only chooses the colour; the record and the body are checked after the
    // confirm.
    PickSwatch(0, 0);
    const Engine::Color picked = screen->SelectedColor();
    EXPECT_EQ(picked.a, 1.0f) << "the chart's colours are opaque";
    KeepScreenshot("paint_color_dialog.png");
    PressDialogButton("CONFIRM");
    EXPECT_EQ(DialogSystem::TopDialog(), nullptr) << "the confirm closes the dialog";
    // The record gets eight hex digits with alpha, while the material gets the colour itself, so
    // both forms are compared with the one picked value.
    EXPECT_EQ(Record().color1, picked.ToHexRgba());
    EXPECT_EQ(Body().GetColor("_Color1"), picked);
    EXPECT_TRUE(Swatch(1).ActiveSelf());
    EXPECT_EQ(Swatch(1).GetColor(), picked);

    // Confirming the next region without a press applies the colour last picked on this screen.
    screen->OnColorClick(3);
    // No swatch was pressed in this second dialog, so the colour has to come from the screen,
    // which kept it from region 1.
    PressDialogButton("CONFIRM");
    EXPECT_EQ(Record().color3, picked.ToHexRgba());

    // A cancelled dialog changes nothing, whatever was picked in it.
    const std::optional<std::string> second = Record().color2;
    screen->OnColorClick(2);
    PickSwatch(3, 2);
    PressDialogButton("CANCEL");
    EXPECT_EQ(Record().color2, second);
    // Region 2 may have a colour of its own, so a visible swatch is fine; what is ruled out is
    // that it shows the selected colour.
    EXPECT_FALSE(Swatch(2).ActiveSelf() && Swatch(2).GetColor() == screen->SelectedColor());
    KeepScreenshot("paint_after.png");
}

TEST_F(ColorSelectionTest, ResetSavesTransparentBlackAndReopeningShowsClearSwatches) {
    // Two regions start painted and the third keeps what it had, so the reset is tried on both
    // sorts.
    Record().color1 = "B4412EFF";
    Record().color2 = "1FA39CFF";
    Open();
    screen->ResetToDefault();
    for (int slot = 1; slot <= 3; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_FALSE(Swatch(slot).ActiveSelf());
        // The material's raw colour is transparent black, whereas RegionColor on the next line
        // resolves that to the truck's default colour with full alpha.
        EXPECT_EQ(Body().GetColor(Engine::PaintMaterial::ColorProperty(slot)), Engine::Color::Clear());
        EXPECT_EQ(Body().RegionColor(slot), truck->defaultColors[static_cast<std::size_t>(slot - 1)].WithAlpha(1))
            << "a clear paint shows the body as authored";
    }
    EXPECT_EQ(Record().color1, "00000000");
    EXPECT_EQ(Record().color2, "00000000");
    EXPECT_EQ(Record().color3, "00000000");

    // The reset hides the swatches, yet loading shows them again: the saved "00000000" is not the
    // text "000000" that counts as the default. They reappear with zero alpha.
    screen->Load(*truck);
    for (int slot = 1; slot <= 3; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_TRUE(Swatch(slot).ActiveSelf());
        EXPECT_EQ(Swatch(slot).GetColor().a, 0.0f);
    }
}

TEST_F(ColorSelectionTest, SavedHexIsUpperCaseRgbaAndReadsBackFromAnyHtmlLength) {
    struct Case {
        const char* stored;
        Engine::Color color;
    };
    // Short forms double each digit: "F80" reads as FF, 88, 00, which is 255, 136, 0. A fourth
    // digit or a fourth pair is the alpha, so "F808" has alpha 136, and without one the colour is
    // opaque.
    const Case cases[] = {
        {"F80", Engine::Color::FromBytes(255, 136, 0)},
        {"F808", Engine::Color::FromBytes(255, 136, 0, 136)},
        {"1fa39c", Engine::Color::FromBytes(31, 163, 156)},
        {"1FA39C80", Engine::Color::FromBytes(31, 163, 156, 128)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Record().color2 = c.stored;
        truck->Load(Record());
        EXPECT_EQ(Body().GetColor("_Color2"), c.color) << "the load reads \"#\" and the text";
    }
    struct Saved {
        Engine::Color color;
        const char* text;
    };
    // A colour built from three bytes is opaque and ends in FF. With zero alpha the other channels
    // are dropped as well, so any fully transparent paint is saved as the same text a reset
    // writes.
    const Saved saved[] = {
        {Engine::Color::FromBytes(0xab, 0x0c, 0xde), "AB0CDEFF"},
        {Engine::Color::FromBytes(0xab, 0x0c, 0xde, 0x40), "AB0CDE40"},
        {Engine::Color::FromBytes(0xab, 0x0c, 0xde, 0), "00000000"},
    };
    for (const Saved& s : saved) {
        SCOPED_TRACE(s.text);
        // Setting a part's colour on the truck also writes it to the record; no screen or dialog
        // is needed for that.
        truck->SetBodyPartColor(s.color, PaintableBodyPart::Part1);
        EXPECT_EQ(Record().color1, s.text);
    }
    Record().color3 = "12345"; // five digits read as no colour: the body's own shows
    truck->Load(Record());
    EXPECT_EQ(Body().RegionColor(3), truck->defaultColors[2].WithAlpha(1));
}

TEST_F(ColorSelectionTest, ThePickerListsEarnedTexturesInOrderAndPreselectsTheSavedOne) {
    const TruckTextureCatalog& all = TruckTextureCatalog::Shared();
    // The test indexes textures 0 to 2 directly, so a shorter catalogue has to stop it here.
    ASSERT_GE(all.textures.size(), 3u);
    const TruckTexture& first = *all.textures[0];
    const TruckTexture& third = *all.textures[2];
    // Earned out of order, and one id no texture has.
    for (const std::string& uid : {third.uid, std::string("retired_pattern"), first.uid}) {
        (void)Record().availableTruckTextures.Add(uid);
    }
    struct Case {
        const char* name;
        std::optional<std::string> saved;
        const TruckTexture* selected;
    };
    // The third case names a texture that exists but was not earned. It must fall back to the
    // no-texture tile exactly as if nothing were saved.
    const Case cases[] = {
        {"the saved texture", third.uid, &third},
        {"no saved texture", std::nullopt, nullptr},
        {"a texture not earned", all.textures[1]->uid, nullptr},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the click, since the picker takes its preselection from the record when it
        // opens.
        Record().selectedTexture = c.saved;
        screen->OnTextureClick();
        EXPECT_EQ(KivvyTest::TopDialogHeader(), "Texture picker");
        const TexturePicker* picker = screen->openTexturePicker.Get();
        ASSERT_NE(picker, nullptr);
        // Earned as third, unknown, first, but listed as first, third: the order is the
        // catalogue's, and an id without a texture is left out.
        ASSERT_EQ(picker->UnlockedTruckTextures(), (std::vector<const TruckTexture*>{&first, &third}));
        EXPECT_EQ(picker->SelectedTexture(), c.selected);
        // The no-texture tile is not part of TextureSelectors and is counted by itself. A hidden
        // tile does not count, even if its switch is on.
        int on = picker->NoTextureSelector()->IsOn() ? 1 : 0;
        for (const TextureSelector* tile : picker->TextureSelectors()) {
            on += tile->ActiveSelf() && tile->IsOn() ? 1 : 0;
        }
        EXPECT_EQ(on, 1) << "one tile is on";
        EXPECT_EQ(picker->NoTextureSelector()->IsOn(), c.selected == nullptr);
        PressDialogButton("CANCEL");
        EXPECT_EQ(Record().selectedTexture, c.saved) << "a cancel changes nothing";
    }
}

TEST_F(ColorSelectionTest, ConfirmingATileWearsAndSavesItsTextureAndTheNoTextureTileRemovesIt) {
    const TruckTexture& flames = *TruckTextureCatalog::Shared().textures.front();
    (void)Record().availableTruckTextures.Add(flames.uid);
    Record().color1 = "2E7A4EFF";
    Open();
    screen->OnTextureClick();
    TexturePicker* picker = screen->openTexturePicker.Get();
    ASSERT_NE(picker, nullptr);
    // One texture was earned, so exactly one tile is expected, and index 0 below is certain to be
    // that texture.
    ASSERT_EQ(picker->TextureSelectors().size(), 1u);
    ASSERT_TRUE(harness.Press(*picker->TextureSelectors()[0]));
    EXPECT_EQ(picker->SelectedTexture(), &flames);
    KeepScreenshot("paint_texture_dialog.png");
    PressDialogButton("Confirm");
    EXPECT_EQ(DialogSystem::TopDialog(), nullptr);
    EXPECT_EQ(Record().selectedTexture, flames.uid);
    ASSERT_NE(Body().Overlay(), nullptr);
    // The overlay is requested again here, so asking twice for the same texture has to give the
    // same result.
    EXPECT_EQ(Body().Overlay(), flames.Overlay(*harness.Scene().GetAssets()));
    EXPECT_EQ(Body().Overlay()->Width(), harness.Scene().GetAssets()->GetSprite(flames.sprite).Width())
        << "the overlay is the tile alone, not its sheet";
    EXPECT_TRUE(screen->textureImage.Get()->ActiveSelf());
    KeepScreenshot("paint_textured.png");

    screen->OnTextureClick();
    // The second click opened a new dialog, so the picker has to be fetched again; the earlier
    // pointer belonged to the window that was closed.
    picker = screen->openTexturePicker.Get();
    ASSERT_TRUE(harness.Press(*picker->NoTextureSelector()));
    PressDialogButton("Confirm");
    // Taking the texture off saves an empty string, not an absent value.
    EXPECT_EQ(Record().selectedTexture, "");
    EXPECT_EQ(Body().Overlay(), nullptr);
    EXPECT_FALSE(screen->textureImage.Get()->ActiveSelf());
}

TEST_F(ColorSelectionTest, EveryTextureShowsOnThePaintedBody) {
    const TruckTextureCatalog& all = TruckTextureCatalog::Shared();
    ASSERT_GE(all.textures.size(), 8u);
    const Engine::Assets& assets = *harness.Scene().GetAssets();
    Open();
    // Sets the screen's current colour without the chart, so the confirm below applies it to
    // region 1.
    screen->PickColor(Engine::Color::FromBytes(0x2E, 0x7A, 0x4E));
    screen->OnColorClick(1);
    PressDialogButton("CONFIRM");
    // Kept by value, because the body's composed image changes with each overlay set in the loop
    // and has to be compared with the state before.
    const Engine::Texture plain = truck->View()->Body()->Composed();
    // Three looks of one truck for the eye: paint and texture sets.
    struct Look {
        const char* file;
        const char* texture;
        Engine::Color body;
        Engine::Color stripes;
    };
    const Look looks[] = {
        {"paint_look_1.png", "flames", Engine::Color::FromBytes(0x1B, 0x17, 0x21),
         Engine::Color::FromBytes(0xB4, 0x41, 0x2E)},
        {"paint_look_2.png", "stripes", Engine::Color::FromBytes(0x1F, 0xA3, 0x9C),
         Engine::Color::FromBytes(0xF5, 0xC3, 0x31)},
        {"paint_look_3.png", "camo", Engine::Color::FromBytes(0xDD, 0xB8, 0x80),
         Engine::Color::FromBytes(0x55, 0x53, 0x5E)},
    };
    for (const auto& texture : all.textures) {
        SCOPED_TRACE(texture->uid);
        ASSERT_NE(texture->Overlay(assets), nullptr);
        EXPECT_NE(assets.Sprites().Find(texture->icon), nullptr);
        EXPECT_LE(texture->textureName.size(), 12u) << "a name fits its tile";
        // Set on the screen directly instead of through the picker, so the textures need not be
        // earned first.
        screen->SetOverlayTexture(texture.get());
        // The comparison runs over the plain image's length, which relies on both composed images
        // having the same size.
        EXPECT_FALSE(std::equal(plain.Pixels().begin(), plain.Pixels().end(),
                                truck->View()->Body()->Composed().Pixels().begin()))
            << "the pattern shows on the body";
    }
    // This loop checks nothing by itself; it prepares pictures that are written when a screenshot
    // folder is given.
    for (const Look& look : looks) {
        SCOPED_TRACE(look.file);
        truck->SetBodyPartColor(look.body, PaintableBodyPart::Part1);
        truck->SetBodyPartColor(look.stripes, PaintableBodyPart::Part2);
        screen->SetOverlayTexture(all.Find(look.texture));
        // The two colours were set on the truck and not through the screen, so the screen is
        // loaded again to bring its swatches up to date.
        screen->Load(*truck);
        KeepScreenshot(look.file);
    }
}

TEST_F(ColorSelectionTest, ASavedTextureIdWithNoAssetIsKeptWhileTheBodyShowsNone) {
    (void)Record().availableTruckTextures.Add("retired_pattern");
    Record().selectedTexture = "retired_pattern";
    Open();
    EXPECT_EQ(Body().Overlay(), nullptr);
    EXPECT_FALSE(screen->textureImage.Get()->ActiveSelf());
    EXPECT_EQ(Record().selectedTexture, "retired_pattern") << "opening the screen loses nothing";

    // Only the player's choice of the preselected no-texture tile clears it.
    screen->OnTextureClick();
    // The unknown id has no tile, so the no-texture tile is already on and confirming needs no
    // further press.
    ASSERT_TRUE(screen->openTexturePicker.Get()->NoTextureSelector()->IsOn());
    PressDialogButton("Confirm");
    EXPECT_EQ(Record().selectedTexture, "");
}

TEST_F(ColorSelectionTest, ATextureRewardReachesEveryListedTruckOnceAndShowsInTheRewardDialog) {
    Truck* other = nullptr;
    for (Truck* candidate : TheGame().World().allTrucks) {
        // Takes the first truck that is not the fixture's; the null check makes later candidates
        // pass without effect.
        if (candidate != truck && other == nullptr) {
            other = candidate;
        }
    }
    ASSERT_NE(other, nullptr);
    const TruckTexture& stars = *TruckTextureCatalog::Shared().Find("stars");
    auto reward = std::make_shared<TruckTextureReward>(stars, std::vector<Truck*>{truck, other});
    // The second grant reports success as well but must not add the id twice, so the size stays at
    // 1 in both rounds.
    for (int grant = 0; grant < 2; ++grant) {
        SCOPED_TRACE(grant);
        EXPECT_TRUE(reward->GrantReward(TheGame(), Analytics::Source::KivvyPass, "1"));
        for (Truck* listed : {truck, other}) {
            EXPECT_EQ(listed->truckData->availableTruckTextures.Size(), 1u);
            EXPECT_TRUE(listed->truckData->availableTruckTextures.Contains("stars"));
        }
    }
    // The dialog is given a plain pointer, and the shared pointer above keeps the reward alive
    // while it is shown.
    std::vector<IRewardable*> shown{reward.get()};
    TheGame().ShowRewardDialogue("Reward", shown);
    const std::string text = AllDialogText();
    EXPECT_NE(text.find(stars.textureName), std::string::npos) << text;
    EXPECT_NE(text.find(other->vehicleName), std::string::npos) << text;
}

TEST_F(ColorSelectionTest, BackLeadsToTheCityOfATruckInACityAndToTheRoadForOneOnTheRoad) {
    Open();
    CityData* home = truck->CurrentCity();
    ASSERT_NE(home, nullptr);
    // The screen was opened from the truck detail screen, yet Back does not return there: the
    // target follows from where the truck is.
    harness.PressBack();
    harness.Advance(0.1);
    auto* city = TheGame().GetScreen<City>();
    EXPECT_EQ(TheGame().activeScreen.Get(), city);

    CityData* neighbour = nullptr;
    // Looks for the first unlocked city joined directly to the current one, which gives the truck
    // a route of a single leg.
    for (const auto& entry : home->edges) {
        if (entry.city->unlocked && neighbour == nullptr) {
            neighbour = entry.city;
        }
    }
    ASSERT_NE(neighbour, nullptr);
    ASSERT_TRUE(truck->StartRoute({home, neighbour}, harness.wall.UtcNow()));
    // The truck is now under way, so the same screen with the same truck must lead elsewhere. Load
    // follows the show so that the screen works with the truck's new state.
    TheGame().ShowScreen(*screen);
    screen->Load(*truck);
    harness.Advance(0.1);
    harness.PressBack();
    harness.Advance(0.1);
    auto* road = TheGame().GetScreen<EnRoute>();
    EXPECT_EQ(TheGame().activeScreen.Get(), road) << "a truck on the road has no city screen";
}

TEST_F(ColorSelectionTest, PaintAndTextureSurviveTheDeviceSave) {
    (void)Record().availableTruckTextures.Add("stars");
    Open();
    screen->PickColor(Engine::Color::FromBytes(0xB4, 0x41, 0x2E));
    screen->OnColorClick(2);
    PressDialogButton("CONFIRM");
    // Besides changing the body this stores the texture's id in the record, which is how it gets
    // into the save below.
    screen->SetOverlayTexture(TruckTextureCatalog::Shared().Find("stars"));

    TheGame().SaveGame();
    SaveData save(Engine::DateTime(2000, 1, 1, 0, 0, 0, Engine::DateTimeKind::Utc));
    // Reads back the text that SaveGame wrote to the store into a fresh save object, so the checks
    // see what was really written and not the live record.
    ASSERT_TRUE(Engine::Json::PopulateFromText(harness.store->GetString(Game::SAVE_DATA_KEY), save));
    const TruckData& saved = save.trucksDict[TRUCK];
    EXPECT_EQ(saved.color2, "B4412EFF");
    EXPECT_EQ(saved.selectedTexture, "stars");
    EXPECT_TRUE(saved.availableTruckTextures.Contains("stars"));

    // A later run: the truck is loaded from its record, and the scene's start puts the saved texture back on.
    truck->SetOverlayTexture(nullptr, "");
    // Clearing the paint writes to the live record too. That is why the saved values are copied
    // back into it afterwards; in the other order they would be wiped before the load.
    truck->SetBodyPartColor(Engine::Color::Clear(), PaintableBodyPart::Part2);
    Record().color2 = saved.color2;
    Record().selectedTexture = saved.selectedTexture;
    truck->Load(Record());
    screen->WearSavedTextures();
    EXPECT_EQ(Body().GetColor("_Color2"), Engine::Color::FromBytes(0xB4, 0x41, 0x2E));
    // The body must wear the same overlay that the catalogue gives for the saved id, so the
    // texture was found again from its text alone.
    EXPECT_EQ(Body().Overlay(), TruckTextureCatalog::Shared().Find("stars")->Overlay(*harness.Scene().GetAssets()));
}

} // namespace
