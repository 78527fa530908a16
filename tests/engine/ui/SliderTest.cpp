/*
 * Moves a slider by pointer and by code and checks its value and the changes it reports. The
 * fixture records each reported value in order, and the tests give pointer positions as distances
 * from the slider's left end. A press sets the value from its place along the 320 screen pixels.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/Canvas.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Widgets.h"
#include "support/SceneDriver.h"

namespace {

// A slider from 0 to 10, 80 art pixels (320 screen pixels) long, in the middle of the screen.
class SliderTest : public ::testing::Test {
protected:
    SliderTest() {
        slider = &Engine::AddSlider(driver.Canvas(), "Volume", driver.Assets());
        slider->SetRange(0, 10);
        link = slider->onValueChanged.Add([this](float value) { values.push_back(value); });
        driver.Step();
        // The centre less half of the 320 pixels.
        left = driver.ScreenPointOf(*slider) - Engine::Vector2{160, 0};
    }

    KivvyTest::SceneDriver driver;
    Engine::Slider* slider = nullptr;
    Engine::Vector2 left;
    std::vector<float> values;
    Engine::ScopedConnection link;
};

TEST_F(SliderTest, PressingAndDraggingSetWholeNumbers) {
    // 0.74 of the range from 0 to 10 is 7.4, rounded to 7.
    driver.PressAt(left + Engine::Vector2{0.74f * 320, 0});
    EXPECT_EQ(slider->Value(), 7);
    // A drag follows the finger at once and ends past the end, at the maximum.
    driver.Drag(left + Engine::Vector2{0.3f * 320, 0}, left + Engine::Vector2{400, 0}, 4);
    EXPECT_EQ(slider->Value(), 10);
    // The drag starts at 96 and moves 76 pixels a step: 96, 172, 248, 324 and 400 give 3, 5, 8, 10
    // and 10. The last is no change and is not reported.
    EXPECT_EQ(values, (std::vector<float>{7, 3, 5, 8, 10}));
    EXPECT_FLOAT_EQ(slider->Handle().WorldCenter().x, driver.ScreenPointOf(*slider).x + 160);
}

TEST_F(SliderTest, SettingKeepsTheRangeAndCanStayQuiet) {
    slider->SetValue(12.6f);
    slider->SetValue(-3);
    slider->SetValueWithoutNotify(4.4f);
    EXPECT_EQ(slider->Value(), 4);
    // 12.6 and -3 are brought into the range before they are reported. The quiet 4.4 sets 4 and
    // leaves no entry.
    EXPECT_EQ(values, (std::vector<float>{10, 0}));
    slider->SetWholeNumbers(false);
    slider->SetNormalizedValue(0.25f);
    EXPECT_FLOAT_EQ(slider->Value(), 2.5f);
    slider->SetInteractable(false);
    // At 300 of 320 pixels this would give about 9.4 if the slider took the press.
    driver.PressAt(left + Engine::Vector2{300, 0});
    EXPECT_FLOAT_EQ(slider->Value(), 2.5f);
}

} // namespace
