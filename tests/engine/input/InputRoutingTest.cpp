/*
 * Tests how pointer and key input finds its way to nodes in a scene and to code that polls. A
 * SceneDriver feeds presses and steps frames; the tests then look at which handler logged, which
 * node LastPressHit names, and what the scene's Input reports. The cases cover nodes stacked over
 * each other, release over another node, draw layers with and without an input catcher, masks, and
 * a world lying under the interface.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Collider.h"
#include "engine/render/Image.h"
#include "engine/render/World.h"
#include "engine/scene/Canvas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Mask.h"
#include "support/RecordingRenderer.h"
#include "support/SceneDriver.h"

namespace {

using Engine::Vector2;

// Writes every pointer event it gets into a shared log as "Name Event".
class Probe : public Engine::Image,
              public Engine::IPointerDownHandler,
              public Engine::IPointerUpHandler,
              public Engine::IPointerClickHandler {
public:
    Probe(std::string name, std::vector<std::string>& log) : Image(std::move(name)), log(&log) {}
    // A copy writes into the same log as its source, so that log must outlive both.
    Probe(const Probe& other) : Image(other), log(other.log) {}

    void OnPointerDown(Engine::PointerEvent&) override { log->push_back(Name() + " down"); }
    void OnPointerUp(Engine::PointerEvent&) override { log->push_back(Name() + " up"); }
    void OnPointerClick(Engine::PointerEvent&) override { log->push_back(Name() + " click"); }

protected:
    std::unique_ptr<Node> CloneSelf() const override { return std::make_unique<Probe>(*this); }

private:
    std::vector<std::string>* log;
};

// A screen of 320 x 180 art pixels at scale 4: two buttons side by side, a panel over the right one.
class InputRoutingTest : public ::testing::Test {
protected:
    InputRoutingTest() {
        Engine::Canvas& canvas = driver.Canvas();
        left = &canvas.AddChild<Engine::Button>("Left");
        left->Rect().Place({0.5f, 0.5f}, {-40, 0}, {40, 16});
        // Subscribed and dropped at once. If the disconnect did not hold, a press on this button
        // would log its line twice and the comparisons below would fail.
        left->onClick.Add([this] { log.push_back("Left clicked"); }).Disconnect();
        leftClicks = left->onClick.Add([this] { log.push_back("Left clicked"); });
        right = &canvas.AddChild<Engine::Button>("Right");
        right->Rect().Place({0.5f, 0.5f}, {40, 0}, {40, 16});
        rightClicks = right->onClick.Add([this] { log.push_back("Right clicked"); });
        driver.Step();
    }

    KivvyTest::SceneDriver driver;
    Engine::Button* left = nullptr;
    Engine::Button* right = nullptr;
    std::vector<std::string> log;
    // Declared after the driver and the log, so the subscriptions end before the buttons and the
    // vector they use are destroyed.
    Engine::ScopedConnection leftClicks;
    Engine::ScopedConnection rightClicks;
};

TEST_F(InputRoutingTest, APressGoesToTheTopMostNodeUnderThePointer) {
    auto& cover = driver.Canvas().AddChild<Engine::Image>("Cover");
    // Centred on the right button and larger than its 40 x 16, so it hides that button entirely
    // and leaves the left one free.
    cover.Rect().Place({0.5f, 0.5f}, {40, 0}, {60, 30});
    cover.SetColor({0, 0, 0, 0.5f});
    driver.Step();

    EXPECT_TRUE(driver.Press("Canvas/Left"));
    // Press reports whether the named node got the press; here the half-transparent cover took it
    // instead.
    EXPECT_FALSE(driver.Press("Canvas/Right"));
    EXPECT_EQ(driver.LastPressHit(), &cover);
    EXPECT_EQ(log, std::vector<std::string>{"Left clicked"});

    // A picture that does not catch the pointer lets presses through.
    cover.SetRaycastTarget(false);
    EXPECT_TRUE(driver.Press("Canvas/Right"));
    EXPECT_EQ(log, (std::vector<std::string>{"Left clicked", "Right clicked"}));
}

TEST_F(InputRoutingTest, AClickNeedsTheReleaseOverTheSameHandler) {
    std::vector<std::string> events;
    auto& a = driver.Canvas().AddChild<Probe>("A", events);
    a.Rect().Place({0, 0}, {0, 0}, {20, 20});
    auto& b = driver.Canvas().AddChild<Probe>("B", events);
    b.Rect().Place({0, 0}, {30, 0}, {20, 20});
    driver.Step();
    const Vector2 onA = driver.ScreenPointOf(a);
    const Vector2 onB = driver.ScreenPointOf(b);

    // A full press and release on one spot, which gives the first three entries: down, up and
    // click.
    driver.PressAt(onA);
    driver.Input().PressPointer(Engine::MOUSE_POINTER_ID, onA, Engine::PointerKind::Mouse);
    driver.Step();
    // A still gets its up, because the press began there, but no click. B gets nothing, not even
    // the up that happened over it.
    driver.Input().ReleasePointer(Engine::MOUSE_POINTER_ID, onB);
    driver.Step();

    EXPECT_EQ(events, (std::vector<std::string>{"A down", "A up", "A click", "A down", "A up"}));
}

TEST_F(InputRoutingTest, PollingSeesAPressForExactlyTheFrameItArrives) {
    // A reference to the scene's own input, so each check reads the state left by the latest Step.
    const Engine::Input& input = driver.Scene().GetInput();
    driver.Input().PressPointer(3, {100, 100}, Engine::PointerKind::Touch);
    driver.Input().PressKey(Engine::Key::Escape);
    driver.Step();
    ASSERT_NE(input.Pointer(3), nullptr);
    EXPECT_TRUE(input.Pointer(3)->pressedThisFrame);
    EXPECT_TRUE(input.BackPressed());
    EXPECT_EQ(input.TouchCount(), 1);

    driver.Input().MovePointer(3, {110, 104});
    driver.Step();
    EXPECT_FALSE(input.Pointer(3)->pressedThisFrame);
    // The delta is the move since the previous frame: 110 - 100 and 104 - 100.
    EXPECT_EQ(input.Pointer(3)->delta, (Vector2{10, 4}));
    // The key is still held, yet the back press belongs to the frame it arrived in. GetKey is the
    // one that follows the hold.
    EXPECT_FALSE(input.BackPressed());
    EXPECT_TRUE(input.GetKey(Engine::Key::Escape));

    driver.Input().ReleasePointer(3, {110, 104});
    driver.Input().ReleaseKey(Engine::Key::Escape);
    driver.Step();
    // A released pointer stays readable for one frame so that polling can see the release; the
    // next Step removes it.
    EXPECT_TRUE(input.Pointer(3)->releasedThisFrame);
    EXPECT_TRUE(input.GetKeyUp(Engine::Key::Escape));
    driver.Step();
    EXPECT_EQ(input.Pointer(3), nullptr);
    EXPECT_FALSE(input.AnyActivity());
}

TEST_F(InputRoutingTest, EscapeIsTheBackKey) {
    int backs = 0;
    // Ends before backs does, so the handler cannot write to a counter that is gone.
    Engine::ScopedConnection link = driver.Input().onBack.Add([&backs] { ++backs; });
    driver.PressEscape();
    driver.Input().PressKey(Engine::Key::Back);
    driver.Step();
    // Escape and Key::Back each raise onBack once.
    EXPECT_EQ(backs, 2);
    EXPECT_TRUE(driver.Scene().GetInput().BackPressed());
}

// The tutorial's case: a full-screen tint over the screen, and one button raised above it with a drawing layer
// of its own and an input catcher; afterwards everything is as it was.
TEST_F(InputRoutingTest, ATintPassesPressesOnlyToTheRaisedNodeAndLoweringRestoresTheScreen) {
    auto& overlay = driver.Scene().Root().AddChild<Engine::Canvas>("Overlay");
    // Order 5 puts the overlay above the plain canvas and below the order 10 given to the right
    // button later. The last value turns the input catcher on.
    overlay.SetDrawLayer(Engine::DrawLayer{Engine::SortingLayer::UI, 5, true});
    auto& tint = overlay.AddChild<Engine::Image>("Tint");
    tint.Rect().Stretch();
    tint.SetColor({0, 0, 0, 0.6f});
    // Hidden for now, so the recording below holds the screen without the tint and can serve as
    // the reference for the end of the test.
    overlay.SetActive(false);
    driver.Step();

    KivvyTest::RecordingRenderer before;
    driver.Scene().Draw(before);

    overlay.SetActive(true);
    right->SetDrawLayer(Engine::DrawLayer{Engine::SortingLayer::UI, 10, true});
    driver.Step();
    EXPECT_FALSE(driver.Press("Canvas/Left"));
    EXPECT_TRUE(driver.Press("Canvas/Right"));
    EXPECT_EQ(log, std::vector<std::string>{"Right clicked"});
    // The raised button draws over the tint: its pixels are not darkened.
    const Vector2 onRight = driver.ScreenPointOf(*right);
    const Vector2 onLeft = driver.ScreenPointOf(*left);
    // Exactly white means that nothing was blended over the button; the left one, under black at
    // 0.6, must differ.
    EXPECT_EQ(driver.Headless().PixelAt(static_cast<int>(onRight.x), static_cast<int>(onRight.y)),
              Engine::Color::White());
    EXPECT_NE(driver.Headless().PixelAt(static_cast<int>(onLeft.x), static_cast<int>(onLeft.y)),
              Engine::Color::White());

    // A raised layer without an input catcher draws on top but cannot be pressed; the tint takes the press.
    right->SetDrawLayer(Engine::DrawLayer{Engine::SortingLayer::UI, 10, false});
    EXPECT_FALSE(driver.Press("Canvas/Right"));

    // Takes the layer away altogether, which returns the button to its place among the canvas's
    // other nodes.
    right->SetDrawLayer(std::nullopt);
    overlay.SetActive(false);
    driver.Step();
    KivvyTest::RecordingRenderer after;
    driver.Scene().Draw(after);
    // Must stop the test on a mismatch, because the loop indexes both lists by the length of the
    // first.
    ASSERT_EQ(after.calls.size(), before.calls.size());
    for (std::size_t i = 0; i < before.calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(after.calls[i].screen, before.calls[i].screen);
        EXPECT_EQ(after.calls[i].color, before.calls[i].color);
    }
    EXPECT_TRUE(driver.Press("Canvas/Left"));
    EXPECT_TRUE(driver.Press("Canvas/Right"));
}

TEST_F(InputRoutingTest, AMaskCutsPressesOutsideItsRect) {
    auto& mask = driver.Canvas().AddChild<Engine::Mask>("Mask");
    mask.Rect().Place({0, 0}, {0, 0}, {20, 20});
    // Leaves the button as the one node of the pair that can take a press.
    mask.SetRaycastTarget(false);
    auto& inside = mask.AddChild<Engine::Button>("Wide");
    // The button is 100 wide and its centre is at 50, while the mask ends at 20.
    inside.Rect().Place({0, 0}, {0, 0}, {100, 20});
    driver.Step();
    // Its centre lies outside the mask's rect, over nothing else.
    EXPECT_FALSE(driver.Press(inside));
    EXPECT_EQ(driver.LastPressHit(), nullptr);
    // Screen points count y from the top and the mask sits in the bottom left corner, hence the
    // subtraction. At scale 4 the point is 10 art pixels in from both edges, inside the 20 x 20
    // mask.
    driver.PressAt({40, 720 - 40});
    EXPECT_EQ(driver.LastPressHit(), &inside);
}

TEST_F(InputRoutingTest, TheInterfaceTakesPressesBeforeTheWorldBelowIt) {
    auto& world = driver.Scene().Root().AddChild<Engine::World>("World");
    world.GetCamera().SetHalfHeight(90);
    std::vector<std::string> events;
    auto& ground = world.AddChild<Engine::Collider>("Ground");
    // Much larger than the 180 units of height the camera shows, so the ground lies under both
    // points pressed below.
    ground.SetBox({1000, 1000});
    // The world comes after the canvas in the tree, and still lies under it.
    driver.Step();
    EXPECT_TRUE(driver.Press("Canvas/Left"));
    // Near the top left corner, far from both buttons, so nothing of the interface is in the way.
    driver.PressAt({20, 20});
    EXPECT_EQ(driver.LastPressHit(), &ground);
}

} // namespace
