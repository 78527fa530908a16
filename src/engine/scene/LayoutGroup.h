#pragma once

#include <memory>
#include <span>

#include "engine/scene/Geometry.h"
#include "engine/scene/RectTransform.h"

namespace Engine {

class Node;

struct RectPadding {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
};

enum class Alignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// Places a node's active children (those that do not ignore layout). The layout pass first asks every group
// for its sizes along the horizontal axis, children before parents, then lets each set its children's
// widths, parents before children; then the same for the vertical axis, so heights can depend on widths.
// Children of a group are anchored at its top-left corner.
class LayoutGroup {
public:
    virtual ~LayoutGroup() = default;
    virtual std::unique_ptr<LayoutGroup> Clone() const = 0;
    virtual LayoutSizes Calculate(const Node& node, std::span<Node* const> children, Axis axis) const = 0;
    virtual void Arrange(const Node& node, std::span<Node* const> children, Axis axis) const = 0;

    RectPadding padding;
    Alignment childAlignment = Alignment::UpperLeft;

protected:
    // 0 at the left or top, 1 at the right or bottom.
    float AlignmentAlong(Axis axis) const;
    float PaddingAlong(Axis axis) const;
    // Where content of the given size (padding excluded) starts inside the node, from its left or top edge.
    float StartOffset(const Node& node, Axis axis, float requiredSize) const;
    // Places a child at a distance from the node's left or top edge; a negative size keeps the child's size.
    static void SetChildAlongAxis(Node& child, Axis axis, float position, float size = -1);
};

// A row (horizontal) or column (vertical) of children with spacing between them.
class LinearLayout : public LayoutGroup {
public:
    LayoutSizes Calculate(const Node& node, std::span<Node* const> children, Axis axis) const override;
    void Arrange(const Node& node, std::span<Node* const> children, Axis axis) const override;

    float spacing = 0;
    // Controlling a size sets the children's size from their min, preferred and flexible sizes; otherwise
    // their own size is kept and only their position set.
    bool controlChildWidth = false;
    bool controlChildHeight = false;
    // Expanding gives every child a share of spare room as if it were flexible.
    bool forceExpandWidth = false;
    bool forceExpandHeight = false;

protected:
    explicit LinearLayout(Axis mainAxis) : mainAxis(mainAxis) {}

private:
    LayoutSizes ChildSizes(const Node& child, Axis axis) const;
    bool Controls(Axis axis) const { return axis == Axis::Horizontal ? controlChildWidth : controlChildHeight; }
    bool Expands(Axis axis) const { return axis == Axis::Horizontal ? forceExpandWidth : forceExpandHeight; }

    Axis mainAxis;
};

class HorizontalLayout final : public LinearLayout {
public:
    HorizontalLayout() : LinearLayout(Axis::Horizontal) {}
    std::unique_ptr<LayoutGroup> Clone() const override { return std::make_unique<HorizontalLayout>(*this); }
};

class VerticalLayout final : public LinearLayout {
public:
    VerticalLayout() : LinearLayout(Axis::Vertical) {}
    std::unique_ptr<LayoutGroup> Clone() const override { return std::make_unique<VerticalLayout>(*this); }
};

} // namespace Engine
