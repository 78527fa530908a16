/*
 * Runs the consent flow from its start to a stored answer, with real dialogs and simulated
 * presses. Each test opens the form through the fixture, presses one of its two buttons, lets a
 * few frames pass and then reads the result from the flow's static state, the stored purposes and
 * the calls the fake mediation recorded. The stored answer lives in an in-memory preference store
 * shared by the service and the flow, which is how a second start within the same test can find
 * it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/TitleArt.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/scene/Canvas.h"
#include "engine/store/PreferenceStore.h"
#include "platform/DesktopConsentService.h"
#include "platform/FakeAdMediationService.h"
#include "services/GDPRConsent.h"
#include "support/SceneDriver.h"
#include "ui/ButtonSettings.h"
#include "ui/ConsentDialog.h"
#include "ui/DialogLook.h"
#include "ui/DialogSystem.h"
#include "ui/DialogWindow.h"

namespace {

using Crestavel::Ads::GDPRConsent;
using Platform::DesktopConsentService;

// The boot's picture with the dialogs over it, the desktop consent service and the real consent flow.
class ConsentDialogTest : public testing::Test {
protected:
    ConsentDialogTest() {
        Kivvy::BuildTitleArt(driver.Canvas());
        driver.Canvas().AddChild<Kivvy::DialogSystem>("DialogSystem",
                                                      std::make_shared<Kivvy::DialogLook>(driver.Assets()));
        driver.Step();
    }
    // The queue is drained before the scene steps, so a dialog opened by queued work is stepped in
    // the same frame.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            mainThread.RunPending();
            driver.Step();
        }
    }
    // Runs the flow up to the form on screen.
    Kivvy::DialogWindow& OpenForm() {
        GDPRConsent::Initialize();
        Frames(3);
        EXPECT_TRUE(GDPRConsent::IsFormShowing);
        Kivvy::DialogWindow* window = Kivvy::DialogSystem::TopDialog();
        // A reference is returned, so a missing window has to end the test here; gtest's ASSERT
        // macros cannot be used in a function that returns a value.
        if (window == nullptr) {
            throw std::logic_error("no consent form");
        }
        return *window;
    }

    // The order of these members matters: the consent service is built from the preferences, the
    // queue and the form, and the scope takes pointers to the services. Being last, the scope is
    // destroyed first, while everything it points to still exists.
    KivvyTest::SceneDriver driver;
    Engine::MainThreadQueue mainThread;
    std::unique_ptr<Engine::PreferenceStore> preferences = Engine::PreferenceStore::InMemory();
    Kivvy::ConsentDialog form;
    DesktopConsentService consent{*preferences, mainThread, &form};
    Platform::FakeAdMediationService mediation;
    GDPRConsent::ScopedServices scope{{&consent, &mediation, preferences.get(), &mainThread}};
};

TEST_F(ConsentDialogTest, AcceptWritesEveryPurposeAndEndsTheFlowWithConsent) {
    Kivvy::DialogWindow& window = OpenForm();
    if (const char* folder = std::getenv("KIVVY_SCREENSHOTS")) {
        (void)driver.Screenshot(std::filesystem::path(folder) / "consent_dialog.png");
    }
    EXPECT_EQ(window.Header(), "Your privacy");
    ASSERT_NE(window.ButtonAt(1), nullptr);
    EXPECT_EQ(window.ButtonAt(0)->Label(), "REJECT");
    EXPECT_EQ(window.ButtonAt(1)->Label(), "ACCEPT");
    EXPECT_EQ(window.ButtonAt(0)->Size().x, window.ButtonAt(1)->Size().x); // neither answer is the easy one

    driver.PressEscape(); // the player must answer
    Frames(1);
    EXPECT_EQ(Kivvy::DialogSystem::TopDialog(), &window);

    // The click closes the window, face and all, so the press reports nothing left to have hit.
    (void)driver.Press(*window.ButtonAt(1)->FindChild("Face"));
    // Any work the answer puts on the queue is run by these frames before the flow is checked.
    Frames(2);
    EXPECT_TRUE(GDPRConsent::FlowFinished);
    EXPECT_FALSE(GDPRConsent::IsFormShowing);
    EXPECT_FALSE(Kivvy::DialogSystem::IsDialogVisible());
    // Accepting stores ten ones; rejecting, in the next test, stores ten zeros.
    EXPECT_EQ(preferences->GetString(DesktopConsentService::PURPOSES_KEY), "1111111111");
    EXPECT_TRUE(GDPRConsent::ConsentIsGivenOrNotRequired());
    EXPECT_EQ(mediation.calls.back(), "SetConsent true");
}

TEST_F(ConsentDialogTest, RejectIsRememberedAndTheSettingsCanReopenTheForm) {
    (void)driver.Press(*OpenForm().ButtonAt(0)->FindChild("Face"));
    Frames(2);
    EXPECT_EQ(preferences->GetString(DesktopConsentService::PURPOSES_KEY), "0000000000");
    // A rejection counts as a settled choice even though consent is not given, so the two
    // questions have different answers here.
    EXPECT_TRUE(GDPRConsent::ChoiceIsSettled());
    EXPECT_FALSE(GDPRConsent::ConsentIsGivenOrNotRequired());

    // The next start asks nothing; the privacy options reopen the same form.
    GDPRConsent::Initialize();
    Frames(2);
    EXPECT_TRUE(GDPRConsent::FlowFinished);
    EXPECT_FALSE(Kivvy::DialogSystem::IsDialogVisible());
    GDPRConsent::ShowPrivacyOptionsForm();
    Frames(1);
    Kivvy::DialogWindow* window = Kivvy::DialogSystem::TopDialog();
    ASSERT_NE(window, nullptr);
    (void)driver.Press(*window->ButtonAt(1)->FindChild("Face"));
    Frames(2);
    // The later acceptance replaces the stored rejection.
    EXPECT_TRUE(GDPRConsent::ConsentIsGivenOrNotRequired());
}

} // namespace
