#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

#include "support/DataFolderVariable.h"

namespace KivvyTest {

// Points the data folder at a fresh temporary one for the test's life.
class DataFolderScope {
public:
    DataFolderScope()
        : folder(std::filesystem::temp_directory_path() / ("kivvy_app_test_" + std::to_string(::getpid()))),
          variable(folder) {
        std::filesystem::remove_all(folder);
    }
    ~DataFolderScope() {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }

private:
    std::filesystem::path folder;
    DataFolderVariable variable;
};

} // namespace KivvyTest
