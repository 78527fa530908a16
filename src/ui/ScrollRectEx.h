#pragma once

#include <string>

#include "engine/ui/ScrollView.h"

namespace Kivvy {

// A scroll view for a list nested in another scroll view: a drag that starts along an axis this view does not
// scroll goes, begin to end, to every drag handler above it instead (the outer list), so both lists can be
// dragged from inside the inner one.
class ScrollRectEx : public Engine::ScrollView {
public:
    explicit ScrollRectEx(std::string name = "ScrollRectEx");

    // Whether a drag whose first movement is `delta` goes to the ancestors: it runs along an axis the view does
    // not scroll (|dx| > |dy| without horizontal scrolling, |dx| < |dy| without vertical scrolling).
    static bool RoutesToParent(bool scrollsHorizontally, bool scrollsVertically, Engine::Vector2 delta);

    void OnInitializePotentialDrag(Engine::PointerEvent& event) override;
    void OnBeginDrag(Engine::PointerEvent& event) override;
    void OnDrag(Engine::PointerEvent& event) override;
    void OnEndDrag(Engine::PointerEvent& event) override;

    bool RouteToParent() const { return routeToParent; }

protected:
    std::unique_ptr<Engine::Node> CloneSelf() const override { return std::make_unique<ScrollRectEx>(*this); }

private:
    // Every ancestor, from the parent up to the root, that handles this kind of drag event gets it; the drag
    // stays with this view, which keeps passing it on.
    template <class Handler, class Call> void PassToAncestors(Engine::PointerEvent& event, Call call);

    bool routeToParent = false;
};

} // namespace Kivvy
