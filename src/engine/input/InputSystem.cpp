/*
 * Translates SDL events into queued raw records, then replays them against the scene nodes once
 * per frame. The translating half filters devices, converts coordinates and numbers fingers, and
 * calls no node. ProcessFrame takes the queue, and Apply passes each record to the step for its
 * kind, which updates the polling state and calls the handler interfaces it finds. A press stores
 * a PointerEvent in presses under its pointer id; moves and releases look it up there and do
 * nothing without it. Raycasts find nodes only while ProcessFrame runs, as the scene list is
 * emptied at its end.
 */
#include "engine/input/InputSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/scene/Scene.h"

namespace Engine {
namespace {

// Hands an event to a node when it is still alive and active and implements the handler.
template <class Handler, class Call> bool Send(Node* node, Call call) {
    if (node == nullptr || !node->ActiveInHierarchy()) {
        return false;
    }
    // Handler interfaces are not bases of Node, so this casts sideways on the object's real type
    // and gives null where the node lacks the interface.
    auto* handler = dynamic_cast<Handler*>(node);
    if (handler == nullptr) {
        return false;
    }
    call(*handler);
    return true;
}

// Goes by keycode, so by the symbol of the keyboard layout and not the physical position. Unlisted
// keys give nullopt and the caller drops them; letters therefore reach nodes only as text input.
std::optional<Key> KeyFromSdl(SDL_Keycode code) {
    switch (code) {
    case SDLK_ESCAPE:
        return Key::Escape;
    case SDLK_AC_BACK:
        return Key::Back;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Enter;
    case SDLK_BACKSPACE:
        return Key::Backspace;
    case SDLK_DELETE:
        return Key::Delete;
    case SDLK_LEFT:
        return Key::Left;
    case SDLK_RIGHT:
        return Key::Right;
    case SDLK_UP:
        return Key::Up;
    case SDLK_DOWN:
        return Key::Down;
    case SDLK_HOME:
        return Key::Home;
    case SDLK_END:
        return Key::End;
    case SDLK_TAB:
        return Key::Tab;
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_LCTRL:
        return Key::LeftControl;
    case SDLK_RCTRL:
        return Key::RightControl;
    default:
        return std::nullopt;
    }
}

float Spread(const Vector2& a, const Vector2& b) {
    return Vector2::Distance(a, b);
}

} // namespace

void InputSystem::HandleSdlEvent(const SDL_Event& event, SDL_Window* window, Vector2Int outputSize) {
    // Output pixels per window unit: a window 800 wide with an output of 1600 gives 2, so a click
    // at x 100 lands on 200. Without a window, or with a zero size, the scale stays 1 and nothing
    // is divided by zero.
    Vector2 toOutput{1, 1};
    if (window != nullptr) {
        int width = 0, height = 0;
        SDL_GetWindowSize(window, &width, &height);
        if (width > 0 && height > 0) {
            toOutput = {static_cast<float>(outputSize.x) / width, static_cast<float>(outputSize.y) / height};
        }
    }
    const auto fromWindow = [&toOutput](int x, int y) {
        return Vector2{static_cast<float>(x) * toOutput.x, static_cast<float>(y) * toOutput.y};
    };
    // SDL gives finger positions as fractions of the window, so they scale by the output size
    // directly: 0.25 of 1600 is 400.
    const auto fromNormalised = [&outputSize](float x, float y) {
        return Vector2{x * static_cast<float>(outputSize.x), y * static_cast<float>(outputSize.y)};
    };
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Only the left button presses the pointer; the others end here.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
            return;
        }
        if (event.type == SDL_MOUSEBUTTONDOWN) {
            PressPointer(MOUSE_POINTER_ID, fromWindow(event.button.x, event.button.y), PointerKind::Mouse);
        } else {
            ReleasePointer(MOUSE_POINTER_ID, fromWindow(event.button.x, event.button.y));
        }
        return;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) {
            return;
        }
        // presses is filled only in ProcessFrame, so a press that arrived this frame is still in
        // the queue. Without looking there too, a motion right after it would become a plain
        // MouseMove and the drag would miss it.
        if (presses.count(MOUSE_POINTER_ID) != 0 || std::any_of(pending.begin(), pending.end(), [](const Raw& raw) {
                return raw.kind == Raw::Kind::Press && raw.pointer == MOUSE_POINTER_ID;
            })) {
            MovePointer(MOUSE_POINTER_ID, fromWindow(event.motion.x, event.motion.y));
        } else {
            MoveMouse(fromWindow(event.motion.x, event.motion.y));
        }
        return;
    case SDL_MOUSEWHEEL: {
        if (event.wheel.which == SDL_TOUCH_MOUSEID) {
            return;
        }
        // preciseY keeps fractions of a notch, which smooth-scrolling devices send.
        float notches = event.wheel.preciseY;
        // A flipped direction means the platform has already reversed the sign; negating makes
        // positive mean away from the user again.
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
            notches = -notches;
        }
        // Control is read when the event arrives, not when it is replayed, so letting go of it
        // before ProcessFrame does not change this notch.
        const bool control = (SDL_GetModState() & KMOD_CTRL) != 0;
        Wheel(state.mousePosition, notches, control);
        return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // These are touches SDL makes up from the mouse; taking them would press twice for one
        // click.
        if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) {
            return;
        }
        const long long finger = static_cast<long long>(event.tfinger.fingerId);
        // SDL knows its touch devices only while its video runs; events made up elsewhere count as a screen's.
        const SDL_TouchDeviceType device =
            SDL_WasInit(SDL_INIT_VIDEO) != 0 ? SDL_GetTouchDeviceType(event.tfinger.touchId) : SDL_TOUCH_DEVICE_DIRECT;
        // Positions on an indirect device refer to its own surface and not to the screen, so they
        // cannot be tested against nodes.
        if (device == SDL_TOUCH_DEVICE_INDIRECT_ABSOLUTE || device == SDL_TOUCH_DEVICE_INDIRECT_RELATIVE) {
            TrackpadFingerMoved(finger, {event.tfinger.x, event.tfinger.y}, event.type == SDL_FINGERDOWN,
                                event.type == SDL_FINGERUP);
            return;
        }
        const Vector2 position = fromNormalised(event.tfinger.x, event.tfinger.y);
        if (event.type == SDL_FINGERDOWN) {
            PressPointer(TouchPointerId(finger, true), position, PointerKind::Touch);
        } else if (event.type == SDL_FINGERMOTION) {
            // Only a finger's down hands out an id. A motion whose down never came gets -2 and is
            // dropped.
            const int id = TouchPointerId(finger, false);
            if (id >= 0) {
                MovePointer(id, position);
            }
        } else {
            const int id = TouchPointerId(finger, false);
            if (id >= 0) {
                ReleasePointer(id, position);
                // The id is free as soon as the release is queued. The next finger may reuse it in
                // the same frame, since arrival order keeps the old release ahead of the new
                // press.
                touchIds.erase(finger);
            }
        }
        return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const std::optional<Key> key = KeyFromSdl(event.key.keysym.sym);
        if (!key) {
            return;
        }
        // Tracked besides SDL_GetModState, because key events pushed by hand do not change SDL's
        // modifier state. PressKey does not set it.
        if (*key == Key::LeftControl || *key == Key::RightControl) {
            zoomModifierHeld = event.type == SDL_KEYDOWN;
        }
        if (event.type == SDL_KEYDOWN) {
            PressKey(*key, event.key.repeat != 0);
        } else {
            ReleaseKey(*key);
        }
        return;
    }
    case SDL_TEXTINPUT:
        TypeText(event.text.text);
        return;
    default:
        return;
    }
}

