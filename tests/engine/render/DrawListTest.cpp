/*
 * Checks the two halves of skipping unchanged frames. A DrawList records what a scene draws,
 * compares that with the recording before it and can replay it to another renderer. The
 * application asks its host through NeedsRedraw and calls Draw only when the answer is yes, while
 * its frame count goes on either way.
 */
#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/render/DrawList.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Mask.h"
#include "support/RecordingRenderer.h"
#include "support/SceneDriver.h"

namespace {

TEST(DrawListTest, AFrameLikeTheLastIsSeenAsUnchangedAndAnyChangeIsNot) {
    KivvyTest::SceneDriver driver;
    auto& mask = driver.Canvas().AddChild<Engine::Mask>("Mask");
    mask.Rect().Place({0, 0}, {0, 0}, {100, 50});
    auto& label = mask.AddChild<Engine::Text>("Label", "MILES 120");
    label.Rect().Stretch();
    driver.Step();
    Engine::DrawList list;
    // Begin starts a new recording and the previous one becomes the comparison, so each record()
    // is judged against the call before it.
    const auto record = [&] {
        list.Begin();
        driver.Scene().Draw(list);
    };
    record();
    EXPECT_TRUE(list.ChangedSinceLast()) << "nothing to compare with yet";
    record();
    EXPECT_FALSE(list.ChangedSinceLast());

    // The new text has the same length and place, so the change has to be seen through the
    // texture's version.
    label.SetText("MILES 121");
    record();
    EXPECT_TRUE(list.ChangedSinceLast()) << "the same texture, a new version";
    record();
    EXPECT_FALSE(list.ChangedSinceLast());
    mask.Rect().anchoredPosition.x = 1;
    record();
    EXPECT_TRUE(list.ChangedSinceLast());

    // Replaying draws what drawing directly draws.
    KivvyTest::RecordingRenderer direct;
    driver.Scene().Draw(direct);
    KivvyTest::RecordingRenderer replayed;
    // The list still holds the recording made after the mask moved, and the scene has not changed
    // since, so both renderers must receive the same calls.
    list.Replay(replayed);
    ASSERT_EQ(replayed.calls.size(), direct.calls.size());
    for (std::size_t i = 0; i < direct.calls.size(); ++i) {
        EXPECT_EQ(replayed.calls[i].screen, direct.calls[i].screen);
        EXPECT_EQ(replayed.calls[i].texture, direct.calls[i].texture);
    }
}

// Counts the frames it is asked to draw, and changes what it shows only when told.
class CountingHost final : public Engine::AppHost {
public:
    // Reading the flag also clears it, so setting it once gives one draw, however many frames
    // follow.
    bool NeedsRedraw(Engine::Application&) override { return std::exchange(changed, false); }
    void Draw(Engine::Application&, Engine::Renderer&) override { ++draws; }

    bool changed = true;
    int draws = 0;
};

TEST(DrawListTest, TheFrameLoopSkipsFramesThatShowNothingNew) {
    Engine::AppOptions options;
    options.headless = true;
    options.width = 320;
    options.height = 180;
    CountingHost host;
    Engine::ManualWallClock wall;
    Engine::Application application(options, host, wall);
    ASSERT_TRUE(application.Initialize());
    for (int i = 0; i < 10; ++i) {
        application.StepFrame(1.0 / 60);
    }
    // Only the first of the ten steps finds the flag set; the other nine draw nothing.
    EXPECT_EQ(host.draws, 1);
    host.changed = true;
    application.StepFrame(1.0 / 60);
    EXPECT_EQ(host.draws, 2);
    EXPECT_EQ(application.Frames().FrameCount(), 11) << "every frame still updates";
}

} // namespace
