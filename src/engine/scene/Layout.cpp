/*
 * Runs the layout over a tree one axis at a time. Calculate climbs from the leaves and stores each
 * node's sizes in layoutSizes; Arrange then descends from the root, using them to fit nodes and
 * place children. Inactive subtrees are skipped by both.
 */
#include "engine/scene/Layout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/scene/LayoutGroup.h"
#include "engine/scene/Node.h"

namespace Engine {
namespace {

// One list reused for every group: a group's children are gathered and used before the walk moves on.
std::vector<Node*>& LayoutChildren(const Node& node) {
    // The next call on the same thread overwrites the list, so a caller must finish with it before
    // recursing.
    static thread_local std::vector<Node*> gathered;
    gathered.clear();
    for (std::size_t i = 0; i < node.ChildCount(); ++i) {
        Node& child = node.Child(i);
        if (child.ActiveInHierarchy() && !child.Element().ignoreLayout) {
            gathered.push_back(&child);
        }
    }
    return gathered;
}

} // namespace

float ContentSizeFitter::Rounded(float size) const {
    if (rounding == FitRounding::None || !std::isfinite(size)) {
        return size;
    }
    // The default floating-point rounding takes halves to the even neighbour: 2.5 gives 2, 3.5 gives 4.
    return std::nearbyint(size);
}

void Layout::Run(Node& root) {
    for (int axis = 0; axis < 2; ++axis) {
        Calculate(root, axis);
        Arrange(root, axis);
    }
}

void Layout::Calculate(Node& node, int axisIndex) {
    if (!node.activeInHierarchy) {
        return;
    }
    // Children go first because a group may read their stored sizes.
    for (const auto& child : node.children) {
        Calculate(*child, axisIndex);
    }
    const Axis axis = static_cast<Axis>(axisIndex);
    LayoutSizes sizes = node.layoutGroup ? node.layoutGroup->Calculate(node, LayoutChildren(node), axis)
                                         : node.ContentLayoutSizes(axis);
    const LayoutElement& element = node.element;
    const float minimum = axis == Axis::Horizontal ? element.minWidth : element.minHeight;
    const float preferred = axis == Axis::Horizontal ? element.preferredWidth : element.preferredHeight;
    const float flexible = axis == Axis::Horizontal ? element.flexibleWidth : element.flexibleHeight;
    // A negative element value means no override, while zero is a real one. An explicit minimum of
    // 50 also lifts a preferred size of 30 to 50 below.
    if (minimum >= 0) {
        sizes.min = minimum;
    }
    if (preferred >= 0) {
        sizes.preferred = preferred;
    }
    if (flexible >= 0) {
        sizes.flexible = flexible;
    }
    sizes.preferred = std::max(sizes.preferred, sizes.min);
    node.layoutSizes[axisIndex] = sizes;
}

void Layout::Arrange(Node& node, int axisIndex) {
    if (!node.activeInHierarchy) {
        return;
    }
    const Axis axis = static_cast<Axis>(axisIndex);
    const FitMode fit = axis == Axis::Horizontal ? node.fitter.horizontalFit : node.fitter.verticalFit;
    // The node is resized before its group runs, since the group divides up the node's current
    // size. The fitter also runs after the parent's group, so its size replaces the one set there.
    if (fit != FitMode::Unconstrained) {
        const LayoutSizes& sizes = node.layoutSizes[axisIndex];
        node.SetSizeAlong(axis, node.fitter.Rounded(fit == FitMode::MinSize ? sizes.min : sizes.preferred));
    }
    if (node.layoutGroup) {
        node.layoutGroup->Arrange(node, LayoutChildren(node), axis);
    }
    for (const auto& child : node.children) {
        Arrange(*child, axisIndex);
    }
}

} // namespace Engine
