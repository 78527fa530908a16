/*
 * Checks what the dressed dialogs look like and that their parts can be pressed. The first test
 * runs the whole game headless, opens the quit dialog with the back key and compares rendered
 * pixels with palette colours. The other two put a dialog system with the real look on a bare
 * canvas, then press its controls or compare the rects of its parts. Pixels and rects are read
 * only after a frame has run on the opened dialog. The pixel helpers turn world rects, which count
 * y upwards, into device rows, which count downwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/scene/Canvas.h"
#include "support/GameSceneHarness.h"
#include "support/SceneDriver.h"
#include "ui/DialogLook.h"
#include "ui/DialogToggle.h"
#include "ui/ButtonSettings.h"
#include "ui/DialogSystem.h"
#include "ui/DialogWindow.h"

namespace {

using KivvyTest::GameSceneHarness;

constexpr int SCALE = 4; // 1280 x 720 over the 320 x 180 reference

// An unknown name yields the clear colour instead of an error, so a misspelt name shows up as a
// failed colour comparison.
std::uint32_t PaletteArgb(const GameSceneHarness& harness, const char* name) {
    (void)harness;
    return KivvyTest::TestAssets().Colors().Find(name).value_or(Engine::Color::Clear()).ToArgb();
}

// Device pixel under an art pixel of a node's rect, counted from its bottom-left corner.
std::uint32_t ArgbInside(GameSceneHarness& harness, const Engine::Node& node, int artX, int artY) {
    // Adding half of SCALE aims at the middle of the art pixel: art pixel (3, 4) lies 3 * 4 + 2 =
    // 14 device pixels right of the corner and 4 * 4 + 2 = 18 above it. The flip uses a height of
    // 720, so the harness must run at 1280 x 720.
    const Engine::FloatRect world = node.WorldRect();
    const int x = static_cast<int>(std::floor(world.x)) + artX * SCALE + SCALE / 2;
    const int yUp = static_cast<int>(std::floor(world.y)) + artY * SCALE + SCALE / 2;
    return harness.Headless().ArgbAt(x, 720 - 1 - yUp);
}

// Counts device pixels, not art pixels: at scale 4 one art pixel of the colour adds 16. Only exact
// matches count, so blended pixels are left out. The right and top edges are exclusive.
int CountInside(GameSceneHarness& harness, const Engine::Node& node, std::uint32_t argb) {
    const Engine::FloatRect world = node.WorldRect();
    int count = 0;
    for (int y = static_cast<int>(world.y); y < static_cast<int>(world.y + world.height); ++y) {
        for (int x = static_cast<int>(world.x); x < static_cast<int>(world.x + world.width); ++x) {
            count += harness.Headless().ArgbAt(x, 720 - 1 - y) == argb ? 1 : 0;
        }
    }
    return count;
}

// Where a test may leave its picture for a person to look at.
void KeepScreenshot(GameSceneHarness& harness, const char* file) {
    if (const char* folder = std::getenv("KIVVY_SCREENSHOTS")) {
        (void)harness.Headless().SaveScreenshot(std::filesystem::path(folder) / file);
    }
}

// The same optional picture for tests that run on a scene driver instead of the game harness.
void KeepScreenshotOf(KivvyTest::SceneDriver& driver, const char* file) {
    if (const char* folder = std::getenv("KIVVY_SCREENSHOTS")) {
        (void)driver.Screenshot(std::filesystem::path(folder) / file);
    }
}

TEST(DialogLookTest, TheQuitDialogIsDrawnWithItsTextAndAYellowYesAndItsYesQuits) {
    // The controller opens the quit dialog on the back key only once the forced tutorial is finished.
    GameSceneHarness harness({.tutorialFinished = true, .screen = {1280, 720}});
    harness.Start();
    harness.PressBack();
    // One frame is needed for the opened dialog to be drawn before its pixels are read.
    harness.Advance(1.0 / 60.0);
    KeepScreenshot(harness, "quit_dialog.png");

    Kivvy::DialogWindow* quit = Kivvy::DialogSystem::TopDialog();
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->Header(), "Quit game");
    Kivvy::ButtonSettings* no = quit->ButtonAt(0);
    Kivvy::ButtonSettings* yes = quit->ButtonAt(1);
    ASSERT_NE(no, nullptr);
    ASSERT_NE(yes, nullptr);
    EXPECT_EQ(yes->Label(), "YES");

    // The faces, left of the centred labels; the yellow one is the game's sunflower.
    EXPECT_EQ(ArgbInside(harness, *yes, 3, 4), PaletteArgb(harness, "sunflower"));
    EXPECT_EQ(ArgbInside(harness, *no, 3, 4), PaletteArgb(harness, "concrete"));
    EXPECT_LT(no->WorldRect().x + no->WorldRect().width, yes->WorldRect().x) << "NO left of YES";

    // The question is drawn in dark letters on the cream window; the header in light ones on its band.
    const auto* text = dynamic_cast<Engine::Text*>(&quit->ContentContainer().Child(0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "Are you sure want to quit the game?");
    // More than 100 device pixels is a little over six art pixels, enough to show that letters are
    // there without depending on their exact shapes.
    EXPECT_GT(CountInside(harness, *text, PaletteArgb(harness, "ink")), 100);
    EXPECT_GT(CountInside(harness, *text, PaletteArgb(harness, "cream")), 100);
    const Engine::Node* band = quit->Find("Frame/HeaderBand");
    ASSERT_NE(band, nullptr);
    EXPECT_GT(CountInside(harness, *band, PaletteArgb(harness, "snow")), 50);

    // Everything else lies under the tint.
    EXPECT_NE(harness.Headless().ArgbAt(4, 700), PaletteArgb(harness, "sand"));

    // The click is made on the button directly, without going through a pointer position, and must
    // ask for exactly one quit.
    yes->Click();
    EXPECT_EQ(harness.quitRequests, 1);
}

TEST(DialogLookTest, APlayerPressesTheButtonsAndTogglesOfADressedDialog) {
    KivvyTest::SceneDriver driver;
    driver.Canvas().AddChild<Kivvy::DialogSystem>("DialogSystem", std::make_shared<Kivvy::DialogLook>(driver.Assets()));
    driver.Step();
    std::vector<std::string> events;
    Kivvy::ButtonData keep;
    keep.label = "KEEP";
    keep.color = Kivvy::ButtonColor::Green;
    keep.action = [&events] { events.push_back("keep"); };
    keep.postAction = Kivvy::DialogButtonPostAction::Close;
    Kivvy::DialogWindow* window = Kivvy::DialogSystem::ToggleDialog(
        "Sound", nullptr, "Choose what you hear.",
        {{true, "Music", [&events](bool on) { events.push_back(on ? "music on" : "music off"); }}}, {keep});
    ASSERT_NE(window, nullptr);
    driver.Step();
    KeepScreenshotOf(driver, "toggle_dialog.png");

    auto* toggle = window->FindInChildren<Kivvy::DialogToggle>();
    ASSERT_NE(toggle, nullptr);
    // The press goes to the box as a player's would and must hit something. Music starts on, so a
    // single press turns it off and reports false to the callback.
    ASSERT_TRUE(driver.Press(*toggle->FindChild("Box")));
    EXPECT_FALSE(toggle->IsOn());
    // The click closes the window, face and all, so the press reports nothing left to have hit.
    (void)driver.Press(*window->ButtonAt(0)->FindChild("Face"));
    // The order matters as well as the content: the toggle reports when it is pressed, not when
    // the dialog is closed.
    EXPECT_EQ(events, (std::vector<std::string>{"music off", "keep"}));
    driver.Step();
    EXPECT_FALSE(Kivvy::DialogSystem::IsDialogVisible());
}

TEST(DialogLookTest, ContentHandedOverInPlaceIsInsideTheWindowItSizes) {
    KivvyTest::SceneDriver driver;
    driver.Canvas().AddChild<Kivvy::DialogSystem>("DialogSystem", std::make_shared<Kivvy::DialogLook>(driver.Assets()));
    auto& content = driver.Canvas().AddChild<Engine::Image>("Authored");
    // The content is 60 units high and must still be 60 * 4 = 240 device pixels high inside the
    // window, so the window fits itself around the content and does not stretch it.
    content.Rect().Place({0, 0}, {}, {120, 60});
    driver.Step();

    Kivvy::DialogWindow* window =
        Kivvy::DialogSystem::Dialog("Authored", nullptr, content, {Kivvy::DialogSystem::OK_BUTTON});
    ASSERT_NE(window, nullptr);
    // The rects below are read after this step so that the window has been laid out around its new
    // content.
    driver.Step();
    const Engine::Node* frame = window->FindChild("Frame");
    ASSERT_NE(frame, nullptr);
    const Engine::FloatRect outer = frame->WorldRect();
    const Engine::FloatRect inner = content.WorldRect();
    EXPECT_EQ(inner.height, 60 * SCALE);
    // The content's lower edge may touch the top of the button row but not reach into it.
    EXPECT_GE(inner.y, window->ButtonsContainer().WorldRect().y + window->ButtonsContainer().WorldRect().height);
    EXPECT_LE(inner.y + inner.height, outer.y + outer.height);
    EXPECT_GE(inner.x, outer.x);
    EXPECT_LE(inner.x + inner.width, outer.x + outer.width);
}

} // namespace
