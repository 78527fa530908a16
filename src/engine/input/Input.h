#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

// The keys the game reads. Back is the device's back key; Escape counts as it on desktop.
enum class Key : std::uint8_t {
    Escape,
    Back,
    Enter,
    Backspace,
    Delete,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    Tab,
    Space,
    LeftControl,
    RightControl,
    Count
};

// Pointer ids: touches count 0, 1, 2... in the order fingers land (a lifted finger frees its id); the mouse's
// left button is MOUSE_POINTER_ID.
inline constexpr int MOUSE_POINTER_ID = -1;

enum class PointerKind : std::uint8_t { Mouse, Touch };

// One pointer this frame. Positions are screen pixels from the top-left corner.
struct PointerState {
    int id = 0;
    PointerKind kind = PointerKind::Mouse;
    Vector2 position;
    Vector2 pressPosition;
    Vector2 delta; // moved this frame
    bool pressedThisFrame = false;
    bool releasedThisFrame = false;
    bool down = false; // false only on the frame it was released
};

// This frame's keys, pointers, wheel and typed text, for polling: "pressed this frame" holds for exactly the
// frame in which the press arrived. The input system writes it between frames.
class Input {
public:
    bool GetKey(Key key) const { return held.test(Index(key)); }
    bool GetKeyDown(Key key) const { return pressed.test(Index(key)); }
    bool GetKeyUp(Key key) const { return released.test(Index(key)); }
    // Escape or the device back key, pressed this frame.
    bool BackPressed() const { return GetKeyDown(Key::Escape) || GetKeyDown(Key::Back); }

    // Pointers that are down, or were released this frame, in the order they went down.
    const std::vector<PointerState>& Pointers() const { return pointers; }
    const PointerState* Pointer(int id) const;
    int TouchCount() const;
    // Where the mouse is, whether or not a button is down.
    Vector2 MousePosition() const { return mousePosition; }
    // Wheel notches this frame, positive away from the user.
    float WheelDelta() const { return wheelDelta; }
    // Text typed this frame, UTF-8.
    std::string_view TypedText() const { return typed; }
    // Whether anything at all arrived this frame.
    bool AnyActivity() const { return activity; }

private:
    friend class InputSystem;
    static std::size_t Index(Key key) { return static_cast<std::size_t>(key); }
    // The start of a frame: what was "this frame" is over.
    void BeginFrame();

    static constexpr std::size_t KEY_COUNT = static_cast<std::size_t>(Key::Count);
    std::bitset<KEY_COUNT> held;
    std::bitset<KEY_COUNT> pressed;
    std::bitset<KEY_COUNT> released;
    std::vector<PointerState> pointers;
    Vector2 mousePosition;
    float wheelDelta = 0;
    std::string typed;
    bool activity = false;
};

} // namespace Engine
