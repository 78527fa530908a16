#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <unistd.h>

namespace KivvyTest {

// Points the data folder at a fresh temporary one for the test's life.
class DataFolderScope {
public:
    DataFolderScope()
        : folder(std::filesystem::temp_directory_path() / ("kivvy_app_test_" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(folder);
        if (const char* value = std::getenv("KIVVY_DATA_DIR")) {
            previous = value;
        }
        ::setenv("KIVVY_DATA_DIR", folder.c_str(), 1);
    }
    ~DataFolderScope() {
        if (previous) {
            ::setenv("KIVVY_DATA_DIR", previous->c_str(), 1);
        } else {
            ::unsetenv("KIVVY_DATA_DIR");
        }
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }

private:
    std::filesystem::path folder;
    std::optional<std::string> previous;
};

} // namespace KivvyTest
