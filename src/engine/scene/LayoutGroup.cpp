/*
 * Holds the placement arithmetic shared by layout groups, and the row and column layout built on
 * it. LinearLayout adds up child sizes along its main axis and takes the largest across it;
 * Arrange then turns the node's actual size into a slot for each child. Positions are distances
 * from the left or top edge until SetChildAlongAxis converts them to anchored coordinates.
 */
#include "engine/scene/LayoutGroup.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace Engine {

// Depends on the Alignment order of three rows of three: MiddleRight is 5, giving 5 % 3 = 2 and so
// 1 horizontally, and 5 / 3 = 1 and so 0.5 vertically.
float LayoutGroup::AlignmentAlong(Axis axis) const {
    const int value = static_cast<int>(childAlignment);
    return axis == Axis::Horizontal ? (value % 3) * 0.5f : (value / 3) * 0.5f;
}

float LayoutGroup::PaddingAlong(Axis axis) const {
    return axis == Axis::Horizontal ? padding.left + padding.right : padding.top + padding.bottom;
}

float LayoutGroup::StartOffset(const Node& node, Axis axis, float requiredSize) const {
    // Negative when the content is too large: centred content of 120 in an unpadded node of 100
    // starts at -10 and overflows both sides equally.
    const float surplus = node.Size()[axis] - (requiredSize + PaddingAlong(axis));
    return (axis == Axis::Horizontal ? padding.left : padding.top) + surplus * AlignmentAlong(axis);
}

void LayoutGroup::SetChildAlongAxis(Node& child, Axis axis, float position, float size) {
    RectTransform& rect = child.Rect();
    const Vector2 topLeft{0, 1};
    if (rect.anchorMin != topLeft || rect.anchorMax != topLeft) {
        // Keep the child's size while its anchors move to the corner.
        const Vector2 current = child.Size();
        rect.anchorMin = rect.anchorMax = topLeft;
        rect.sizeDelta = current;
    }
    if (size >= 0) {
        rect.sizeDelta[axis] = size;
    }
    const float extent = rect.sizeDelta[axis];
    // The anchored position locates the pivot, and y points up while position counts down. A child
    // 20 high at distance 10 with pivot 0.5 gets y = -10 - 10 = -20.
    rect.anchoredPosition[axis] =
        axis == Axis::Horizontal ? position + extent * rect.pivot.x : -position - extent * (1 - rect.pivot.y);
}

LayoutSizes LinearLayout::ChildSizes(const Node& child, Axis axis) const {
    LayoutSizes sizes;
    // Controlled sizes come from the last Calculate over the child, so that pass must come first.
    // An uncontrolled child counts as rigid at its current size, though expanding can still give
    // it a larger slot.
    if (Controls(axis)) {
        sizes = child.LastLayoutSizes(axis);
    } else {
        const float size = child.Size()[axis];
        sizes = {size, size, 0};
    }
    if (Expands(axis)) {
        sizes.flexible = std::max(sizes.flexible, 1.0f);
    }
    return sizes;
}

LayoutSizes LinearLayout::Calculate(const Node&, std::span<Node* const> children, Axis axis) const {
    const float pad = PaddingAlong(axis);
    LayoutSizes total{pad, pad, 0};
    const bool main = axis == mainAxis;
    for (std::size_t i = 0; i < children.size(); ++i) {
        const LayoutSizes child = ChildSizes(*children[i], axis);
        if (main) {
            const float gap = i > 0 ? spacing : 0;
            total.min += child.min + gap;
            total.preferred += std::max(child.min, child.preferred) + gap;
            total.flexible += child.flexible;
        } else {
            total.min = std::max(total.min, child.min + pad);
            total.preferred = std::max(total.preferred, std::max(child.min, child.preferred) + pad);
            total.flexible = std::max(total.flexible, child.flexible);
        }
    }
    total.preferred = std::max(total.preferred, total.min);
    return total;
}

void LinearLayout::Arrange(const Node& node, std::span<Node* const> children, Axis axis) const {
    const float size = node.Size()[axis];
    const float alignment = AlignmentAlong(axis);
    const bool control = Controls(axis);
    if (axis != mainAxis) {
        const float inner = size - PaddingAlong(axis);
        for (Node* child : children) {
            const LayoutSizes sizes = ChildSizes(*child, axis);
            // A child with no flexible size stops at its preferred size, while a flexible one
            // fills the inner space: with 80 inside, minimum 20 and preferred 50, the slots are 50
            // and 80.
            const float required = std::clamp(inner, sizes.min, sizes.flexible > 0 ? size : sizes.preferred);
            const float start = StartOffset(node, axis, required);
            if (control) {
                SetChildAlongAxis(*child, axis, start, required);
            } else {
                const float own = child->Size()[axis];
                SetChildAlongAxis(*child, axis, start + (required - own) * alignment);
            }
        }
        return;
    }
    // Summed again from the children rather than read from the node's stored sizes, which its
    // LayoutElement may have overridden.
    const LayoutSizes total = Calculate(node, children, axis);
    float position = axis == Axis::Horizontal ? padding.left : padding.top;
    float flexibleShare = 0;
    const float surplus = size - total.preferred;
    if (surplus > 0) {
        if (total.flexible == 0) {
            // StartOffset adds the padding itself, so it is taken out of the total here.
            position = StartOffset(node, axis, total.preferred - PaddingAlong(axis));
        } else {
            // A surplus of 60 over flexible sizes 1 and 2 gives a share of 20, so the children
            // grow by 20 and 40.
            flexibleShare = surplus / total.flexible;
        }
    }
    float towardsPreferred = 0;
    if (total.min != total.preferred) {
        // Between the two totals all children grow in step: minimum 100, preferred 200 and size
        // 150 give 0.5, halfway for each. Below the minimum the factor stays 0 and the children
        // overflow.
        towardsPreferred = std::clamp((size - total.min) / (total.preferred - total.min), 0.0f, 1.0f);
    }
    for (Node* child : children) {
        const LayoutSizes sizes = ChildSizes(*child, axis);
        float childSize = sizes.min + (std::max(sizes.min, sizes.preferred) - sizes.min) * towardsPreferred;
        childSize += sizes.flexible * flexibleShare;
        if (control) {
            SetChildAlongAxis(*child, axis, position, childSize);
        } else {
            const float own = child->Size()[axis];
            SetChildAlongAxis(*child, axis, position + (childSize - own) * alignment);
        }
        position += childSize + spacing;
    }
}

} // namespace Engine
