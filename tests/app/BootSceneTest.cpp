/*
 * Drives the boot scene frame by frame on a clock the tests advance by hand, and checks what the
 * boot asks, waits for, logs and starts before the game scene becomes active. The fixture tests
 * fill in service callbacks, launch, run frames and then compare the recorded calls, times and log
 * lines. Callbacks and a stored age answer have to be in place before the launch, because the
 * launch builds the boot scene and runs its first frame. The last two tests build the same scene
 * in a headless view and can save a picture of it.
 */
#include "app/BootScene.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "engine/store/PreferenceStore.h"
#include "support/DialogReading.h"
#include "support/HeadlessScene.h"
#include "support/RecordingOs.h"
#include "ui/ButtonSettings.h"
#include "ui/DialogSystem.h"
#include "ui/DialogWindow.h"

namespace {

using Kivvy::BootServices;
using Kivvy::GameInitializer;

// Counts the game scene's wake-ups: nothing of it may run before the boot lets it activate.
class GameMarker final : public Engine::Node {
public:
    GameMarker(std::string name, int& awakes) : Node(std::move(name)), awakes(awakes) {}
    void Awake() override { ++awakes; }

private:
    // Refers to the fixture's counter, so the count outlives the scene and adds up over several
    // launches in one test.
    int& awakes;
};

class BootSceneTest : public testing::Test {
protected:
    BootSceneTest() {
        services.preferences = preferences.get();
        // Looks up the scene manager when it is called, not when it is set, so the callback still
        // works after a launch has replaced the manager.
        services.loadSceneHeld = [this](std::string_view scene) {
            return scenes->LoadScene(scene, Engine::SceneActivation::Held);
        };
    }

    // A fresh start of the application on the same device.
    void Launch() {
        // Only the scene manager is replaced. Preferences, clock and clipboard stay as the last
        // launch left them, which is what makes this the same device.
        scenes = std::make_unique<Engine::SceneManager>(clock, &KivvyTest::TestAssets());
        scenes->Register(Kivvy::BootScene::NAME,
                         [this](Engine::Scene& scene) { Kivvy::BootScene::Build(scene, services, &os); });
        scenes->Register("Game", [this](Engine::Scene& scene) { scene.Root().AddChild<GameMarker>("Game", awakes); });
        (void)scenes->LoadScene(Kivvy::BootScene::NAME);
        Frames(1);
    }
    // Stores the answer the age dialog would store. Call it before Launch, or the boot stops at
    // the dialog.
    void AgreeToAge() { preferences->SetInt(GameInitializer::PRIVACY_POLICY_AGREEMENT_KEY, 1); }
    void Frames(int count, double seconds = 1.0 / 60.0) {
        for (int i = 0; i < count; ++i) {
            // The clock moves first, so the update already sees the new time.
            clock.Advance(seconds);
            scenes->Update();
            scenes->EndFrame();
        }
    }
    // Frames of the given length until the game scene is active or the time is up; the real time it took.
    double RunUntilGame(double limitSeconds, double frameSeconds = 0.25) {
        const double start = clock.RealtimeSinceStartup();
        // The limit is checked before a frame, not during it, so the wait can overshoot by up to
        // one frame. If the game is already active no frame runs and the result is 0.
        while (!GameActive() && clock.RealtimeSinceStartup() - start < limitSeconds) {
            Frames(1, frameSeconds);
        }
        return clock.RealtimeSinceStartup() - start;
    }
    bool GameActive() const {
        return scenes->ActiveScene() != nullptr && scenes->ActiveScene()->Name() == "Game";
    }

