/*
 * Builds SDL events by hand and feeds them to the engine's input, to check that mouse, touch, keys
 * and text are translated properly. Clicks are counted on a button in the middle of the screen;
 * the other results are read from the scene's Input after a Step.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/scene/Canvas.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Widgets.h"
#include "support/SceneDriver.h"

namespace {

// The device number tells real mouse events from those SDL derives from touches, which carry
// SDL_TOUCH_MOUSEID.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event event{};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.which = which;
    event.button.x = x;
    event.button.y = y;
    return event;
}

// SDL gives finger positions as fractions of the window, from 0 to 1, unlike the pixels of the
// mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = 77;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

SDL_Event KeyDown(SDL_Keycode key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    return event;
}

// SDL's own events, fed in as the frame loop feeds them, on a screen with one button in its middle.
class SdlInputTest : public ::testing::Test {
protected:
    SdlInputTest() {
        button = &Engine::AddButton(driver.Canvas(), "Go", "GO", Engine::WidgetColor::Green, driver.Assets());
        link = button->onClick.Add([this] { ++clicks; });
        driver.Step();
    }
    // The size turns finger fractions into pixels: 0.5 of 1280 x 720 is 640, 360.
    void Feed(const SDL_Event& event) { driver.Input().HandleSdlEvent(event, nullptr, {1280, 720}); }

    KivvyTest::SceneDriver driver;
    Engine::Button* button = nullptr;
    int clicks = 0;
    Engine::ScopedConnection link;
};

TEST_F(SdlInputTest, MouseAndFingersPressThroughTheSameRouting) {
    Feed(MouseButton(SDL_MOUSEBUTTONDOWN, 640, 360));
    Feed(MouseButton(SDL_MOUSEBUTTONUP, 640, 360));
    driver.Step();
    EXPECT_EQ(clicks, 1);

    // Mouse events that SDL makes up from a touch are dropped; the touch itself counts once.
    Feed(Finger(SDL_FINGERDOWN, 9001, 0.5f, 0.5f));
    Feed(MouseButton(SDL_MOUSEBUTTONDOWN, 640, 360, SDL_TOUCH_MOUSEID));
    driver.Step();
    // SDL's finger id, 9001 here, is not passed on; pointers get small numbers of their own.
    const Engine::PointerState* touch = driver.Scene().GetInput().Pointer(0);
    ASSERT_NE(touch, nullptr) << "the first finger is pointer 0";
    EXPECT_EQ(touch->kind, Engine::PointerKind::Touch);
    EXPECT_EQ(touch->position, (Engine::Vector2{640, 360}));
    Feed(Finger(SDL_FINGERUP, 9001, 0.5f, 0.5f));
    Feed(MouseButton(SDL_MOUSEBUTTONUP, 640, 360, SDL_TOUCH_MOUSEID));
    driver.Step();
    // One click from the mouse and one from the touch. Had the made-up mouse events counted, there
    // would be more.
    EXPECT_EQ(clicks, 2);
}

TEST_F(SdlInputTest, KeysAndTextReachPollingAndTheFocusedField) {
    Engine::InputField& field = Engine::AddInputField(driver.Canvas(), "Name", "", driver.Assets());
    // Moved off the middle, where the other button would overlap it.
    field.Rect().anchoredPosition = {0, 40};
    driver.Step();
    // The press gives the field the focus, without which the text below would not reach it.
    ASSERT_TRUE(driver.Press("Canvas/Name"));
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // Four bytes in UTF-8, well within SDL's fixed text buffer.
    std::strcpy(text.text.text, "ÉVA");
    Feed(text);
    Feed(KeyDown(SDLK_ESCAPE));
    driver.Step();
    EXPECT_EQ(field.GetText(), "ÉVA");
    EXPECT_EQ(driver.Scene().GetInput().TypedText(), "ÉVA");
    EXPECT_TRUE(driver.Scene().GetInput().BackPressed());
    Feed(KeyDown(SDLK_AC_BACK));
    driver.Step();
    EXPECT_TRUE(driver.Scene().GetInput().GetKeyDown(Engine::Key::Back));
}

} // namespace
