/*
 * Checks how the manager switches scenes: a load is a request, carried out at a frame boundary.
 * The registered builders log a line and add one recording node, so the log shows building and
 * node hooks in one sequence. The fixture declares the log before the manager, whose scenes may
 * still write hooks while they are torn down.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "support/SceneTestNodes.h"

namespace {

using Log = std::vector<std::string>;

// Lives for the whole process, like the game's static state.
int buildsSinceStart = 0;

class SceneManagerTest : public ::testing::Test {
protected:
    SceneManagerTest() {
        for (const char* name : {"Boot", "Game"}) {
            // Registering stores the builder, which runs at each switch to that scene, a restart
            // included. The captured name points to a string literal, so it stays valid for as
            // long as the builder is kept.
            scenes.Register(name, [this, name](Engine::Scene& scene) {
                ++buildsSinceStart;
                log.push_back(std::string("build ") + name);
                scene.Root().AddChild<KivvyTest::RecordingNode>(std::string(name) + "Object", log);
            });
        }
    }
    // A pending switch happens inside Update, ahead of the node updates, so the new scene gets its
    // first Start and Update in that same frame.
    void Frame() {
        clock.Advance(1.0 / 60);
        scenes.Update();
        scenes.EndFrame();
    }
    std::vector<std::string> Hooks(std::string_view prefix) const {
        std::vector<std::string> found;
        for (const std::string& line : log) {
            if (line.starts_with(prefix)) {
                found.push_back(line);
            }
        }
        return found;
    }

    Engine::FrameClock clock;
    Log log;
    Engine::SceneManager scenes{clock};
};

TEST_F(SceneManagerTest, SwitchDestroysTheOldSceneBeforeBuildingTheNewOne) {
    (void)scenes.LoadScene("Boot");
    EXPECT_EQ(scenes.ActiveScene(), nullptr) << "scenes switch between frames";
    Frame();
    ASSERT_NE(scenes.ActiveScene(), nullptr);
    EXPECT_EQ(scenes.ActiveScene()->Name(), "Boot");
    const Engine::Weak<Engine::Node> bootObject(scenes.ActiveScene()->Find("BootObject"));
    log.clear();

    const auto load = scenes.LoadScene("Game");
    Frame();
    EXPECT_TRUE(load->IsDone());
    EXPECT_FALSE(bootObject);
    // No "BootObject Update" appears: the old scene ends before this frame would have updated it.
    EXPECT_EQ(log, (Log{"BootObject OnDisable", "BootObject OnDestroy", "build Game", "GameObject Awake",
                        "GameObject OnEnable", "GameObject Start", "GameObject Update"}));
}

TEST_F(SceneManagerTest, HeldActivationWaitsUntilAllowed) {
    (void)scenes.LoadScene("Boot");
    Frame();
    const auto load = scenes.LoadScene("Game", Engine::SceneActivation::Held);
    for (int i = 0; i < 5; ++i) {
        Frame();
    }
    EXPECT_FALSE(load->IsDone());
    // A held load stops at 0.9; the rest belongs to the switch, which has not been allowed yet.
    EXPECT_FLOAT_EQ(load->Progress(), 0.9f);
    EXPECT_EQ(scenes.ActiveScene()->Name(), "Boot");
    EXPECT_TRUE(Hooks("build Game").empty()) << "nothing of the held scene exists yet";

    load->AllowActivation();
    EXPECT_EQ(scenes.ActiveScene()->Name(), "Boot") << "the switch still waits for the frame boundary";
    Frame();
    EXPECT_TRUE(load->IsDone());
    EXPECT_FLOAT_EQ(load->Progress(), 1.0f);
    EXPECT_EQ(scenes.ActiveScene()->Name(), "Game");
}

TEST_F(SceneManagerTest, RestartBuildsAFreshSceneAndStaticStateAndKeptObjectsSurvive) {
    (void)scenes.LoadScene("Game");
    Frame();
    auto& keeper = scenes.ActiveScene()->Root().AddChild<KivvyTest::RecordingNode>("Keeper", log);
    // Moves the keeper to the persistent scene, out of reach of the restart that destroys the
    // active one.
    scenes.DontDestroyOnLoad(keeper);
    const Engine::Weak<Engine::Node> oldObject(scenes.ActiveScene()->Find("GameObject"));
    // The counter runs on across tests, so the check compares with this saved value and not with a
    // fixed number.
    const int builds = buildsSinceStart;
    log.clear();

    (void)scenes.RestartScene();
    Frame();
    EXPECT_EQ(buildsSinceStart, builds + 1);
    EXPECT_FALSE(oldObject);
    ASSERT_NE(scenes.ActiveScene()->Find("GameObject"), nullptr);
    // The short prefix matches OnEnable, OnDisable and OnDestroy alike.
    EXPECT_TRUE(Hooks("Keeper O").empty()) << "the kept object was neither disabled nor destroyed";
    EXPECT_EQ(Hooks("Keeper Update").size(), 1u) << "and it is still updated";
    EXPECT_EQ(keeper.GetScene(), &scenes.PersistentScene());
}

TEST_F(SceneManagerTest, UnknownSceneFailsWithALogLine) {
    Engine::LogCapture capture;
    const auto load = scenes.LoadScene("Nowhere");
    // A failed load is done at once, with no frame in between, so IsDone alone does not mean
    // success.
    EXPECT_TRUE(load->IsDone());
    EXPECT_TRUE(load->Failed());
    EXPECT_TRUE(capture.Contains("[SceneManager] No scene named 'Nowhere'"));
    Frame();
    EXPECT_EQ(scenes.ActiveScene(), nullptr);
}

} // namespace
