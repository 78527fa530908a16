/*
 * Checks where Engine::Paths puts the data folder for different environments, and that the folders
 * and files it makes are closed to other accounts. The folder cases set variables through a scope
 * object that puts the old values back. The permission case works in a temporary folder and reads
 * the modes back with stat.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Paths.h"

namespace {

// Sets (or, with nullopt, unsets) environment variables for the test's life.
class EnvironmentScope {
public:
    void Set(const char* name, std::optional<std::string> value) {
        const char* before = std::getenv(name);
        // Copied into a string, because the text getenv points to may change once the variable is
        // set again.
        saved.push_back({name, before != nullptr ? std::optional<std::string>(before) : std::nullopt});
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~EnvironmentScope() {
        // Undone newest first, so a name set twice ends with the value it had before the first
        // Set.
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            if (it->second) {
                ::setenv(it->first, it->second->c_str(), 1);
            } else {
                ::unsetenv(it->first);
            }
        }
    }

private:
    // Holds the name pointers as given, so a name must outlive the scope; string literals do.
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
};

// Asks the account database and not HOME, which makes it the expected answer when HOME is of no
// use.
std::filesystem::path AccountHome() {
    return ::getpwuid(::getuid())->pw_dir;
}

unsigned ModeOf(const std::filesystem::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 0777;
}

} // namespace

// With HOME unset the game once wrote into the folder it was started from, and took a relative XDG_DATA_HOME.
TEST(PathsTest, TheDataFolderFollowsTheXdgRules) {
    const std::filesystem::path passwdHome = AccountHome() / ".local/share/kivvy";
    // An unset, empty or relative XDG_DATA_HOME falls through to HOME, and an unset, empty or
    // relative HOME falls through to the account's home.
    const struct {
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        std::filesystem::path expected;
    } cases[] = {
        {"/srv/data", "/home/ann", "/srv/data/kivvy"},
        {std::nullopt, "/home/ann", "/home/ann/.local/share/kivvy"},
        {"", "/home/ann", "/home/ann/.local/share/kivvy"},
        {"relative/data", "/home/ann", "/home/ann/.local/share/kivvy"},
        {std::nullopt, std::nullopt, passwdHome},
        {"relative/data", "", passwdHome},
        {std::nullopt, "also/relative", passwdHome},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xdg.value_or("(unset)") + " / " + c.home.value_or("(unset)"));
        EnvironmentScope environment;
        // Cleared so that a value in the shell running the tests cannot sway the result.
        environment.Set("KIVVY_DATA_DIR", std::nullopt);
        environment.Set("XDG_DATA_HOME", c.xdg);
        environment.Set("HOME", c.home);
        const std::filesystem::path folder = Engine::Paths::ResolveDataFolder();
        EXPECT_EQ(folder, c.expected);
        EXPECT_TRUE(folder.is_absolute());
    }
}

TEST(PathsTest, FoldersAndFilesAreTheAccountsAloneWhateverTheUmask) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("kivvy-paths-" + std::to_string(std::random_device{}()));
    // With no mask, the modes come from the code alone. Under a mask of 077 even a folder made
    // with 0777 would show 0700.
    const mode_t previous = ::umask(0);
    const std::filesystem::path folder = root / "share" / "kivvy";
    ASSERT_TRUE(Engine::Paths::CreatePrivateFolder(folder));
    // The parent was created by the same call and must be just as private.
    EXPECT_EQ(ModeOf(root / "share"), 0700u);
    EXPECT_EQ(ModeOf(folder), 0700u);
    ASSERT_TRUE(Engine::Paths::MakePrivateFile(folder / "kivvy.log"));
    EXPECT_EQ(ModeOf(folder / "kivvy.log"), 0600u);
    // An existing file that an older copy left open to everyone is narrowed.
    ::chmod((folder / "kivvy.log").c_str(), 0644);
    ASSERT_TRUE(Engine::Paths::MakePrivateFile(folder / "kivvy.log"));
    EXPECT_EQ(ModeOf(folder / "kivvy.log"), 0600u);
    ::umask(previous);
    std::filesystem::remove_all(root);
}
