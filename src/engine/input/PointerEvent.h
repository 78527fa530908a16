#pragma once

#include <string_view>

#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"

namespace Engine {

// One pointer's press, from the moment it goes down until it is released, as the handlers see it. Positions
// are screen pixels from the top-left corner.
struct PointerEvent {
    int pointerId = 0;
    PointerKind kind = PointerKind::Mouse;
    Vector2 position;
    Vector2 delta; // since this pointer's previous event
    Vector2 pressPosition;
    Vector2 scrollDelta; // wheel notches, y positive away from the user

    Weak<Node> hit;             // what the pointer is over now, as the last raycast found it
    Weak<Node> rawPointerPress; // what it was over when it went down
    Weak<Node> pointerPress;    // gets the release: the pressed node's nearest press or click handler
    Weak<Node> pointerClick;    // gets the click when the release comes back over it
    // Gets the drag events. A begin-drag handler may hand the drag to another node by setting this.
    Weak<Node> pointerDrag;

    bool eligibleForClick = false;
    bool dragging = false;
    // Drags start once the pointer has moved this far from where it went down; a potential-drag handler may
    // switch it off so that drags start at once.
    bool useDragThreshold = true;

    // The pointer in the world space of a node's tree, and in the node's own units.
    Vector2 WorldPosition(const Node& node) const;
    Vector2 LocalPosition(const Node& node) const;
    Vector2 WorldDelta(const Node& node) const;
};

enum class PinchSource : std::uint8_t { Touch, Wheel, Trackpad };

// A zoom gesture: the spread of the fingers (or its stand-in, the wheel) changed by a factor around a point.
struct PinchEvent {
    Vector2 focus;   // screen pixels from the top-left
    float scale = 1; // above 1 the fingers moved apart: zoom in
    PinchSource source = PinchSource::Touch;
};

// What nodes implement to get pointer and key events. The input system hands each event to the nearest node,
// going up from the one under the pointer, that implements the matching interface.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEvent& event) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEvent& event) = 0;
};

// A press and a release over the same handler, with no drag in between taken by another node.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEvent& event) = 0;
};

// Sent at the press to the node that would get the pointer's drags.
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEvent& event) = 0;
};

class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEvent& event) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEvent& event) = 0;
};

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEvent& event) = 0;
};

// The mouse wheel over the node.
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEvent& event) = 0;
};

// Zoom gestures over the node: the wheel (where no scroll handler is nearer, or with Control held) and trackpad
// pinches. Two fingers on a touch screen arrive as two pointers' drags instead, so the node sees each finger.
class IPinchHandler {
public:
    virtual ~IPinchHandler() = default;
    virtual void OnPinch(const PinchEvent& event) = 0;
};

// A node that takes the keyboard focus when pressed; keys and typed text go to it while it has it.
class IFocusHandler {
public:
    virtual ~IFocusHandler() = default;
    virtual void OnFocus() = 0;
    virtual void OnFocusLost() = 0;
    // Repeats of a held key arrive too.
    virtual void OnKeyDown(Key key) = 0;
    virtual void OnTextInput(std::string_view text) = 0;
    // Checked after each key and text: a node that says no lets the focus go.
    virtual bool HoldsFocus() const { return true; }
};

// A node that, when pressed, hands the keyboard focus to another (a "rename" button to its text field); none
// keeps the usual rule, where a press outside every focus handler takes the focus away.
class IFocusForwarder {
public:
    virtual ~IFocusForwarder() = default;
    virtual Node* FocusTarget() const = 0;
};

// The node itself or its nearest active ancestor that implements a handler interface.
template <class Handler> Node* FindHandler(Node* from) {
    for (Node* node = from; node != nullptr; node = node->Parent()) {
        if (node->ActiveInHierarchy() && dynamic_cast<Handler*>(node) != nullptr) {
            return node;
        }
    }
    return nullptr;
}

} // namespace Engine
