// The player's profile popup and the picture chooser in the real game scene: the name rules, the pictures and
// their fallback, and the top bar that shows both.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/RichText.h"
#include "engine/render/Sprite.h"
#include "engine/render/Text.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "fleet/PlayerProfile.h"
#include "fleet/ProfilePicture.h"
#include "fleet/ProfilePictureSelection.h"
#include "fleet/ProfilePictureSelector.h"
#include "shell/Game.h"
#include "shell/ProgressionPoints.h"
#include "support/DialogReading.h"
#include "support/GameSceneHarness.h"
#include "ui/DialogSystem.h"
#include "ui/Socials.h"
#include "ui/TopPanel.h"

using namespace Kivvy;

namespace {

// Drives the profile popup, the picture chooser and the top bar through one live game scene, and
// checks that they agree with the save data behind them. The constructor starts the scene and
// looks up both screens. Tests then enter through OpenProfile or OpenChooser, by the same route a
// player takes, or change the save and call Load again to make a screen reread it. Most outcomes
// are read back from the save and from what the bar or popup displays, so a change must keep both
// in step.
class PlayerProfileTest : public testing::Test {
protected:
    PlayerProfileTest() : harness({.screen = {1280, 720}, .gameScreens = true}) {
        harness.Start();
        DialogSystem::ClearStack();
        profile = TheGame().GetScreen<PlayerProfile>();
        chooser = TheGame().GetScreen<ProfilePictureSelection>();
        // A failed EXPECT lets the constructor run on; GoogleTest's ASSERT macros return from the
        // enclosing function and cannot be used in a constructor.
        EXPECT_NE(profile, nullptr) << "registered by the scene";
        EXPECT_NE(chooser, nullptr) << "registered by the scene";
    }
    // The destructor body runs before the members are destroyed, so the dialogs are cleared while
    // the harness and its scene still exist.
    ~PlayerProfileTest() override { DialogSystem::ClearStack(); }

    Game& TheGame() { return harness.Game(); }
    TopPanel& Bar() { return *TheGame().topPanel.Get(); }
    // From the top bar's profile block, as the player opens it.
    void OpenProfile() {
        Engine::Node* block = Bar().profileContainer.Get();
        ASSERT_NE(block, nullptr);
        // ActiveInHierarchy also fails when a parent of the block is hidden, which the block's own
        // flag would not show.
        ASSERT_TRUE(block->ActiveInHierarchy()) << "the city screen's bar shows the profile";
        ASSERT_TRUE(harness.Press(*block));
        harness.Advance(0.1);
        ASSERT_EQ(TheGame().activeScreen.Get(), profile);
    }
    // Goes through the popup first, so the profile lies beneath the chooser and the back key has a
    // screen to return to. An ASSERT failing in either helper returns from that helper only, not
    // from the test that called it.
    void OpenChooser() {
        OpenProfile();
        profile->OpenProfilePictureSelection();
        harness.Advance(0.1);
        ASSERT_EQ(TheGame().activeScreen.Get(), chooser);
    }
    // Builds the sheet prefix plus the picture's name. Callers compare the returned pointers, so a
    // match means the very same sprite and not merely a similar one.
    const Engine::Sprite* Sprite(std::string_view name) {
        return harness.Scene().GetAssets()->Sprites().Find(std::string(ProfilePicture::SHEET) + std::string(name));
    }
    // Does nothing unless KIVVY_SCREENSHOTS names a folder. The clock moves only in that case, so
    // no later check may count on this extra tenth of a second.
    void KeepScreenshot(const char* file) {
        if (const char* folder = std::getenv("KIVVY_SCREENSHOTS")) {
            harness.Advance(0.1);
            (void)harness.Headless().SaveScreenshot(std::filesystem::path(folder) / file);
        }
    }
    // Inactive selectors are skipped, so the result is what the player sees, in the order the
    // chooser keeps its tiles.
    std::vector<std::string> TileNames() const {
        std::vector<std::string> names;
        for (const ProfilePictureSelector* tile : chooser->ProfilePictureSelectors()) {
            if (tile->ActiveSelf()) {
                names.push_back(tile->PictureName());
            }
        }
        return names;
    }
    // An unset choice becomes "(none)", which lets a test tell "nothing stored" from a stored name
    // with a plain string comparison.
    std::string Saved() { return TheGame().saveData.selectedProfilePicture.value_or("(none)"); }

