#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace KivvyTest {

// Points the game's data folder at the given one for the object's life, and the local cloud file at the given
// one or else at the data folder's own (a cloud file named by the developer's environment is never written by a
// test); the variables' former values come back.
class DataFolderVariable {
public:
    explicit DataFolderVariable(const std::filesystem::path& folder,
                                const std::optional<std::filesystem::path>& cloudFile = std::nullopt)
        : data("KIVVY_DATA_DIR", folder.string()),
          cloud("KIVVY_CLOUD_FILE", cloudFile ? std::optional<std::string>(cloudFile->string()) : std::nullopt) {}
    DataFolderVariable(const DataFolderVariable&) = delete;
    DataFolderVariable& operator=(const DataFolderVariable&) = delete;

private:
    class Variable {
    public:
        Variable(const char* name, const std::optional<std::string>& value) : name(name) {
            if (const char* former = std::getenv(name)) {
                previous = former;
            }
            Set(value);
        }
        ~Variable() { Set(previous); }
        Variable(const Variable&) = delete;
        Variable& operator=(const Variable&) = delete;

    private:
        void Set(const std::optional<std::string>& value) {
            if (value) {
                ::setenv(name, value->c_str(), 1);
            } else {
                ::unsetenv(name);
            }
        }
        const char* name;
        std::optional<std::string> previous;
    };

    Variable data;
    Variable cloud;
};

} // namespace KivvyTest