// A finger that already has an id gets the same one back, even with allocate set.
int InputSystem::TouchPointerId(long long finger, bool allocate) {
    const auto found = touchIds.find(finger);
    if (found != touchIds.end()) {
        return found->second;
    }
    if (!allocate) {
        // Negative, so that the callers' id >= 0 test fails.
        return -2;
    }
    // The smallest id no finger holds, as fingers are numbered.
    int id = 0;
    // With fingers on 0, 1 and 2, lifting the second frees 1, and the next finger down gets 1 and
    // not 3.
    for (;;) {
        const bool taken =
            std::any_of(touchIds.begin(), touchIds.end(), [id](const auto& entry) { return entry.second == id; });
        if (!taken) {
            break;
        }
        ++id;
    }
    touchIds[finger] = id;
    return id;
}

// Queues a pinch only while exactly two fingers are known. Its scale is the ratio to the previous
// spread, so a spread going from 0.2 to 0.25 gives 1.25, and successive scales multiply up to the
// whole gesture.
void InputSystem::TrackpadFingerMoved(long long finger, Vector2 normalised, bool down, bool up) {
    auto it = std::find_if(trackpadFingers.begin(), trackpadFingers.end(),
                           [finger](const TrackpadFinger& f) { return f.id == finger; });
    if (up) {
        if (it != trackpadFingers.end()) {
            trackpadFingers.erase(it);
        }
        // Zero means there is no spread to compare with, so the next pair of fingers starts afresh
        // instead of jumping.
        trackpadSpread = 0;
        return;
    }
    if (it == trackpadFingers.end()) {
        // A motion from an unknown finger is taken as its down while there is room for a pair;
        // beyond two, a real down is needed.
        if (!down && trackpadFingers.size() >= 2) {
            return;
        }
        trackpadFingers.push_back({finger, normalised});
        trackpadSpread = 0;
    } else {
        it->position = normalised;
    }
    // A third finger suspends the pinch until one of them lifts.
    if (trackpadFingers.size() != 2) {
        return;
    }
    const float spread = Spread(trackpadFingers[0].position, trackpadFingers[1].position);
    // The first measurement of a pair only sets the baseline. Testing both spreads avoids a
    // division by zero and a scale of zero.
    if (trackpadSpread > 0 && spread > 0) {
        Pinch(state.mousePosition, spread / trackpadSpread, PinchSource::Trackpad);
    }
    trackpadSpread = spread;
}

