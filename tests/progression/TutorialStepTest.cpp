/*
 * Checks how tutorial steps raise the element they point at, report its press and put everything
 * back, and how the message box walks through its texts. The steps are built around buttons and
 * toggles in a small node tree, then driven by hand through entering, raising, pressing and
 * cleaning up. A fake screen hands out a changing button, so the dynamic step can be seen to act
 * on the button it took, not on the one the screen names later.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Text.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "progression/ForcedTutorialView.h"
#include "progression/IDynamicTutorialStep.h"
#include "progression/TutorialStep.h"

using namespace Kivvy;

namespace {

// A screen whose tutorial button changes at run time.
class FakeDynamicScreen final : public Engine::Node, public IDynamicTutorialStep {
public:
    void OnTutorialStepEnter() override { ++entered; }
    // With no current button this returns null, as GetButton does, so a step has to cope with a
    // screen that has nothing to point at yet.
    Engine::Event<>* GetOnClick() const override { return current != nullptr ? &current->onClick : nullptr; }
    Engine::Node* GetButton() const override { return current; }
    ButtonSettings* GetDeclineButton() const override { return nullptr; }

    Engine::Button* current = nullptr;
    int entered = 0;
};

// Differs from the raised layer (UI, 10, catching input) in each of its three values, so a step
// that fails to restore one of them is noticed.
const Engine::DrawLayer OWN_LAYER{Engine::SortingLayer::Foreground, 3, false};

TEST(TutorialStepTest, RaisedElementsGoBackExactlyToTheLayerTheyHadAndOptionalOnesAreNeverRaised) {
    Engine::Node root;
    auto& plain = root.AddChild<Engine::Button>("Plain");
    auto& layered = root.AddChild<Engine::Button>("Layered");
    layered.SetDrawLayer(OWN_LAYER);
    auto& toggle = root.AddChild<Engine::Toggle>("Toggle");
    struct Case {
        const char* name;
        std::unique_ptr<TutorialStep> step;
        Engine::Node* node;
        bool raises;
    };
    std::vector<Case> cases;
    cases.push_back({"forced button", std::make_unique<ForcedTutorialButton>(plain, plain), &plain, true});
    // Two cases share the layered button, so the later one starts from whatever this one restored.
    cases.push_back({"forced button with a layer", std::make_unique<ForcedTutorialButton>(layered, layered),
                     &layered, true});
    cases.push_back({"toggle", std::make_unique<TutorialToggle>(toggle, toggle), &toggle, true});
    cases.push_back({"optional button", std::make_unique<NotForcedTutorialButton>(layered, layered.onClick),
                     &layered, false});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Engine::DrawLayer> before = c.node->DrawLayerOverride();
        c.step->MoveUIElementToFront();
        // The second raise must not save the already raised layer as the original, or the
        // comparison with the earlier override after lowering would fail.
        c.step->MoveUIElementToFront(); // twice, as a reloaded screen does
        if (c.raises) {
            ASSERT_TRUE(c.node->DrawLayerOverride().has_value());
            EXPECT_EQ(c.node->DrawLayerOverride()->sortingLayer, Engine::SortingLayer::UI);
            EXPECT_EQ(c.node->DrawLayerOverride()->sortingOrder, 10);
            EXPECT_TRUE(c.node->DrawLayerOverride()->catchesInput);
        } else {
            EXPECT_EQ(c.node->DrawLayerOverride(), before);
        }
        c.step->MoveUIElementToOriginalPosition();
        EXPECT_EQ(c.node->DrawLayerOverride(), before);
    }
}

TEST(TutorialStepTest, ButtonsAndTogglesReportTheirPressUntilTheListenerIsRemoved) {
    Engine::Node root;
    auto& button = root.AddChild<Engine::Button>("Button");
    auto& toggle = root.AddChild<Engine::Toggle>("Toggle");
    int presses = 0;
    ForcedTutorialButton buttonStep(button, button);
    TutorialToggle toggleStep(toggle, toggle);
    buttonStep.AddOnClickListener([&presses] { ++presses; });
    toggleStep.AddOnClickListener([&presses] { ++presses; });
    button.Click();
    toggle.SetIsOn(true);
    toggle.SetIsOn(false); // either way
    // One click and two toggle changes make 3; both steps feed the same counter.
    EXPECT_EQ(presses, 3);
    buttonStep.RemoveOnClickListener();
    toggleStep.RemoveOnClickListener();
    button.Click();
    toggle.SetIsOn(true);
    EXPECT_EQ(presses, 3);
}

TEST(TutorialStepTest, ADynamicStepPointsAtTheButtonOfTheMomentAndLetsGoOfTheOneItListenedTo) {
    Engine::Node root;
    auto& screen = root.AddChild<FakeDynamicScreen>();
    auto& first = root.AddChild<Engine::Button>("First");
    auto& second = root.AddChild<Engine::Button>("Second");
    int presses = 0;
    ForcedTutorialDynamicButton step(screen, screen);
    // Registered while there is no button: the step has to keep the callback and attach it once
    // entering finds one.
    step.AddOnClickListener([&presses] { ++presses; });

    // No button: nothing raised, no listener.
    step.OnTutorialStepEnter();
    step.MoveUIElementToFront();
    EXPECT_EQ(step.Transform(), nullptr);
    EXPECT_EQ(screen.entered, 1);

    screen.current = &first;
    step.OnTutorialStepEnter();
    step.MoveUIElementToFront();
    EXPECT_EQ(step.Transform(), &first);
    EXPECT_TRUE(first.DrawLayerOverride().has_value());
    first.Click();
    EXPECT_EQ(presses, 1);

    // The screen now returns another button: the step still lets go of the first.
    screen.current = &second;
    // Both clean-up calls run while the screen already names the second button, so the step must
    // remember the first one instead of asking again.
    step.RemoveOnClickListener();
    step.MoveUIElementToOriginalPosition();
    first.Click();
    second.Click();
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(first.DrawLayerOverride().has_value());
    EXPECT_FALSE(second.DrawLayerOverride().has_value());
    EXPECT_EQ(first.onClick.Count(), 0u);
}

TEST(TutorialStepTest, HideMessageShowsTheQueuedTextsOneByOneThenHidesTheBox) {
    Engine::Node root;
    auto& message = root.AddChild<TutorialMessage>();
    auto& text = message.AddChild<Engine::Text>("Text");
    message.tutorialText = Engine::Weak<Engine::Text>(&text);
    message.ShowMessages({"one", "two", "three"});
    // Starts with the text shown at once; three presses then add two, three and the empty text of
    // the hidden box, four entries in all.
    std::vector<std::string> shown{message.Shown()};
    for (int press = 0; press < 3; ++press) {
        message.HideMessage();
        shown.push_back(message.Shown());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"one", "two", "three", ""}));
    EXPECT_FALSE(message.ActiveSelf());
}

} // namespace