    KivvyTest::GameSceneHarness harness;
    PlayerProfile* profile = nullptr;
    ProfilePictureSelection* chooser = nullptr;
};

// Ten is a lower limit, so pictures can be added freely. The first position is fixed, because the
// chooser's fallback is expected to be the save's default picture.
TEST_F(PlayerProfileTest, TheCatalogueHoldsTenPicturesWithArtAndTheDefaultFirst) {
    const auto& pictures = ProfilePictureCatalog::Shared().pictures;
    ASSERT_GE(pictures.size(), 10u);
    EXPECT_EQ(pictures.front()->name, SaveData::DEFAULT_PROFILE_PICTURE);
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture->name);
        // Must be fatal: the next line dereferences the same lookup.
        ASSERT_NE(Sprite(picture->name), nullptr);
        EXPECT_EQ(Sprite(picture->name)->Size(), (Engine::Vector2{12, 12})) << "the top bar frame's size";
    }
}

TEST_F(PlayerProfileTest, ThePopupShowsTheLevelItsProgressAndTheNextLevel) {
    ProgressionPoints& xp = *TheGame().XP();
    OpenProfile();
    const int level = xp.CurrentLevel();
    EXPECT_EQ(profile->header.Get()->GetText(),
              "player profile <color=#00ff00>lvl " + std::to_string(level) + "</color>");
    EXPECT_EQ(profile->progressLabel.Get()->GetText(),
              std::to_string(xp.PointsRelative()) + " / " + std::to_string(xp.CurrentLevelMaxBoundRelative()));
    EXPECT_EQ(profile->currentLevelLabel.Get()->GetText(), std::to_string(level));
    EXPECT_EQ(profile->nextLevelLabel.Get()->GetText(), std::to_string(level + 1));
    EXPECT_EQ(profile->nameInputField.Get()->GetText(), TheGame().saveData.username);
    KeepScreenshot("profile_popup.png");

    // Load has to follow SetPoints here, as it refills the labels from the new points. At the top
    // level the next label is expected to be empty rather than level + 1.
    xp.SetPoints(xp.MaxPoints());
    profile->Load();
    EXPECT_EQ(profile->nextLevelLabel.Get()->GetText(), "") << "no level above the top";

    profile->OpenSocials();
    EXPECT_EQ(TheGame().activeScreen.Get(), TheGame().GetScreen<Socials>());
    harness.PressBack();
    harness.Advance(0.1);
    EXPECT_EQ(TheGame().activeScreen.Get(), profile);
    harness.PressBack();
    harness.Advance(0.1);
    EXPECT_NE(TheGame().activeScreen.Get(), profile) << "the back key closes the popup";
}

