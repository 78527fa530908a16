/*
 * Tests small interface widgets one at a time, without starting the game. Each test builds the few
 * nodes it needs, sets the widget's public fields by hand, triggers it and reads the result from
 * the node it changes. Where input or running time matters, a SceneDriver supplies the canvas and
 * steps it; the other widgets work as plain nodes outside a scene. Text labels are linked through
 * weak references, so a widget has to cope with a label that is not there.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/scene/Canvas.h"
#include "support/RecordingOs.h"
#include "support/SceneDriver.h"
#include "ui/AnimationEventRouter.h"
#include "ui/CopyTextToClipboard.h"
#include "ui/GraphicConditionalChanger.h"
#include "ui/MenuButton.h"
#include "ui/TimedRefreshOverlay.h"
#include "ui/WidgetArt.h"

namespace {

TEST(MenuButtonTest, TheSelectedTabShowsItsFaceTakesItsColourAndStandsRaised) {
    KivvyTest::SceneDriver driver({320, 180});
    Kivvy::MenuButton& tab = Kivvy::AddMenuButton(driver.Canvas(), "Coins", "COINS", driver.Assets());
    tab.Rect().Place({0, 0}, {12, 0}, {44, 14});
    driver.Step();
    EXPECT_FALSE(tab.selectedBackground->ActiveSelf());

    // The press goes through the toggle rather than SetSelected, so it also proves that the two
    // are connected.
    ASSERT_TRUE(driver.Press(*tab.toggle.Get())); // the toggle selects it
    EXPECT_TRUE(tab.selectedBackground->ActiveSelf());
    EXPECT_EQ(tab.label->GetColor(), tab.selectedLabelColor);
    // Selection changes y alone; the 12 given to Place must survive in both states.
    EXPECT_EQ(tab.Rect().anchoredPosition, (Engine::Vector2{12, tab.selectedYOffset})) << "x unchanged";

    tab.SetSelected(false);
    EXPECT_FALSE(tab.selectedBackground->ActiveSelf());
    EXPECT_EQ(tab.label->GetColor(), tab.unselectedLabelColor);
    EXPECT_EQ(tab.Rect().anchoredPosition, (Engine::Vector2{12, tab.unselectedYOffset}));
}

TEST(GraphicConditionalChangerTest, WithoutATargetItChangesTheImageItSitsOn) {
    Engine::Image fuelBar("FuelBar");
    // No target is set, so the changer has to fall back on its parent image.
    auto& changer = fuelBar.AddChild<Kivvy::GraphicConditionalChanger>();
    const Engine::Sprite refuelling{.name = "refuelling"};
    const Engine::Sprite driving{.name = "driving"};
    changer.trueConditionSprite = &refuelling;
    changer.falseConditionSprite = &driving;
    changer.SetImageGraphic(true);
    // Compared by address: the image must point at this very sprite, not at a copy with the same
    // name.
    EXPECT_EQ(fuelBar.GetSprite(), &refuelling);
    changer.SetImageGraphic(false);
    EXPECT_EQ(fuelBar.GetSprite(), &driving);
}

TEST(TimedRefreshOverlayTest, TheTimeTextIsTheTimerLabel) {
    Kivvy::TimedRefreshOverlay overlay;
    auto& timer = overlay.AddChild<Engine::Text>("Timer");
    overlay.m_timerText = Engine::Weak<Engine::Text>(&timer);
    overlay.SetTimeText("12:34:56");
    EXPECT_EQ(timer.GetText(), "12:34:56");
    EXPECT_EQ(overlay.TimeText(), "12:34:56");
}

TEST(CopyTextToClipboardTest, TheLabelGoesOnTheClipboardAndAMissingOneHidesTheButton) {
    KivvyTest::RecordingOs os;
    Engine::Node panel("Panel");
    auto& copy = panel.AddChild<Kivvy::CopyTextToClipboard>("CopyId", os);
    auto& id = panel.AddChild<Engine::Text>("PlayerId", "KV-4821");
    copy.labelToCopy = Engine::Weak<Engine::Text>(&id);
    copy.CopyText();
    EXPECT_EQ(os.clipboard, "KV-4821");

    Engine::LogCapture log;
    // An unset label must log a warning and hide the button, and the clipboard must keep the text
    // from the earlier copy.
    copy.labelToCopy.Reset();
    copy.CopyText();
    EXPECT_TRUE(log.Contains("[CopyTextToClipboard] Label to copy is not set"));
    EXPECT_FALSE(copy.ActiveSelf());
    EXPECT_EQ(os.clipboard, "KV-4821");
}

TEST(AnimationEventRouterTest, KeysRunTheirCallbacksALaterPairWinsAndAnUnknownKeyWarns) {
    Kivvy::AnimationEventRouter router;
    std::vector<std::string> ran;
    // The key "honk" appears twice to show that the later pair replaces the earlier one, so "old
    // honk" never runs. The two callbacks of "wave" belong to one pair and both run, in order.
    router.EventPairs = {
        {"honk", {[&] { ran.push_back("old honk"); }}},
        {"wave", {[&] { ran.push_back("wave"); }, [&] { ran.push_back("smile"); }}},
        {"honk", {[&] { ran.push_back("honk"); }}},
    };
    // Not in a scene: the first call fills the lookup.
    router.AnimationEvent("wave");
    router.AnimationEvent("honk");
    EXPECT_EQ(ran, (std::vector<std::string>{"wave", "smile", "honk"}));

    Engine::LogCapture log;
    router.AnimationEvent("jump");
    EXPECT_EQ(log.Count("[AnimationEventRouter]"), 1);
    // Still the three entries from before: an unknown key warns once and runs no callback.
    EXPECT_EQ(ran.size(), 3u);
}

TEST(AnimationEventRouterTest, AnAnimatorsClipsSendTheirKeysToIt) {
    KivvyTest::SceneDriver driver({320, 180});
    auto controller = std::make_shared<Engine::AnimatorController>();
    Engine::AnimationClip honk;
    honk.positionY = Engine::AnimationCurve::Linear({{0, 0}, {1, 2}});
    // The curve spans one second and the event sits at its middle, so it is due at 0.5, 1.5 and so
    // on as the clip loops.
    honk.events = {{0.5f, "honk"}};
    controller->AddState("Honk", honk);
    Engine::Image& truck = driver.Canvas().AddChild<Engine::Image>("Truck");
    auto& animator = truck.AddChild<Engine::Animator>("Animator", controller);
    auto& router = truck.AddChild<Kivvy::AnimationEventRouter>();
    int honks = 0;
    router.EventPairs = {{"honk", {[&honks] { ++honks; }}}};
    // Connects the router to the animator; the clip's events reach it by their key, with no direct
    // call from the test.
    router.Listen(animator);
    // 0.6 seconds passes the event at 0.5 once. Another second reaches 1.6, past the next one at
    // 1.5, which makes two.
    driver.AdvanceGameTime(0.6);
    EXPECT_EQ(honks, 1);
    driver.AdvanceGameTime(1);
    EXPECT_EQ(honks, 2) << "once a lap";
}

} // namespace
