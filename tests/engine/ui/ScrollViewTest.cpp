/*
 * Scrolls lists by drag, wheel, fling and normalised position, and checks how presses share the
 * screen with scrolling. Drags and presses are given in screen pixels, while content positions are
 * in art pixels, four screen pixels each. A list 200 high in a view of 60 can move by 140, and the
 * normalised position runs from 1 at the top to 0 at the bottom of that range. Later tests cover a
 * list inside another list and the pool that fills a list with cards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/scene/Canvas.h"
#include "engine/ui/Button.h"
#include "engine/ui/CardPool.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widgets.h"
#include "support/SceneDriver.h"

namespace {

using Engine::Vector2;

// The layout reads the preferred size, so that is set here and not the size itself. The parent
// owns the card; the reference lasts as long as the card does.
Engine::Image& Card(Engine::Node& parent, std::string name, float width, float height) {
    auto& card = parent.AddChild<Engine::Image>(std::move(name));
    card.Element().preferredWidth = width;
    card.Element().preferredHeight = height;
    card.SetColor({0.9f, 0.8f, 0.5f, 1});
    return card;
}

// A vertical list of ten 20-pixel cards in a view 100 x 60 art pixels (400 x 240 on screen).
class ScrollViewTest : public ::testing::Test {
protected:
    ScrollViewTest() {
        list = &Engine::AddScrollList(driver.Canvas(), "List", Engine::Axis::Vertical, 0);
        list->Rect().Place({0.5f, 0.5f}, {0, 0}, {100, 60});
        // Without inertia the content stays where the drag left it, so exact positions can be
        // compared. The fling test turns it on again.
        list->SetInertia(false);
        for (int i = 0; i < 10; ++i) {
            Card(list->Content(), "Card" + std::to_string(i), 0, 20);
        }
        link = list->onValueChanged.Add([this](Vector2 position) { changes.push_back(position); });
        driver.Step();
        // Taken after the step, once the list has its place on the screen.
        centre = driver.ScreenPointOf(*list);
    }

    KivvyTest::SceneDriver driver;
    Engine::ScrollView* list = nullptr;
    Vector2 centre;
    std::vector<Vector2> changes;
    Engine::ScopedConnection link;
};

TEST_F(ScrollViewTest, ADragMovesTheContentWithTheFingerAndStopsAtTheEnds) {
    EXPECT_FLOAT_EQ(list->VerticalNormalizedPosition(), 1) << "it starts at the top";
    // 10 screen pixels go to the drag threshold; the other 80 move the content 20 art pixels up.
    driver.Drag(centre, centre - Vector2{0, 90}, 9);
    // Screen y grows downwards, so taking 90 from it moves the finger up, and the content follows:
    // (90 - 10) / 4 = 20.
    EXPECT_FLOAT_EQ(list->ContentPosition().y, 20);
    EXPECT_FLOAT_EQ(list->ContentPosition().x, 0);
    EXPECT_NEAR(list->VerticalNormalizedPosition(), 1 - 20.0f / 140, 1e-5f);
    ASSERT_FALSE(changes.empty());
    EXPECT_NEAR(changes.back().y, 1 - 20.0f / 140, 1e-5f);

    // 2000 screen pixels would be about 500 art pixels, far past the range of 140.
    driver.Drag(centre, centre - Vector2{0, 2000}, 10);
    EXPECT_FLOAT_EQ(list->ContentPosition().y, 140) << "clamped at the bottom";
    EXPECT_FLOAT_EQ(list->VerticalNormalizedPosition(), 0);
    driver.Drag(centre, centre + Vector2{0, 2000}, 10);
    EXPECT_FLOAT_EQ(list->ContentPosition().y, 0) << "clamped at the top";
}

TEST_F(ScrollViewTest, TheNormalisedPositionSetsTheContentAndTheWheelScrolls) {
    list->SetVerticalNormalizedPosition(0.5f);
    // Half of the range of 140.
    EXPECT_FLOAT_EQ(list->ContentPosition().y, 70);
    EXPECT_FLOAT_EQ(changes.back().y, 0.5f);
    list->SetScrollSensitivity(10);
    // One notch moves the content by the sensitivity: -1 goes from 70 to 80, and the 3 below goes
    // back by 30 to 50.
    driver.Wheel(centre, -1);
    EXPECT_FLOAT_EQ(list->ContentPosition().y, 80) << "down the list";
    driver.Wheel(centre, 3);
    EXPECT_FLOAT_EQ(list->ContentPosition().y, 50);
    // Blocks the wheel and the drag alike, so the content stays at 50.
    list->SetScrollEnabled(false);
    driver.Wheel(centre, 3);
    driver.Drag(centre, centre - Vector2{0, 90}, 9);
    EXPECT_FLOAT_EQ(list->ContentPosition().y, 50);
}

TEST_F(ScrollViewTest, AFlingGlidesOnAndSlowsDown) {
    list->SetInertia(true);
    driver.Input().PressPointer(0, centre, Engine::PointerKind::Touch);
    driver.Step();
    for (int i = 1; i <= 6; ++i) {
        // Six moves of 12 pixels with a step after each give the list a steady speed to carry on
        // with.
        driver.Input().MovePointer(0, centre - Vector2{0, 12.0f * i});
        driver.Step();
    }
    // Released at the last point it moved to, with no pause before, so the finger is still moving
    // as far as the list can tell.
    driver.Input().ReleasePointer(0, centre - Vector2{0, 72});
    driver.Step();
    const float released = list->ContentPosition().y;
    driver.Step(10);
    const float later = list->ContentPosition().y;
    EXPECT_GT(later, released);
    driver.Step(600);
    // The speed has to reach exactly zero, not just become small, and the content may not have run
    // past the end.
    EXPECT_EQ(list->Velocity(), Vector2{});
    EXPECT_LE(list->ContentPosition().y, 140);
}

TEST_F(ScrollViewTest, AButtonOnACardClicksOnATapButNotWhenTheDragScrolls) {
    int clicks = 0;
    auto& button =
        Engine::AddButton(*list->Content().Find("Card1"), "Buy", "BUY", Engine::WidgetColor::Green, driver.Assets());
    Engine::ScopedConnection clicked = button.onClick.Add([&clicks] { ++clicks; });
    driver.Step();
    ASSERT_TRUE(driver.Press(button));
    EXPECT_EQ(clicks, 1);
    const Vector2 onButton = driver.ScreenPointOf(button);
    // Begins on the button and passes the 10-pixel threshold, after which the list takes over the
    // drag. The button must let go without a click, so the count stays at 1.
    driver.Drag(onButton, onButton - Vector2{0, 60}, 6);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button.IsPressed());
    EXPECT_GT(list->ContentPosition().y, 0);
}

TEST_F(ScrollViewTest, CardsOutsideTheViewportAreCutAwayForDrawingAndPresses) {
    auto& button =
        Engine::AddButton(*list->Content().Find("Card5"), "Far", "FAR", Engine::WidgetColor::Red, driver.Assets());
    driver.Step();
    // Card 5 lies below the viewport: a press at its place lands on what is there, not on it.
    EXPECT_FALSE(driver.Press(button));
    const Vector2 below = driver.ScreenPointOf(button);
    // Black shows that neither the card nor its button was drawn below the view.
    EXPECT_EQ(driver.Headless().PixelAt(static_cast<int>(below.x), static_cast<int>(below.y)), Engine::Color::Black());
    // Card 5 covers 100 to 120 of the content. At the top the view shows 0 to 60; with the content
    // moved by 70 it shows 70 to 130, and the whole card is inside.
    list->SetVerticalNormalizedPosition(0.5f);
    driver.Step();
    EXPECT_TRUE(driver.Press(button));
}

// The fleet's case: a horizontal row of pages, each page a vertical list of cards.
TEST(NestedScrollViewTest, ADragOnACardScrollsTheListAlongItsDirection) {
    KivvyTest::SceneDriver driver;
    auto& pages = Engine::AddScrollList(driver.Canvas(), "Pages", Engine::Axis::Horizontal, 0);
    pages.Rect().Place({0.5f, 0.5f}, {0, 0}, {100, 60});
    pages.SetInertia(false);
    std::vector<Engine::ScrollView*> lists;
    for (int p = 0; p < 3; ++p) {
        auto& page = Engine::AddScrollList(pages.Content(), "Page" + std::to_string(p), Engine::Axis::Vertical, 0);
        // As wide as the view, so one page fills it and the other two lie to the right.
        page.Element().preferredWidth = 100;
        page.SetInertia(false);
        for (int i = 0; i < 6; ++i) {
            Card(page.Content(), "Card" + std::to_string(i), 0, 20);
        }
        lists.push_back(&page);
    }
    driver.Step();
    const Vector2 card = driver.ScreenPointOf(driver.Get("Canvas/Pages/Viewport/Content/Page0/Viewport/Content/Card1"));

    // Straight up: 10 pixels go to the threshold and the other 40 move the inner list by 10 art
    // pixels.
    driver.Drag(card, card - Vector2{0, 50}, 5);
    EXPECT_FLOAT_EQ(lists[0]->ContentPosition().y, 10) << "up the inner list";
    EXPECT_FLOAT_EQ(pages.ContentPosition().x, 0);

    // The same screen point still lies on page 0 after the scroll. The move is 90 across and only
    // 8 up, so it goes to the outer row: 80 / 4 = 20, negative because the content moves left.
    driver.Drag(card, card - Vector2{90, 8}, 9);
    EXPECT_FLOAT_EQ(pages.ContentPosition().x, -20) << "sideways: the outer row";
    EXPECT_FLOAT_EQ(lists[0]->ContentPosition().y, 10) << "the inner list stays";

    // A list that may not scroll hands every drag on.
    lists[0]->SetScrollEnabled(false);
    driver.Drag(card, card - Vector2{0, 50}, 5);
    EXPECT_FLOAT_EQ(lists[0]->ContentPosition().y, 10);
}

TEST(CardPoolTest, CardsAreReusedByPositionClonedFromTheTemplateAndTrimmed) {
    KivvyTest::SceneDriver driver;
    auto& list = Engine::AddScrollList(driver.Canvas(), "List", Engine::Axis::Vertical, 2);
    auto& cardTemplate = Card(driver.Canvas(), "CardTemplate", 0, 20);
    // The template is inactive so that it does not show itself. It sits on the canvas and not in
    // the list, so it does not add to the child count below.
    cardTemplate.SetActive(false);
    Engine::CardPool<Engine::Image> pool(list.Content(), cardTemplate);
    std::vector<std::size_t> made;
    // Notes each call, which shows for which cards the pool runs it.
    const auto note = [&made](Engine::Image& card, std::size_t index) {
        card.SetName("Card_" + std::to_string(index));
        made.push_back(index);
    };
    const std::vector<Engine::Image*> first = pool.Resize(3, note);
    const std::vector<Engine::Image*> second = pool.Resize(5, note);
    ASSERT_EQ(second.size(), 5u);
    // Growing keeps the cards already there, at the same addresses, and runs the callback only for
    // the new indexes 3 and 4.
    EXPECT_EQ(std::vector<Engine::Image*>(second.begin(), second.begin() + 3), first);
    EXPECT_EQ(made, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
    // A clone is switched on although its template is off.
    EXPECT_TRUE(second[4]->ActiveSelf());
    EXPECT_EQ(second[4]->Parent(), &list.Content());

    const std::vector<Engine::Image*> third = pool.Resize(2, note);
    EXPECT_EQ(third, std::vector<Engine::Image*>(first.begin(), first.begin() + 2));
    driver.Step();
    // Counted after a step, when the trimmed cards have left the list.
    EXPECT_EQ(list.Content().ChildCount(), 2u);
    EXPECT_EQ(driver.Find("Canvas/List/Viewport/Content/Card_4"), nullptr);
}

} // namespace
