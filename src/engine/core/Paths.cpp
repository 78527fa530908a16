/*
 * Decides where data and assets live, and creates folders and files with owner-only modes. The
 * data folder comes from the first usable source: an override variable, the XDG data folder, then
 * the account's home; an empty path means there was none. SetExecutablePath has to run before
 * AssetsFolder for assets beside the program to be found.
 */
#include "engine/core/Paths.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Engine {
namespace {

std::filesystem::path& ExecutablePath() {
    static std::filesystem::path path;
    return path;
}

// A variable set to nothing counts as unset; both give an empty path.
std::filesystem::path FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return {};
    }
    return value;
}

// An absolute path from the environment; relative ones are not to be trusted with the player's files.
std::filesystem::path AbsoluteFromEnvironment(const char* name) {
    std::filesystem::path value = FromEnvironment(name);
    return value.is_absolute() ? value : std::filesystem::path();
}

std::filesystem::path AccountHome() {
    if (std::filesystem::path home = AbsoluteFromEnvironment("HOME"); !home.empty()) {
        return home;
    }
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when there is no fixed limit, hence the fallback size.
    std::string buffer(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
    passwd entry{};
    passwd* found = nullptr;
    // A missing account entry is reported as success with a null result, so both are checked.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr) {
        return {};
    }
    std::filesystem::path home = found->pw_dir;
    return home.is_absolute() ? home : std::filesystem::path();
}

} // namespace

std::filesystem::path Paths::ResolveDataFolder() {
    // The override is used as given: it may be relative, and no subfolder is added.
    if (std::filesystem::path folder = FromEnvironment("KIVVY_DATA_DIR"); !folder.empty()) {
        return folder;
    }
    if (const std::filesystem::path xdg = AbsoluteFromEnvironment("XDG_DATA_HOME"); !xdg.empty()) {
        return xdg / "kivvy";
    }
    if (const std::filesystem::path home = AccountHome(); !home.empty()) {
        return home / ".local" / "share" / "kivvy";
    }
    return {};
}

// Unlike ResolveDataFolder this touches the disk; the path is returned even if creation fails.
std::filesystem::path Paths::DataFolder() {
    const std::filesystem::path folder = ResolveDataFolder();
    if (!folder.empty()) {
        CreatePrivateFolder(folder);
    }
    return folder;
}

bool Paths::CreatePrivateFolder(const std::filesystem::path& folder) {
    std::filesystem::path built;
    // For "/a/b" this tries "/", "/a" and "/a/b" in turn, passing over those that exist.
    for (const std::filesystem::path& part : folder) {
        built /= part;
        if (::mkdir(built.c_str(), 0700) == 0) {
            ::chmod(built.c_str(), 0700); // The umask may have taken more than it should.
        } else if (errno != EEXIST) {
            return false;
        }
    }
    // A folder that was there already keeps its mode: it may be one the player chose and shares.
    struct stat status {};
    // EEXIST is also the answer for a plain file, so the last step confirms a directory.
    return ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

int Paths::OpenPrivateFile(const std::filesystem::path& file, int flags) {
    // The mode given here applies only to a new file, so an existing one is narrowed below,
    // through the descriptor, which ensures the file checked is the one changed. The caller must
    // close the descriptor; it is negative on failure.
    const int descriptor = ::open(file.c_str(), flags | O_CREAT | O_CLOEXEC, 0600);
    struct stat status {};
    if (descriptor >= 0 && ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
        status.st_uid == ::geteuid() && (status.st_mode & 0777) != 0600) {
        ::fchmod(descriptor, 0600); // The umask, or an older copy, gave it more.
    }
    return descriptor;
}

bool Paths::MakePrivateFile(const std::filesystem::path& file) {
    // Nothing is truncated, so an existing log keeps its lines.
    const int descriptor = OpenPrivateFile(file, O_WRONLY | O_APPEND);
    if (descriptor < 0) {
        return false;
    }
    ::close(descriptor);
    return true;
}

std::filesystem::path Paths::AssetsFolder() {
    const std::filesystem::path fromEnvironment = FromEnvironment("KIVVY_ASSETS_DIR");
    if (!fromEnvironment.empty()) {
        return fromEnvironment;
    }
    std::error_code error;
    if (!ExecutablePath().empty()) {
        const std::filesystem::path beside = ExecutablePath().parent_path() / "assets";
        // With an error code, a failed lookup gives false instead of throwing.
        if (std::filesystem::is_directory(beside, error)) {
            return beside;
        }
    }
#ifdef KIVVY_ASSETS_DIR
    return KIVVY_ASSETS_DIR;
#else
    // A relative path, resolved against the working directory.
    return "assets";
#endif
}

void Paths::SetExecutablePath(const std::filesystem::path& path) { ExecutablePath() = path; }

} // namespace Engine
