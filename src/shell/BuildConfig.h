#pragma once

#include <string>

namespace Kivvy {

// What the settings screen shows as the game's version.
class BuildConfig {
public:
    // The application's version, as the build names it.
    static std::string version();
    // version followed by the fixed build suffix.
    static std::string longVersion() { return version() + BUILD_SUFFIX; }

private:
    static constexpr const char* BUILD_SUFFIX = "-13021-135303db";
};

} // namespace Kivvy
