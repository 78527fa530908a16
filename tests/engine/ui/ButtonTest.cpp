/*
 * Drives one button through simulated presses and checks its click listeners, its sprites and its
 * label. The fixture builds the button on the driver's canvas and runs a step before each test.
 * Press does a whole press by path and reports whether the target took it, which is a separate
 * matter from whether a click followed. Tests that need the state in between press and release the
 * pointer themselves, with a step after each.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Assets.h"
#include "engine/render/Text.h"
#include "engine/scene/Canvas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widgets.h"
#include "support/SceneDriver.h"

namespace {

class ButtonTest : public ::testing::Test {
protected:
    ButtonTest() {
        button = &Engine::AddButton(driver.Canvas(), "Ok", "OK", Engine::WidgetColor::Yellow, driver.Assets());
        driver.Step();
    }

    KivvyTest::SceneDriver driver;
    Engine::Button* button = nullptr;
};

TEST_F(ButtonTest, ListenersRunInTheOrderAddedAndLeaveByTheirHandle) {
    std::vector<std::string> calls;
    // A plain Connection is only a handle, passed back to Remove below; the scoped ones are cut
    // with Disconnect. Both ways are tried.
    Engine::Connection first = button->onClick.Add([&calls] { calls.push_back("first"); });
    Engine::ScopedConnection second = button->onClick.Add([&calls] { calls.push_back("second"); });
    Engine::ScopedConnection third = button->onClick.Add([&calls] { calls.push_back("third"); });
    ASSERT_TRUE(driver.Press("Canvas/Ok"));
    button->onClick.Remove(first);
    second.Disconnect();
    ASSERT_TRUE(driver.Press("Canvas/Ok"));
    // The first press logs all three in the order added, the second only "third".
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "third", "third"}));
}

TEST_F(ButtonTest, ANonInteractableButtonTakesThePressButDoesNotClick) {
    int clicks = 0;
    Engine::ScopedConnection link = button->onClick.Add([&clicks] { ++clicks; });
    button->SetInteractable(false);
    driver.Step();
    EXPECT_TRUE(driver.Press("Canvas/Ok")) << "it still covers what lies below";
    EXPECT_EQ(button->GetSprite(), &driver.Assets().GetSprite("widgets/button_disabled"));
    // Calling Click directly is held back as well, not only a press from the pointer.
    button->Click();
    EXPECT_EQ(clicks, 0);
    button->SetInteractable(true);
    EXPECT_TRUE(driver.Press("Canvas/Ok"));
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, WhilePressedItShowsItsPressedFrameAndTheLabelOnePixelLower) {
    const Engine::Text* label = button->Label();
    ASSERT_NE(label, nullptr);
    // Measured before the press, as the reference for both the shift and the return.
    const float restingY = label->WorldCenter().y;
    const Engine::Vector2 at = driver.ScreenPointOf(*button);

    // Pressed without a release, so the step below shows the button while it is held.
    driver.Input().PressPointer(Engine::MOUSE_POINTER_ID, at, Engine::PointerKind::Mouse);
    driver.Step();
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(button->GetSprite(), &driver.Assets().GetSprite("widgets/button_yellow_pressed"));
    // One art pixel: four screen pixels at scale 4.
    EXPECT_FLOAT_EQ(label->WorldCenter().y, restingY - 4);

    driver.Input().ReleasePointer(Engine::MOUSE_POINTER_ID, at);
    driver.Step();
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(button->GetSprite(), &driver.Assets().GetSprite("widgets/button_yellow"));
    EXPECT_FLOAT_EQ(label->WorldCenter().y, restingY);
}

TEST_F(ButtonTest, AClonedButtonKeepsItsLookAndLabelButNotTheListeners) {
    int clicks = 0;
    Engine::ScopedConnection link = button->onClick.Add([&clicks] { ++clicks; });
    // The copy needs its own name to be found by path, and its own place so that the press does
    // not land on the original.
    Engine::Button& copy = Engine::Instantiate(*button, driver.Canvas());
    copy.SetName("Copy");
    copy.Rect().anchoredPosition = {0, 40};
    driver.Step();
    ASSERT_NE(copy.Label(), nullptr);
    EXPECT_EQ(copy.Label()->GetText(), "OK");
    EXPECT_TRUE(driver.Press("Canvas/Copy"));
    // The press was taken, yet the listener stays with the original: a copy needs listeners of its
    // own.
    EXPECT_EQ(clicks, 0);
}

} // namespace