// This and the feeding methods below only append to the queue; fields they do not name keep the
// defaults of Raw.
void InputSystem::PressPointer(int id, Vector2 position, PointerKind kind) {
    pending.push_back({.kind = Raw::Kind::Press, .pointer = id, .pointerKind = kind, .position = position});
}

// Carries no pointer kind, as Move takes that from the stored press.
void InputSystem::MovePointer(int id, Vector2 position) {
    pending.push_back({.kind = Raw::Kind::Move, .pointer = id, .position = position});
}

void InputSystem::ReleasePointer(int id, Vector2 position) {
    pending.push_back({.kind = Raw::Kind::Release, .pointer = id, .position = position});
}

void InputSystem::MoveMouse(Vector2 position) {
    pending.push_back({.kind = Raw::Kind::MouseMove, .position = position});
}

void InputSystem::Wheel(Vector2 position, float notches, bool zoomModifier) {
    pending.push_back(
        {.kind = Raw::Kind::Wheel, .position = position, .amount = notches, .flag = zoomModifier || zoomModifierHeld});
}

void InputSystem::Pinch(Vector2 focus, float scale, PinchSource source) {
    pending.push_back({.kind = Raw::Kind::Pinch, .position = focus, .amount = scale, .source = source});
}

void InputSystem::PressKey(Key key, bool repeat) {
    pending.push_back({.kind = Raw::Kind::KeyDown, .flag = repeat, .key = key});
}

void InputSystem::ReleaseKey(Key key) {
    pending.push_back({.kind = Raw::Kind::KeyUp, .key = key});
}

void InputSystem::TypeText(std::string text) {
    pending.push_back({.kind = Raw::Kind::Text, .text = std::move(text)});
}

void InputSystem::ProcessFrame(std::span<Scene* const> scenes) {
    state.BeginFrame();
    // Reversed to top first: {world, hud} becomes {hud, world}, the order in which Raycast asks
    // them.
    frameScenes.assign(scenes.rbegin(), scenes.rend());
    // Raycast calls each scene without a null check, so nulls must go here.
    std::erase(frameScenes, nullptr);
    // Handlers may feed more input; that waits for the next frame.
    std::vector<Raw> batch = std::move(pending);
    // A moved-from vector is valid but its contents are unspecified, so it is emptied explicitly.
    pending.clear();
    for (const Raw& raw : batch) {
        state.activity = true;
        Apply(raw);
    }
    // The scenes are borrowed for this call only; keeping the pointers could outlive them.
    frameScenes.clear();
}

