#pragma once

#include <filesystem>

#include "engine/core/Result.h"

namespace Engine {

// An exclusive hold on a data folder for the life of the process: two copies of the game on one folder would
// each replace the other's saves. The operating system lets go of it when the process ends, however it ends.
class DataFolderLock {
public:
    static constexpr const char* FILE_NAME = "kivvy.lock";

    // Fails, without writing anything in the folder, when another process holds it.
    static Result<DataFolderLock> Acquire(const std::filesystem::path& folder);

    DataFolderLock(DataFolderLock&& other) noexcept : descriptor(other.descriptor) { other.descriptor = -1; }
    DataFolderLock& operator=(DataFolderLock&& other) noexcept;
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;
    ~DataFolderLock();

private:
    explicit DataFolderLock(int descriptor) : descriptor(descriptor) {}
    int descriptor = -1;
};

} // namespace Engine
