/*
 * Scrolls a content node inside a masking viewport by drag, wheel, fling or code. Input and Update
 * work out a wanted anchored position, Offset tells how far that lies outside the allowed range,
 * and MoveContent applies it and raises the event. A drag records its start in OnBeginDrag, and
 * Update measures the content's speed while it lasts; after the release the same Update carries
 * the fling on or springs the content back. Bounds are measured afresh from the nodes at each use,
 * so they reflect the layout as it stands then.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Clock.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Mask.h"

namespace Engine {
namespace {

// Sorts the two corners on each axis, so the size stays positive even if one space is mirrored
// against the other. Exact only while the nodes are not rotated against each other.
FloatRect RectIn(const Node& space, const Node& node) {
    const auto corners = node.WorldCorners();
    const Vector2 a = space.WorldToLocal(corners[0]);
    const Vector2 b = space.WorldToLocal(corners[2]);
    const float x0 = std::min(a.x, b.x);
    const float y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x, b.x) - x0, std::max(a.y, b.y) - y0};
}

// How far past the edge a pull of `overStretch` shows, for a view of `viewSize`: less and less the further.
float RubberDelta(float overStretch, float viewSize) {
    if (viewSize <= 0) {
        return 0;
    }
    // Grows with the pull but stays below viewSize: a pull of 50 in a view of 100 gives (1 - 1 /
    // 1.275) * 100, about 21.6. The sign follows the pull.
    return (1 - 1 / (std::abs(overStretch) * 0.55f / viewSize + 1)) * viewSize * (overStretch < 0 ? -1.0f : 1.0f);
}

// A critically damped spring step: moves current towards target in about smoothTime without
// swinging. The caller keeps speed between frames, and it is updated here.
float SmoothDamp(float current, float target, float& speed, float smoothTime, float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * deltaTime;
    // Approximates e to the power -x, so long frames stay stable: for x = 1 it gives about 0.368.
    const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (speed + omega * change) * deltaTime;
    speed = (speed - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // True when the step reached past the target from either side; landing on it and dropping the
    // speed prevents an oscillation.
    if ((target - current > 0) == (result > target)) {
        result = target;
        speed = 0;
    }
    return result;
}

} // namespace

ScrollView::ScrollView(std::string name) : Node(std::move(name)) {
    viewport = &AddChild<Mask>("Viewport");
    viewport->Rect().Stretch();
    content = &viewport->AddChild<Node>("Content");
    content->Rect().Place({0, 1}, {0, 0}, {0, 0});
}

// The drag, the velocities and the event handlers are left out, so a clone starts at rest with no
// listeners. Its viewport and content still name the source's nodes until RemapClonedReferences
// runs.
ScrollView::ScrollView(const ScrollView& other)
    : Node(other), IInitializePotentialDragHandler(other), IBeginDragHandler(other), IDragHandler(other),
      IEndDragHandler(other), IScrollHandler(other), viewport(other.viewport), content(other.content),
      horizontal(other.horizontal), vertical(other.vertical), movement(other.movement), inertia(other.inertia),
      decelerationRate(other.decelerationRate), elasticity(other.elasticity),
      scrollSensitivity(other.scrollSensitivity), routeCrossDrags(other.routeCrossDrags),
      scrollEnabled(other.scrollEnabled) {}

ScrollView::~ScrollView() = default;

void ScrollView::RemapClonedReferences(const CloneMap& map) {
    viewport = map.Remap(viewport);
    content = map.Remap(content);
}

void ScrollView::SetAxes(bool scrollsHorizontally, bool scrollsVertically) {
    horizontal = scrollsHorizontally;
    vertical = scrollsVertically;
}

void ScrollView::SetInertia(bool value) {
    inertia = value;
    // Ends a running fling only; springVelocity stays, so an elastic return goes on.
    if (!inertia) {
        velocity = {};
    }
}

void ScrollView::SetScrollEnabled(bool value) {
    scrollEnabled = value;
    if (!scrollEnabled) {
        // Drops a drag under way: OnDrag ignores further moves until a new OnBeginDrag.
        dragging = false;
        StopMovement();
    }
}

void ScrollView::StopMovement() {
    velocity = {};
    springVelocity = {};
}

void ScrollView::ForceLayout() {
    if (Scene* scene = GetScene()) {
        scene->UpdateLayout();
    }
}

ScrollView::Bounds ScrollView::CurrentBounds() const {
    Bounds bounds;
    bounds.view = viewport->LocalRect();
    FloatRect rect = RectIn(*viewport, *content);
    const Vector2 pivot = content->Rect().pivot;
    // Content smaller than the view counts as the view's size, grown around its pivot, so it rests at the
    // edge its pivot names.
    if (rect.width < bounds.view.width) {
        // With a view of 0 to 100 and content 60 wide at x = 10, pivot 0.5, the rect becomes -10
        // to 90. Offset then asks for +10, which puts the real content at 20 to 80, centred.
        const float grow = bounds.view.width - rect.width;
        rect.x -= grow * pivot.x;
        rect.width = bounds.view.width;
    }
    if (rect.height < bounds.view.height) {
        const float grow = bounds.view.height - rect.height;
        rect.y -= grow * pivot.y;
        rect.height = bounds.view.height;
    }
    bounds.content = rect;
    return bounds;
}

Vector2 ScrollView::Offset(const Bounds& bounds, Vector2 delta) const {
    Vector2 offset;
    if (movement == ScrollMovement::Unrestricted) {
        return offset;
    }
    const auto axisOffset = [](float viewMin, float viewMax, float contentMin, float contentMax) {
        // With a view of 0 to 100 and content of 0 to 300, a delta of +20 opens a gap at the low
        // edge and returns -20; a delta of -220 puts the content at -220 to 80 and returns 20.
        // Gaps up to 0.001 count as none, so rounding does not start a correction.
        const float maxOffset = viewMax - contentMax;
        const float minOffset = viewMin - contentMin;
        if (minOffset < -0.001f) {
            return minOffset;
        }
        if (maxOffset > 0.001f) {
            return maxOffset;
        }
        return 0.0f;
    };
    // An axis that does not scroll reports no offset, so it is neither clamped nor sprung.
    if (horizontal) {
        offset.x = axisOffset(bounds.view.x, bounds.view.x + bounds.view.width, bounds.content.x + delta.x,
                              bounds.content.x + bounds.content.width + delta.x);
    }
    if (vertical) {
        offset.y = axisOffset(bounds.view.y, bounds.view.y + bounds.view.height, bounds.content.y + delta.y,
                              bounds.content.y + bounds.content.height + delta.y);
    }
    return offset;
}

Vector2 ScrollView::ContentPosition() const {
    return content->Rect().anchoredPosition;
}

void ScrollView::MoveContent(Vector2 position) {
    if (!horizontal) {
        position.x = content->Rect().anchoredPosition.x;
    }
    if (!vertical) {
        position.y = content->Rect().anchoredPosition.y;
    }
    // Update may call this every frame; without this check resting content would keep raising the
    // event.
    if (position == content->Rect().anchoredPosition) {
        return;
    }
    content->Rect().anchoredPosition = position;
    onValueChanged.Raise(NormalizedPosition());
}

void ScrollView::SetContentPosition(Vector2 position) {
    const Vector2 current = content->Rect().anchoredPosition;
    Vector2 target = position;
    if (movement == ScrollMovement::Clamped) {
        // The bounds are measured where the content is now, so the step to the target goes in as
        // delta. In the other modes the target is taken as it is, and an elastic view springs back
        // in Update.
        target += Offset(CurrentBounds(), target - current);
    }
    MoveContent(target);
}

Vector2 ScrollView::NormalizedPosition() {
    const Bounds bounds = CurrentBounds();
    const auto axis = [](float viewMin, float viewSize, float contentMin, float contentSize) {
        const float hidden = contentSize - viewSize;
        // Nothing is hidden, so there is no range to divide by; the answer is just 1 or 0, by
        // whether the content starts below the view's low edge.
        if (hidden <= 0.001f) {
            return viewMin > contentMin + 0.001f ? 1.0f : 0.0f;
        }
        // Content starting at -50 with 200 hidden gives 50 / 200 = 0.25.
        return (viewMin - contentMin) / hidden;
    };
    return {axis(bounds.view.x, bounds.view.width, bounds.content.x, bounds.content.width),
            axis(bounds.view.y, bounds.view.height, bounds.content.y, bounds.content.height)};
}

void ScrollView::SetNormalizedPosition(Vector2 value) {
    const Bounds bounds = CurrentBounds();
    Vector2 position = content->Rect().anchoredPosition;
    const float hiddenX = bounds.content.width - bounds.view.width;
    const float hiddenY = bounds.content.height - bounds.view.height;
    // The reverse of NormalizedPosition: finds where the content's low edge should lie and moves
    // by the difference. For 0.25 with 200 hidden that edge belongs at -50. The value is not
    // clamped, so one outside 0 to 1 places the content past the edge.
    position.x += (bounds.view.x - value.x * hiddenX) - bounds.content.x;
    position.y += (bounds.view.y - value.y * hiddenY) - bounds.content.y;
    StopMovement();
    // Both axes, whatever scrolls: the position is set by code, not dragged.
    const bool h = horizontal, v = vertical;
    horizontal = vertical = true;
    MoveContent(position);
    horizontal = h;
    vertical = v;
}

void ScrollView::SetHorizontalNormalizedPosition(float value) {
    SetNormalizedPosition({value, NormalizedPosition().y});
}

void ScrollView::SetVerticalNormalizedPosition(float value) {
    SetNormalizedPosition({NormalizedPosition().x, value});
}

bool ScrollView::HandDragOn(PointerEvent& event) {
    // The search starts at the parent, since this view is a drag handler itself and would
    // otherwise find itself.
    Node* outer = FindHandler<IDragHandler>(Parent());
    if (outer == nullptr) {
        return false;
    }
    // The event now names the outer node as the dragged one. That node then gets the opening calls
    // in their usual order, so it can set up its start as for a drag of its own.
    event.pointerDrag = Weak<Node>(outer);
    if (auto* potential = dynamic_cast<IInitializePotentialDragHandler*>(outer)) {
        potential->OnInitializePotentialDrag(event);
    }
    if (auto* begin = dynamic_cast<IBeginDragHandler*>(outer)) {
        begin->OnBeginDrag(event);
    }
    return true;
}

void ScrollView::OnInitializePotentialDrag(PointerEvent&) {
    // A press catches a fling at once. The spring is left alone, so content past its edge still
    // returns while merely pressed.
    velocity = {};
}

void ScrollView::OnBeginDrag(PointerEvent& event) {
    if (!scrollEnabled) {
        HandDragOn(event);
        return;
    }
    // Applies only when exactly one axis scrolls. In a vertical list a first move of (12, 5) is
    // handed on; equal distances stay here, and so does a crossing drag when no outer handler
    // exists.
    if (routeCrossDrags && horizontal != vertical) {
        const Vector2 moved = event.position - event.pressPosition;
        const bool acrossMe =
            horizontal ? std::abs(moved.y) > std::abs(moved.x) : std::abs(moved.x) > std::abs(moved.y);
        if (acrossMe && HandDragOn(event)) {
            return;
        }
    }
    dragging = true;
    // Measured in the viewport's units, because the viewport stays still while the content moves
    // under the pointer.
    pointerStart = event.LocalPosition(*viewport);
    contentStart = content->Rect().anchoredPosition;
    StopMovement();
}

void ScrollView::OnDrag(PointerEvent& event) {
    if (!dragging) {
        return;
    }
    const Vector2 pointer = event.LocalPosition(*viewport);
    // Taken from the drag's start and not from the last event, so clamping or rubber resistance
    // does not add up from move to move.
    Vector2 position = contentStart + (pointer - pointerStart);
    const Vector2 current = content->Rect().anchoredPosition;
    const Vector2 offset = Offset(CurrentBounds(), position - current);
    if (movement == ScrollMovement::Clamped) {
        position += offset;
    } else if (movement == ScrollMovement::Elastic) {
        // Past the edge the content follows the finger less and less.
        const FloatRect view = viewport->LocalRect();
        if (offset.x != 0) {
            // Swaps the full overshoot for the damped one: 50 past the low edge of a 100 wide view
            // has offset -50, and 50 - 50 + 21.6 leaves 21.6.
            position.x += offset.x - RubberDelta(offset.x, view.width);
        }
        if (offset.y != 0) {
            position.y += offset.y - RubberDelta(offset.y, view.height);
        }
    }
    MoveContent(position);
}

void ScrollView::OnEndDrag(PointerEvent&) {
    dragging = false;
}

void ScrollView::OnScroll(PointerEvent& event) {
    if (!scrollEnabled) {
        return;
    }
    Vector2 delta{event.scrollDelta.x, -event.scrollDelta.y};
    // A view with one axis takes the stronger wheel direction, so an ordinary vertical wheel also
    // scrolls a horizontal list.
    if (horizontal && !vertical) {
        if (std::abs(delta.y) > std::abs(delta.x)) {
            delta.x = delta.y;
        }
        delta.y = 0;
    }
    if (vertical && !horizontal) {
        if (std::abs(delta.x) > std::abs(delta.y)) {
            delta.y = delta.x;
        }
        delta.x = 0;
    }
    StopMovement();
    // A notch up moves the content down, showing what lies above.
    SetContentPosition(content->Rect().anchoredPosition + delta * scrollSensitivity);
}

void ScrollView::Update() {
    const float seconds = Clock().UnscaledDeltaTime();
    // No time has passed, and the speed below is a division by it.
    if (seconds <= 0) {
        return;
    }
    const Vector2 position = content->Rect().anchoredPosition;
    if (dragging) {
        if (inertia) {
            const Vector2 frameVelocity = (position - previousPosition) / seconds;
            // Blends towards the newest speed, by 0.2 for a frame of 0.02 s, so one uneven frame
            // before the release does not decide the fling.
            velocity = Vector2::Lerp(velocity, frameVelocity, std::min(1.0f, seconds * 10));
        }
        previousPosition = position;
        return;
    }
    previousPosition = position;
    // An elastic view goes on even at rest, since its content may lie past an edge without any
    // velocity, for instance after being placed there by code.
    if (velocity == Vector2{} && springVelocity == Vector2{} && movement != ScrollMovement::Elastic) {
        return;
    }
    const Vector2 offset = Offset(CurrentBounds(), {});
    if (velocity == Vector2{} && offset == Vector2{}) {
        springVelocity = {};
        return;
    }
    Vector2 next = position;
    for (const Axis axis : {Axis::Horizontal, Axis::Vertical}) {
        // On an axis past its edge the spring replaces the fling; the other axis can still coast.
        if (movement == ScrollMovement::Elastic && offset[axis] != 0) {
            float speed = springVelocity[axis];
            next[axis] = SmoothDamp(position[axis], position[axis] + offset[axis], speed, elasticity, seconds);
            springVelocity[axis] = std::abs(speed) < 1 ? 0 : speed;
            velocity[axis] = 0;
        } else if (inertia) {
            // Raising the rate to the frame's time makes the decay independent of frame rate: at
            // 0.135, two half-second frames multiply by about 0.367 each, again 0.135 in all.
            velocity[axis] *= std::pow(decelerationRate, seconds);
            if (std::abs(velocity[axis]) < 1) {
                velocity[axis] = 0;
            }
            next[axis] += velocity[axis] * seconds;
        } else {
            velocity[axis] = 0;
        }
    }
    if (movement == ScrollMovement::Clamped) {
        // Cuts the step back to the edge and stops the axis that hit it, so the fling does not
        // keep pushing there.
        const Vector2 clamp = Offset(CurrentBounds(), next - position);
        next += clamp;
        if (clamp.x != 0) {
            velocity.x = 0;
        }
        if (clamp.y != 0) {
            velocity.y = 0;
        }
    }
    MoveContent(next);
    // Read back because MoveContent holds locked axes and a handler may have moved the content; a
    // drag starting next measures its speed from here.
    previousPosition = content->Rect().anchoredPosition;
}

// Forgets drag and speed, so a view enabled again starts at rest.
void ScrollView::OnDisable() {
    dragging = false;
    StopMovement();
}

} // namespace Engine
