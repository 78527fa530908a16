/*
 * Checks which list a drag belongs to when lists are nested. The routing rule is tested alone, as
 * a table of scroll axes and drag deltas, and then in a scene where a card list lies in a page
 * list under a recorder. There the two content positions tell which list moved, and the recorder's
 * events tell whether the drag was passed on to the ancestors.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/PointerEvent.h"
#include "engine/render/Image.h"
#include "engine/ui/ScrollView.h"
#include "engine/scene/Canvas.h"
#include "support/SceneDriver.h"
#include "ui/ScrollRectEx.h"

namespace {

using Kivvy::ScrollRectEx;

TEST(ScrollRectExTest, ADragAlongAnAxisTheViewDoesNotScrollGoesToTheAncestors) {
    struct Case {
        const char* name;
        bool horizontal;
        bool vertical;
        Engine::Vector2 delta;
        bool routed;
    };
    // The larger component decides, whatever its sign: {1, -5} is mostly vertical, so a horizontal
    // list passes it on. A tie such as {3, -3} stays with the view, and so does a zero delta even
    // when the view scrolls neither way.
    const Case cases[] = {
        {"a vertical list, dragged sideways", false, true, {5, 1}, true},
        {"a vertical list, dragged along", false, true, {1, 5}, false},
        {"a vertical list, dragged diagonally", false, true, {3, -3}, false},
        {"a horizontal list, dragged up", true, false, {1, -5}, true},
        {"a horizontal list, dragged along", true, false, {-5, 1}, false},
        {"a view that scrolls both ways keeps every drag", true, true, {5, 1}, false},
        {"a view that scrolls neither way passes them on", false, false, {1, 5}, true},
        {"no movement stays", false, false, {0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScrollRectEx::RoutesToParent(c.horizontal, c.vertical, c.delta), c.routed);
    }
}

// Writes down the drag events it gets, as any drag handler above the lists.
class DragRecorder final : public Engine::Node,
                           public Engine::IBeginDragHandler,
                           public Engine::IDragHandler,
                           public Engine::IEndDragHandler {
public:
    using Node::Node;
    void OnBeginDrag(Engine::PointerEvent&) override { Record("begin"); }
    void OnDrag(Engine::PointerEvent&) override { Record("drag"); }
    void OnEndDrag(Engine::PointerEvent&) override { Record("end"); }

    std::vector<std::string> events;

private:
    void Record(const char* event) {
        // Repeats in a row are dropped, because the number of drag events depends on how the
        // pointer's path is split into steps: begin, drag, drag, end is kept as begin, drag, end.
        if (events.empty() || events.back() != event) {
            events.emplace_back(event);
        }
    }
};

class NestedListsTest : public ::testing::Test {
protected:
    // A page list that scrolls sideways, in it a card list that scrolls up and down, under a recorder.
    NestedListsTest() {
        auto& recorder = driver.Canvas().AddChild<DragRecorder>("Recorder");
        recorder.Rect().Stretch();
        outer = &recorder.AddChild<Engine::ScrollView>("Pages");
        outer->Rect().Place({0, 1}, {}, {200, 100});
        outer->SetAxes(true, false);
        // Without inertia the content does not glide on after the release, so the positions
        // checked depend on the drag alone.
        outer->SetInertia(false);
        // Content larger than its view gives each list room on its own axis: 600 against 200
        // across here, 400 against 100 down for the cards.
        outer->Content().Rect().Place({0, 1}, {}, {600, 100});
        inner = &outer->Content().AddChild<ScrollRectEx>("Cards");
        inner->Rect().Place({0, 1}, {}, {200, 100});
        inner->SetAxes(false, true);
        inner->SetInertia(false);
        inner->Content().Rect().Place({0, 1}, {}, {200, 400});
        inner->Content().AddChild<Engine::Image>("Card").Rect().Stretch();
        // The local reference hides the member of the same name, hence the explicit this.
        this->recorder = &recorder;
        driver.Step();
    }

    KivvyTest::SceneDriver driver{{320, 180}};
    DragRecorder* recorder = nullptr;
    Engine::ScrollView* outer = nullptr;
    ScrollRectEx* inner = nullptr;
};

TEST_F(NestedListsTest, ASidewaysDragOnTheInnerListMovesThePagesAndReachesEveryAncestor) {
    // 60 units to the left against 2 across, so clearly sideways. The check below asks for more
    // than 40 of the 60, not for the exact distance.
    driver.Drag({150, 50}, {90, 52});
    EXPECT_LT(outer->ContentPosition().x, -40) << "the pages followed the finger";
    EXPECT_FLOAT_EQ(inner->ContentPosition().y, 0);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"begin", "drag", "end"}));
    EXPECT_FALSE(inner->RouteToParent()) << "cleared at the drag's end";
}

TEST_F(NestedListsTest, AnUpwardDragStaysWithTheInnerList) {
    // The same 60 against 2, now along the inner list's own axis; an empty recorder means that not
    // even the begin was passed on.
    driver.Drag({100, 90}, {102, 30});
    EXPECT_GT(inner->ContentPosition().y, 40) << "the cards followed the finger";
    EXPECT_FLOAT_EQ(outer->ContentPosition().x, 0);
    EXPECT_TRUE(recorder->events.empty());
}

} // namespace
