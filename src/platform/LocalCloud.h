#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

struct sqlite3;

namespace Platform {

// The desktop stand-in for the cloud backend's storage: one SQLite file that several copies of the game (and
// our tools) may open at once. It holds the remote configuration a person edits with tools/remote-config.
class LocalCloud {
public:
    using Values = std::map<std::string, std::string, std::less<>>;

    // How long a call waits for another copy's write before it fails.
    static constexpr std::chrono::milliseconds BUSY_TIMEOUT{1000};

    ~LocalCloud();
    LocalCloud(const LocalCloud&) = delete;
    LocalCloud& operator=(const LocalCloud&) = delete;

    // Opens the file, creating it and its tables when needed.
    [[nodiscard]] static Engine::Result<std::unique_ptr<LocalCloud>> Open(const std::filesystem::path& file);
    // $KIVVY_CLOUD_FILE when set, else cloud.sqlite in the data folder.
    static std::filesystem::path DefaultFile();

    [[nodiscard]] Engine::Result<Values> RemoteConfigValues() const;
    [[nodiscard]] Engine::Result<void> SetRemoteConfigValue(std::string_view key, std::string_view value);
    // False when the key was not set.
    [[nodiscard]] Engine::Result<bool> ClearRemoteConfigValue(std::string_view key);

private:
    explicit LocalCloud(sqlite3* database) : database(database) {}

    sqlite3* database = nullptr;
};

} // namespace Platform
