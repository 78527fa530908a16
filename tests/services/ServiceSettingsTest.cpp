/*
 * Loads the service settings from a folder and checks the result together with what is logged. The
 * shipped file must read silently with values of the expected shape, while a file with bad values
 * must keep the defaults for those alone, name each bad key and keep the values out of the log. An
 * absent file gives one line and the defaults.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "services/ServiceSettings.h"
#include "support/TemporaryFolder.h"
#include "ui/DialogSystem.h"

namespace {

using Kivvy::ServiceSettings;

TEST(ServiceSettingsTest, TheShippedSettingsReadWithoutAWordInTheLog) {
    Engine::LogCapture log;
    const ServiceSettings settings = ServiceSettings::Load(Engine::Paths::AssetsFolder() / "data");
    // Two loaders read one file, so neither may complain about keys meant for the other; the log
    // is checked after both have run.
    Kivvy::DialogSystem::LoadSettings(Engine::Paths::AssetsFolder() / "data"); // shares the file
    // The streamed message is evaluated when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
    EXPECT_EQ(settings.adMediationAppKey.size(), 9u);
    EXPECT_EQ(settings.rewardedAdUnitId.size(), 16u);
    EXPECT_FALSE(settings.storeLinkHosts.empty());
    EXPECT_GE(settings.rewardedFillRate, 0);
    EXPECT_LE(settings.rewardedFillRate, 1);
    EXPECT_EQ(settings.signInClientId.size(), 72u);
}

TEST(ServiceSettingsTest, AMalformedValueIsNamedButNeverShownAndKeepsItsDefault) {
    KivvyTest::TemporaryFolder folder;
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before Load reads it.
    std::ofstream(folder.path / ServiceSettings::SETTINGS_FILE)
        << R"({"adMediationAppKey": "Secret-Key", "rewardedAdUnitId": "shortid", "attributionDevKey": 5,)"
           R"( "attributionAppId": "app", "rewardedFillRate": 3,)"
           R"( "signInClientId": "12345678901-abcdefghijklmnopqrstuvwxyz0123456.apps.kivvy-local-desk.test"})";
    Engine::LogCapture log;
    const ServiceSettings settings = ServiceSettings::Load(folder.path);
    EXPECT_EQ(settings.adMediationAppKey, "");
    EXPECT_EQ(settings.rewardedAdUnitId, "");
    EXPECT_EQ(settings.attributionDevKey, "");
    // The valid value is kept among the bad ones: each key is judged by itself and one error does
    // not reset the rest.
    EXPECT_EQ(settings.attributionAppId, "app");
    // The value 3 is out of range and the default is used; the load without a file below shows
    // that this default is 1.
    EXPECT_EQ(settings.rewardedFillRate, 1);
    EXPECT_EQ(settings.signInClientId, "") << "11 digits before the hyphen";
    EXPECT_TRUE(log.Contains("\"signInClientId\" must be 12 digits"));
    EXPECT_TRUE(log.Contains("\"adMediationAppKey\" must be 9 lower-case letters or digits"));
    EXPECT_TRUE(log.Contains("\"rewardedFillRate\" must be a number from 0 to 1"));
    // The values may be credentials, so the messages describe the expected form and never quote
    // what was found.
    for (const Engine::LogLine& line : log.Lines()) {
        EXPECT_EQ(line.text.find("Secret-Key"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("shortid"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("12345678901"), std::string::npos) << line.text;
    }

    // No file at all: one line, every default.
    log.Clear();
    const ServiceSettings none = ServiceSettings::Load(folder.path / "missing");
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(none.rewardedFillRate, 1);
}

} // namespace