void InputSystem::Apply(const Raw& raw) {
    switch (raw.kind) {
    case Raw::Kind::Press:
        Press(raw);
        return;
    case Raw::Kind::Move:
        Move(raw);
        return;
    case Raw::Kind::Release:
        Release(raw);
        return;
    case Raw::Kind::MouseMove:
        state.mousePosition = raw.position;
        return;
    case Raw::Kind::Wheel:
        state.mousePosition = raw.position;
        // Sums the notches of several wheel events, while Scroll still runs for each one.
        state.wheelDelta += raw.amount;
        Scroll(raw);
        return;
    case Raw::Kind::Pinch:
        Zoom(raw);
        return;
    case Raw::Kind::KeyDown:
        KeyDown(raw);
        return;
    case Raw::Kind::KeyUp:
        // A key-up for a key not known as held changes nothing, so released is set only after a
        // matching press.
        if (state.held.test(Input::Index(raw.key))) {
            state.held.reset(Input::Index(raw.key));
            state.released.set(Input::Index(raw.key));
        }
        return;
    case Raw::Kind::Text:
        // Typed text is collected for polling even when no node has the focus.
        state.typed += raw.text;
        if (auto* handler = dynamic_cast<IFocusHandler*>(focused.Get())) {
            handler->OnTextInput(raw.text);
            ReleaseFocusIfLet(*handler);
        }
        return;
    }
}

// The first scene with a hit wins, so scenes below it are not asked.
Node* InputSystem::Raycast(Vector2 position) const {
    for (Scene* scene : frameScenes) {
        if (Node* hit = scene->Raycast(position)) {
            return hit;
        }
    }
    return nullptr;
}

// The kind is used only for a new entry, which is why Press sets it again on one it finds. Entries
// are not removed on release.
PointerState& InputSystem::StateOf(int id, PointerKind kind) {
    for (PointerState& pointer : state.pointers) {
        if (pointer.id == id) {
            return pointer;
        }
    }
    PointerState& added = state.pointers.emplace_back();
    added.id = id;
    added.kind = kind;
    return added;
}

void InputSystem::SetFocus(Node* node) {
    Node* previous = focused.Get();
    // Pressing the node that already has the focus sends it neither a loss nor a gain.
    if (previous == node) {
        return;
    }
    // Changed before OnFocusLost, so a handler that asks for the focused node there sees the new
    // one.
    focused = Weak<Node>(node);
    if (auto* handler = dynamic_cast<IFocusHandler*>(previous)) {
        handler->OnFocusLost();
    }
    // Text input shows the on-screen keyboard where there is one.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        if (focused) {
            SDL_StartTextInput();
        } else {
            SDL_StopTextInput();
        }
    }
    if (auto* handler = dynamic_cast<IFocusHandler*>(focused.Get())) {
        handler->OnFocus();
    }
}

