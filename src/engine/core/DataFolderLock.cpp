/*
 * Holds a data folder through an flock on a file inside it. Acquire opens and locks the file, and
 * the returned object owns the descriptor until it is destroyed or moved from.
 */
#include "engine/core/DataFolderLock.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "engine/core/Paths.h"

namespace Engine {

Result<DataFolderLock> DataFolderLock::Acquire(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / FILE_NAME;
    // Opened without truncating: a copy that finds the folder taken leaves the file as it was.
    const int descriptor = Paths::OpenPrivateFile(file, O_RDWR);
    if (descriptor < 0) {
        return Error{"cannot lock the data folder " + folder.string() + ": " + std::strerror(errno)};
    }
    // LOCK_NB makes a taken lock fail at once instead of waiting for the holder.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because close may change errno.
        const int reason = errno;
        ::close(descriptor);
        if (reason == EWOULDBLOCK) {
            return Error{"the game is already running with the data folder " + folder.string()};
        }
        return Error{"cannot lock the data folder " + folder.string() + ": " + std::strerror(reason)};
    }
    return DataFolderLock(descriptor);
}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
    if (this != &other) {
        // The lock held so far is released before the other one is taken over.
        if (descriptor >= 0) {
            ::close(descriptor);
        }
        descriptor = other.descriptor;
        // With -1 the moved-from object closes nothing, so the lock outlives it.
        other.descriptor = -1;
    }
    return *this;
}

DataFolderLock::~DataFolderLock() {
    if (descriptor >= 0) {
        ::close(descriptor); // Closing the last descriptor releases the lock.
    }
}

} // namespace Engine
