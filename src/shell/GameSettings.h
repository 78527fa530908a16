#pragma once

#include <filesystem>
#include <string>

namespace Kivvy {

// The addresses the game opens in the browser, from the settings file of the data folder.
struct GameSettings {
    static constexpr const char* FILE = "settings.json";

    std::string privacyPolicyUrl;
    std::string applicationId; // the store page is "market://details?id=" followed by it
    std::string discordLink;
    std::string facebookLink;
    std::string instagramLink;
    std::string veltranoGamesLink; // the maker's other games

    // A file that does not read gives one log line (tagged with the caller's class) and no addresses, which
    // the game then refuses to open.
    static GameSettings Load(const std::filesystem::path& dataFolder, const std::string& logTag);
};

} // namespace Kivvy
