/*
 * Drives the consent flow of GDPRConsent with fake consent and ad services, preferences in memory
 * and a main-thread queue that the test can run by hand. The flow asks for a consent update, loads
 * and shows a form if one is needed, passes the result to the ad networks and raises Finished. Its
 * flags are reached through the class and not through an object, so the services are installed by
 * a scope, and the table of endings opens a new scope for each row. Other tests cover the privacy
 * options form, the reading of stored purposes and a refusal by the ad networks.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/store/PreferenceStore.h"
#include "platform/FakeAdMediationService.h"
#include "platform/FakeConsentService.h"
#include "services/GDPRConsent.h"

namespace {

using Crestavel::Ads::GDPRConsent;
using Delivery = Platform::FakeConsentService::Delivery;
using Platform::ConsentStatus;

class GDPRConsentTest : public testing::Test {
protected:
    GDPRConsentTest() {
        // The constructor body runs after all members are initialised, so the services are
        // installed and the counter is zero before the first Finished can arrive.
        finishedLink = GDPRConsent::Finished.Add([this] { ++finished; });
    }

    // Must be declared before the consent fake and the scope, which take its pointer when they are
    // built. Members are destroyed in reverse order, so the scope goes before the services it
    // points to.
    std::unique_ptr<Engine::PreferenceStore> preferences = Engine::PreferenceStore::InMemory();
    Engine::MainThreadQueue mainThread;
    Platform::FakeAdMediationService mediation;
    Platform::FakeConsentService consent{preferences.get()};
    GDPRConsent::ScopedServices scope{{&consent, &mediation, preferences.get(), &mainThread}};
    Engine::LogCapture log;
    Engine::ScopedConnection finishedLink;
    int finished = 0;
};

// Each answer arrives on another thread and only enters the queue, so every RunPending moves the
// flow one step: update to loading, loading to showing, showing to finished.
TEST_F(GDPRConsentTest, AnswersFromAnotherThreadWaitForTheMainThreadAndTheFlagsFollowTheFlow) {
    consent.delivery = Delivery::ForeignThread;
    GDPRConsent::Initialize();
    // The update answered on its own thread: nothing has moved until the frame runs the queue.
    EXPECT_EQ(consent.calls, std::vector<std::string>{"RequestInfoUpdate"});
    EXPECT_FALSE(consent.answeredOnCallingThread.front());
    EXPECT_FALSE(GDPRConsent::IsFormLoading);
    // Handles the update's answer and starts loading the form. The answer to that load waits for
    // the next run, which is why the loading flag can still be seen.
    mainThread.RunPending();
    EXPECT_TRUE(GDPRConsent::IsFormLoading);
    EXPECT_FALSE(GDPRConsent::IsFormShowing);
    mainThread.RunPending();
    EXPECT_FALSE(GDPRConsent::IsFormLoading);
    EXPECT_TRUE(GDPRConsent::IsFormShowing);
    GDPRConsent::Initialize(); // the boot's retry while the form is up leaves it alone
    EXPECT_TRUE(log.Contains("Consent form is already on screen; not restarting the flow."));
    EXPECT_FALSE(GDPRConsent::FlowFinished);
    EXPECT_EQ(finished, 0);
    // The third run handles the dismissal; only now are the showing flag cleared, the consent
    // applied and Finished raised.
    mainThread.RunPending();
    EXPECT_TRUE(GDPRConsent::FlowFinished);
    EXPECT_FALSE(GDPRConsent::IsFormShowing);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(GDPRConsent::ChoiceIsSettled());
    EXPECT_TRUE(GDPRConsent::ConsentIsGivenOrNotRequired());
    EXPECT_EQ(consent.calls, (std::vector<std::string>{"RequestInfoUpdate", "LoadForm", "ShowForm"}));
    EXPECT_EQ(mediation.calls.back(), "SetConsent true");
    EXPECT_TRUE(log.Contains("Consent flow finished (form dismissed). Status: Obtained"));
    EXPECT_TRUE(log.Contains("Applied GDPR consent True to ad networks (status Obtained)"));
    EXPECT_TRUE(mainThread.Empty());
}

// With the fake's default delivery the whole flow completes inside Initialize, so no queue has to
// be run. Whatever ends it, Finished is raised once, both form flags are off and the log gives the
// reason.
TEST_F(GDPRConsentTest, EveryWayAFlowEndsFinishesItWithItsReason) {
    struct Case {
        const char* name;
        std::optional<std::string> updateError;
        std::optional<std::string> loadError;
        std::optional<std::string> dismissError;
        ConsentStatus afterUpdate;
        bool formAvailable;
        const char* reason;
        const char* errorLine; // "" for none
    };
    const std::vector<Case> cases = {
        {"update fails",
         "offline",
         {},
         {},
         ConsentStatus::Required,
         true,
         "info update failed",
         "Consent info update failed: offline"},
        {"not required", {}, {}, {}, ConsentStatus::NotRequired, true, "no form needed", ""},
        {"no form", {}, {}, {}, ConsentStatus::Required, false, "no form needed", ""},
        {"load fails",
         {},
         "bad form",
         {},
         ConsentStatus::Required,
         true,
         "form load failed",
         "Consent form load failed: bad form"},
        {"dismissed with an error",
         {},
         {},
         "closed oddly",
         ConsentStatus::Required,
         true,
         "form dismissed",
         "Consent form dismissed with error: closed oddly"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scope for each row keeps the previous row's finished flow from deciding this one.
        GDPRConsent::ScopedServices fresh{{&consent, &mediation, preferences.get(), &mainThread}};
        consent.status = ConsentStatus::Unknown;
        consent.updateError = c.updateError;
        consent.loadError = c.loadError;
        consent.dismissError = c.dismissError;
        // The status the fake takes on after the update. NotRequired ends the flow without a form,
        // and so does Required when no form is available.
        consent.statusAfterUpdate = c.afterUpdate;
        consent.formAvailable = c.formAvailable;
        log.Clear();
        finished = 0;
        GDPRConsent::Initialize();
        EXPECT_TRUE(GDPRConsent::FlowFinished);
        EXPECT_FALSE(GDPRConsent::IsFormLoading);
        EXPECT_FALSE(GDPRConsent::IsFormShowing);
        EXPECT_EQ(finished, 1);
        EXPECT_TRUE(log.Contains(std::string("Consent flow finished (") + c.reason + ")"));
        if (*c.errorLine != '\0') {
            EXPECT_TRUE(log.Contains(c.errorLine));
        }
    }
}

TEST_F(GDPRConsentTest, ThePrivacyOptionsFormRaisesFinishedAgainWithoutTheFinishLine) {
    consent.privacyOptionsRequired = true;
    GDPRConsent::Initialize();
    // Sets the starting point: the first flow has raised Finished once, so the privacy form must
    // bring the count to exactly 2.
    ASSERT_EQ(finished, 1);
    log.Clear();
    // No purpose is granted here, yet the status remains Obtained. The choice is therefore settled
    // while consent is not given, and the ad networks must be told False.
    consent.purposesAfterForm = "0000000000"; // the player takes consent back
    GDPRConsent::ShowPrivacyOptionsForm();
    EXPECT_EQ(finished, 2);
    EXPECT_FALSE(log.Contains("Consent flow finished"));
    EXPECT_TRUE(log.Contains("Applied GDPR consent False to ad networks (status Obtained)"));
    EXPECT_FALSE(GDPRConsent::ConsentIsGivenOrNotRequired());
    EXPECT_TRUE(GDPRConsent::ChoiceIsSettled());
}

// Purposes are counted from one, by position in the string. "1011" passes because the second does
// not matter, "1101" fails on the third, and "111" fails because it has no fourth.
TEST_F(GDPRConsentTest, PersonalisedAdsNeedPurposesOneThreeAndFour) {
    const std::vector<std::pair<std::optional<std::string>, bool>> cases = {
        {"1011", true}, {"1111111111", true}, {"1101", false}, {"111", false},
        {"", false},    {"0111", false},      {"1010", false}, {std::nullopt, false},
    };
    for (const auto& [purposes, expected] : cases) {
        SCOPED_TRACE(purposes.value_or("absent"));
        EXPECT_EQ(GDPRConsent::PersonalizedAdsConsented(purposes), expected);
    }
    // The status decides first: without a required consent the purposes do not matter.
    consent.status = ConsentStatus::NotRequired;
    EXPECT_TRUE(GDPRConsent::ConsentIsGivenOrNotRequired());
    consent.status = ConsentStatus::Obtained;
    EXPECT_FALSE(GDPRConsent::ConsentIsGivenOrNotRequired()); // nothing stored yet
    preferences->SetString(GDPRConsent::TCF_PURPOSE_CONSENTS_KEY, "1011");
    EXPECT_TRUE(GDPRConsent::ConsentIsGivenOrNotRequired());
    // The stored "1011" would be enough under Obtained, but a Required status overrides it. A
    // choice exists, though it is not settled.
    consent.status = ConsentStatus::Required;
    EXPECT_FALSE(GDPRConsent::ConsentIsGivenOrNotRequired());
    EXPECT_TRUE(GDPRConsent::HasChoice());
    EXPECT_FALSE(GDPRConsent::ChoiceIsSettled());
}

// A refusal by the ad networks is logged and does not stop the flow, so code that waits for the
// flow to finish is not left hanging.
TEST_F(GDPRConsentTest, AMediationThatRefusesTheSettingIsAnErrorLine) {
    mediation.failConsent = true;
    consent.statusAfterUpdate = ConsentStatus::NotRequired;
    GDPRConsent::Initialize();
    EXPECT_TRUE(log.Contains("Could not apply GDPR consent to ad networks: the ad networks refused the setting"));
    EXPECT_TRUE(GDPRConsent::FlowFinished);
}

} // namespace
