#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "shell/GameSettings.h"

namespace Kivvy {

// The keys and ids of the ad mediation and attribution accounts and the desktop ad's fill rate, from the
// game's settings file. None of them is ever logged.
struct ServiceSettings {
    static constexpr const char* SETTINGS_FILE = GameSettings::FILE; // one file holds both

    std::string adMediationAppKey; // 9 lower-case letters or digits
    std::string rewardedAdUnitId;  // 16 lower-case letters or digits
    std::string attributionDevKey;
    std::string attributionAppId;
    bool attributionDebug = false;
    std::vector<std::string> storeLinkHosts;
    double rewardedFillRate = 1; // the share of desktop ad loads that find a video, 0 to 1
    // The identity sign-in client id: 12 digits, a hyphen, 32 lower-case letters or digits and the provider's
    // domain suffix, 72 characters in all.
    std::string signInClientId;

    // A key that is missing or malformed gives one log line (without its value) and keeps its default.
    static ServiceSettings Load(const std::filesystem::path& dataFolder);
};

} // namespace Kivvy
