#include "engine/core/Paths.h"

#include <cstdlib>
#include <system_error>

namespace Engine {
namespace {

std::filesystem::path& ExecutablePath() {
    static std::filesystem::path path;
    return path;
}

std::filesystem::path FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return {};
    }
    return value;
}

} // namespace

std::filesystem::path Paths::DataFolder() {
    std::filesystem::path folder = FromEnvironment("KIVVY_DATA_DIR");
    if (folder.empty()) {
        const std::filesystem::path xdg = FromEnvironment("XDG_DATA_HOME");
        if (!xdg.empty()) {
            folder = xdg / "kivvy";
        } else {
            const std::filesystem::path home = FromEnvironment("HOME");
            folder = (home.empty() ? std::filesystem::path(".") : home) / ".local" / "share" / "kivvy";
        }
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return folder;
}

std::filesystem::path Paths::AssetsFolder() {
    const std::filesystem::path fromEnvironment = FromEnvironment("KIVVY_ASSETS_DIR");
    if (!fromEnvironment.empty()) {
        return fromEnvironment;
    }
    std::error_code error;
    if (!ExecutablePath().empty()) {
        const std::filesystem::path beside = ExecutablePath().parent_path() / "assets";
        if (std::filesystem::is_directory(beside, error)) {
            return beside;
        }
    }
#ifdef KIVVY_ASSETS_DIR
    return KIVVY_ASSETS_DIR;
#else
    return "assets";
#endif
}

void Paths::SetExecutablePath(const std::filesystem::path& path) { ExecutablePath() = path; }

} // namespace Engine
