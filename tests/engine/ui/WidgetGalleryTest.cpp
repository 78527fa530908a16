/*
 * Lays out the widgets of the engine on one panel and checks a few things about the drawn picture.
 * The fixture builds the scene from back to front: backdrop, panel, rows of controls on the left
 * and a framed list of jobs at the bottom right. The test then holds one button down and scrolls
 * the list, so that both states are on screen together. With an environment variable set, it also
 * saves a screenshot for a person to look at.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/LayoutGroup.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Widgets.h"
#include "support/SceneDriver.h"

namespace {

using Engine::Vector2;

// A name that is not among the colours gives white and no error.
Engine::Color Named(const Engine::Assets& assets, const char* name) {
    return assets.Colors().Find(name).value_or(Engine::Color::White());
}

// Every widget on one panel, as a person sees them at scale 4.
class WidgetGalleryTest : public ::testing::Test {
protected:
    WidgetGalleryTest() {
        const Engine::Assets& assets = driver.Assets();
        Engine::Canvas& canvas = driver.Canvas();
        auto& backdrop = canvas.AddChild<Engine::Image>("Backdrop");
        // Fills the canvas behind the panel, which leaves a border of 8 on each side where the
        // backdrop shows.
        backdrop.Rect().Stretch();
        backdrop.SetColor(Named(assets, "sky"));
        auto& panel = canvas.AddChild<Engine::Image>("Panel", &assets.GetSprite("ui/panel"));
        panel.SetType(Engine::ImageType::Sliced);
        panel.Rect().Stretch(8, 8, 8, 8);

        const std::pair<const char*, Engine::WidgetColor> colors[] = {{"YES", Engine::WidgetColor::Yellow},
                                                                      {"GO", Engine::WidgetColor::Green},
                                                                      {"NO", Engine::WidgetColor::Red},
                                                                      {"CANCEL", Engine::WidgetColor::Grey},
                                                                      {"INFO", Engine::WidgetColor::Blue}};
        // Each button is 52 wide and starts 58 after the last, which leaves a gap of 6: 12, 70,
        // 128, 186 and 244.
        float x = 12;
        for (const auto& [label, color] : colors) {
            auto& button = Engine::AddButton(panel, label, label, color, assets);
            button.Rect().Place({0, 1}, {x, -10}, {52, 16});
            x += 58;
        }
        // The second row starts at -32, since the first begins at -10 and is 16 high, with a gap
        // of 6 again. This button shows the disabled look.
        auto& disabled = Engine::AddButton(panel, "Locked", "LOCKED", Engine::WidgetColor::Yellow, assets);
        disabled.Rect().Place({0, 1}, {12, -32}, {52, 16});
        disabled.SetInteractable(false);
        // Kept in a member because the test holds it down later. Its x of 70 lines it up with the
        // second button above.
        pressed = &Engine::AddButton(panel, "Pressed", "PRESSED", Engine::WidgetColor::Yellow, assets);
        pressed->Rect().Place({0, 1}, {70, -32}, {52, 16});

        auto& music = Engine::AddToggle(panel, "Music", "MUSIC", assets);
        music.Rect().Place({0, 1}, {12, -56}, {9, 9});
        music.SetIsOn(true);
        auto& sound = Engine::AddToggle(panel, "Sound", "SOUND", assets);
        sound.Rect().Place({0, 1}, {12, -70}, {9, 9});

        auto& volume = Engine::AddSlider(panel, "Volume", assets);
        volume.Rect().Place({0, 1}, {12, -86}, {96, 9});
        volume.SetValue(6);

        // Left empty so that its placeholder shows; the field below it shows real text.
        auto& name = Engine::AddInputField(panel, "Name", "YOUR NAME", assets);
        name.Rect().Place({0, 1}, {12, -102}, {96, 13});
        auto& filled = Engine::AddInputField(panel, "Filled", "", assets);
        filled.Rect().Place({0, 1}, {12, -120}, {96, 13});
        filled.SetText("TRUCKER JOE");

        // The list scrolls inside a dark frame, clipped within its border.
        auto& frame = panel.AddChild<Engine::Image>("JobsFrame", &assets.GetSprite("ui/panel_dark"));
        frame.SetType(Engine::ImageType::Sliced);
        // Tied to the panel's bottom right corner, 10 in from both edges, so it stays clear of the
        // controls on the left.
        frame.Rect().Place({1, 0}, {-10, 10}, {150, 100});
        auto& list = Engine::AddScrollList(frame, "Jobs", Engine::Axis::Vertical, 2);
        // Set in by 2 on every side, which leaves a view 96 high inside the frame of 100.
        list.Rect().Stretch(2, 2, 2, 2);
        list.Content().GetLayoutGroup()->padding = {1, 1, 1, 1};
        const char* cities[] = {"SAN DIEGO", "PHOENIX", "TUCSON", "EL PASO", "DALLAS", "AUSTIN", "HOUSTON"};
        int i = 0;
        // Seven cards of 18 are at least 126 high in a view of 96, so the list has room to scroll,
        // which the test relies on.
        for (const char* city : cities) {
            auto& card = list.Content().AddChild<Engine::Image>(city, &assets.GetSprite("ui/panel"));
            card.SetType(Engine::ImageType::Sliced);
            card.Element().preferredHeight = 18;
            // The sprite tag puts an icon between the city and its number. The numbers start at
            // 120 and rise by 35 a card, up to 330 for the last.
            auto& text = card.AddChild<Engine::Text>("City", std::string(city) + "  <sprite=2> " +
                                                                 std::to_string(120 + 35 * i++));
            // The inset of 40 keeps the text clear of the button, which takes up 33 from the right
            // edge: 30 wide and 3 away from it.
            text.Rect().Stretch(4, 2, 40, 2);
            text.SetAlignment(Engine::HorizontalAlignment::Left, Engine::VerticalAlignment::Middle);
            text.SetColor(Named(assets, "ink"));
            auto& take = Engine::AddButton(card, "Take", "GO", Engine::WidgetColor::Green, assets);
            take.Rect().Place({1, 0.5f}, {-3, 0}, {30, 14});
            // With the pivot at the middle of its right side, the button's offset of -3 is
            // measured from that side and not from its centre.
            take.Rect().pivot = {1, 0.5f};
        }
        driver.Step();
    }

    KivvyTest::SceneDriver driver;
    Engine::Button* pressed = nullptr;
};

TEST_F(WidgetGalleryTest, EveryWidgetDrawsWithItsAuthoredLook) {
    const Vector2 at = driver.ScreenPointOf(*pressed);
    // Pointer 5 goes down and is not released, so the button has to stay in its pressed frame
    // while the list is dragged.
    driver.Input().PressPointer(5, at, Engine::PointerKind::Touch);
    driver.Drag("Canvas/Panel/JobsFrame/Jobs", {0, -30}, 3);
    driver.Step();
    ASSERT_TRUE(pressed->IsPressed());
    // Saved only when the variable names a folder. Without it the test writes no picture, and the
    // checks below run either way.
    if (const char* folder = std::getenv("KIVVY_SCREENSHOT_DIR")) {
        EXPECT_TRUE(driver.Screenshot(std::filesystem::path(folder) / "widget_gallery.png"));
    }
    // The pressed frame shows the backdrop's panel through its clear top row.
    const Engine::IntRect top{static_cast<int>(at.x), static_cast<int>(at.y) - 8 * 4 + 1, 1, 1};
    // The button is 16 art pixels high, so its top edge is 8 * 4 = 32 screen pixels above the
    // centre. One pixel further down is still within the top art row, which is four screen pixels
    // high. An ink colour there would mean that the row is not clear.
    EXPECT_NE(driver.Headless().PixelAt(top.x, top.y), Named(driver.Assets(), "ink"));
    auto& list = driver.Get<Engine::ScrollView>("Canvas/Panel/JobsFrame/Jobs");
    // Proves that the list really moved while the other pointer was held, so the picture shows it
    // part way down.
    EXPECT_GT(list.ContentPosition().y, 0);
}

} // namespace
