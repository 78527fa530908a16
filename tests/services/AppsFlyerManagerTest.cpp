/*
 * Drives the attribution manager against fakes and reads back what they recorded. Conversion data
 * turns into a throttled af_login event, the SDK start hands over the settings but holds the
 * player's id back until consent, and store links pass a strict scheme and host check before they
 * open. The login time and the initialized flag are static, so they outlive a single manager and
 * the fixture resets them around the tests.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/store/PreferenceStore.h"
#include "platform/FakeAdMediationService.h"
#include "platform/FakeAttributionService.h"
#include "platform/FakeConsentService.h"
#include "services/AppsFlyerManager.h"
#include "services/GDPRConsent.h"
#include "shell/GameTime.h"
#include "support/RecordingOs.h"

namespace {

using Crestavel::Ads::GDPRConsent;
using Kivvy::AppsFlyerManager;

class AppsFlyerManagerTest : public testing::Test {
protected:
    // A login time left by an earlier test could hold back the first login of this one.
    AppsFlyerManagerTest() { AppsFlyerManager::lastLoginTicks = 0; }
    ~AppsFlyerManagerTest() override {
        AppsFlyerManager::lastLoginTicks = 0;
        AppsFlyerManager::initialized = false;
    }

    int Logins() const {
        int count = 0;
        for (const auto& event : attribution.events) {
            count += event.name == "af_login" ? 1 : 0;
        }
        return count;
    }

    Engine::ManualWallClock wall;
    std::unique_ptr<Engine::PreferenceStore> preferences = Engine::PreferenceStore::InMemory();
    Engine::MainThreadQueue mainThread;
    Platform::FakeAdMediationService mediation;
    // Built from the raw preferences pointer, so the store has to be declared above it; the scope
    // below needs all four services alive in the same way.
    Platform::FakeConsentService consent{preferences.get()};
    GDPRConsent::ScopedServices consentScope{{&consent, &mediation, preferences.get(), &mainThread}};
    Platform::FakeAttributionService attribution;
    KivvyTest::RecordingOs os;
    // Holds pointers to the fakes above and is therefore destroyed before them. The last argument
    // supplies the account id on request.
    AppsFlyerManager manager{
        &attribution, &os, wall,
        AppsFlyerManager::Settings{"devkey123", "com.veltrano.kivvy", true, true, {"play.google.com"}},
        [] { return std::string("account-7"); }};
    Engine::LogCapture log;
};

TEST_F(AppsFlyerManagerTest, ConversionDataLogsInAtMostOnceEveryFiveMinutes) {
    const std::string data = R"({"af_status":"Non-organic","media_source":"ads","campaign":"spring",)"
                             R"("is_first_launch":true,"install_time":"2026-01-01 10:00:00"})";
    manager.OnConversionDataSuccess(data);
    ASSERT_EQ(Logins(), 1);
    // Compared as an ordered list: the JSON boolean arrives as the text "true".
    const std::vector<std::pair<std::string, std::string>> values = {{"af_status", "Non-organic"},
                                                                     {"media_source", "ads"},
                                                                     {"campaign", "spring"},
                                                                     {"is_first_launch", "true"},
                                                                     {"install_time", "2026-01-01 10:00:00"}};
    EXPECT_EQ(attribution.events.front().values, values);

    wall.Advance(Engine::TimeSpan::FromSeconds(10));
    manager.OnConversionDataSuccess(data);
    // The limit itself is still too early: at 300 s the call is refused, at 301 s it logs in.
    // Refused calls do not restart the wait, or the one at 10 s would push the next login to
    // beyond 310 s.
    wall.Advance(Engine::TimeSpan::FromSeconds(290)); // exactly 300 s after the first
    manager.OnConversionDataSuccess(data);
    EXPECT_EQ(Logins(), 1);
    wall.Advance(Engine::TimeSpan::FromSeconds(1));
    manager.OnConversionDataSuccess(R"({"af_status":"Organic"})");
    ASSERT_EQ(Logins(), 2);
    // A field absent from the data is sent as empty text and keeps its place in the list.
    EXPECT_EQ(attribution.events.back().values[1], (std::pair<std::string, std::string>{"media_source", ""}));

    // Empty or unreadable data: a line, and the throttle does not move for the empty one.
    wall.Advance(Engine::TimeSpan::FromSeconds(400));
    manager.OnConversionDataSuccess("");
    EXPECT_TRUE(log.Contains("didReceiveConversionData: conversionData string is null or empty"));
    EXPECT_EQ(Logins(), 2);
    // The clock has not moved since the empty call, so this login shows that the empty call left
    // the throttle open.
    manager.OnConversionDataSuccess("not json");
    EXPECT_EQ(Logins(), 3);
    EXPECT_TRUE(log.Contains("not a JSON object"));
}

TEST_F(AppsFlyerManagerTest, TheStartSendsThePlayersIdOnlyOnceConsentIsGiven) {
    manager.InitSDK();
    EXPECT_TRUE(AppsFlyerManager::initialized);
    // The whole list is compared, which pins both switches before Start.
    EXPECT_EQ(attribution.calls,
              (std::vector<std::string>{"SetIsDebug true", "Init", "EnableTcfDataCollection true", "Start"}));
    EXPECT_EQ(attribution.devKey, "devkey123");
    EXPECT_EQ(attribution.appId, "com.veltrano.kivvy");
    ASSERT_NE(attribution.listener, nullptr);
    EXPECT_EQ(attribution.customerUserId, "");

    consent.purposesAfterForm = "1111111111";
    // The id arrives without another call on the manager, so consent given after the start still
    // takes effect.
    GDPRConsent::Initialize();
    EXPECT_EQ(attribution.customerUserId, "account-7");
    for (const Engine::LogLine& line : log.Lines()) {
        EXPECT_EQ(line.text.find("devkey123"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("account-7"), std::string::npos) << line.text;
    }

    // The service's listener reaches the newest manager.
    attribution.listener->OnConversionDataSuccess(R"({"af_status":"Organic"})");
    EXPECT_EQ(Logins(), 1);
}

TEST_F(AppsFlyerManagerTest, OnlyHttpsStoreLinksToAKnownHostOpen) {
    const std::vector<std::pair<const char*, bool>> links = {
        {"https://play.google.com/store/apps/details?id=com.veltrano.kivvy", true},
        {"HTTPS://PLAY.GOOGLE.COM/store", true},
        {"https://play.google.com", true},
        {"http://play.google.com/store", false},
        {"https://play.google.com.evil.example/store", false},
        {"https://play.google.com@evil.example/store", false},
        {"https://play.google.com:8443/store", false},
        {"https://evil.example/?https://play.google.com/", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"https://play.google.com/store\nInjected", false},
        {"", false},
    };
    for (const auto& [link, opens] : links) {
        SCOPED_TRACE(link);
        os.openedUrls.clear();
        manager.OnOpenStoreLinkGenerated(link);
        EXPECT_EQ(os.openedUrls.size(), opens ? 1u : 0u);
    }
}

} // namespace