void InputSystem::Press(const Raw& raw) {
    if (presses.count(raw.pointer) != 0) {
        // A press without its release (a lost event): end the old one where it is first.
        Raw release;
        release.kind = Raw::Kind::Release;
        release.pointer = raw.pointer;
        // Ending the press where the pointer was last seen keeps the new position from deciding
        // whether the old press clicks.
        release.position = presses[raw.pointer].position;
        Release(release);
    }
    PointerState& pointer = StateOf(raw.pointer, raw.pointerKind);
    pointer.kind = raw.pointerKind;
    pointer.position = pointer.pressPosition = raw.position;
    pointer.delta = {};
    pointer.pressedThisFrame = true;
    pointer.down = true;
    if (raw.pointerKind == PointerKind::Mouse) {
        state.mousePosition = raw.position;
    }

    // References into a std::map survive changes to its other entries, so this one can be passed
    // to the handlers below.
    PointerEvent& event = presses[raw.pointer];
    event = PointerEvent{};
    event.pointerId = raw.pointer;
    event.kind = raw.pointerKind;
    event.position = event.pressPosition = raw.position;
    event.eligibleForClick = true;
    Node* hit = Raycast(raw.position);
    event.hit = Weak<Node>(hit);
    event.rawPointerPress = Weak<Node>(hit);
    lastPressHit = Weak<Node>(hit);

    // A focus handler anywhere up the chain wins over a forwarder, even a nearer one. The focus
    // moves before the press is delivered, so the old node gets OnFocusLost ahead of
    // OnPointerDown.
    Node* focusTarget = FindHandler<IFocusHandler>(hit);
    if (focusTarget == nullptr) {
        if (auto* forwarder = dynamic_cast<IFocusForwarder*>(FindHandler<IFocusForwarder>(hit))) {
            focusTarget = forwarder->FocusTarget();
        }
    }
    SetFocus(focusTarget);

    // Press, click and drag targets are searched separately and may be three nodes, such as a
    // button inside a draggable list. Without a press handler the click handler stands in, so it
    // can still get OnPointerUp.
    Node* pressHandler = FindHandler<IPointerDownHandler>(hit);
    Node* clickHandler = FindHandler<IPointerClickHandler>(hit);
    event.pointerPress = Weak<Node>(pressHandler != nullptr ? pressHandler : clickHandler);
    event.pointerClick = Weak<Node>(clickHandler);
    event.pointerDrag = Weak<Node>(FindHandler<IDragHandler>(hit));
    lastPressTarget = event.pointerPress;
    if (pressHandler != nullptr) {
        Send<IPointerDownHandler>(pressHandler, [&event](IPointerDownHandler& h) { h.OnPointerDown(event); });
    }
    // Read from the event after OnPointerDown, so a drag target changed there counts.
    Send<IInitializePotentialDragHandler>(
        event.pointerDrag.Get(), [&event](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(event); });
}

void InputSystem::Move(const Raw& raw) {
    const auto found = presses.find(raw.pointer);
    if (found == presses.end()) {
        return;
    }
    PointerState& pointer = StateOf(raw.pointer, found->second.kind);
    // The polling delta sums the moves, while event.delta holds just the latest: moves of 3 and 4
    // pixels give 7 here and two events of 3 and 4.
    pointer.delta += raw.position - pointer.position;
    pointer.position = raw.position;
    if (pointer.kind == PointerKind::Mouse) {
        state.mousePosition = raw.position;
    }

    PointerEvent& event = found->second;
    event.delta = raw.position - event.position;
    event.position = raw.position;
    // A move that goes nowhere neither starts nor continues a drag, even with the threshold off.
    if (event.delta == Vector2{}) {
        return;
    }
    if (!event.dragging) {
        if (!event.pointerDrag) {
            return;
        }
        // Measured straight from the press point, not along the path: 6 right and 8 down is
        // exactly 10 and starts the drag, while 6 and 7 is about 9.2 and does not.
        const float moved = (event.position - event.pressPosition).Length();
        if (event.useDragThreshold && moved < DRAG_THRESHOLD_PIXELS) {
            return;
        }
        event.dragging = true;
        Send<IBeginDragHandler>(event.pointerDrag.Get(), [&event](IBeginDragHandler& h) { h.OnBeginDrag(event); });
        // A drag taken by another node than the pressed one ends the press without a click.
        if (event.pointerPress && event.pointerPress != event.pointerDrag) {
            // Fetched before the references are reset, as it still has to get its release. With
            // pointerPress empty, Release sends no second OnPointerUp.
            Node* pressed = event.pointerPress.Get();
            event.eligibleForClick = false;
            event.pointerPress.Reset();
            event.rawPointerPress.Reset();
            Send<IPointerUpHandler>(pressed, [&event](IPointerUpHandler& h) { h.OnPointerUp(event); });
        }
    }
    // The move that starts a drag also delivers its first OnDrag, to whichever node the begin
    // handler left in pointerDrag. Its delta covers that move alone, not the distance since the
    // press.
    Send<IDragHandler>(event.pointerDrag.Get(), [&event](IDragHandler& h) { h.OnDrag(event); });
}

