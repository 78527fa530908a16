#pragma once

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/store/PreferenceStore.h"
#include "platform/FakeAnalyticsService.h"
#include "platform/FakeAuthService.h"
#include "platform/FakeCloudBackendService.h"
#include "platform/FakeDocumentStore.h"
#include "platform/FakeIdentitySignInService.h"
#include "services/Analytics.h"
#include "services/FirebaseHandler.h"

namespace KivvyTest {

// The cloud code on fakes: a started backend, a signed-out device, and a routine runner stepped in frames of
// real time.
class CloudFixture : public testing::Test {
public:
    static constexpr double FRAME = 0.5;

    void StartBackend() {
        Kivvy::FirebaseHandler::Initialize();
        ASSERT_EQ(Kivvy::FirebaseHandler::State(), Kivvy::FirebaseInitializationState::Success);
    }
    // A linked account with a photo, signed in on this device.
    void SignInLinked(const std::string& uid = "linked-uid-1") {
        auth.AddUser(uid, false, "player@example.test");
        auth.SetSignedIn(uid);
    }
    // True while the routine still runs after its first pass.
    bool Start(Engine::Routine routine) { return runner.Start(std::move(routine), clock) != 0; }
    void Frame(double seconds = FRAME) {
        clock.Advance(seconds);
        runner.Step(clock);
    }
    void RunUntilIdle(double limitSeconds = 120) {
        for (double waited = 0; runner.Count() > 0 && waited < limitSeconds; waited += FRAME) {
            Frame();
        }
    }
    // The reasons of the "cloud_sync_failed" events, in order.
    std::vector<std::string> SyncFailureReasons() const {
        std::vector<std::string> reasons;
        for (const auto& event : analytics.events) {
            if (event.name != "cloud_sync_failed") {
                continue;
            }
            for (const auto& parameter : event.parameters) {
                if (parameter.name == "reason") {
                    reasons.push_back(std::get<std::string>(parameter.value));
                }
            }
        }
        return reasons;
    }
    // No line of the log names the account or its e-mail address.
    void ExpectNoAccountInLog(const std::string& uid, const std::string& email = "player@example.test") const {
        for (const Engine::LogLine& line : log.Lines()) {
            EXPECT_EQ(line.text.find(uid), std::string::npos) << line.text;
            EXPECT_EQ(line.text.find(email), std::string::npos) << line.text;
        }
    }

    Engine::FrameClock clock;
    Engine::RoutineRunner runner;
    Engine::LogCapture log;
    Platform::FakeCloudBackendService backend;
    Platform::FakeAuthService auth;
    Platform::FakeDocumentStore documents;
    Platform::FakeIdentitySignInService identity;
    std::unique_ptr<Engine::PreferenceStore> preferences = Engine::PreferenceStore::InMemory();
    Platform::FakeAnalyticsService analytics;
    Kivvy::Analytics::ScopedService analyticsScope{analytics};
    Kivvy::FirebaseHandler::ScopedServices scope{{&backend, &auth, &documents, &identity, preferences.get()}};
};

} // namespace KivvyTest
