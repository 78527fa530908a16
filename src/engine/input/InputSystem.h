#pragma once

#include <map>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/input/Input.h"
#include "engine/input/PointerEvent.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/Node.h"

struct SDL_Window;
union SDL_Event;

namespace Engine {

class Scene;

// Turns raw input (SDL's events, or synthetic ones from tests) into this frame's polling state and routes it
// to the scenes' nodes: presses, clicks and releases to the top-most node that catches the pointer (in
// reverse drawing order, so what covers a node takes its presses); drags to the nearest drag handler above
// it; wheel and pinch to scroll and pinch handlers; keys and text to the focused node. Raw input queues up
// until ProcessFrame, which runs once per frame before the scenes update.
class InputSystem {
public:
    // In screen pixels, as far as a pointer must move before its press becomes a drag.
    static constexpr float DRAG_THRESHOLD_PIXELS = 10;
    // The zoom of one wheel notch.
    static constexpr float WHEEL_ZOOM_STEP = 1.1f;

    InputSystem() = default;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // An SDL event. Window coordinates become output pixels (they differ on high-density screens); mouse
    // events that SDL makes up from touches are dropped, as the touches come on their own. Fingers on a
    // trackpad are not pointers: two of them pinch.
    void HandleSdlEvent(const SDL_Event& event, SDL_Window* window, Vector2Int outputSize);

    // Synthetic input, in screen pixels from the top-left.
    void PressPointer(int id, Vector2 position, PointerKind kind = PointerKind::Touch);
    void MovePointer(int id, Vector2 position);
    void ReleasePointer(int id, Vector2 position);
    void MoveMouse(Vector2 position);
    // Notches of the wheel at a point; with the zoom modifier (Control) it always zooms.
    void Wheel(Vector2 position, float notches, bool zoomModifier = false);
    void Pinch(Vector2 focus, float scale, PinchSource source = PinchSource::Trackpad);
    void PressKey(Key key, bool repeat = false);
    void ReleaseKey(Key key);
    void TypeText(std::string text);

    // Applies what arrived since the last frame, in arrival order. Scenes are given bottom first, as they
    // draw; the top one is tried first.
    void ProcessFrame(std::span<Scene* const> scenes);
    bool HasPendingInput() const { return !pending.empty(); }

    const Input& State() const { return state; }
    // The node that has the keyboard focus, if any.
    Node* Focused() const { return focused.Get(); }
    void SetFocus(Node* node);
    // What the last press of any pointer was over, and the node that took it (its press or click handler).
    Node* LastPressHit() const { return lastPressHit.Get(); }
    Node* LastPressTarget() const { return lastPressTarget.Get(); }
    // Whether a pointer has a press in progress.
    bool IsPointerDown(int id) const { return presses.count(id) != 0; }

    // The back key (Escape on desktop) went down.
    Event<> onBack;
    // Any key went down, repeats left out.
    Event<Key> onKeyDown;

private:
    struct Raw {
        enum class Kind : std::uint8_t { Press, Move, Release, MouseMove, Wheel, Pinch, KeyDown, KeyUp, Text };
        Kind kind = Kind::Move;
        int pointer = 0;
        PointerKind pointerKind = PointerKind::Mouse;
        Vector2 position = {};
        float amount = 0;  // wheel notches or pinch scale
        bool flag = false; // zoom modifier or key repeat
        PinchSource source = PinchSource::Trackpad;
        Key key = Key::Escape;
        std::string text = {};
    };
    struct TrackpadFinger {
        long long id = 0;
        Vector2 position = {};
    };

    void Apply(const Raw& raw);
    void Press(const Raw& raw);
    void Move(const Raw& raw);
    void Release(const Raw& raw);
    void Scroll(const Raw& raw);
    void Zoom(const Raw& raw);
    void KeyDown(const Raw& raw);
    void ReleaseFocusIfLet(IFocusHandler& handler);
    Node* Raycast(Vector2 position) const;
    PointerState& StateOf(int id, PointerKind kind);
    int TouchPointerId(long long finger, bool allocate);
    void TrackpadFingerMoved(long long finger, Vector2 normalised, bool down, bool up);

    Input state;
    std::vector<Raw> pending;
    std::vector<Scene*> frameScenes; // the scenes of the frame being processed, top first
    std::map<int, PointerEvent> presses;
    std::map<long long, int> touchIds; // SDL finger -> pointer id
    std::vector<TrackpadFinger> trackpadFingers;
    float trackpadSpread = 0;
    bool zoomModifierHeld = false;
    Weak<Node> focused;
    Weak<Node> lastPressHit;
    Weak<Node> lastPressTarget;
};

} // namespace Engine
