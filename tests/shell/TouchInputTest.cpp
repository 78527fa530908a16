/*
 * Checks that the list of active touches follows the pointers of an input system between Enable
 * and Disable.
 */
#include <gtest/gtest.h>

#include <span>

#include "engine/input/InputSystem.h"
#include "shell/TouchInput.h"

using namespace Kivvy;

TEST(TouchInputTest, ListsTheFingersThatAreDown) {
    Engine::InputSystem input;
    EXPECT_TRUE(TouchInput::Active().empty()) << "nothing before it is enabled";
    TouchInput::Enable(input.State());

    input.PressPointer(0, {10, 10});
    input.PressPointer(1, {20, 20});
    input.PressPointer(Engine::MOUSE_POINTER_ID, {5, 5}, Engine::PointerKind::Mouse);
    input.ProcessFrame({});
    // ASSERT ends the test on a wrong size, since the next line indexes element 1.
    ASSERT_EQ(TouchInput::Active().size(), 2u) << "the mouse is not a finger";
    EXPECT_EQ(TouchInput::Active()[1].id, 1);

    input.ReleasePointer(0, {10, 10});
    input.ProcessFrame({});
    ASSERT_EQ(TouchInput::Active().size(), 1u) << "a finger lifted this frame is no longer down";
    EXPECT_EQ(TouchInput::Active()[0].id, 1);

    // Finger 1 is still down here, so the list empties because of Disable and not a release.
    TouchInput::Disable();
    EXPECT_TRUE(TouchInput::Active().empty());
}