TEST_F(PlayerProfileTest, NamesAreTypedInLowerCaseTrimmedAndShownLiterallyWithinThePlate) {
    OpenProfile();
    Engine::InputField& field = *profile->nameInputField.Get();
    field.SetText("Big RIG");
    EXPECT_EQ(field.GetText(), "big rig") << "typed in lower case";

    struct Case {
        const char* name;
        std::string submitted;
        std::string saved;
        std::string shown; // in the top bar
    };
    const std::string huge(10000, 'x');
    // The order matters, since each case starts from the name the one before it saved: "only
    // spaces" and "empty" are refused and so still expect "road queen". The names go straight to
    // the submit handler, past the field's lower-casing, and are therefore written in lower case
    // already.
    const Case cases[] = {
        {"trimmed", "  road queen \t", "road queen", "road queen"},
        {"only spaces", "   ", "road queen", "road queen"},
        {"empty", "", "road queen", "road queen"},
        {"markup", "<color=red>x", "<color=red>x", Engine::EscapeRichText("<color=red>x")},
        {"long", huge, huge, std::string(TopPanel::USERNAME_MAX_CHARACTERS, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        profile->OnNameInputSubmit(c.submitted);
        EXPECT_EQ(TheGame().saveData.username, c.saved);
        EXPECT_EQ(Bar().UsernameText(), c.shown);
        if (const Engine::Text* label = Bar().username.Get()) {
            // Counts visible characters after parsing: "road queen" gives 10, and the 10000
            // letters are cut to 12. "<color=red>x" is exactly 12 characters, so it must show
            // whole; were it taken as markup, only the "x" would be left. The literal 12 goes with
            // TopPanel::USERNAME_MAX_CHARACTERS and has to change with it.
            EXPECT_EQ(label->Parsed().PlainText().size(), std::min<std::size_t>(c.saved.size(), 12))
                << "every character shows as itself";
            EXPECT_LE(label->PreferredWidth(), label->Size().x) << "the name stays on its plate";
        }
    }
    // A long name still saves and reads back whole.
    TheGame().SaveGame();
    // A fresh SaveData filled from the stored text proves that the name went through the store;
    // the live save would hold it anyway. Only the bar shortens a name, the save keeps all 10000
    // characters.
    SaveData save(Engine::DateTime(2000, 1, 1, 0, 0, 0, Engine::DateTimeKind::Utc));
    ASSERT_TRUE(Engine::Json::PopulateFromText(harness.store->GetString(Game::SAVE_DATA_KEY), save));
    EXPECT_EQ(save.username, huge);
}

TEST_F(PlayerProfileTest, RenameHandsTheKeyboardToTheNameField) {
    OpenProfile();
    Engine::Node* rename = nullptr;
    // The button is found by its node name, so renaming the node in the scene makes the ASSERT
    // below fail.
    for (Engine::Button* button : profile->FindAllInChildren<Engine::Button>()) {
        if (button->Name() == "ChangeName") {
            rename = button;
        }
    }
    ASSERT_NE(rename, nullptr);
    ASSERT_TRUE(harness.Press(*rename));
    // Twelve presses clear a starting name of up to twelve characters. Anything left over would
    // end up in front of "dusty" and fail the exact comparison.
    for (int i = 0; i < 12; ++i) { // the current name goes, as a player would take it off
        harness.input.PressKey(Engine::Key::Backspace);
        harness.input.ReleaseKey(Engine::Key::Backspace);
    }
    harness.input.TypeText("Dusty");
    harness.input.PressKey(Engine::Key::Enter);
    harness.input.ReleaseKey(Engine::Key::Enter);
    harness.Advance(0.1);
    EXPECT_EQ(TheGame().saveData.username, "dusty");
}

TEST_F(PlayerProfileTest, TheChooserListsEarnedPicturesInOrderAndFallsBackToTheFirstStoringIt) {
    const auto& pictures = ProfilePictureCatalog::Shared().pictures;
    SaveData& save = TheGame().saveData;
    // Earned out of the display order, with a name no picture has.
    (void)save.unlockedProfilePictures.Add(pictures[3]->name);
    (void)save.unlockedProfilePictures.Add("Retired");
    (void)save.unlockedProfilePictures.Add(pictures[1]->name);
    struct Case {
        const char* name;
        std::optional<std::string> chosen;
        std::string selected;
    };
    // Picture 0 is never added here, so the new save must already hold it. The last two cases
    // differ: picture 5 exists but is not earned, while "Retired" is earned but has no picture.
    // Both must end at picture 0.
    const Case cases[] = {
        {"an earned picture", pictures[3]->name, pictures[3]->name},
        {"no choice yet", std::nullopt, pictures[0]->name},
        {"a picture not earned", pictures[5]->name, pictures[0]->name},
        {"a name no picture has", std::string("Retired"), pictures[0]->name},
    };
    OpenChooser();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The choice is written directly into the save, so Load alone has to notice a bad one,
        // replace it and update the bar.
        save.selectedProfilePicture = c.chosen;
        chooser->Load();
        // Added as 3, "Retired", 1 but expected as 0, 1, 3: the tiles follow the catalogue's
        // order, and a name without a picture gets no tile.
        EXPECT_EQ(TileNames(), (std::vector<std::string>{pictures[0]->name, pictures[1]->name, pictures[3]->name}));
        EXPECT_EQ(Saved(), c.selected) << "the fallback is stored";
        EXPECT_EQ(Bar().profilePicture.Get()->GetSprite(), Sprite(c.selected));
        // Counts the lit tiles among the visible ones, so both no selection and a double selection
        // fail.
        int on = 0;
        for (const ProfilePictureSelector* tile : chooser->ProfilePictureSelectors()) {
            on += tile->ActiveSelf() && tile->IsOn() ? 1 : 0;
        }
        EXPECT_EQ(on, 1);
    }
    KeepScreenshot("profile_chooser.png");
}

TEST_F(PlayerProfileTest, APressedTileUpdatesTheSaveTheTopBarAndThePopupTogether) {
    const auto& pictures = ProfilePictureCatalog::Shared().pictures;
    (void)TheGame().saveData.unlockedProfilePictures.Add(pictures[2]->name);
    OpenChooser();
    // With pictures 0 and 2 earned, the second tile stands for picture 2: tile positions count
    // earned pictures, not catalogue entries.
    ProfilePictureSelector* tile = chooser->ProfilePictureSelectors()[1];
    ASSERT_EQ(tile->PictureName(), pictures[2]->name);
    ASSERT_TRUE(harness.Press(*tile));
    EXPECT_EQ(Saved(), pictures[2]->name);
    EXPECT_EQ(Bar().profilePicture.Get()->GetSprite(), Sprite(pictures[2]->name));
    EXPECT_EQ(profile->profilePicture.Get()->GetSprite(), Sprite(pictures[2]->name));
    EXPECT_FALSE(chooser->ProfilePictureSelectors()[0]->IsOn()) << "the tiles are exclusive";

    harness.PressBack();
    harness.Advance(0.1);
    EXPECT_EQ(TheGame().activeScreen.Get(), profile) << "back from the chooser is the profile";
}

TEST_F(PlayerProfileTest, WithNoEarnedPictureTheChooserShowsNoneAndStoresNothing) {
    // Both fields are emptied before the chooser opens, because loading it stores a fallback
    // whenever one is available. With nothing earned, not even the default picture may be stored.
    TheGame().saveData.unlockedProfilePictures.Clear();
    TheGame().saveData.selectedProfilePicture.reset();
    OpenChooser();
    EXPECT_TRUE(TileNames().empty());
    EXPECT_EQ(Saved(), "(none)");
}

TEST_F(PlayerProfileTest, APictureRewardAddsItOnceAndTheLevelTableGivesPicturesOneAndTwo) {
    const auto& pictures = ProfilePictureCatalog::Shared().pictures;
    const ProfilePicture& second = *pictures[1];
    SaveData& save = TheGame().saveData;
    const std::size_t before = save.unlockedProfilePictures.Size();
    // The second grant still reports success but must leave the size at before + 1, so a repeated
    // reward neither fails nor adds a duplicate.
    for (int grant = 0; grant < 2; ++grant) {
        SCOPED_TRACE(grant);
        EXPECT_TRUE(pictures[1]->GrantReward(TheGame(), Analytics::Source::LevelUp, "level_up_5"));
        EXPECT_EQ(save.unlockedProfilePictures.Size(), before + 1);
        EXPECT_TRUE(save.unlockedProfilePictures.Contains(second.name));
    }
    EXPECT_EQ(Game::GetRewardableText(pictures[1].get()), "1x profile picture");

    const auto table = Game::BuildLevelUpRewards();
    const auto* fifth = Game::GetLevelUpRewards(5, table);
    const auto* sixth = Game::GetLevelUpRewards(6, table);
    ASSERT_TRUE(fifth != nullptr && sixth != nullptr);
    // The position inside each level's list counts too: the picture comes first at level 5 and
    // second at level 6, so reordering those rewards breaks these lines.
    EXPECT_EQ(dynamic_cast<const ProfilePicture*>((*fifth)[0].get())->name, pictures[1]->name);
    EXPECT_EQ(dynamic_cast<const ProfilePicture*>((*sixth)[1].get())->name, pictures[2]->name);

    std::vector<IRewardable*> shown{pictures[2].get()};
    TheGame().ShowRewardDialogue("Level up!", shown);
    // The dialog has to name the picture itself, which the generic "1x profile picture" text does
    // not do.
    EXPECT_NE(KivvyTest::TopDialogText().find(pictures[2]->name), std::string::npos) << KivvyTest::TopDialogText();
}

} // namespace
