#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace KivvyTest {

// Points the game's data folder at the given one for the object's life; the variable's former value comes back.
class DataFolderVariable {
public:
    explicit DataFolderVariable(const std::filesystem::path& folder) {
        if (const char* value = std::getenv("KIVVY_DATA_DIR")) {
            previous = value;
        }
        ::setenv("KIVVY_DATA_DIR", folder.c_str(), 1);
    }
    ~DataFolderVariable() {
        if (previous) {
            ::setenv("KIVVY_DATA_DIR", previous->c_str(), 1);
        } else {
            ::unsetenv("KIVVY_DATA_DIR");
        }
    }
    DataFolderVariable(const DataFolderVariable&) = delete;
    DataFolderVariable& operator=(const DataFolderVariable&) = delete;

private:
    std::optional<std::string> previous;
};

} // namespace KivvyTest
