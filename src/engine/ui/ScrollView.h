#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/input/PointerEvent.h"
#include "engine/scene/Node.h"

namespace Engine {

class Mask;

enum class ScrollMovement : std::uint8_t {
    Clamped,     // the content never leaves the viewport's edges
    Elastic,     // it can be pulled past them and springs back
    Unrestricted // it goes wherever it is dragged
};

// A viewport (a mask, child "Viewport") over content (its child "Content") that is dragged, flung and wheeled
// along the enabled axes. Positions are the content's anchored position; the normalised position is (0, 0)
// with the content's bottom-left corner in the viewport's and (1, 1) with its top-right corner in the
// viewport's. A view that scrolls along one axis hands drags that start mostly along the other axis to the
// nearest drag handler above it (an outer scroll view), so lists nest.
class ScrollView : public Node,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    explicit ScrollView(std::string name = "ScrollView");
    ScrollView(const ScrollView& other);
    ~ScrollView() override;

    Mask& Viewport() const { return *viewport; }
    Node& Content() const { return *content; }

    bool Horizontal() const { return horizontal; }
    bool Vertical() const { return vertical; }
    void SetAxes(bool scrollsHorizontally, bool scrollsVertically);
    ScrollMovement Movement() const { return movement; }
    void SetMovement(ScrollMovement value) { movement = value; }
    bool Inertia() const { return inertia; }
    void SetInertia(bool value);
    // The share of the fling's speed left after one second.
    void SetDecelerationRate(float value) { decelerationRate = value; }
    // Art pixels per wheel notch.
    void SetScrollSensitivity(float value) { scrollSensitivity = value; }
    bool RoutesCrossDrags() const { return routeCrossDrags; }
    void SetRoutesCrossDrags(bool value) { routeCrossDrags = value; }
    // A view that may not scroll ignores drags and the wheel (and hands drags on to the node above it).
    bool ScrollEnabled() const { return scrollEnabled; }
    void SetScrollEnabled(bool value);

    Vector2 ContentPosition() const;
    void SetContentPosition(Vector2 position);
    Vector2 NormalizedPosition();
    void SetNormalizedPosition(Vector2 value);
    float HorizontalNormalizedPosition() { return NormalizedPosition().x; }
    float VerticalNormalizedPosition() { return NormalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float value);
    void SetVerticalNormalizedPosition(float value);
    Vector2 Velocity() const { return velocity; }
    void StopMovement();
    bool IsDragging() const { return dragging; }
    // Lays the scene out now, so sizes set since the last frame count.
    void ForceLayout();

    // The normalised position, whenever the content moved.
    Event<Vector2> onValueChanged;

    void OnInitializePotentialDrag(PointerEvent& event) override;
    void OnBeginDrag(PointerEvent& event) override;
    void OnDrag(PointerEvent& event) override;
    void OnEndDrag(PointerEvent& event) override;
    void OnScroll(PointerEvent& event) override;

protected:
    std::unique_ptr<Node> CloneSelf() const override { return std::make_unique<ScrollView>(*this); }
    void RemapClonedReferences(const CloneMap& map) override;
    void Update() override;
    void OnDisable() override;

private:
    struct Bounds {
        FloatRect view;    // the viewport's rect, in its own units
        FloatRect content; // the content's rect there, grown to the view's size around its pivot when smaller
    };
    Bounds CurrentBounds() const;
    // How far the content must move to be back inside the view after moving by delta.
    Vector2 Offset(const Bounds& bounds, Vector2 delta) const;
    void MoveContent(Vector2 position);
    bool HandDragOn(PointerEvent& event);

    Mask* viewport = nullptr;
    Node* content = nullptr;
    bool horizontal = true;
    bool vertical = true;
    ScrollMovement movement = ScrollMovement::Clamped;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float elasticity = 0.1f;
    float scrollSensitivity = 12;
    bool routeCrossDrags = true;
    bool scrollEnabled = true;

    bool dragging = false;
    Vector2 pointerStart;
    Vector2 contentStart;
    Vector2 previousPosition;
    Vector2 velocity;
    Vector2 springVelocity;
};

} // namespace Engine
