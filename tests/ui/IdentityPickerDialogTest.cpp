/*
 * Runs the local cloud's identity sign-in with its real picker dialog over the title picture. A
 * sign-in starts an operation that stays open until a button is pressed; the helpers pump the
 * main-thread queue and the scene while a worker does its part. The test picks one identity, then
 * cancels a second sign-in, and reads the outcome of each.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "app/TitleArt.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/scene/Canvas.h"
#include "platform/LocalCloudClient.h"
#include "support/SceneDriver.h"
#include "support/TemporaryFolder.h"
#include "ui/ButtonSettings.h"
#include "ui/DialogLook.h"
#include "ui/DialogSystem.h"
#include "ui/DialogWindow.h"
#include "ui/IdentityPickerDialog.h"

namespace {

// The boot's picture with the dialogs over it, and the local cloud's identity sign-in showing its picker.
class IdentityPickerDialogTest : public testing::Test {
protected:
    IdentityPickerDialogTest() {
        Kivvy::BuildTitleArt(driver.Canvas());
        // Added after the title art so that the dialogs lie over it.
        driver.Canvas().AddChild<Kivvy::DialogSystem>("DialogSystem",
                                                      std::make_shared<Kivvy::DialogLook>(driver.Assets()));
        driver.Step();
    }
    // Frames until the operation completes; the worker answers within its bound.
    template <class T> Platform::CloudOutcome<T> Await(const Platform::CloudOperation<T>& operation) {
        // Up to 400 turns of at least 5 ms each, so it gives up after roughly two seconds or more.
        // Each turn runs the work queued for this thread, then a frame; without RunPending the
        // worker's answers would not arrive.
        for (int i = 0; i < 400 && !operation.IsCompleted(); ++i) {
            mainThread.RunPending();
            driver.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return Platform::OutcomeOf(operation);
    }
    Kivvy::DialogWindow* OpenPicker(Platform::CloudOperation<Platform::IdentitySignInResult>& signIn) {
        // Returns null if no dialog appears in time, which callers must check. A dialog already on
        // top ends the wait at once, so the previous picker has to be gone before the next call.
        for (int i = 0; i < 400 && Kivvy::DialogSystem::TopDialog() == nullptr; ++i) {
            mainThread.RunPending();
            driver.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_FALSE(signIn.IsCompleted()) << "waits for the player";
        return Kivvy::DialogSystem::TopDialog();
    }

    KivvyTest::SceneDriver driver;
    KivvyTest::TemporaryFolder folder;
    Engine::MainThreadQueue mainThread;
    // The order of these members matters: the client uses the folder and the queue, and the picker
    // uses the client. They are destroyed in reverse, so each goes before what it depends on.
    Platform::LocalCloudClient client{folder.path / "cloud.sqlite", folder.path / "device", mainThread,
                                      Platform::LocalCloudClient::Connection::Online};
    Platform::LocalIdentitySignInService picker{client, &Kivvy::IdentityPickerDialog::Show};
};

TEST_F(IdentityPickerDialogTest, ThePlayerPicksATestIdentityOrCancels) {
    auto signIn = picker.SignIn();
    Kivvy::DialogWindow* window = OpenPicker(signIn);
    ASSERT_NE(window, nullptr);
    if (const char* shots = std::getenv("KIVVY_SCREENSHOTS")) {
        (void)driver.Screenshot(std::filesystem::path(shots) / "identity_picker.png");
    }
    EXPECT_EQ(window->Header(), "CHOOSE AN ACCOUNT");
    // A button at index 3 also guarantees the ones at 0 to 2, which are used below without a
    // check.
    ASSERT_NE(window->ButtonAt(3), nullptr);
    EXPECT_EQ(window->ButtonAt(0)->Label(), "CANCEL");
    EXPECT_EQ(window->ButtonAt(2)->Label(), "2");
    (void)driver.Press(*window->ButtonAt(2)->FindChild("Face"));
    auto chosen = Await(signIn);
    ASSERT_TRUE(chosen);
    // The token starts with the identity's number, so it shows that the button labelled 2 chose
    // player 2.
    EXPECT_TRUE(chosen.Value().idToken.starts_with("test-player-2."));

    // The same service is used again, which also shows that a finished sign-in does not block the
    // next.
    auto cancelled = picker.SignIn();
    window = OpenPicker(cancelled);
    ASSERT_NE(window, nullptr);
    (void)driver.Press(*window->ButtonAt(0)->FindChild("Face"));
    auto outcome = Await(cancelled);
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.Error().kind, Platform::CloudError::CANCELLED);
}

} // namespace
