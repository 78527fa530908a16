#pragma once

#include <filesystem>

namespace Engine {

class Paths {
public:
    // $KIVVY_DATA_DIR, else $XDG_DATA_HOME/kivvy, else ~/.local/share/kivvy. Created on first use.
    static std::filesystem::path DataFolder();
    // $KIVVY_ASSETS_DIR, else the assets folder next to the executable, else the source tree's.
    static std::filesystem::path AssetsFolder();
    static void SetExecutablePath(const std::filesystem::path& path);
};

} // namespace Engine
