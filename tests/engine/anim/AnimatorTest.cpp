/*
 * Runs an animator frame by frame in a test scene and checks which state it is in, which sprite
 * its parent image shows and which events it sends. The fixture builds one controller, and its
 * tests steer it through bools, triggers and direct plays while a listener records each state
 * entered. The clip event test builds its own scene and listens for the keys placed along a clip.
 * Changes made through parameters are looked at after the driver has stepped, a step being 1/60 s.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/scene/Canvas.h"
#include "support/SceneDriver.h"

namespace {

// A truck picture with an idle state, a driving state of three frames at 10 per second, a honk played once
// on a trigger, and a state entered while a bool is set.
class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() {
        const Engine::Assets& assets = driver.Assets();
        coin = &assets.GetSprite("text_sprites/coin");
        zindo = &assets.GetSprite("text_sprites/zindo");
        key = &assets.GetSprite("text_sprites/city_key");
        auto controller = std::make_shared<Engine::AnimatorController>();
        controller->AddState("Idle", Engine::AnimationClip::Frames({coin}));
        // Three different sprites let a test tell the frames apart. At 10 per second a lap lasts
        // 0.3 s, or 18 steps.
        controller->AddState("Drive", Engine::AnimationClip::Frames({coin, zindo, key}, 10));
        Engine::AnimationClip honk = Engine::AnimationClip::Frames({key}, 10, false);
        // The curve runs for 0.2 s, longer than the single 0.1 s frame, and raises the picture
        // from 0 to 4.
        honk.positionY = Engine::AnimationCurve::Linear({{0, 0}, {0.2f, 4}});
        controller->AddState("Honk", honk);
        controller->AddTransition("Idle", "Drive").When("driving", true);
        controller->AddTransition("Drive", "Idle").When("driving", false);
        controller->AddTransition(std::string(Engine::AnimatorController::ANY_STATE), "Honk").WhenTriggered("honk");
        // This transition has no condition, so it is taken when the clip has ended and not on
        // entering the state.
        controller->AddTransition("Honk", "Idle");

        picture = &driver.Canvas().AddChild<Engine::Image>("Truck");
        animator = &picture->AddChild<Engine::Animator>("Animator", controller);
        // The listener has to be added before the first step, or the entry into Idle would be
        // missing from the recorded list.
        link = animator->onStateEntered.Add([this](const std::string& state) { entered.push_back(state); });
        driver.Step();
    }

    KivvyTest::SceneDriver driver;
    const Engine::Sprite* coin = nullptr;
    const Engine::Sprite* zindo = nullptr;
    const Engine::Sprite* key = nullptr;
    Engine::Image* picture = nullptr;
    Engine::Animator* animator = nullptr;
    std::vector<std::string> entered;
    // Declared last and so destroyed first, before the vector its callback writes to and before
    // the driver that owns the scene.
    Engine::ScopedConnection link;
};

TEST_F(AnimatorTest, BoolsSwitchStatesAndFrameClipsStepAtTheirRate) {
    EXPECT_EQ(animator->CurrentState(), "Idle");
    EXPECT_EQ(picture->GetSprite(), coin);
    animator->SetBool("driving", true);
    driver.Step();
    EXPECT_EQ(animator->CurrentState(), "Drive");
    driver.Step(6);
    EXPECT_EQ(picture->GetSprite(), zindo) << "0.1 s per frame";
    driver.Step(6);
    EXPECT_EQ(picture->GetSprite(), key);
    driver.Step(6);
    EXPECT_EQ(picture->GetSprite(), coin) << "it loops";
    animator->SetBool("driving", false);
    driver.Step();
    EXPECT_EQ(entered, (std::vector<std::string>{"Idle", "Drive", "Idle"}));
}

TEST_F(AnimatorTest, ATriggerIsTakenOnceAndAOneShotStateReturnsWhenItEnds) {
    animator->SetTrigger("honk");
    driver.Step();
    EXPECT_EQ(animator->CurrentState(), "Honk");
    EXPECT_FALSE(animator->IsTriggerSet("honk"));
    driver.Step(6);
    EXPECT_NEAR(picture->Rect().anchoredPosition.y, 2, 1e-3f) << "curves move the target";
    // Together with the six steps before, this makes 13 steps or about 0.217 s, just past the 0.2
    // s the curve takes.
    driver.Step(7);
    EXPECT_EQ(animator->CurrentState(), "Idle");
    EXPECT_EQ(entered, (std::vector<std::string>{"Idle", "Honk", "Idle"}));
    EXPECT_FALSE(animator->Play("Fly"));
    // The start is a fraction of the clip: half of 0.3 s is 0.15 s, inside the second frame. The
    // sprite changes without a step.
    EXPECT_TRUE(animator->Play("Drive", 0.5f));
    EXPECT_EQ(picture->GetSprite(), zindo);
}

} // namespace

namespace {

TEST(AnimatorClipEventsTest, KeysAreSentAsThePlaybackPassesThemOnEveryLap) {
    KivvyTest::SceneDriver driver;
    const Engine::Sprite* coin = &driver.Assets().GetSprite("text_sprites/coin");
    auto controller = std::make_shared<Engine::AnimatorController>();
    // One second a lap.
    Engine::AnimationClip wave = Engine::AnimationClip::Frames(std::vector<const Engine::Sprite*>(10, coin), 10);
    wave.events = {{0, "start"}, {0.5f, "middle"}};
    controller->AddState("Wave", wave);
    Engine::AnimationClip stop = Engine::AnimationClip::Frames({coin, coin}, 10, false);
    stop.events = {{0.2f, "stopped"}};
    controller->AddState("Stop", stop);
    controller->AddTransition(std::string(Engine::AnimatorController::ANY_STATE), "Stop").WhenTriggered("stop");

    auto& animator = driver.Canvas().AddChild<Engine::Image>("Flag").AddChild<Engine::Animator>("Animator", controller);
    std::vector<std::string> keys;
    const Engine::ScopedConnection link =
        animator.onAnimationEvent.Add([&keys](const std::string& key) { keys.push_back(key); });
    // Keys fall due at 0, 0.5, 1 and 1.5 s. Stopping at 1.6 s keeps clear of the next one at 2 s.
    driver.AdvanceGameTime(1.6);
    EXPECT_EQ(keys, (std::vector<std::string>{"start", "middle", "start", "middle"}));

    // A clip played once sends its last key once, at its end.
    keys.clear();
    animator.SetTrigger("stop");
    driver.AdvanceGameTime(1);
    EXPECT_EQ(keys, (std::vector<std::string>{"stopped"}));
}

} // namespace
