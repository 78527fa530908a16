#pragma once

#include <filesystem>
#include <random>
#include <string>

namespace KivvyTest {

// A fresh folder under the system's temporary folder, removed with everything in it when the test ends.
class TemporaryFolder {
public:
    TemporaryFolder() {
        path = std::filesystem::temp_directory_path() / ("kivvy-test-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(path);
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    std::filesystem::path path;
};

} // namespace KivvyTest
