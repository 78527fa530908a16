#pragma once

#include <filesystem>

namespace Engine {

class Paths {
public:
    // $KIVVY_DATA_DIR, else $XDG_DATA_HOME/kivvy, else <home>/.local/share/kivvy, where the home is $HOME or,
    // without it, the account's entry in the password database. Relative XDG_DATA_HOME and HOME values are
    // ignored, as the XDG rules ask, so the game never writes into whatever folder it was started from.
    // Created on first use, readable by the account only. Empty when no home can be found.
    static std::filesystem::path DataFolder();
    // The same folder, without creating it.
    static std::filesystem::path ResolveDataFolder();
    // $KIVVY_ASSETS_DIR, else the assets folder next to the executable, else the source tree's.
    static std::filesystem::path AssetsFolder();
    static void SetExecutablePath(const std::filesystem::path& path);

    // Creates the folder and its missing parents with mode 0700, whatever the umask. False on failure.
    static bool CreatePrivateFolder(const std::filesystem::path& folder);
    // Opens the file for appending or writing (creating it when missing) with mode 0600, whatever the umask;
    // an existing file of ours is narrowed to 0600 too. Returns the descriptor, or -1 with errno set.
    static int OpenPrivateFile(const std::filesystem::path& file, int flags);
    // Creates the file empty with mode 0600 when missing, and narrows an existing one to 0600.
    static bool MakePrivateFile(const std::filesystem::path& file);
};

} // namespace Engine
