#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/core/DateTime.h"
#include "engine/core/Result.h"
#include "platform/AsyncOperation.h"

namespace Platform {

// The remote-configuration client of the cloud backend. Fetched values wait until they are activated; a key
// reads as its activated value, else its in-app default, else the empty string. Operations complete on the
// main thread, and may complete inside the call that starts them.
class RemoteConfigService {
public:
    using Values = std::map<std::string, std::string, std::less<>>;

    virtual ~RemoteConfigService() = default;
    // The in-app defaults, replacing earlier ones.
    virtual AsyncOperation<void> SetDefaults(Values defaults) = 0;
    // Takes the backend's values, unless the last fetch is younger than the cache lifetime: then it keeps
    // that one and asks nobody.
    virtual AsyncOperation<void> Fetch(Engine::TimeSpan cacheLifetime) = 0;
    // The last fetched values become the ones read.
    virtual AsyncOperation<void> Activate() = 0;
    [[nodiscard]] virtual Engine::Result<std::string> GetString(std::string_view key) const = 0;

protected:
    // The activated value, else the default, else the empty string.
    static std::string ValueOf(const Values& activated, const Values& defaults, std::string_view key) {
        if (const auto found = activated.find(key); found != activated.end()) {
            return found->second;
        }
        if (const auto found = defaults.find(key); found != defaults.end()) {
            return found->second;
        }
        return std::string();
    }
};

} // namespace Platform
