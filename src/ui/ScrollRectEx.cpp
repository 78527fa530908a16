/*
 * Decides at the start of each drag whether this view scrolls or its ancestors do, and keeps to
 * that choice until the drag ends. A routed drag never reaches the base view's begin, drag or end
 * handlers.
 */
#include "ui/ScrollRectEx.h"

#include <cmath>
#include <vector>

namespace Kivvy {

ScrollRectEx::ScrollRectEx(std::string name) : ScrollView(std::move(name)) {
    // The routing is done here, to every ancestor, not by the base view's hand-over to the nearest one.
    SetRoutesCrossDrags(false);
}

bool ScrollRectEx::RoutesToParent(bool scrollsHorizontally, bool scrollsVertically, Engine::Vector2 delta) {
    // For a view that scrolls only vertically, a first movement of (6, 2) goes to the ancestors
    // and (2, 6) stays. An equal one such as (3, 3) stays too, since both comparisons are strict.
    const float across = std::abs(delta.x);
    const float along = std::abs(delta.y);
    return (!scrollsHorizontally && across > along) || (!scrollsVertically && across < along);
}

template <class Handler, class Call> void ScrollRectEx::PassToAncestors(Engine::PointerEvent& event, Call call) {
    // A handler may change the tree: the ancestors are gathered first and checked as they are reached.
    std::vector<Engine::Weak<Engine::Node>> ancestors;
    for (Engine::Node* node = Parent(); node != nullptr; node = node->Parent()) {
        if (dynamic_cast<Handler*>(node) != nullptr) {
            ancestors.emplace_back(node);
        }
    }
    for (const Engine::Weak<Engine::Node>& ancestor : ancestors) {
        // An ancestor that an earlier handler destroyed or deactivated is skipped.
        if (Engine::Node* node = ancestor.Get(); node != nullptr && node->ActiveInHierarchy()) {
            call(*dynamic_cast<Handler*>(node));
        }
    }
    // An ancestor's handler may have claimed the drag for itself. Taking it back keeps the later
    // drag and end events coming here, to be passed on.
    event.pointerDrag = Engine::Weak<Engine::Node>(this);
}

void ScrollRectEx::OnInitializePotentialDrag(Engine::PointerEvent& event) {
    // The direction is not known yet, so both the ancestors and this view prepare for the drag.
    PassToAncestors<Engine::IInitializePotentialDragHandler>(
        event, [&event](Engine::IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(event); });
    ScrollView::OnInitializePotentialDrag(event);
}

void ScrollRectEx::OnBeginDrag(Engine::PointerEvent& event) {
    // Decided once, from the first movement; OnDrag does not look at the direction again, so a
    // drag that turns midway keeps its target.
    routeToParent = RoutesToParent(Horizontal(), Vertical(), event.delta);
    if (routeToParent) {
        PassToAncestors<Engine::IBeginDragHandler>(event,
                                                   [&event](Engine::IBeginDragHandler& h) { h.OnBeginDrag(event); });
        return;
    }
    ScrollView::OnBeginDrag(event);
}

void ScrollRectEx::OnDrag(Engine::PointerEvent& event) {
    if (routeToParent) {
        PassToAncestors<Engine::IDragHandler>(event, [&event](Engine::IDragHandler& h) { h.OnDrag(event); });
        return;
    }
    ScrollView::OnDrag(event);
}

void ScrollRectEx::OnEndDrag(Engine::PointerEvent& event) {
    if (routeToParent) {
        PassToAncestors<Engine::IEndDragHandler>(event, [&event](Engine::IEndDragHandler& h) { h.OnEndDrag(event); });
    } else {
        ScrollView::OnEndDrag(event);
    }
    // Cleared only after the end event has been sent, as the flag decides who receives it.
    routeToParent = false;
}

} // namespace Kivvy