    Engine::FrameClock clock;
    KivvyTest::RecordingOs os;
    std::unique_ptr<Engine::PreferenceStore> preferences = Engine::PreferenceStore::InMemory();
    BootServices services;
    // Declared after the clock, clipboard, preferences and services, so it is destroyed before
    // them and its scenes never outlive what they were given.
    std::unique_ptr<Engine::SceneManager> scenes;
    int awakes = 0;
};

TEST_F(BootSceneTest, TheAgeDialogHoldsEverythingBackOnceAndOnlyOnce) {
    bool consentStarted = false;
    services.startConsentFlow = [&] { consentStarted = true; };
    Launch();
    EXPECT_EQ(KivvyTest::TopDialogHeader(), "Age Confirmation");
    EXPECT_EQ(KivvyTest::TopDialogText(), GameInitializer::AGE_DIALOG_TEXT);
    EXPECT_TRUE(Kivvy::DialogSystem::TopDialogIgnoresBack()) << "the boot waits for this answer";
    // 600 frames of 1/60 s are ten seconds without an answer.
    Frames(600);
    EXPECT_FALSE(consentStarted);
    EXPECT_FALSE(GameActive());
    EXPECT_EQ(awakes, 0) << "nothing of the game scene runs before activation";

    Kivvy::DialogWindow* dialog = Kivvy::DialogSystem::TopDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->ButtonAt(0)->Click();
    // Frames here last 0.25 s, so staying under 1.0 means the game is active after three frames at
    // most.
    EXPECT_LT(RunUntilGame(5), 1.0);
    EXPECT_TRUE(consentStarted);
    EXPECT_EQ(awakes, 1);
    EXPECT_EQ(preferences->GetInt(GameInitializer::PRIVACY_POLICY_AGREEMENT_KEY), 1);

    // The second launch finds the stored answer, so no dialog may appear and nobody has to click.
    Launch();
    EXPECT_FALSE(Kivvy::DialogSystem::IsDialogVisible());
    EXPECT_LT(RunUntilGame(5), 1.0);
}

TEST_F(BootSceneTest, TheConsentWaitEndsByItsTimeLimits) {
    struct Case {
        const char* name;
        // The flow's state by real seconds since the boot started waiting for it.
        std::function<BootServices::ConsentProgress(double)> progress;
        // Real seconds from the start of the consent flow to the start of the backend.
        double endsAfter;
        const char* logLine;
    };
    // The flags are, in order: finished, showing, loading, and consent given or not required. An
    // idle flow is dropped after 15 s and a loading one after 180 s, but a form on show is waited
    // for, here for 600 s. Silence counts from the last sign of activity: loading until 10 s and
    // then nothing ends at 10 + 15 = 25 s.
    const Case cases[] = {
        {"finished at once", [](double) { return BootServices::ConsentProgress{true, false, false, true}; }, 0,
         "Consent flow wait ended. Finished: True, consent given or not required: True"},
        {"idle", [](double) { return BootServices::ConsentProgress{}; }, 15,
         "Consent flow did not respond within 15s. Continuing without a consent choice."},
        {"loading for ever", [](double) { return BootServices::ConsentProgress{false, false, true, false}; }, 180,
         "Consent flow exceeded the hard timeout of 180s. Continuing without a consent choice."},
        {"showing for ten minutes",
         [](double t) { return BootServices::ConsentProgress{t >= 600, t < 600, false, t >= 600}; }, 600,
         "Consent flow wait ended. Finished: True, consent given or not required: True"},
        {"loading, then silent", [](double t) { return BootServices::ConsentProgress{false, false, t < 10, false}; },
         25, "Consent flow did not respond within 15s."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AgreeToAge();
        double waitStart = 0;
        double backendStart = -1;
        // Marks time zero for the case, so the progress function below gets seconds since the flow
        // started and not since the clock did.
        services.startConsentFlow = [&] { waitStart = clock.RealtimeSinceStartup(); };
        services.consentProgress = [&] { return c.progress(clock.RealtimeSinceStartup() - waitStart); };
        services.initializeBackend = [&] { backendStart = clock.RealtimeSinceStartup(); };
        // Created before the launch so that it catches the boot's first lines, and anew for each
        // case so that one case cannot pass on another's log.
        Engine::LogCapture log;
        Launch();
        (void)RunUntilGame(700, 0.5);
        EXPECT_TRUE(GameActive());
        // The backend starts once the consent wait is over, so its start time measures the wait.
        // One second of tolerance leaves room for the half-second frames.
        EXPECT_NEAR(backendStart - waitStart, c.endsAfter, 1.0);
        EXPECT_TRUE(log.Contains(c.logLine));
        // This line is logged after a timeout too, not just when the flow finishes.
        EXPECT_TRUE(log.Contains("[GameInitializer] Consent flow wait ended. Finished: "));
    }
}

TEST_F(BootSceneTest, SlowOrFailingServicesNeverStopTheBoot) {
    AgreeToAge();
    std::vector<std::string> order;
    services.initializeBackend = [&] { order.push_back("backend"); };
    services.backendInitializing = [] { return true; }; // stuck starting
    services.backendStateName = [] { return std::string("Initializing"); };
    bool fetchMayEnd = false;
    // The routine reads its captures through the lambda object, so the stored callback has to stay
    // alive while the routine is suspended.
    services.fetchRemoteConfig = [&](double timeout) -> Engine::Routine {
        order.push_back("fetch " + std::to_string(static_cast<int>(timeout)));
        // Ignores the timeout it was given and ends only when the test sets the flag, like a fetch
        // that hangs.
        co_await Engine::WaitUntil([&] { return fetchMayEnd; });
    };
    services.tryLogin = [&]() -> Engine::Routine {
        order.push_back("login");
        // Without a co_return the lambda would not be a coroutine, even though it has nothing to
        // wait for.
        co_return;
    };
    services.tryLoadFromCloud = [&]() -> Engine::Routine {
        order.push_back("read");
        co_return;
    };
    services.initializeAds = [&] {
        order.push_back("ads");
        // The boot has to log this and go on: attribution is still expected after it.
        throw std::runtime_error("no network");
    };
    services.initializeAttribution = [&] { order.push_back("attribution"); };
    Engine::LogCapture log;
    Launch();
    // Long enough for the 20 s backend limit to pass and the remaining steps to run, leaving only
    // the fetch to hold the game back.
    const double waited = RunUntilGame(60);
    EXPECT_FALSE(GameActive()) << "the configuration fetch is joined before the game starts";
    EXPECT_GE(waited, 60);
    // Login and the later steps are listed although the fetch has not ended, so it runs beside
    // them and is waited for only at the end.
    EXPECT_EQ(order, (std::vector<std::string>{"backend", "fetch 5", "login", "read", "ads", "attribution"}));
    EXPECT_TRUE(log.Contains("[GameInitializer] Firebase did not initialize within 20s. Continuing without it."));
    EXPECT_TRUE(log.Contains("[GameInitializer] Firebase handler initialization ended in state: Initializing"));
    EXPECT_TRUE(log.Contains("[GameInitializer] AdsManager failed to initialize: no network"));
    ASSERT_NE(scenes->ActiveScene()->Find("Canvas/UserIdToCopy"), nullptr);
    EXPECT_TRUE(scenes->ActiveScene()->Find("Canvas/UserIdToCopy")->ActiveSelf()) << "shown after the cloud read";

    fetchMayEnd = true;
    EXPECT_LT(RunUntilGame(5), 1.0);
    EXPECT_EQ(awakes, 1);
}

// The user id panel's button puts the shown id on the system clipboard.
TEST_F(BootSceneTest, TheUserIdPanelCopiesTheShownId) {
    AgreeToAge();
    Launch();
    // Find also returns inactive nodes, so the panel can be fetched before it is shown.
    const Engine::Node* panel = scenes->ActiveScene()->Find("Canvas/UserIdToCopy");
    ASSERT_NE(panel, nullptr);
    // Gives the panel up to ten seconds. If it stays hidden, the check below fails instead of the
    // loop running for ever.
    for (int frame = 0; frame < 600 && !panel->ActiveSelf(); ++frame) {
        Frames(1);
    }
    ASSERT_TRUE(panel->ActiveSelf());
    // A missing node and a node of another type both give null here, so the checks below cover
    // both.
    auto* label = dynamic_cast<Engine::Text*>(scenes->ActiveScene()->Find("Canvas/UserIdToCopy/UserId"));
    auto* copy = dynamic_cast<Engine::Button*>(scenes->ActiveScene()->Find("Canvas/UserIdToCopy/Copy/Button"));
    ASSERT_NE(label, nullptr);
    ASSERT_NE(copy, nullptr);
    // Changed just before the click, so the clipboard shows that the button copies the label's
    // present text.
    label->SetText("kv3Xq81ZpLmT0aW");
    copy->Click();
    EXPECT_EQ(os.clipboard, "kv3Xq81ZpLmT0aW");
}

TEST(BootSceneLookTest, TheAgeDialogReads) {
    std::unique_ptr<Engine::PreferenceStore> preferences = Engine::PreferenceStore::InMemory();
    BootServices services;
    services.preferences = preferences.get();
    KivvyTest::HeadlessScene scene({1280, 720}, [&](Engine::Scene& built) { Kivvy::BootScene::Build(built, services); });
    for (int i = 0; i < 3; ++i) {
        scene.Step();
    }
    EXPECT_EQ(KivvyTest::TopDialogHeader(), "Age Confirmation");
    // A picture is written only when the variable names a folder; otherwise the header check is
    // the whole test.
    if (const char* folder = std::getenv("KIVVY_SCREENSHOTS")) {
        EXPECT_TRUE(scene.SaveScreenshot(std::filesystem::path(folder) / "boot_age_dialog.png"));
    }
}

// The boot screen once the cloud read has run: the user id with its copy button in the corner.
TEST(BootSceneLookTest, TheUserIdPanelReads) {
    std::unique_ptr<Engine::PreferenceStore> preferences = Engine::PreferenceStore::InMemory();
    preferences->SetInt(GameInitializer::PRIVACY_POLICY_AGREEMENT_KEY, 1);
    BootServices services;
    services.preferences = preferences.get();
    KivvyTest::RecordingOs os;
    KivvyTest::HeadlessScene scene({1280, 720},
                                   [&](Engine::Scene& built) { Kivvy::BootScene::Build(built, services, &os); });
    Engine::Node* panel = scene.Scene().Find("Canvas/UserIdToCopy");
    ASSERT_NE(panel, nullptr);
    for (int frame = 0; frame < 600 && !panel->ActiveSelf(); ++frame) {
        scene.Step();
    }
    ASSERT_TRUE(panel->ActiveSelf());
    auto* label = dynamic_cast<Engine::Text*>(panel->Find("UserId"));
    ASSERT_NE(label, nullptr);
    label->SetText("kv3Xq81ZpLmT0aWc9RfYd2Hs4Jn7");
    // One more step, so the new text is drawn before the picture is taken.
    scene.Step();
    if (const char* folder = std::getenv("KIVVY_SCREENSHOTS")) {
        EXPECT_TRUE(scene.SaveScreenshot(std::filesystem::path(folder) / "boot_user_id.png"));
    }
}

} // namespace
