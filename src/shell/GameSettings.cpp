/*
 * Loads the browser addresses from the settings file, all or nothing: a failed file read and a
 * failed key check end in the same warning and the same empty result.
 */
#include "shell/GameSettings.h"

#include <optional>

#include "engine/core/Log.h"
#include "world/ContentReading.h"

namespace Kivvy {

GameSettings GameSettings::Load(const std::filesystem::path& dataFolder, const std::string& logTag) {
    auto json = Content::ReadJsonFile(dataFolder / FILE);
    // One slot for both stages: it starts with the file error, if there is one, and is then handed
    // to the reader for its checks.
    std::optional<Engine::Error> error = json ? std::nullopt : std::optional<Engine::Error>(json.Error());
    GameSettings settings;
    if (json) {
        Content::EntryReader top(FILE, "top level", *json, error);
        // The other keys belong to the online services (ServiceSettings).
        top.AllowOnly({"comment", "privacyPolicyUrl", "applicationId", "discordLink", "facebookLink", "instagramLink",
                       "veltranoGamesLink", "adMediationAppKey", "rewardedAdUnitId", "attributionDevKey",
                       "attributionAppId", "attributionDebug", "storeLinkHosts", "rewardedFillRate", "signInClientId"});
        settings.privacyPolicyUrl = top.Text("privacyPolicyUrl", true);
        settings.applicationId = top.Text("applicationId", true);
        settings.discordLink = top.Text("discordLink", true);
        settings.facebookLink = top.Text("facebookLink", true);
        settings.instagramLink = top.Text("instagramLink", true);
        settings.veltranoGamesLink = top.Text("veltranoGamesLink", true);
    }
    // Settings filled before the error was found are dropped, so the caller gets six empty strings
    // and never a mix of read and missing addresses.
    if (error) {
        Engine::Log::Warning("[" + logTag + "] " + error->message);
        return {};
    }
    return settings;
}

} // namespace Kivvy