void InputSystem::Release(const Raw& raw) {
    const auto found = presses.find(raw.pointer);
    if (found == presses.end()) {
        return;
    }
    PointerState& pointer = StateOf(raw.pointer, found->second.kind);
    pointer.delta += raw.position - pointer.position;
    pointer.position = raw.position;
    pointer.down = false;
    pointer.releasedThisFrame = true;

    // Taken out first: handlers may press again with the same id.
    PointerEvent event = std::move(found->second);
    // With the entry gone, IsPointerDown already answers false inside the handlers below, which
    // run in the order up, click, end of drag.
    presses.erase(found);
    event.delta = raw.position - event.position;
    event.position = raw.position;
    Node* hit = Raycast(raw.position);
    event.hit = Weak<Node>(hit);
    Send<IPointerUpHandler>(event.pointerPress.Get(), [&event](IPointerUpHandler& h) { h.OnPointerUp(event); });
    Node* clickHandler = FindHandler<IPointerClickHandler>(hit);
    // The click handler under the release must be the one found at the press. Sliding off and back
    // still clicks, and so does a drag by the pressed node itself, unless a handler cleared
    // eligibleForClick.
    if (event.eligibleForClick && clickHandler != nullptr && event.pointerClick == clickHandler) {
        Send<IPointerClickHandler>(clickHandler, [&event](IPointerClickHandler& h) { h.OnPointerClick(event); });
    }
    if (event.dragging) {
        Send<IEndDragHandler>(event.pointerDrag.Get(), [&event](IEndDragHandler& h) { h.OnEndDrag(event); });
    }
}

// Tests both interfaces at each node on one walk upwards, so the nearest taker wins, and scrolling
// goes before zooming on the same node. With the zoom flag set, scroll handlers are passed over.
void InputSystem::Scroll(const Raw& raw) {
    Node* hit = Raycast(raw.position);
    for (Node* node = hit; node != nullptr; node = node->Parent()) {
        if (!node->ActiveInHierarchy()) {
            continue;
        }
        if (!raw.flag) {
            if (auto* scroll = dynamic_cast<IScrollHandler*>(node)) {
                PointerEvent event;
                event.pointerId = MOUSE_POINTER_ID;
                event.position = raw.position;
                event.scrollDelta = {0, raw.amount};
                event.hit = Weak<Node>(hit);
                scroll->OnScroll(event);
                return;
            }
        }
        if (auto* pinch = dynamic_cast<IPinchHandler*>(node)) {
            // Notches compound: 2 give 1.21 and -1 gives about 0.91, so equal turns up and down
            // cancel out.
            pinch->OnPinch(PinchEvent{raw.position, std::pow(WHEEL_ZOOM_STEP, raw.amount), PinchSource::Wheel});
            return;
        }
    }
}

void InputSystem::Zoom(const Raw& raw) {
    // Written as a negation so that NaN is refused along with zero and negative scales.
    if (!(raw.amount > 0)) {
        return;
    }
    Node* hit = Raycast(raw.position);
    if (auto* pinch = dynamic_cast<IPinchHandler*>(FindHandler<IPinchHandler>(hit))) {
        pinch->OnPinch(PinchEvent{raw.position, raw.amount, raw.source});
    }
}

void InputSystem::KeyDown(const Raw& raw) {
    const std::size_t index = Input::Index(raw.key);
    // Only the change from up to down sets pressed and raises the events. A repeat, or a second
    // down without an up, skips this but still reaches the focused node below.
    if (!raw.flag && !state.held.test(index)) {
        state.held.set(index);
        state.pressed.set(index);
        onKeyDown.Raise(raw.key);
        if (raw.key == Key::Escape || raw.key == Key::Back) {
            onBack.Raise();
        }
    }
    // Looked up after the events, as their subscribers may have moved the focus.
    if (auto* handler = dynamic_cast<IFocusHandler*>(focused.Get())) {
        handler->OnKeyDown(raw.key);
        ReleaseFocusIfLet(*handler);
    }
}

// The callback just made may have moved the focus, so the handler is first matched by address
// against the current one; HoldsFocus is called only if it still has it.
void InputSystem::ReleaseFocusIfLet(IFocusHandler& handler) {
    if (focused && dynamic_cast<IFocusHandler*>(focused.Get()) == &handler && !handler.HoldsFocus()) {
        SetFocus(nullptr);
    }
}

} // namespace Engine
